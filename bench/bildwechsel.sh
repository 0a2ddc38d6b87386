#!/usr/bin/env bash
# Bytes per screen change: the project, the minimal encodings M0/M1 and an
# ncurses replay, as a table (see bench/bildwechsel.cpp).
#
#   bench/bildwechsel.sh [BUILD-DIRECTORY]      default: build-test
set -euo pipefail
cd "$(dirname "$0")/.."
bau="${1:-build-test}"
if [ ! -f "$bau/CMakeCache.txt" ]; then
  cmake -S . -B "$bau" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOSTILO_TESTS=ON >/dev/null
fi
cmake --build "$bau" --target bildwechsel_messen
ASAN_OPTIONS=detect_leaks=0 "$bau/bin/bildwechsel_messen"
