#!/bin/sh
# The starter recipes exported by kostilo and checked with the JSON-LD
# processor (erweiterung_pruefen.js).
#   erweiterung_pruefen.sh BIN_ORDNER NPM_ORDNER
set -eu
bin=$1
npm=$2
hier=$(cd "$(dirname "$0")" && pwd)
ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT
mkdir "$ordner/laufwerk"
"$bin/kostilo" --laufwerk "$ordner/laufwerk" import zutaten --startdaten >/dev/null
"$bin/kostilo" --laufwerk "$ordner/laufwerk" import rezepte --startdaten >/dev/null
"$bin/kostilo" --laufwerk "$ordner/laufwerk" export rezepte "$ordner/rezepte.json" >/dev/null
NODE_PATH="$npm/node_modules" node "$hier/erweiterung_pruefen.js" "$ordner/rezepte.json"
