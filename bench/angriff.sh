#!/usr/bin/env bash
# The attack classes against a build of the suite, with their figures:
#
#   bench/angriff.sh [--bau ORDNER] [--fuzzbau ORDNER] [--messbau ORDNER]
#                    [--fuzzzeit SEKUNDEN] [--nur KLASSE,...]
#
#   --bau       the build whose kostilo and tests are attacked (Vorgabe:
#               build-test, the sanitizer build of ./bauen.sh test)
#   --fuzzbau   the clang build of the fuzz targets (Vorgabe: build-fuzz,
#               ./bauen.sh fuzz)
#   --messbau   a Release build for peak memory and time of the large
#               inputs (Vorgabe: build, when it has bin/kostilo; without
#               one the sanitizer build is measured and the table says so)
#   --fuzzzeit  seconds of each fuzz target (Vorgabe: 30)
#   --nur       only these classes: absturz, dateien, programme, import,
#               speicher, fuzz
#
# The classes:
#   absturz   the crash matrix of the tests (SIGKILL at every write-related
#             system call of each write path): its points and paths as the
#             test prints them; lost = a torn or lost file.
#   dateien   each data file of a small drive damaged (cut at every record
#             boundary and inside every record, empty, filled with 0xFF, a
#             folder, a dangling link, a link out of the drive, a link
#             loop, a FIFO, ...), then "kostilo export" and "kostilo
#             import" on it; also exports onto the drive's own files and
#             lock files that are no plain files.
#   programme the programs on a pseudo-terminal (script(1)) over a damaged
#             product, recipe or manual file, with Enter, a blank and Esc
#             typed: no sanitizer report (a use after free at the exit of a
#             run-time error is one), no hang, the files as they were.
#   import    hostile inputs of the imports: numbers out of range, a
#             million digits, deep nesting, huge files, control and zero
#             bytes, wrong types, too many entries.
#   speicher  peak memory (getrusage through /usr/bin/time) and time of the
#             large inputs.
#   fuzz      every fuzz target for --fuzzzeit seconds (libFuzzer fork
#             mode, going on after a crash): runs, crashes and their kinds.
#
# A case survives when the command ends by itself within its deadline
# (no signal, no hang), prints no sanitizer report and no control
# character, ends with 0, or with 1, 2 or 3 and a message ("kostilo: ..."),
# ends as the case expects where it expects a code, and leaves every file of
# the drive as it was, except the data file an import writes, whose old
# records are all still there (in the file or in a new copy beside it).
# Otherwise it is lost, with its reason.  The figures come as Markdown
# tables on standard output, ready to paste into a note.
#
# Nothing here is a test: the script measures and never fails on a finding
# (exit 0 once the table is printed; 2 for a wrong call or a missing build).
set -uo pipefail

QUELLE=$(cd "$(dirname "$0")/.." && pwd)
BAU=$QUELLE/build-test
FUZZBAU=$QUELLE/build-fuzz
MESSBAU=""
FUZZZEIT=30
NUR="absturz,dateien,programme,import,speicher,fuzz"

while [ $# -gt 0 ]; do
  case "$1" in
    --bau) BAU=$2; shift 2 ;;
    --fuzzbau) FUZZBAU=$2; shift 2 ;;
    --messbau) MESSBAU=$2; shift 2 ;;
    --fuzzzeit) FUZZZEIT=$2; shift 2 ;;
    --nur) NUR=$2; shift 2 ;;
    -h | --help)
      sed -n '2,/^set -uo pipefail$/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "Aufruf: $0 [--bau ORDNER] [--fuzzbau ORDNER] [--messbau ORDNER] [--fuzzzeit SEKUNDEN] [--nur KLASSE,...]" >&2
      exit 2
      ;;
  esac
done
BAU=$(realpath -- "$BAU")
KOSTILO=$BAU/bin/kostilo
DATEN=$BAU/share/kostilo
if [ ! -x "$KOSTILO" ] || [ ! -f "$DATEN/ZUTATEN.LST" ] || [ ! -f "$DATEN/HANDBUCH.LST" ]; then
  echo "$0: In $BAU fehlt der Bau (bin/kostilo, share/kostilo); erst bauen, etwa ./bauen.sh test." >&2
  exit 2
fi
if [ -z "$MESSBAU" ] && [ -x "$QUELLE/build/bin/kostilo" ]; then MESSBAU=$QUELLE/build; fi
if [ -n "$MESSBAU" ]; then
  MESSBAU=$(realpath -- "$MESSBAU")
  if [ ! -x "$MESSBAU/bin/kostilo" ]; then
    echo "$0: In $MESSBAU fehlt bin/kostilo." >&2
    exit 2
  fi
fi
FUZZBAU=$(realpath -m -- "$FUZZBAU")

klasse_an() { case ",$NUR," in *",$1,"*) return 0 ;; *) return 1 ;; esac }

ARBEIT=$(mktemp -d "${TMPDIR:-/tmp}/kostilo-angriff-XXXXXX")
aufraeumen() {
  chmod -R u+rwx -- "$ARBEIT" 2>/dev/null
  rm -rf -- "$ARBEIT"
}
trap aufraeumen EXIT

# Sanitizer reports are found by their text; their exit codes are made
# distinct from the command's own.
# A command whose memory grows past 2 GB is stopped by AddressSanitizer
# (hard_rss_limit_mb) and counts as lost.
export ASAN_OPTIONS="${ASAN_OPTIONS:-exitcode=86:hard_rss_limit_mb=2048}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:exitcode=87}"
SANITIZER='ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|UndefinedBehaviorSanitizer'
# The deadline of one command (seconds), longer for the large inputs.
FRIST=10
GROSSE_FRIST=120
export LC_ALL=C.UTF-8

# ------------------------------------------------------------- the tally --

