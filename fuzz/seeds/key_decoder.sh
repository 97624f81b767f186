#!/usr/bin/env bash
# Seeds the key decoder corpus with the keys the golden tests type and with
# the escape sequences of the keys a terminal sends (xterm and VT100 forms),
# each alone and all together; 0xFE marks where the escape wait runs out.
set -euo pipefail
corpus="$1"
find tests/golden -type f -name stdin -print0 2>/dev/null |
  while IFS= read -r -d '' file; do cp "$file" "$corpus/seed-${file//\//_}"; done
sequences=(
  '\e[A' '\e[B' '\e[C' '\e[D' '\e[H' '\e[F' '\eOA' '\eOH' '\eOF'
  '\e[1~' '\e[2~' '\e[3~' '\e[4~' '\e[5~' '\e[6~' '\e[Z'
  '\eOP' '\eOQ' '\eOR' '\eOS' '\e[15~' '\e[17~' '\e[18~' '\e[19~'
  '\e[20~' '\e[21~' '\e[23~' '\e[24~' '\e[1;5A' '\ex' '\e7' '\e\xfe' '\x7f' 'ab\r'
  '\e[1;3P' '\e[24;2~' '\e\e[A' '\eO5Q' '\e[2^' '\e[' '\e-' '\x00' '\xc3\xa9' '\xe2\x82\xac'
)
all=""
i=0
for s in "${sequences[@]}"; do
  printf "$s" >"$corpus/seed-key-$i"
  all+="$s"
  i=$((i + 1))
done
printf "$all" >"$corpus/seed-key-all"
