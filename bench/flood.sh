#!/usr/bin/env bash
# The processor time of peltix while a board floods its line at 1 MB/s,
# shown on a terminal, with picocom (the Debian package picocom) beside it
# as the peer in the same run: each gets the same flood of text lines on a
# pseudo-terminal for the same time, its user and system time is read from
# /proc/PID/stat, and then, the flood still on, the time from its exit keys
# (ESC; for picocom Ctrl-A Ctrl-X) to its end. peltix runs once as picocom
# does, and once with a session log of every byte.
#
#   bench/flood.sh [SECONDS] [BYTES_PER_SECOND]     (10 and 1000000 by default)
#
# Builds peltix with optimisation in build-bench/ (PELTIX=path uses another
# binary). picocom is left out when it is not installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
rate="${2:-1000000}"

cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON >/dev/null
cmake --build "$root/build-bench" --target flood_bench peltix -j2 >/dev/null
bench="$root/build-bench/bench/flood_bench"
PELTIX="$(realpath "${PELTIX:-$root/build-bench/terminal/peltix}")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bench" --seconds "$seconds" --rate "$rate" peltix "$PELTIX" -dev=@PORT@ -115200
"$bench" --seconds "$seconds" --rate "$rate" peltix+log "$PELTIX" -dev=@PORT@ -115200 -log=flood.log
echo "         (the session log got $(stat -c %s flood.log) bytes)"
if command -v picocom >/dev/null; then
  "$bench" --seconds "$seconds" --rate "$rate" --quit $'\x01\x18' picocom \
    picocom --quiet --baud 115200 --noreset @PORT@
else
  echo "picocom  not installed (apt-get install picocom), left out"
fi
