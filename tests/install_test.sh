#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets
# there: the five programs, each one working from the prefix, and a manual
# page for each in section 1 that renders without warnings and tells the
# options, the files and the exit codes.
#
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
# (with the fake board that peltix runs against in $PELTIX_BOARD)
set -uo pipefail
build="$1"
source_dir="$2"
golden="$source_dir/tests/golden"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }
programs=(quarbo bin simload peltix qdis)
installed="$(cd "$prefix/bin" && ls | sort | tr '\n' ' ')"
[[ "$installed" == "bin peltix qdis quarbo simload " ]] || fail "installed programs: $installed"

# Manual pages: found by man under the prefix, in section 1, with the
# sections a user looks for.
mandir="$prefix/share/man"
pages="$(cd "$mandir" && find . -type f | sort | tr '\n' ' ')"
[[ "$pages" == "./man1/bin.1 ./man1/peltix.1 ./man1/qdis.1 ./man1/quarbo.1 ./man1/simload.1 " ]] ||
  fail "installed pages: $pages"
for name in "${programs[@]}"; do
  page="$mandir/man1/$name.1"
  [[ -f "$page" ]] || { fail "no manual page for $name"; continue; }
  [[ "$(man -M "$mandir" -w "$name" 2>/dev/null)" == "$page" ]] || fail "man does not find the page of $name"
  warnings="$(groff -man -Tutf8 -ww -z "$page" 2>&1)"
  [[ -z "$warnings" ]] || fail "manual page of $name: $warnings"
  text="$(MANWIDTH=80 man -l "$page" 2>&1)"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS"; do
    grep -qx "$section" <<<"$text" || fail "manual page of $name has no $section"
  done
done

work="$prefix/work"
mkdir "$work"
cd "$work" || exit 1
run() {  # run NAME EXPECTED_EXIT COMMAND...: standard output to NAME.out
  local out="$1" expected="$2"
  shift 2
  "$@" >"$out.out" 2>"$out.err"
  local code=$?
  ((code == expected)) || fail "$* ended with $code, expected $expected: $(head -3 "$out.err")"
}

# quarbo assembles, in both formats, as the build tree's does.
cp "$golden/quarbo-intel-no-end/in/data.a51" "$source_dir/examples/BLINK.A51" .
run quarbo-intel 0 "$prefix/bin/quarbo" -intel data
cmp -s data.hex "$golden/quarbo-intel-no-end/out/data.hex" || fail "installed quarbo wrote another Intel hex file"
run quarbo 0 "$prefix/bin/quarbo" blink
cmp -s BLINK.HEX "$golden/quarbo-blink/out/BLINK.HEX" || fail "installed quarbo wrote another hex file"
cmp -s BLINK.LST "$golden/quarbo-blink/out/BLINK.LST" || fail "installed quarbo wrote another listing"

# bin converts that hex file.
run bin 0 "$prefix/bin/bin" blink
cmp -s BLINK.BIN "$golden/bin-quarbo-blink/out/BLINK.BIN" || fail "installed bin wrote another binary"

# qdis turns the hex file back into a source that quarbo assembles into it.
run qdis 0 "$prefix/bin/qdis" blink.hex
mkdir back && cp qdis.out back/BACK.A51
(cd back && "$prefix/bin/quarbo" back >/dev/null) || fail "installed quarbo did not take qdis's source"
cmp -s back/BACK.HEX BLINK.HEX || fail "qdis's source gave another hex file"

# simload sends it to a port trace, and again after a reset, with the keys
# from its standard input; each transfer is the binary image.
printf "RL" >keys
run simload 0 "$prefix/bin/simload" -DEV=trace blink.hex <keys
perl "$source_dir/tests/decode_port_trace.pl" trace >decoded.out || fail "trace not decoded"
[[ "$(tr '\n' ' ' <decoded.out)" == "71 BYTES RESET DELAY 100 71 BYTES " ]] ||
  fail "simload sent: $(tr '\n' ' ' <decoded.out)"
cmp -s received.0 BLINK.BIN && cmp -s received.1 BLINK.BIN || fail "simload sent another image"

# peltix, on a board's serial line, cannot download a file that is not there.
board="${PELTIX_BOARD:-}"
if [[ -n "$board" && -x "$board" ]]; then
  run peltix 2 "$board" monitor RECEIVED "$prefix/bin/peltix" -DEV=@PORT@ -NODIALOG none.hex
  grep -qx "ERROR: FILE NONE.HEX NOT FOUND" peltix.out || fail "peltix said: $(tail -1 peltix.out)"
else
  fail "no fake board (\$PELTIX_BOARD) to run peltix against"
fi

exit "$status"
