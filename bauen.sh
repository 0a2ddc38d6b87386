#!/usr/bin/env bash
# KOSTILO bauen, starten und prüfen.
#
#   ./bauen.sh starten [kostilo-Optionen]   installiert, baut und startet
#   ./bauen.sh test                         installiert, baut und prüft alles
#
# Fehlende Debian-Pakete werden mit apt-get installiert (als root direkt,
# sonst über sudo).
set -euo pipefail
cd "$(dirname "$0")"

BAU_PAKETE=(cmake ninja-build g++ pkg-config libncurses-dev
  libcairo2-dev fonts-dejavu-core)
TEST_PAKETE=(libgtest-dev libvterm-dev libbenchmark-dev
  poppler-utils cups cups-client cups-bsd)

pakete_installieren() {
  local fehlend=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend+=("$p")
  done
  [ ${#fehlend[@]} -eq 0 ] && return 0
  echo "Installiere: ${fehlend[*]}"
  local als_root=()
  [ "$(id -u)" -eq 0 ] || als_root=(sudo)
  "${als_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${als_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${fehlend[@]}"
}

kerne() { nproc 2>/dev/null || echo 2; }

aufgabe="${1:-}"
[ $# -gt 0 ] && shift
case "$aufgabe" in
  starten)
    pakete_installieren "${BAU_PAKETE[@]}"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOSTILO_TESTS=OFF >/dev/null
    cmake --build build -j"$(kerne)"
    exec build/bin/kostilo "$@"
    ;;
  test)
    pakete_installieren "${BAU_PAKETE[@]}" "${TEST_PAKETE[@]}"
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOSTILO_SANITIZE=ON
    cmake --build build-test -j"$(kerne)"
    ctest --test-dir build-test --output-on-failure -j"$(kerne)"
    ;;
  *)
    echo "Aufruf: ./bauen.sh starten [--laufwerk VERZEICHNIS] | ./bauen.sh test" >&2
    exit 2
    ;;
esac
