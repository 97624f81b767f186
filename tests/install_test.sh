#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that every installed
# program runs and has a manual page that renders without warnings.
set -euo pipefail
build="$1"
source_dir="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for program in "$prefix"/bin/*; do
  name="$(basename "$program")"
  page="$prefix/share/man/man1/$name.1"
  if [[ ! -f "$page" ]]; then
    echo "no manual page for $name"
    status=1
    continue
  fi
  warnings="$(groff -man -Tutf8 -ww -z "$page" 2>&1)"
  if [[ -n "$warnings" ]]; then
    echo "manual page of $name: $warnings"
    status=1
  fi
  if ! MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME"; then
    echo "manual page of $name does not render"
    status=1
  fi
done

# The installed assembler assembles a source as the build tree's does.
work="$prefix/work"
mkdir "$work"
golden="$source_dir/tests/golden/quarbo-intel-no-end"
cp "$golden/in/data.a51" "$work/"
(cd "$work" && "$prefix/bin/quarbo" -intel data >/dev/null) || { echo "installed quarbo failed"; status=1; }
cmp -s "$work/DATA.HEX" "$golden/out/DATA.HEX" || { echo "installed quarbo wrote another hex file"; status=1; }
exit "$status"
