#!/usr/bin/env bash
# Makes seeds for the disassembler's round trip from the binary images that
# the project ships (inputs and expected outputs of the golden tests): each
# image from address 0000, once as a binary image with names and once as a
# hex image without, into the corpus folder $1.
set -euo pipefail
corpus="$1"
find tests -type f -iname '*.bin' -print0 2>/dev/null |
  while IFS= read -r -d '' file; do
    name="seed-${file//\//_}"
    { printf '\003\000\000'; cat "$file"; } >"$corpus/$name-bin"
    { printf '\000\000\000'; cat "$file"; } >"$corpus/$name-hex"
  done
