#!/usr/bin/env bash
# Speed benchmark: qdis against dis51 on two images, each timed in one
# hyperfine run:
#
#   - a 64 KiB program that fills the whole address space with code reached
#     from 0000 (bench/generate_image.awk), in blocks of every group of
#     instructions with calls, branches and a table read;
#   - a dense image: 60 KiB of straight-line code that uses every
#     instruction form again and again with SFR and bit operands
#     (bench/generate_dense.pl), nearly every operand written by name.
#
#   bench/qdis.sh
#
# Builds qdis and quarbo with optimisation in build-bench/ (QDIS=path and
# QUARBO=path use other binaries), checks that qdis's source of each image
# assembles back to the same image and that qdis and dis51 both find only
# code, then prints hyperfine's table, the ratio of the CPU times (user and
# system, dis51 / qdis) and qdis's peak memory for a quarter of the program
# and for the whole of it. dis51 reads its input from a redirect, so it runs
# under a shell: the shell's own share (the same shell with ":" in dis51's
# place) is taken off its time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${RUNS:-100}"

for tool in dis51 hyperfine perl /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/install-deps)"; exit 1; }
done

if [[ -z "${QDIS:-}" || -z "${QUARBO:-}" ]]; then
  cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$root/build-bench" --target qdis quarbo -j2 >/dev/null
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
perl "$root/bench/generate_dense.pl" >DENSE.HEX

# The image's bytes, one "ADDR BYTE" line each.
hex_image() { awk -f "$root/tests/hex_image.awk" "$1"; }

# Checks one image and times qdis against dis51 on it.
bench() {
  local name="$1" hex="$2"
  echo "== $name"
  # The source must come back as the same image, every byte of it code.
  "$QDIS" "$hex" >BACK.A51
  "$QUARBO" back -INTEL -NOLIST >/dev/null
  cmp -s <(hex_image "$hex") <(hex_image BACK.HEX) ||
    { echo "bench: qdis's source does not assemble back to $hex"; exit 1; }
  if grep -q '^[^;]* DB ' BACK.A51; then
    echo "bench: qdis found data in $hex"
    exit 1
  fi
  # dis51 from the same entry points: qdis names them in its first line.
  entries="$(head -1 BACK.A51 | tr -d '\r' | sed 's/.*code followed from//' |
    tr ' ' '\n' | while read -r e; do [[ -n "$e" ]] && echo $((16#$e)); done | tr '\n' ' ')"
  # shellcheck disable=SC2086
  dis51 $entries <"$hex" >dis51.a51
  if grep -q 'DB ' dis51.a51; then
    echo "bench: dis51 found data in $hex"
    exit 1
  fi

  hyperfine -N --warmup 10 --runs "$runs" --export-json times.json \
    --command-name qdis "$QDIS $hex" \
    --command-name dis51 "sh -c 'dis51 $entries <$hex'" \
    --command-name shell "sh -c ': <$hex'"

  # The mean user and system times of each command from hyperfine's JSON,
  # in that order.
  perl -MJSON::PP -e '
    local $/;
    my @r = @{ decode_json(<STDIN>)->{results} };
    my @cpu = map { $_->{user} + $_->{system} } @r;
    my @wall = map { $_->{median} } @r;
    printf "CPU time: qdis %.2f ms, dis51 %.2f ms less the shell %.2f ms = %.2f ms; " .
           "ratio dis51/qdis %.2f\n", $cpu[0] * 1000, $cpu[1] * 1000, $cpu[2] * 1000,
           ($cpu[1] - $cpu[2]) * 1000, ($cpu[1] - $cpu[2]) / $cpu[0];
    printf "median wall time: qdis %.2f ms, dis51 %.2f ms less the shell %.2f ms; " .
           "ratio %.2f\n", $wall[0] * 1000, $wall[1] * 1000, $wall[2] * 1000,
           ($wall[1] - $wall[2]) / $wall[0];' <times.json
}

echo "program: $(head -1 IMAGE.A51 | tr -d '\r;'), $(wc -l <IMAGE.A51) source lines"
bench "64 KiB program" IMAGE.HEX
bench "dense image, 60 KiB" DENSE.HEX

# Peak memory must not grow with the image: its tables have the size of
# the address space, and the source is handed on in pieces.
quarter="$(/usr/bin/time -f %M "$QDIS" quarter.hex 2>&1 >/dev/null)"
whole="$(/usr/bin/time -f %M "$QDIS" image.hex 2>&1 >/dev/null)"
echo "peak memory of qdis: ${quarter} KiB for 16 KiB of code, ${whole} KiB for 64 KiB"
