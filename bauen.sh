#!/usr/bin/env bash
# KOSTILO bauen, starten und prüfen.
#
#   ./bauen.sh starten [kostilo-Optionen]   installiert, baut und startet
#   ./bauen.sh test                         installiert, baut und prüft alles
#                                           (danach auch die Fuzz-Ziele, wie
#                                           ./bauen.sh fuzz)
#   ./bauen.sh vorbereiten                  installiert nur die Pakete für den Bau
#   ./bauen.sh fuzz                         installiert, baut die Fuzz-Ziele
#                                           mit clang (build-fuzz/) und lässt
#                                           jedes kurz laufen (ctest)
#   ./bauen.sh paket [ORDNER]               baut das Debian-Paket (Vorgabe:
#                                           build-paket/) und prüft es mit lintian
#   ./bauen.sh uninstall [ORDNER]           entfernt, was "cmake --install" aus
#                                           dem Bauordner (Vorgabe: build/)
#                                           installiert hat
#
# Fehlende Debian-Pakete werden mit apt-get installiert (als root direkt,
# sonst über sudo; ohne beides sagt das Skript, was zu tun ist).
set -euo pipefail
cd "$(dirname "$0")"

BAU_PAKETE=(cmake ninja-build g++ binutils pkg-config libncurses-dev nlohmann-json3-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-core gzip)
TEST_PAKETE=(libgtest-dev libvterm-dev libbenchmark-dev
  poppler-utils cups cups-client cups-bsd)
# Die Prüfung in einem echten xterm unter Xvfb (Alt+1 im Hauptmenü).
TEST_PAKETE+=(xterm xvfb xdotool)
# Die Programme unter tmux und GNU screen.
TEST_PAKETE+=(tmux screen)
# Die Handbuchseiten werden auch in de_DE.UTF-8 geprüft: die Quellen der
# Sprachumgebungen für localedef (es wird keine im System angelegt).
TEST_PAKETE+=(locales)
# Der Rezept-Export wird mit einem echten JSON-LD-Prozessor geprüft (das
# npm-Paket jsonld, das der Test selbst in den Bauordner holt): node und npm.
# Manche node-Pakete bringen npm schon mit; Debians npm nur, wenn es fehlt.
TEST_PAKETE+=(nodejs)
command -v npm >/dev/null 2>&1 || TEST_PAKETE+=(npm)
# Die Fuzz-Ziele (fuzz/): clang mit libFuzzer und den Sanitizern.
TEST_PAKETE+=(clang libclang-rt-14-dev)
# Das Debian-Paket: dpkg-shlibdeps (dpkg-dev, file), lintian, man für die
# Prüfung der Handbuchseite.
PAKET_PAKETE=(dpkg-dev file lintian man-db)

# Root, sonst sudo; ohne beides: leer und Rückgabe 1.
als_root() {
  if [ "$(id -u)" -eq 0 ]; then
    ALS_ROOT=()
  elif command -v sudo >/dev/null 2>&1; then
    ALS_ROOT=(sudo)
  else
    return 1
  fi
}

