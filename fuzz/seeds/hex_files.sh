#!/usr/bin/env bash
# Copies the hex files that the project ships (inputs and expected outputs of
# the golden tests) whose first character is (intel) or is not (plain) a
# colon into the corpus folder $2, each named after its path.
# Usage: hex_files.sh plain|intel CORPUS
set -euo pipefail
kind="$1"
corpus="$2"
find examples tests -type f -iname '*.hex' -print0 2>/dev/null |
  while IFS= read -r -d '' file; do
    first="$(head -c 1 "$file" | tr -d '\0')"
    if { [[ "$kind" == intel ]] && [[ "$first" == : ]]; } ||
       { [[ "$kind" == plain ]] && [[ "$first" != : ]]; }; then
      cp "$file" "$corpus/seed-${file//\//_}"
    fi
  done
