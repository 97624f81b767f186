#!/usr/bin/env bash
# Speed benchmark: quarbo (listing and hex file) against as31 -l on the same
# generated program of about 200,000 lines, timed in one hyperfine run.
#
#   bench/run.sh [BLOCKS]        (10 lines per block; 20000 by default)
#
# Builds quarbo with optimisation in build-bench/ (QUARBO=path uses another
# binary), generates the source, checks that both assemblers accept it and
# produce the same object code, then prints hyperfine's table, the ratio of
# the median wall times (as31 / quarbo) and quarbo's peak memory for a
# tenth of the source, the whole source and ten times the source.
#
# Profiling: perf record -g build-bench/assembler/quarbo bench, or
# valgrind --tool=callgrind, in a folder that holds BENCH.A51 from
# "awk -f bench/generate.awk >BENCH.A51".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
blocks="${1:-20000}"
runs="${RUNS:-30}"

for tool in as31 hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/install-deps)"; exit 1; }
done

if [[ -z "${QUARBO:-}" ]]; then
  cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$root/build-bench" --target quarbo -j6 >/dev/null
  QUARBO="$root/build-bench/assembler/quarbo"
fi
QUARBO="$(realpath "$QUARBO")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
awk -v blocks="$blocks" -f "$root/bench/generate.awk" >BENCH.A51
awk -f "$root/tests/as31_syntax.awk" BENCH.A51 >bench.asm
echo "source: $(wc -l <BENCH.A51) lines, $(head -1 BENCH.A51 | tr -d '\r')"

# Both must assemble it without errors and agree on every byte.
bash "$root/tests/as31_cross_check.sh" "$QUARBO" BENCH.A51

hyperfine --shell=none --warmup 3 --runs "$runs" --export-json times.json \
  --command-name quarbo "$QUARBO bench" \
  --command-name "as31 -l" "as31 -l bench.asm"

# The median of each command from hyperfine's JSON, in that order.
medians=($(awk -F: '/"median"/ { gsub(/[ ,]/, "", $2); print $2 }' times.json))
awk -v q="${medians[0]}" -v a="${medians[1]}" 'BEGIN {
  printf "median wall time: quarbo %.1f ms, as31 %.1f ms; ratio as31/quarbo %.2f\n",
         q * 1000, a * 1000, a / q
}'

# Peak memory must not grow with the source: the source, the listing and the
# hex file are streamed, so only the symbol table grows, with the labels.
# Measured for a tenth of the source, the source and ten times the source.
symbols() { grep -a SYMBOLTABLE "$1" | tr -dc '0-9'; }
echo "peak memory of quarbo:"
for size in $((blocks / 10)) "$blocks" $((blocks * 10)); do
  awk -v blocks="$size" -f "$root/bench/generate.awk" >MEMORY.A51
  peak="$(/usr/bin/time -f %M "$QUARBO" memory 2>&1 >/dev/null)"
  echo "  ${peak} KiB for $(wc -l <MEMORY.A51) lines and $(symbols MEMORY.LST) symbols"
done