pakete_installieren() {
  local fehlend=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend+=("$p")
  done
  [ ${#fehlend[@]} -eq 0 ] && return 0
  if ! als_root; then
    {
      echo "Es fehlen Debian-Pakete: ${fehlend[*]}"
      echo "Sie sind weder root, noch gibt es sudo. Bitte als root installieren:"
      echo
      echo "  apt-get install --no-install-recommends ${fehlend[*]}"
      echo
      echo "und dann ./bauen.sh $AUFGABE erneut aufrufen."
    } >&2
    exit 1
  fi
  echo "Installiere: ${fehlend[*]}"
  local protokoll
  protokoll=$(mktemp)
  if ! "${ALS_ROOT[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y update >"$protokoll" 2>&1 ||
     ! "${ALS_ROOT[@]}" env DEBIAN_FRONTEND=noninteractive \
         apt-get -q -y --no-install-recommends install "${fehlend[@]}" >>"$protokoll" 2>&1; then
    tail -n 20 "$protokoll" >&2
    rm -f "$protokoll"
    echo "Die Pakete konnten nicht installiert werden (siehe oben)." >&2
    exit 1
  fi
  rm -f "$protokoll"
}

kerne() { nproc 2>/dev/null || echo 2; }

# Die Fuzz-Ziele in einem eigenen Bauordner mit clang, dann ein kurzer Lauf
# jedes Ziels über seine Saat (ctest, fuzz.*); ein Fund bricht ab, die
# Eingabe liegt in build-fuzz/fuzz-funde/.  Die langen Läufe macht
# bench/angriff.sh.
fuzz_pruefen() {
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKOSTILO_FUZZ=ON
  cmake --build build-fuzz --target fuzzziele -j"$(kerne)"
  ctest --test-dir build-fuzz --output-on-failure -j"$(kerne)"
}

# Das Debian-Paket in ORDNER: ein eigener Release-Bau mit den Compiler-
# Schaltern der Distribution (dpkg-buildflags) unter /usr, die Programme in
# /usr/libexec/kostilo; CPack legt ORDNER/paket/*.deb an, lintian prüft es
# gründlich (--pedantic; Fehler brechen ab, Warnungen werden gezeigt).
paket_bauen() {
  local ordner="$1"
  local cppflags cxxflags ldflags
  # Alle Härtungen (auch sofortiges Binden, -z now).
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cppflags=$(dpkg-buildflags --get CPPFLAGS)
  cxxflags=$(dpkg-buildflags --get CXXFLAGS)
  ldflags=$(dpkg-buildflags --get LDFLAGS)
  cmake -S . -B "$ordner" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOSTILO_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBEXECDIR=libexec \
    -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
  # Das ganze Protokoll des Baus bleibt in ORDNER/bau.log; gezeigt wird nur
  # die letzte Zeile, bei einem Fehler das Protokoll ab dem ersten
  # gescheiterten Schritt (sonst sein Ende), damit die Meldung des Compilers
  # nicht hinter den Zeilen der übrigen Kerne verschwindet.
  local protokoll="$ordner/bau.log"
  if ! cmake --build "$ordner" -j"$(kerne)" >"$protokoll" 2>&1; then
    if grep -q '^FAILED: ' "$protokoll"; then
      sed -n '/^FAILED: /,$p' "$protokoll" | head -n 200 >&2
    else
      tail -n 60 "$protokoll" >&2
    fi
    echo "Der Bau des Pakets ist fehlgeschlagen (ganzes Protokoll: $protokoll)." >&2
    exit 1
  fi
  tail -n 1 "$protokoll"
  rm -rf "$ordner/paket"
  (cd "$ordner" && cpack -G DEB >/dev/null)
  local deb
  deb=$(ls "$ordner"/paket/kostilo_*.deb)
  lintian --pedantic --fail-on error --tag-display-limit 0 "$deb"
  echo "Paket: $deb"
}

# Entfernt die Dateien aus ORDNER/install_manifest.txt und danach die
# Ordner, die die Installation angelegt hat (ORDNER/install_ordner.txt),
# soweit sie leer sind, die tiefsten zuerst; Ordner, die es vorher schon
# gab, bleiben.
deinstallieren() {
  local liste="$1/install_manifest.txt"
  if [ ! -f "$liste" ]; then
    echo "In $1 wurde nichts installiert ($liste fehlt)." >&2
    exit 1
  fi
  local ordnerliste="$1/install_ordner.txt"
  local ALS_ROOT=()
  local datei ordner
  while IFS= read -r datei || [ -n "$datei" ]; do
    [ -n "$datei" ] || continue
    if [ -e "$datei" ] || [ -L "$datei" ]; then
      if [ -w "$(dirname "$datei")" ] || als_root; then
        "${ALS_ROOT[@]}" rm -f -- "$datei"
      else
        echo "$datei kann nicht entfernt werden: keine Rechte, kein sudo. Bitte als root: ./bauen.sh uninstall $1" >&2
        exit 1
      fi
    fi
  done <"$liste"
  if [ -f "$ordnerliste" ]; then
    while IFS= read -r ordner; do
      [ -d "$ordner" ] || continue
      if [ -w "$(dirname "$ordner")" ]; then
        rmdir -- "$ordner" 2>/dev/null || true
      elif als_root; then
        "${ALS_ROOT[@]}" rmdir -- "$ordner" 2>/dev/null || true
      fi
    done < <(awk 'NF { print length($0) "\t" $0 }' "$ordnerliste" | sort -rn | cut -f2- | uniq)
    # Was noch steht (nicht leer, etwa von einer Installation an einem
    # anderen Ort), bleibt vermerkt.
    local uebrig
    uebrig=$(while IFS= read -r ordner; do [ ! -d "$ordner" ] || printf '%s\n' "$ordner"; done <"$ordnerliste")
    if [ -n "$uebrig" ]; then
      printf '%s\n' "$uebrig" >"$ordnerliste.neu" && mv -f -- "$ordnerliste.neu" "$ordnerliste"
    else
      rm -f -- "$ordnerliste"
    fi
  fi
  echo "Entfernt, was $liste nennt."
}

AUFGABE="${1:-}"
[ $# -gt 0 ] && shift
case "$AUFGABE" in
  starten)
    pakete_installieren "${BAU_PAKETE[@]}"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOSTILO_TESTS=OFF >/dev/null
    cmake --build build -j"$(kerne)"
    exec build/bin/kostilo "$@"
    ;;
  test)
    pakete_installieren "${BAU_PAKETE[@]}" "${TEST_PAKETE[@]}" "${PAKET_PAKETE[@]}"
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOSTILO_SANITIZE=ON -DKOSTILO_TESTS=ON
    cmake --build build-test -j"$(kerne)"
    ctest --test-dir build-test --output-on-failure -j"$(kerne)"
    # Then the fuzz targets: a short bounded run of each and every saved
    # finding (their own clang tree); a failure fails the command.
    fuzz_pruefen
    ;;
  fuzz)
    pakete_installieren "${BAU_PAKETE[@]}" "${TEST_PAKETE[@]}"
    fuzz_pruefen
    ;;
  vorbereiten)
    pakete_installieren "${BAU_PAKETE[@]}"
    ;;
  paket)
    pakete_installieren "${BAU_PAKETE[@]}" "${PAKET_PAKETE[@]}"
    paket_bauen "${1:-build-paket}"
    ;;
  uninstall)
    deinstallieren "${1:-build}"
    ;;
  *)
    echo "Aufruf: ./bauen.sh starten [--laufwerk VERZEICHNIS] | test | fuzz | vorbereiten | paket [ORDNER] | uninstall [ORDNER]" >&2
    exit 2
    ;;
esac
