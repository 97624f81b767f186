#!/usr/bin/env bash
# The listings of the monitor and the example programs are golden files,
# kept beside their sources: each source is assembled and its listing
# compared byte for byte. With UPDATE_GOLDEN=1 the golden files are
# replaced by what quarbo wrote.
#
# Usage: listing_test.sh QUARBO SOURCE.A51...
set -u
quarbo="$(realpath "$1")"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for source in "$@"; do
  name="$(basename "$source" .A51)"
  golden="$(dirname "$source")/$name.LST"
  cp "$source" "$work/"
  if ! (cd "$work" && "$quarbo" "$name" >"$work/$name.out"); then
    echo "FAIL $name: quarbo reported errors"
    cat "$work/$name.out"
    status=1
    continue
  fi
  if [[ -n "${UPDATE_GOLDEN:-}" ]]; then
    cp "$work/$name.LST" "$golden"
    echo "updated $golden"
  elif cmp -s "$golden" "$work/$name.LST"; then
    echo "ok   $name"
  else
    echo "FAIL $name: the listing differs from $golden"
    diff <(tr -d '\r' <"$golden") <(tr -d '\r' <"$work/$name.LST") | head -20
    status=1
  fi
done
exit "$status"
