#!/usr/bin/env bash
# Runs a fuzz target over its seeds:
#
#   fuzz/laufen.sh ZIEL SAATORDNER LAEUFE FUNDORDNER [-OPTION ... | ORDNER ...]
#
# LAEUFE inputs in all (-runs); the inputs the run adds to its corpus go to
# a fresh temporary folder that is removed afterwards, never into a seed
# folder.  Words after FUNDORDNER that begin with "-" are libFuzzer's
# options, the others further seed folders (read only, as SAATORDNER).  An input that crashes the target lands in FUNDORDNER (made when
# missing).  A dictionary SAATORDNER.dict beside the seeds is used.  The
# statistics at the end (stat::number_of_executed_units ...) are libFuzzer's.
# Exit code: the target's (0: nothing found).
set -euo pipefail
if [ $# -lt 4 ]; then
  echo "Aufruf: $0 ZIEL SAATORDNER LAEUFE FUNDORDNER [-OPTION ... | ORDNER ...]" >&2
  exit 2
fi
ziel=$1
saat=$2
laeufe=$3
funde=$4
shift 4
if [ ! -x "$ziel" ] || [ ! -d "$saat" ]; then
  echo "$0: $ziel ist kein Programm oder $saat kein Ordner." >&2
  exit 2
fi
mkdir -p -- "$funde"
# The targets change into their drive: every path they get is absolute.
ziel=$(realpath -- "$ziel")
saat=$(realpath -- "$saat")
funde=$(realpath -- "$funde")
arbeit=$(mktemp -d "${TMPDIR:-/tmp}/kostilo-korpus-XXXXXX")
# The targets' drives go into a folder of the run's own, so that a target
# that crashes (and so does not remove its drive) leaves nothing behind.
laufwerke=$(mktemp -d "${TMPDIR:-/tmp}/kostilo-laufwerke-XXXXXX")
trap 'rm -rf -- "$arbeit" "$laufwerke"' EXIT
export TMPDIR="$laufwerke"
optionen=(-runs="$laeufe" -artifact_prefix="$funde/" -print_final_stats=1)
if [ -f "$saat.dict" ]; then
  optionen+=(-dict="$saat.dict")
fi
weitere=()
for wort in "$@"; do
  case "$wort" in
    -*) optionen+=("$wort") ;;
    *) weitere+=("$(realpath -- "$wort")") ;;
  esac
done
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# The first folder is the one libFuzzer writes to.
"$ziel" "${optionen[@]}" "$arbeit" "$saat" "${weitere[@]}"
