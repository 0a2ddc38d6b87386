#!/usr/bin/env bash
# Peak memory (ru_maxrss) and wall time of "kostilo import" on large inputs:
# a 64 MB CSV of empty product rows, a CSV of one million product rows, a
# 64 MB CSV of blank lines, five million open brackets, a JSON nested
# 100000 levels deep and a saved web page with 20000 script blocks.  Each
# import runs on a fresh drive without the starter data.  A measurement,
# not a test: the test suite checks only the memory budget.
#
#   bench/austausch_speicher.sh [KOSTILO]     default: build-test/bin/kostilo
#
# Needs GNU time (/usr/bin/time, Debian package "time").  For figures that
# mean something, use a Release build (cmake -DCMAKE_BUILD_TYPE=Release).
set -euo pipefail
cd "$(dirname "$0")/.."
kostilo="$(realpath "${1:-build-test/bin/kostilo}")"
[ -x /usr/bin/time ] || { echo "GNU time fehlt (/usr/bin/time)" >&2; exit 2; }
ort="$(mktemp -d /tmp/kostilo-speicher-XXXXXX)"
trap 'rm -rf "$ort"' EXIT

kopf='Name;kcal;kJ;Lactasemangel;Zöliakie;Gastroösophagealer Reflux;Obstipation;Leber / Galle / Magen;Gicht;Diabetes Mellitus;Hypertonie;Hypertriglycerinämie;Hypercholesterinämie;Übergewicht'
mb64=$((64 * 1024 * 1024))
# Whole lines up to 64 MB: header, then as many rows as fit.
bis_64mb() {  # kopf zeile
  local n=$(( (mb64 - $(printf '%s\r\n' "$1" | wc -c)) / $(printf '%s\r\n' "$2" | wc -c) ))
  { printf '%s\r\n' "$1"; yes "$2"$'\r'; } 2>/dev/null | head -n $((n + 1)) || true
}
# 64 MB of rows with every field empty (13 separators).
bis_64mb "$kopf" ';;;;;;;;;;;;;' > "$ort/leere_zeilen.csv"
# One million products.
{ printf 'Name;kcal\r\n'; seq -f 'P%07g;100' 1 1000000 | sed 's/$/\r/'; } > "$ort/million.csv"
# 64 MB of blank lines behind the header.
bis_64mb 'Name;kcal' '' > "$ort/leerzeilen.csv"
# Five million open brackets; a nesting 100000 levels deep.
head -c 5000000 /dev/zero | tr '\0' '[' > "$ort/klammern.json"
{ for _ in $(seq 100000); do printf '{"a":'; done; printf '1'; for _ in $(seq 100000); do printf '}'; done; } \
  > "$ort/tief.json"
# A saved page with many scripts, each a small recipe.
{ printf '<html><body>\n'
  for i in $(seq 20000); do
    printf '<script type="application/ld+json">{"@type":"Recipe","name":"R%d","recipeYield":1,"recipeIngredient":["1 g X"]}</script>\n' "$i"
  done
  printf '</body></html>\n'; } > "$ort/seite.html"

printf '%-18s %10s %10s %5s  %s\n' Eingabe "MB Spitze" "Sekunden" Ende "erste Meldung"
messen() {  # name art datei
  local laufwerk="$ort/laufwerk-$1" rss sek code meldung
  /usr/bin/time -o "$ort/zeit" -f '%M %e %x' "$kostilo" --laufwerk "$laufwerk" --leer import "$2" "$ort/$3" \
    >"$ort/aus" 2>"$ort/fehler" || true
  # GNU time puts "Command exited with non-zero status" before its line.
  read -r rss sek code < <(tail -n 1 "$ort/zeit")
  meldung="$(head -n 1 "$ort/fehler")"
  [ -n "$meldung" ] || meldung="$(head -n 1 "$ort/aus")"
  meldung="${meldung:0:70}"
  printf '%-18s %10s %10s %5s  %s\n' "$1" "$((rss / 1024))" "$sek" "$code" "$meldung"
  rm -rf "$laufwerk"
}
messen leere_zeilen zutaten leere_zeilen.csv
messen million zutaten million.csv
messen leerzeilen zutaten leerzeilen.csv
messen klammern rezepte klammern.json
messen tief rezepte tief.json
messen seite rezepte seite.html
