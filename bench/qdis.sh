#!/usr/bin/env bash
# Speed benchmark: qdis against dis51 on a 64 KiB image, timed in one
# hyperfine run.
#
#   bench/qdis.sh
#
# Builds qdis and quarbo with optimisation in build-bench/ (QDIS=path and
# QUARBO=path use other binaries), generates a program that fills the whole
# 64 KiB with code reached from 0000 (bench/generate_image.awk), assembles it
# into Intel HEX, checks that qdis's source assembles back to the same image
# and that dis51 finds the same code, then prints hyperfine's table, the
# ratio of the median wall times (dis51 / qdis) and qdis's peak memory for a
# quarter of the image and for the whole of it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${RUNS:-50}"

for tool in dis51 hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/install-deps)"; exit 1; }
done

if [[ -z "${QDIS:-}" || -z "${QUARBO:-}" ]]; then
  cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$root/build-bench" --target qdis quarbo -j6 >/dev/null
fi
QDIS="$(realpath "${QDIS:-$root/build-bench/disassembler/qdis}")"
QUARBO="$(realpath "${QUARBO:-$root/build-bench/assembler/quarbo}")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
awk -f "$root/bench/generate_image.awk" >IMAGE.A51
awk -v top=16384 -f "$root/bench/generate_image.awk" >QUARTER.A51
"$QUARBO" image -INTEL -NOLIST >/dev/null
"$QUARBO" quarter -INTEL -NOLIST >/dev/null
echo "image: $(head -1 IMAGE.A51 | tr -d '\r;'), $(wc -l <IMAGE.A51) source lines"

# The source must come back as the same image, every byte of it code.
"$QDIS" image.hex >BACK.A51
"$QUARBO" back -INTEL -NOLIST >/dev/null
cmp -s BACK.HEX IMAGE.HEX || { echo "bench: qdis's source does not assemble back to the image"; exit 1; }
if grep -q '^[^;]* DB ' BACK.A51; then
  echo "bench: qdis found data in the image"
  exit 1
fi
# dis51 from the same entry points: qdis names them in its first line.
entries="$(head -1 BACK.A51 | tr -d '\r' | sed 's/.*code followed from//' |
  tr ' ' '\n' | while read -r e; do [[ -n "$e" ]] && echo $((16#$e)); done | tr '\n' ' ')"
# shellcheck disable=SC2086
dis51 $entries <IMAGE.HEX >dis51.a51
if grep -q 'DB ' dis51.a51; then
  echo "bench: dis51 found data in the image"
  exit 1
fi

hyperfine --warmup 5 --runs "$runs" --export-json times.json \
  --command-name qdis "$QDIS image.hex >/dev/null" \
  --command-name dis51 "dis51 $entries <IMAGE.HEX >/dev/null"

# The median of each command from hyperfine's JSON, in that order.
medians=($(awk -F: '/"median"/ { gsub(/[ ,]/, "", $2); print $2 }' times.json))
awk -v q="${medians[0]}" -v d="${medians[1]}" 'BEGIN {
  printf "median wall time: qdis %.1f ms, dis51 %.1f ms; ratio dis51/qdis %.2f\n",
         q * 1000, d * 1000, d / q
}'

# Peak memory must not grow with the image: its tables have the size of
# the address space, and the source is handed on in pieces.
quarter="$(/usr/bin/time -f %M "$QDIS" quarter.hex 2>&1 >/dev/null)"
whole="$(/usr/bin/time -f %M "$QDIS" image.hex 2>&1 >/dev/null)"
echo "peak memory of qdis: ${quarter} KiB for 16 KiB of code, ${whole} KiB for 64 KiB"
