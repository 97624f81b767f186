#!/usr/bin/env bash
# Round trips of the shipped programs through the real programs: each source
# is assembled by quarbo into a plain hex file, an Intel hex file and (by
# bin) a binary image; qdis disassembles each, with and without SFR names;
# quarbo assembles the result again, and the bytes must be the same: the same
# addresses with the same bytes for hex input, the same binary image after
# bin for binary input (up to the unprogrammed FF bytes at its end).
#
#   qdis_round_trip.sh QUARBO BIN QDIS SOURCE.A51...
set -u
quarbo="$(realpath "$1")"
bin="$(realpath "$2")"
qdis="$(realpath "$3")"
shift 3

# A hex file as one "ADDR BYTE" line per data byte, by address.
hex_image="$(cd "$(dirname "$0")" && pwd)/hex_image.awk"

# A binary image without the FF bytes at its end.
trimmed() { perl -0777 -pe 's/\xFF+\z//' "$1"; }

status=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL $*"
  status=1
}

for source in "$@"; do
  base="$(basename "$source" .A51)"
  dir="$work/$base"
  mkdir -p "$dir"
  cd "$dir" || exit 1
  cp "$source" "$base.A51"
  "$quarbo" "$base" >/dev/null || { fail "$base: quarbo reported errors"; continue; }
  "$bin" "$base" >/dev/null || { fail "$base: bin reported errors"; continue; }
  mv "$base.HEX" PLAIN.HEX
  "$quarbo" "$base" -INTEL -NOLIST >/dev/null
  mv "$base.HEX" INTEL.HEX
  mv "$base.BIN" IMAGE.BIN
  awk -f "$hex_image" PLAIN.HEX >plain.img
  awk -f "$hex_image" INTEL.HEX >intel.img
  cmp -s plain.img intel.img || fail "$base: the plain and Intel hex files differ"

  for input in PLAIN.HEX INTEL.HEX IMAGE.BIN; do
    for names in "" -NOSFR; do
      what="$base from $input${names:+ with $names}"
      rm -f BACK.*
      if ! "$qdis" $names "$input" >BACK.A51 2>qdis.err; then
        fail "$what: qdis: $(cat qdis.err)"
        continue
      fi
      if ! "$quarbo" back >quarbo.out; then
        fail "$what: quarbo reported errors:"
        grep -A2 -E '^ +[0-9]+ ' quarbo.out | head -12
        continue
      fi
      case "$input" in
        *.HEX)
          awk -f "$hex_image" BACK.HEX >back.img
          if ! cmp -s plain.img back.img; then
            fail "$what: other bytes (address byte; < original, > round trip):"
            diff plain.img back.img | head -10
            continue
          fi
          ;;
        *.BIN)
          "$bin" back >/dev/null || { fail "$what: bin reported errors"; continue; }
          if ! cmp -s <(trimmed IMAGE.BIN) <(trimmed BACK.BIN); then
            fail "$what: another binary image"
            cmp <(trimmed IMAGE.BIN) <(trimmed BACK.BIN) | head -3
            continue
          fi
          ;;
      esac
    done
  done
  ((status)) || echo "ok   $base: $(wc -l <plain.img) bytes, each format with and without names"
done
exit "$status"
