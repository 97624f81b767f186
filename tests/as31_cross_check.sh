#!/usr/bin/env bash
# Cross-check of quarbo's object code against as31, an independent 8051
# assembler: each source is assembled by both (the source rewritten into
# as31's syntax for the second) and the two memory images must agree byte for
# byte.
#
#   as31_cross_check.sh QUARBO [-SFR] SOURCE.A51...
#
# The rewrite is as31_syntax.awk. With -SFR quarbo assembles with its
# predefined register and bit names, for sources that use them undefined.
#
# The sources hold only what both assemblers accept alike. Known differences,
# where quarbo keeps its own rules and which these sources therefore avoid:
#   - as31 also accepts lower-case mnemonics and register names, "!bit" for
#     "/bit" and MOVC A,@DPTR+A; quarbo only the upper-case, usual forms.
#   - as31 has the SFR and bit names built in; quarbo has them only with -SFR
#     (otherwise EQU them).
#   - Byte ranges: as31 warns "Expression greater than 8-bits" and stops for
#     any byte outside -127..255 (so also for #-128, #-256 and direct
#     addresses above 255). quarbo takes -256..255 as the low 8 bits, gives
#     "range error" outside that, and cuts the immediates of ADD A,#d and
#     CJNE and every destination or bit address to 8 bits without an error.
#   - DI (words low byte first) has no as31 counterpart.
# Exit code 77 (skipped) when as31 is not installed.
set -u
quarbo="$(realpath "$1")"
shift
options=(-INTEL -NOSYMTAB)
if [[ "${1:-}" == -SFR ]]; then
  options+=(-SFR)
  shift
fi
if ! command -v as31 >/dev/null; then
  echo "as31 is not installed; cross-check skipped"
  exit 77
fi

here="$(cd "$(dirname "$0")" && pwd)"

status=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for source in "$@"; do
  base="$(basename "$source" .A51)"
  dir="$work/$base"
  mkdir -p "$dir"
  cp "$source" "$dir/$base.A51"
  awk -f "$here/as31_syntax.awk" "$source" >"$dir/$base.asm"
  (cd "$dir" && "$quarbo" "${options[@]}" "$base" >quarbo.out)
  if [[ $? -ne 0 ]]; then
    echo "FAIL $base: quarbo reported errors"
    cat "$dir/quarbo.out"
    status=1
    continue
  fi
  if ! (cd "$dir" && as31 -l "$base.asm" >as31.out 2>&1) || [[ ! -s "$dir/$base.hex" ]]; then
    echo "FAIL $base: as31 reported errors"
    cat "$dir/as31.out"
    status=1
    continue
  fi
  awk -f "$here/hex_image.awk" "$dir/$base.HEX" >"$dir/quarbo.img"
  awk -f "$here/hex_image.awk" "$dir/$base.hex" >"$dir/as31.img"
  if ! diff "$dir/quarbo.img" "$dir/as31.img" >"$dir/diff"; then
    echo "FAIL $base: the object code differs (address byte; < quarbo, > as31):"
    head -40 "$dir/diff"
    # The listing rows of the first addresses that differ.
    grep -E '^[<>] ' "$dir/diff" | awk '{ print $2 }' | uniq | head -5 | while read -r addr; do
      grep -E "^ *[0-9]+ $addr " "$dir/$base.LST" | head -1
    done
    status=1
  else
    echo "ok   $base: $(wc -l <"$dir/quarbo.img") bytes agree"
  fi
done
exit "$status"