declare -A FAELLE UEBERSTANDEN VERLUSTE
zaehlen() { # KLASSE FALL GRUND ("" = survived)
  FAELLE[$1]=$((${FAELLE[$1]:-0} + 1))
  if [ -z "$3" ]; then
    UEBERSTANDEN[$1]=$((${UEBERSTANDEN[$1]:-0} + 1))
  else
    VERLUSTE[$1]+="| $2 | $3 |"$'\n'
  fi
}

# Text from a program for a table cell: one line, no control characters, no '|'.
zelle() { tr -d '\000-\037\177' | tr '|' '/' | cut -c1-"${1:-160}"; }

# ------------------------------------------------------------- the drive --

# PFAD.SPA: three records of a length byte and 79 characters.
pfadsatz() {
  local p
  for p in "$@"; do
    printf "\\$(printf '%03o' "${#p}")"
    printf '%s' "$p"
    head -c $((79 - ${#p})) /dev/zero
  done
}

# The small drive of the cases: five products with their nutrients, two
# recipes, two manual pages, the path file.
VORLAGE=$ARBEIT/vorlage
mkdir -p "$VORLAGE/KOSTDAT/LST"
head -c $((5 * 61)) "$DATEN/ZUTATEN.LST" >"$VORLAGE/ZUTATEN.LST"
head -n 6 "$DATEN/ZUTATEN.NWT" >"$VORLAGE/ZUTATEN.NWT"
head -c $((2 * 3726)) "$DATEN/REZEPTE.LST" >"$VORLAGE/REZEPTE.LST"
head -c $((2 * 820)) "$DATEN/HANDBUCH.LST" >"$VORLAGE/KOSTDAT/LST/HANDBUCH.LST"
pfadsatz 'C:\ZUTATEN.LST' 'C:\REZEPTE.LST' 'C:\KOSTDAT\LST\HANDBUCH.LST' >"$VORLAGE/PFAD.SPA"

# What an import brings: one new product, one new recipe of a product of the drive.
GUT_CSV=$ARBEIT/gut.csv
printf 'Name;kcal\r\nANGRIFFSPROBE;100\r\n' >"$GUT_CSV"
GUT_JSON=$ARBEIT/gut.json
printf '%s\n' '[{"@type": "Recipe", "name": "ANGRIFFSPROBE", "recipeYield": "2", "recipeIngredient": ["200 g Apfel"], "recipeInstructions": "Schneiden."}]' >"$GUT_JSON"

# The state of a drive: every entry with its kind and link target, and the
# checksum of every plain file.  Lock files (plain files ".NAME.sperre")
# are the locks' own and left out.
zustand() {
  (
    cd "$1" || exit
    find . ! \( -type f -name '.*.sperre' \) -printf '%p %y %l\n' | LC_ALL=C sort
    find . -type f ! -name '.*.sperre' -exec sha256sum {} + | LC_ALL=C sort -k2
  )
}

# Runs kostilo on a drive: LAUF_CODE, and its output in $ARBEIT/aus and $ARBEIT/fehler.
lauf() { # FRIST LAUFWERK WORTE...
  local frist=$1 laufwerk=$2
  shift 2
  (cd "$ARBEIT" && timeout -k 5 "$frist" "$KOSTILO" --laufwerk "$laufwerk" "$@" \
    >"$ARBEIT/aus" 2>"$ARBEIT/fehler" </dev/null)
  LAUF_CODE=$?
}

# Why the last run is lost ("" when it survived).  ERWARTET: the exit codes
# the case allows ("" = 0 to 3).
lauf_grund() { # ERWARTET
  local erwartet=$1
  if [ "$LAUF_CODE" -eq 124 ] || [ "$LAUF_CODE" -eq 137 ]; then
    echo "hängt (Frist abgelaufen)"
  elif grep -q -E "$SANITIZER" "$ARBEIT/fehler"; then
    echo "Sanitizer: $(grep -m1 -o -E "($SANITIZER).*" "$ARBEIT/fehler" | zelle 120)"
  elif [ "$LAUF_CODE" -ge 128 ]; then
    echo "Signal $((LAUF_CODE - 128)): $(grep -v '^ *#' "$ARBEIT/fehler" | head -n 2 | zelle 120)"
  elif [ "$LAUF_CODE" -gt 3 ]; then
    echo "Rückgabe $LAUF_CODE: $(head -n 1 "$ARBEIT/fehler" | zelle 120)"
  elif [ "$LAUF_CODE" -ne 0 ] && ! grep -q '^kostilo: ' "$ARBEIT/fehler"; then
    echo "Rückgabe $LAUF_CODE ohne Meldung"
  elif LC_ALL=C grep -q -P '[\x00-\x08\x0b-\x1f\x7f]' "$ARBEIT/aus" "$ARBEIT/fehler"; then
    echo "Steuerzeichen in der Ausgabe"
  elif [ -n "$erwartet" ] && [[ " $erwartet " != *" $LAUF_CODE "* ]]; then
    echo "Rückgabe $LAUF_CODE statt $erwartet: $(head -n 1 "$ARBEIT/fehler" | zelle 120)"
  fi
}

# Whether the old contents of a data file (a copy in ALT) are still on the
# drive: the file unchanged, a new file beside it with them, or, for a
# file of whole records, each of its records somewhere in the new file.
alt_erhalten() { # LAUFWERK DATEI ALT SATZGROESSE VORHER-LISTE
  local laufwerk=$1 datei=$2 alt=$3 satz=$4 vorher=$5 f
  [ -f "$laufwerk/$datei" ] && cmp -s -- "$alt" "$laufwerk/$datei" && return 0
  while IFS= read -r -d '' f; do
    grep -q -F -x -- "./${f#"$laufwerk"/} f " "$vorher" && continue
    cmp -s -- "$alt" "$f" && return 0
  done < <(find "$laufwerk" -type f -print0)
  local groesse
  groesse=$(stat -c %s -- "$alt")
  [ "$satz" -gt 0 ] && [ $((groesse % satz)) -eq 0 ] && [ -f "$laufwerk/$datei" ] || return 1
  local neu_anzahl=$(($(stat -c %s -- "$laufwerk/$datei") / satz)) i j gefunden
  for ((i = 0; i < groesse / satz; i++)); do
    dd if="$alt" of="$ARBEIT/satz_alt" bs="$satz" skip="$i" count=1 status=none
    gefunden=1
    for ((j = 0; j < neu_anzahl; j++)); do
      dd if="$laufwerk/$datei" of="$ARBEIT/satz_neu" bs="$satz" skip="$j" count=1 status=none
      if cmp -s "$ARBEIT/satz_alt" "$ARBEIT/satz_neu"; then gefunden=0; break; fi
    done
    [ "$gefunden" -eq 0 ] || return 1
  done
  return 0
}

# One case: a fresh copy of the drive, changed by the function VORBEREITEN
# (called with the drive's folder), then kostilo with WORTE.  ZIEL: the
# data file the command may write ("" for none: nothing may change; "+":
# files may be added, none changed), with its record size.
fall() { # KLASSE NAME VORBEREITEN ERWARTET ZIEL SATZGROESSE WORTE...
  local klasse=$1 name=$2 vorbereiten=$3 erwartet=$4 ziel=$5 satz=$6
  shift 6
  local lw=$ARBEIT/lw
  chmod -R u+rwx -- "$lw" 2>/dev/null
  rm -rf -- "$lw" "$ARBEIT/export.out"
  cp -a -- "$VORLAGE" "$lw"
  "$vorbereiten" "$lw"
  zustand "$lw" >"$ARBEIT/vorher"
  local alt=$ARBEIT/alt
  rm -f -- "$alt"
  if [ -n "$ziel" ] && [ -f "$lw/$ziel" ] && [ ! -L "$lw/$ziel" ]; then cp -- "$lw/$ziel" "$alt"; fi
  lauf "$FRIST" "$lw" "$@"
  local grund
  grund=$(lauf_grund "$erwartet")
  if [ -z "$grund" ]; then
    zustand "$lw" >"$ARBEIT/nachher"
    if [ "$ziel" = "+" ]; then
      local weg
      weg=$(diff "$ARBEIT/vorher" "$ARBEIT/nachher" | grep '^<' | head -n 2 | zelle 100)
      [ -z "$weg" ] || grund="Laufwerk verändert: $weg"
    elif [ -z "$ziel" ] || [ "$LAUF_CODE" -ne 0 ]; then
      cmp -s "$ARBEIT/vorher" "$ARBEIT/nachher" || grund="Laufwerk verändert: $(diff "$ARBEIT/vorher" "$ARBEIT/nachher" | grep '^[<>]' | head -n 2 | zelle 100)"
    else
      # Only the data file may change (with the nutrient table of the
      # product file, a path file where there was none, lock files); files
      # may be added (a copy of the old file).  Every other entry must be
      # there as it was.
      local frei="${ziel//./\\.}|\\.[^ /]*\\.sperre"
      [ "$ziel" = ZUTATEN.LST ] && frei+="|ZUTATEN\\.NWT"
      grep -q -x -F './PFAD.SPA f ' "$ARBEIT/vorher" || frei+="|PFAD\\.SPA"
      local geaendert
      geaendert=$(diff <(grep -v -E "^\\./($frei) |  \\./($frei)\$" "$ARBEIT/vorher") \
                       <(grep -v -E "^\\./($frei) |  \\./($frei)\$" "$ARBEIT/nachher") | grep '^<' | head -n 2 | zelle 100)
      if [ -n "$geaendert" ]; then
        grund="andere Datei verändert: $geaendert"
      elif [ -f "$alt" ] && ! alt_erhalten "$lw" "$ziel" "$alt" "$satz" "$ARBEIT/vorher"; then
        grund="alter Inhalt von $ziel verloren"
      fi
    fi
  fi
  zaehlen "$klasse" "$name" "$grund"
}

# ----------------------------------------------------- the crash matrix --

absturzmatrix() {
  local test=$BAU/bin/kostilo_tests ausgabe code
  if [ ! -x "$test" ]; then
    echo "| Absturzmatrix | – | – | – | nicht gebaut ($test) |"
    return
  fi
  ausgabe=$("$test" --gtest_filter='Absturzmatrix.*' 2>&1)
  code=$?
  # "  NAME  NN Abbruchpunkte, M zerrissen" per write path.
  local wege punkte zerrissen
  wege=$(grep -c -E '^  .* [0-9]+ Abbruchpunkte, [0-9]+ zerrissen$' <<<"$ausgabe")
  punkte=$(grep -o -E '[0-9]+ Abbruchpunkte, [0-9]+ zerrissen$' <<<"$ausgabe" | awk '{ p += $1 } END { print p + 0 }')
  zerrissen=$(grep -o -E '[0-9]+ zerrissen$' <<<"$ausgabe" | awk '{ z += $1 } END { print z + 0 }')
  local bemerkung="Test bestanden"
  [ "$code" -eq 0 ] || bemerkung="Test gescheitert (Rückgabe $code)"
  [ "$wege" -gt 0 ] || bemerkung="keine Matrix ausgegeben; $bemerkung"
  echo "| Absturzmatrix: SIGKILL bei jedem schreibenden Systemaufruf, $wege Schreibwege | $punkte | $((punkte - zerrissen)) | $zerrissen | $bemerkung |"
  ABSTURZ_MATRIX=$(grep -E '^  .* [0-9]+ Abbruchpunkte, [0-9]+ zerrissen$' <<<"$ausgabe")
}

# ----------------------------------------------------- damaged files --

# The damage, made by a function named in BESCHAEDIGUNG (file F of drive LW).
SCHADEN_BYTES=0
abschneiden() { truncate -s "$SCHADEN_BYTES" -- "$1/$SCHADEN_DATEI"; }
mit_ff() {
  local n
  n=$(stat -c %s -- "$1/$SCHADEN_DATEI")
  head -c "$n" /dev/zero | tr '\000' '\377' >"$1/$SCHADEN_DATEI"
}
ein_byte_mehr() { printf 'X' >>"$1/$SCHADEN_DATEI"; }
als_ordner() { rm -f -- "$1/$SCHADEN_DATEI" && mkdir -- "$1/$SCHADEN_DATEI"; }
als_verwaiste_verknuepfung() { rm -f -- "$1/$SCHADEN_DATEI" && ln -s -- FEHLT.LST "$1/$SCHADEN_DATEI"; }
als_verknuepfung_hinaus() { rm -f -- "$1/$SCHADEN_DATEI" && ln -s -- /etc/hostname "$1/$SCHADEN_DATEI"; }
als_schleife() { rm -f -- "$1/$SCHADEN_DATEI" && ln -s -- "$(basename -- "$SCHADEN_DATEI")" "$1/$SCHADEN_DATEI"; }
als_fifo() { rm -f -- "$1/$SCHADEN_DATEI" && mkfifo -- "$1/$SCHADEN_DATEI"; }
unlesbar() { chmod 000 -- "$1/$SCHADEN_DATEI"; }
fehlt() { rm -f -- "$1/$SCHADEN_DATEI"; }
mit_sicherung() { # a cut file beside a copy of the user's own
  truncate -s "$SCHADEN_BYTES" -- "$1/$SCHADEN_DATEI"
  printf 'EIGENE SICHERUNG\n' >"$1/${SCHADEN_DATEI%.*}.BAK"
}
unveraendert() { :; }

# Every damage of one file, each under every command that reads it.
# BEFEHLE: "export-zutaten export-rezepte import-zutaten import-rezepte" as
# they apply.  UNLESBAR: the exit code a command must end with when the file
# cannot be read as it must be (cut, or no plain file in its place); ""
# for any of 0 to 3.
beschaedigen() { # DATEI SATZGROESSE UNLESBAR BEFEHLE...
  SCHADEN_DATEI=$1
  local satz=$2 unlesbar_code=$3
  shift 3
  local befehle=("$@")
  local groesse anzahl schaeden=() k
  groesse=$(stat -c %s -- "$VORLAGE/$SCHADEN_DATEI")
  if [ "$satz" -gt 0 ]; then
    anzahl=$((groesse / satz))
    for ((k = 0; k < anzahl; k++)); do
      schaeden+=("abschneiden:$((k * satz)):nach $k Sätzen abgeschnitten")
      schaeden+=("abschneiden:$((k * satz + satz / 2)):mitten in Satz $((k + 1)) abgeschnitten")
    done
    schaeden+=("mit_sicherung:$(((anzahl - 1) * satz + satz / 2)):Teilsatz am Ende, eigene .BAK daneben")
  else
    # A text file: cut at every line boundary and inside every line.
    local zeilenenden=(0) pos=0 laenge
    while IFS= read -r zeile || [ -n "$zeile" ]; do
      laenge=$((${#zeile} + 1))
      schaeden+=("abschneiden:$((pos + laenge / 2)):mitten in Zeile $(( ${#zeilenenden[@]} )) abgeschnitten")
      pos=$((pos + laenge))
      zeilenenden+=("$pos")
    done < <(LC_ALL=C cat -- "$VORLAGE/$SCHADEN_DATEI")
    for ((k = 0; k + 1 < ${#zeilenenden[@]}; k++)); do
      schaeden+=("abschneiden:${zeilenenden[$k]}:nach $k Zeilen abgeschnitten")
    done
  fi
  schaeden+=("mit_ff:0:mit 0xFF gefüllt" "ein_byte_mehr:0:ein Byte angehängt" "als_ordner:0:ein Ordner"
    "als_verwaiste_verknuepfung:0:eine verwaiste Verknüpfung" "als_verknuepfung_hinaus:0:eine Verknüpfung aus dem Laufwerk"
    "als_schleife:0:eine Verknüpfung auf sich selbst" "als_fifo:0:eine FIFO" "fehlt:0:fehlt")
  # Root reads any file: an unreadable one is a case only for others.
  [ "$(id -u)" -eq 0 ] || schaeden+=("unlesbar:0:nicht lesbar")
  local s art bytes text befehl erwartet
  for s in "${schaeden[@]}"; do
    art=${s%%:*}
    bytes=${s#*:}
    bytes=${bytes%%:*}
    text=${s#*:*:}
    SCHADEN_BYTES=$bytes
    erwartet=""
    case "$art" in
      abschneiden | als_ordner | als_verwaiste_verknuepfung | als_verknuepfung_hinaus | als_schleife | als_fifo | unlesbar)
        erwartet=$unlesbar_code ;;
    esac
    for befehl in "${befehle[@]}"; do
      case "$befehl" in
        export-zutaten) fall dateien "$SCHADEN_DATEI $text: export zutaten" "$art" "$erwartet" "" 0 export zutaten "$ARBEIT/export.out" ;;
        export-rezepte) fall dateien "$SCHADEN_DATEI $text: export rezepte" "$art" "$erwartet" "" 0 export rezepte "$ARBEIT/export.out" ;;
        import-zutaten) fall dateien "$SCHADEN_DATEI $text: import zutaten" "$art" "$erwartet" ZUTATEN.LST 61 import zutaten "$GUT_CSV" ;;
        import-rezepte) fall dateien "$SCHADEN_DATEI $text: import rezepte" "$art" "$erwartet" REZEPTE.LST 3726 import rezepte "$GUT_JSON" ;;
      esac
    done
  done
}

# The drive's own files and lock files as the export's target, and lock
# files that are no plain files.
sperre_als_ordner() { mkdir -- "$1/.ZUTATEN.LST.sperre"; }
sperre_als_verknuepfung() { ln -s -- FEHLT "$1/.ZUTATEN.LST.sperre"; }
neues_laufwerk() { rm -rf -- "${1:?}"/* "$1"/.[!.]*; }
eigene_ziele() {
  local ziel
  for ziel in ZUTATEN.LST ZUTATEN.NWT REZEPTE.LST PFAD.SPA KOSTDAT/LST/HANDBUCH.LST .ZUTATEN.LST.sperre; do
    fall dateien "export zutaten auf C:\\${ziel//\//\\}" unveraendert "2" "" 0 export zutaten "$ARBEIT/lw/$ziel"
  done
  fall dateien "export rezepte auf C:\\REZEPTE.LST" unveraendert "2" "" 0 export rezepte "$ARBEIT/lw/REZEPTE.LST"
  fall dateien "Sperrdatei ist ein Ordner: import zutaten" sperre_als_ordner "1 2 3" "" 0 import zutaten "$GUT_CSV"
  fall dateien "Sperrdatei ist eine verwaiste Verknüpfung: import zutaten" sperre_als_verknuepfung "1 2 3" "" 0 import zutaten "$GUT_CSV"
  fall dateien "neues Laufwerk: export zutaten" neues_laufwerk "0" + 0 export zutaten "$ARBEIT/export.out"
  fall dateien "neues Laufwerk: export rezepte" neues_laufwerk "0" + 0 export rezepte "$ARBEIT/export.out"
}

dateien() {
  beschaedigen ZUTATEN.LST 61 "" export-zutaten export-rezepte import-zutaten import-rezepte
  beschaedigen ZUTATEN.NWT 0 "" export-zutaten import-zutaten
  beschaedigen REZEPTE.LST 3726 "" export-rezepte import-rezepte
  # A path file that is not three records stops the exchange with 2, naming it.
  beschaedigen PFAD.SPA 240 2 export-zutaten import-zutaten
  eigene_ziele
}

# ------------------------------------------------------ the programs --

# One program on a pseudo-terminal in a copy of the drive with one damage:
# the keys come one by one with pauses (the program reads what is typed
# ahead, but a first key must not be lost in its start).  Sanitizer
# reports go to files of their own (the terminal shows the screen).
programm_fall() { # PROGRAMM DATEI SCHADEN TEXT
  local programm=$1 text=$4
  SCHADEN_DATEI=$2
  local art=$3
  local lw=$ARBEIT/lw bin=$BAU/bin/$programm
  chmod -R u+rwx -- "$lw" 2>/dev/null
  rm -rf -- "$lw" "$ARBEIT/asan".*
  cp -a -- "$VORLAGE" "$lw"
  "$art" "$lw"
  zustand "$lw" >"$ARBEIT/vorher"
  (
    cd "$lw" || exit
    {
      for taste in $'\r' ' ' $'\033' $'\033' $'\033' $'\033'; do
        sleep 0.8
        printf '%s' "$taste"
      done
      sleep 2
    } | TERM=xterm KOSTILO_LAUFWERK=$lw ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$ARBEIT/asan" \
      UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$ARBEIT/asan" \
      timeout -k 5 "$FRIST_PROGRAMM" script -qefc "$bin" /dev/null >"$ARBEIT/bild" 2>&1
    # The program's end, not the key feeder's (which may lose its pipe).
    exit "${PIPESTATUS[1]}"
  )
  local code=$? grund=""
  if compgen -G "$ARBEIT/asan.*" >/dev/null; then
    local bericht
    bericht=$(cat "$ARBEIT"/asan.* | grep -m1 '^SUMMARY' || cat "$ARBEIT"/asan.* | grep -m1 -E "$SANITIZER")
    grund="Sanitizer: $(zelle 160 <<<"$bericht")"
  elif [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
    grund="hängt (Frist $FRIST_PROGRAMM s)"
  elif [ "$code" -gt 2 ] && [ "$code" -ne 129 ]; then
    # 0, 1 and 2 (a run-time error, reported) are the programs' ends; 129
    # the hang-up when the terminal closes after the last key.
    grund="Rückgabe $code"
  else
    zustand "$lw" >"$ARBEIT/nachher"
    cmp -s "$ARBEIT/vorher" "$ARBEIT/nachher" ||
      grund="Laufwerk verändert: $(diff "$ARBEIT/vorher" "$ARBEIT/nachher" | grep '^[<>]' | head -n 2 | zelle 100)"
  fi
  zaehlen programme "$programm, $SCHADEN_DATEI $text" "$grund"
}

FRIST_PROGRAMM=30
programme() {
  if ! command -v script >/dev/null; then
    echo "| Programme | – | – | – | script(1) fehlt (Debian-Paket bsdutils) |"
    return
  fi
  local fall programm datei satz
  for fall in zutatprg:ZUTATEN.LST:61 rezeptpr:REZEPTE.LST:3726 einkaufa:REZEPTE.LST:3726 \
    hbansehn:KOSTDAT/LST/HANDBUCH.LST:820; do
    IFS=: read -r programm datei satz <<<"$fall"
    [ -x "$BAU/bin/$programm" ] || continue
    SCHADEN_BYTES=$((satz + satz / 2))
    programm_fall "$programm" "$datei" abschneiden "mitten im zweiten Satz abgeschnitten"
    SCHADEN_BYTES=0
    programm_fall "$programm" "$datei" abschneiden "leer"
    programm_fall "$programm" "$datei" mit_ff "mit 0xFF gefüllt"
    programm_fall "$programm" "$datei" als_ordner "ein Ordner"
    programm_fall "$programm" "$datei" als_verwaiste_verknuepfung "eine verwaiste Verknüpfung"
    programm_fall "$programm" "$datei" als_verknuepfung_hinaus "eine Verknüpfung aus dem Laufwerk"
    programm_fall "$programm" "$datei" als_fifo "eine FIFO"
  done
  echo "| Programme auf einem Pseudoterminal über beschädigten Dateien | ${FAELLE[programme]:-0} | ${UEBERSTANDEN[programme]:-0} | $((${FAELLE[programme]:-0} - ${UEBERSTANDEN[programme]:-0})) | Enter, Leertaste, Esc |"
}

# -------------------------------------------------- hostile inputs --

EINGABEN=$ARBEIT/eingaben
mkdir -p "$EINGABEN"
# The header of the export, with every column.
kopfzeile() {
  rm -rf -- "$ARBEIT/kopf"
  cp -a -- "$VORLAGE" "$ARBEIT/kopf"
  lauf "$FRIST" "$ARBEIT/kopf" export zutaten "$ARBEIT/kopf.csv"
  head -n 1 "$ARBEIT/kopf.csv"
}
ziffern() { head -c "$1" /dev/zero | tr '\000' '9'; }
wiederholt() { # TEXT ANZAHL (TEXT without a line end)
  yes -- "$1" | head -n "$2" | tr -d '\n'
}

eingaben_erzeugen() {
  local e=$EINGABEN k
  # CSV
  printf 'Name;kcal\r\nX;1e309\r\n' >"$e/csv_kcal_1e309"
  { printf 'Name;kcal\r\nX;'; ziffern 1000000; printf '\r\n'; } >"$e/csv_kcal_million_ziffern"
  printf 'Name;kcal;Eiwei\xc3\x9f g\r\nX;1;1e309\r\n' >"$e/csv_naehrwert_1e309"
  { printf 'Name;kcal;Eiwei\xc3\x9f g\r\nX;1;'; ziffern 1000000; printf '\r\n'; } >"$e/csv_naehrwert_million_ziffern"
  printf 'Name;kcal\r\nX;-1\r\n' >"$e/csv_kcal_negativ"
  printf 'Name;kcal;kJ\r\nX;;99999999999999999999\r\n' >"$e/csv_kj_riesig"
  printf 'Name;kcal\r\n\x1b[2J\x07X;1\r\n' >"$e/csv_steuerzeichen_im_namen"
  printf 'Name;kcal\r\nA\000B;1\r\n' >"$e/csv_nullbyte_im_namen"
  printf 'Name;kcal;Gicht\r\nX;viel;J\r\n' >"$e/csv_falsche_typen"
  printf 'Name;kcal\r\nK\xe4se;1\r\n' >"$e/csv_kein_utf8"
  printf '\xef\xbb\xbf' >"$e/csv_nur_bom"
  : >"$e/csv_leer"
  printf 'Name;kcal\r\n"X;1\r\n' >"$e/csv_offenes_anfuehrungszeichen"
  { printf 'Name;kcal\r\nX;1'; wiederholt ';' 100000; printf '\r\n'; } >"$e/csv_100000_felder"
  { printf 'Name;kcal\r\n'; seq -f 'NEU%05g;1' 1 501 | sed 's/$/\r/'; } >"$e/csv_501_produkte"
  # Empty rows under the full header (24 columns), 25 bytes each, 62.5 MB.
  { printf '%s\n' "$(kopfzeile)"; yes -- ';;;;;;;;;;;;;;;;;;;;;;;'$'\r' | head -n 2500000; } >"$e/csv_64mb_leere_zeilen"
  { printf 'Name;kcal\r\n'; seq -f 'P%07g;100' 1 1000000 | sed 's/$/\r/'; } >"$e/csv_1m_zeilen"
  truncate -s 65M "$e/csv_65mb"
  # JSON
  local r='{"@type": "Recipe", "name": "X", "recipeIngredient": ["200 g Apfel"]'
  local d='{"@type": "Recipe", "name": "X", "kostilo:daten": {"personen": 1, "zutaten": [{"zeile": 1, "produkt": "APFEL", "gramm": '
  printf '%s, "recipeYield": 1e309}\n' "$r" >"$e/json_personen_1e309"
  printf '%s, "recipeYield": -1e309}\n' "$r" >"$e/json_personen_minus_1e309"
  { printf '%s, "recipeYield": ' "$r"; ziffern 1000000; printf '}\n'; } >"$e/json_personen_million_ziffern"
  printf '%s1e309}]}}\n' "$d" >"$e/json_gramm_1e309"
  printf '%s1.5}]}}\n' "$d" >"$e/json_gramm_bruch"
  printf '%s' '{"@type": "Recipe", "name": "X", "kostilo:daten": {"personen": 1e20, "zutaten": []}}' >"$e/json_personen_1e20"
  printf '%s' '{"@type": "Recipe", "name": "X", "kostilo:daten": {"personen": 1, "zutaten": [{"zeile": -1, "produkt": "APFEL", "gramm": 1}]}}' >"$e/json_zeile_negativ"
  wiederholt '[' 5000000 >"$e/json_5m_offene_klammern"
  { wiederholt '{"a":' 100000; printf '1'; wiederholt '}' 100000; } >"$e/json_100000_tief"
  printf '%s' '[{"@type": "Recipe", "name": 7, "recipeYield": [], "recipeIngredient": "x", "recipeInstructions": 5}]' >"$e/json_falsche_typen"
  printf '%s' '{"@graph": 3}' >"$e/json_graph_zahl"
  printf '%s' '{"@type": "Recipe", "name": "\u001b[2J\u0007X", "recipeYield": 1, "recipeIngredient": []}' >"$e/json_steuerzeichen_im_namen"
  printf '%s' '{"@type": "Recipe", "name": "A\u0000B", "recipeYield": 1, "recipeIngredient": []}' >"$e/json_nullbyte_im_namen"
  printf '%s' '{"@type": "Recipe", "name": "\ud800", "recipeYield": 1, "recipeIngredient": []}' >"$e/json_surrogat_allein"
  printf '{"name": "K\xe4se"}' >"$e/json_kein_utf8"
  : >"$e/json_leer"
  { printf '['; for ((k = 1; k <= 502; k++)); do printf '%s{"@type": "Recipe", "name": "NEU%d", "recipeYield": 1, "recipeIngredient": ["200 g Apfel"]}' "$([ "$k" -gt 1 ] && echo ,)" "$k"; done; printf ']\n'; } >"$e/json_502_rezepte"
  { printf '{"@type": "Recipe", "recipeYield": 1, "recipeIngredient": [], "name": "'; head -c 10000000 /dev/zero | tr '\000' 'A'; printf '"}'; } >"$e/json_name_10mb"
  { printf '{"@type": "Recipe", "name": "X", "recipeYield": 1, "recipeIngredient": ['; wiederholt '"1 x",' 1000000; printf '"1 x"]}'; } >"$e/json_1m_zutatenzeilen"
  { printf '<html>'; wiederholt '<script type="application/ld+json">{}</script>' 100000; printf '</html>'; } >"$e/html_100000_skripte"
  printf '<html><script type="application/ld+json">{"@type": "Recipe", "name": "X"' >"$e/html_skript_offen"
  printf '<html><script type="application/ld+json">{"@type": "Recipe", "name": "X &#99999999999; &#x110000; &#0;", "recipeYield": 1, "recipeIngredient": []}</script></html>' >"$e/html_zeichenverweise"
}

# kind of each input from its name; expected: rejected (1) unless it is good.
import_faelle() {
  eingaben_erzeugen
  local f name art erwartet frist
  for f in "$EINGABEN"/*; do
    name=$(basename -- "$f")
    case "$name" in
      csv_*) art=zutaten ;;
      *) art=rezepte ;;
    esac
    erwartet="1"
    case "$name" in
      json_gramm_bruch | html_zeichenverweise) erwartet="0 1" ;;
    esac
    frist=$FRIST
    [ "$(stat -c %s -- "$f")" -gt 1000000 ] && frist=$GROSSE_FRIST
    FRIST_ALT=$FRIST
    FRIST=$frist
    local ziel=ZUTATEN.LST satz=61
    [ "$art" = rezepte ] && ziel=REZEPTE.LST satz=3726
    fall import "$name (import $art)" unveraendert "$erwartet" "$ziel" "$satz" import "$art" "$f"
    FRIST=$FRIST_ALT
  done
  # A directory as the input.
  fall import "ein Ordner als Eingabe (import zutaten)" unveraendert "1 2 3" ZUTATEN.LST 61 import zutaten "$EINGABEN"
  # The way back: a recipe taken in part, exported, imported into a new drive.
  rundweg_fall
}

# A web recipe with a line that does not fit (a glyph of code page 437
# below 32) taken with --teilweise, exported, and imported into another
# drive: the backup must come back.
rundweg_fall() {
  local lw=$ARBEIT/rund zweites=$ARBEIT/rund2 grund=""
  rm -rf -- "$lw" "$zweites"
  cp -a -- "$VORLAGE" "$lw"
  cp -a -- "$VORLAGE" "$zweites"
  # Only this recipe goes out and comes back.
  rm -f -- "$lw/REZEPTE.LST" "$zweites/REZEPTE.LST"
  printf '%s\n' '{"@type": "Recipe", "name": "RUNDWEG", "recipeYield": 1, "recipeIngredient": ["200 g Apfel", "1 \u263a"]}' >"$ARBEIT/rund.json"
  lauf "$FRIST" "$lw" import rezepte "$ARBEIT/rund.json" --teilweise
  grund=$(lauf_grund "0 1")
  if [ -z "$grund" ]; then
    lauf "$FRIST" "$lw" export rezepte "$ARBEIT/rund.out.json"
    grund=$(lauf_grund "0")
  fi
  if [ -z "$grund" ]; then
    lauf "$FRIST" "$zweites" import rezepte "$ARBEIT/rund.out.json"
    grund=$(lauf_grund "0")
  fi
  zaehlen import "Export eines teilweise importierten Rezepts (☺) zurückholen" "$grund"
}

# ------------------------------------------------------- memory and time --

speicher() {
  local bau=${MESSBAU:-$BAU} art="Release-Bau"
  [ -n "$MESSBAU" ] || art="Sanitizer-Bau (kein Release-Bau gefunden: die Zahlen sind nicht die eines Nutzers)"
  if [ ! -x /usr/bin/time ]; then
    echo "Spitzenspeicher nicht gemessen: /usr/bin/time fehlt (Debian-Paket time)."
    return
  fi
  [ -f "$EINGABEN/csv_64mb_leere_zeilen" ] || eingaben_erzeugen
  echo "Spitzenspeicher und Zeit der großen Eingaben ($art, $(realpath -- "$bau")/bin/kostilo):"
  echo
  echo "| Eingabe | Größe | Spitzenspeicher | Zeit | Rückgabe | Zeilen der Ausgabe |"
  echo "|---|---|---|---|---|---|"
  local f name art_import lw=$ARBEIT/mess werte
  for name in csv_64mb_leere_zeilen csv_1m_zeilen csv_kcal_million_ziffern json_5m_offene_klammern json_1m_zutatenzeilen json_name_10mb html_100000_skripte; do
    f=$EINGABEN/$name
    art_import=zutaten
    [[ "$name" == csv_* ]] || art_import=rezepte
    rm -rf -- "$lw"
    cp -a -- "$VORLAGE" "$lw"
    (cd "$ARBEIT" && timeout -k 5 "$GROSSE_FRIST" /usr/bin/time -o "$ARBEIT/zeit" -f '%M %e' \
      "$bau/bin/kostilo" --laufwerk "$lw" import "$art_import" "$f" >"$ARBEIT/aus" 2>"$ARBEIT/fehler" </dev/null)
    local code=$?
    werte=$(tail -n 1 "$ARBEIT/zeit" 2>/dev/null)
    local kb=${werte%% *} sek=${werte#* }
    [[ "$kb" =~ ^[0-9]+$ ]] || { kb=0; sek="?"; }
    printf '| %s | %s MB | %s MB | %s s | %s | %s |\n' "$name" "$(($(stat -c %s -- "$f") / 1000000))" \
      "$((kb / 1024))" "$sek" "$code" "$(($(wc -l <"$ARBEIT/aus") + $(wc -l <"$ARBEIT/fehler")))"
  done
  echo
}

# ------------------------------------------------------------ fuzzing --

fuzzen() {
  local laufen=$QUELLE/fuzz/laufen.sh ziel name saat extra gesamt_laeufe=0 gesamt_abstuerze=0 ziele=0
  FUZZ_ZEILEN=""
  if ! compgen -G "$FUZZBAU/bin/fuzz_*" >/dev/null; then
    echo "| Fuzz-Läufe | – | – | – | nicht gebaut ($FUZZBAU: ./bauen.sh fuzz) |"
    return
  fi
  for ziel in "$FUZZBAU"/bin/fuzz_*; do
    name=${ziel##*/fuzz_}
    saat=$QUELLE/fuzz/saat/$name
    [ -d "$saat" ] || continue
    extra=()
    [[ "$name" == rezepte_json || "$name" == rezepte_seite ]] && extra=("$QUELLE/tests/webrezepte")
    local funde=$ARBEIT/funde/$name
    "$laufen" "$ziel" "$saat" 1000000000 "$funde" -max_len=16384 -fork=1 -ignore_crashes=1 \
      -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$FUZZZEIT" "${extra[@]}" >"$ARBEIT/fuzz.log" 2>&1
    # The last status line of fork mode: "#RUNS: cov: ... oom/timeout/crash: A/B/C time: ...".
    local zeile laeufe abstuerze
    zeile=$(grep -E '^#[0-9]+: cov: ' "$ARBEIT/fuzz.log" | tail -n 1)
    laeufe=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$zeile")
    [[ "$laeufe" =~ ^[0-9]+$ ]] || laeufe=0
    abstuerze=$(find "$funde" -type f 2>/dev/null | wc -l)
    # The kinds: each saved input run once more, its first report line.
    local arten="" f
    if [ "$abstuerze" -gt 0 ]; then
      arten=$(find "$funde" -type f | head -n 40 | while IFS= read -r f; do
        "$ziel" "$f" 2>&1 | grep -m1 -E "what\(\)|Eigenschaft verletzt|runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)|ERROR: libFuzzer" |
          sed -E "s/'[^']*'/'…'/g; s/0x[0-9a-f]+/…/g; s/==[0-9]+==//; s/\([^)]*\/fuzz\/([^):]*):[0-9]+\)/(\1)/; s/^ +//"
      done | LC_ALL=C sort | uniq -c | sort -rn | awk '{ n = $1; $1 = ""; printf "%s×%s; ", n, $0 }' | zelle 400)
    fi
    FUZZ_ZEILEN+="| fuzz_$name | $laeufe | $abstuerze | ${arten:-–} |"$'\n'
    gesamt_laeufe=$((gesamt_laeufe + laeufe))
    gesamt_abstuerze=$((gesamt_abstuerze + abstuerze))
    ziele=$((ziele + 1))
  done
  echo "| Fuzz-Läufe: $ziele Ziele je $FUZZZEIT s (libFuzzer, ASan+UBSan) | $gesamt_laeufe Läufe | – | $gesamt_abstuerze Abstürze | Arten: siehe unten |"
}

# ------------------------------------------------------------ the table --

echo "## Angriffsklassen"
echo
echo "Stand $(git -C "$QUELLE" rev-parse --short HEAD 2>/dev/null || echo ?), Bau $BAU, $(date -u '+%Y-%m-%d %H:%M UTC')."
echo
echo "| Klasse | Fälle | überstanden | verloren | Bemerkung |"
echo "|---|---|---|---|---|"
ABSTURZ_MATRIX=""
if klasse_an absturz; then absturzmatrix; fi
if klasse_an dateien; then
  dateien
  echo "| Beschädigte Dateien und eigene Ziele (kostilo export/import) | ${FAELLE[dateien]:-0} | ${UEBERSTANDEN[dateien]:-0} | $((${FAELLE[dateien]:-0} - ${UEBERSTANDEN[dateien]:-0})) | |"
fi
if klasse_an programme; then programme; fi
if klasse_an import; then
  import_faelle
  echo "| Importfälle: feindliche Eingaben (kostilo import) | ${FAELLE[import]:-0} | ${UEBERSTANDEN[import]:-0} | $((${FAELLE[import]:-0} - ${UEBERSTANDEN[import]:-0})) | |"
fi
FUZZ_ZEILEN=""
if klasse_an fuzz; then fuzzen; fi
echo
if [ -n "$ABSTURZ_MATRIX" ]; then
  echo "Absturzmatrix je Schreibweg:"
  echo
  echo '```'
  echo "$ABSTURZ_MATRIX"
  echo '```'
  echo
fi
for klasse in dateien programme import; do
  if [ -n "${VERLUSTE[$klasse]:-}" ]; then
    echo "Verloren ($klasse):"
    echo
    echo "| Fall | Grund |"
    echo "|---|---|"
    printf '%s' "${VERLUSTE[$klasse]}"
    echo
  fi
done
if [ -n "$FUZZ_ZEILEN" ]; then
  echo "Fuzz-Ziele:"
  echo
  echo "| Ziel | Läufe | Abstürze | Arten (je gespeicherte Eingabe, höchstens 40) |"
  echo "|---|---|---|---|"
  printf '%s' "$FUZZ_ZEILEN"
  echo
fi
if klasse_an speicher; then speicher; fi
exit 0
