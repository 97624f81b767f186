#!/usr/bin/env bash
# Pathological input for the programs: each case builds its input, runs the
# program on it and checks the result. The time bound is the test's timeout;
# where memory must stay flat, the peak resident size of a run over the big
# input is compared with that of a run over a tenth of it.
#
# Usage: stress.sh CASE, with $QUARBO, $BIN and $SIMLOAD naming the programs.
set -euo pipefail
name="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# The sanitizer's quarantine of freed memory would count as the program's
# own; keep it small so that peak sizes measure the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=1:thread_local_quarantine_size_kb=64"

fail() {
  echo "FAIL ($name): $*"
  exit 1
}

# Runs a command with standard output to /dev/null; its exit code must be the
# first argument. Leaves the peak resident size in kilobytes in $peak_kb.
run() {
  local expected="$1"
  shift
  local status=0
  /usr/bin/time -f %M -o peak.txt "$@" </dev/null >/dev/null || status=$?
  peak_kb="$(tail -1 peak.txt)"
  ((status == expected)) || fail "$* ended with $status, expected $expected"
}

# Runs a command over a small and a big input (the names given as $2 and $3;
# SMALL_BIG in the command's arguments stands for the one in use) and fails
# when the big run needs more than 4 MiB above the small one.
flat_memory() {
  local expected="$1" small="$2" big="$3"
  shift 3
  run "$expected" "${@//SMALL_BIG/$small}"
  local small_kb="$peak_kb"
  run "$expected" "${@//SMALL_BIG/$big}"
  local big_kb="$peak_kb"
  echo "peak resident size: $small_kb KiB for $small, $big_kb KiB for $big"
  ((big_kb - small_kb < 4096)) || fail "memory grows with the input: $small_kb KiB, then $big_kb KiB"
}

# Expects a line in a file.
has_line() {
  tr -d '\r' <"$1" | grep -xF -- "$2" >/dev/null || fail "$1 lacks the line: $2"
}

# Plain-format records: $1 of them, 16 bytes each, the addresses going round
# the 32 KiB image.
plain_records() {
  perl -e 'my $n = shift;
    my @d = map { sprintf "%02X", $_ } 0 .. 15;
    for my $i (0 .. $n - 1) {
      printf "10 %04X:%s 0078\r\n", ($i * 16) & 0x7FF0, join(" ", @d);
    }' "$1"
}

# The 32 KiB image that enough of those records fill: 00 to 0F, again and
# again.
plain_image() {
  perl -e 'print pack("C*", 0 .. 15) x 2048'
}

# The same in Intel HEX, with an end record.
intel_records() {
  perl -e 'my $n = shift;
    for my $i (0 .. $n - 1) {
      my $a = ($i * 16) & 0x7FF0;
      my $sum = 16 + ($a >> 8) + ($a & 0xFF);
      my $data = "";
      for my $b (0 .. 15) { my $v = ($i + $b) & 0xFF; $sum += $v; $data .= sprintf "%02X", $v; }
      printf ":10%04X00%s%02X\r\n", $a, $data, (-$sum) & 0xFF;
    }
    print ":00000001FF\r\n";' "$1"
}

case "$name" in
  quarbo-operators)
    # Lines full of operators, in and out of place: each is bounded by the
    # line limit, so a source of them takes time in proportion to its lines.
    perl -e 'for (1 .. 2000) {
        print " DB ", join("+", ("1") x 120), "\r\n";
        print " DW -", join("*", ("1") x 120), "\r\n";
        print " DB ", "-" x 250, "\r\n";
        print " DB ", "+-*/" x 62, "\r\n";
        print " DB 1", "*/" x 120, "\r\n";
        print " SETB ", join(".", ("1") x 120), "\r\n";
        print " MOV A,#", "1-" x 120, "1\r\n";
      }' >OPS.A51
    run 1 "$QUARBO" ops
    # 120 ones add up to 78, and a product of ones is 1.
    head -c 16 OPS.HEX | grep '^10 0000:78 FF FF' >/dev/null || fail "sums not assembled: $(head -c 40 OPS.HEX)"
    "$QUARBO" -nolist -nohex ops >console.txt || true
    grep -q '^ (14000 lines, 8000 errors, ' console.txt || fail "wrong summary: $(tail -2 console.txt)"
    ;;
  quarbo-labels)
    # 10000 labels of code, each jumped to from the line before it (a
    # forward reference) and from its own line, and 40000 more set by EQU,
    # some of them used at the end.
    perl -e 'for my $i (1 .. 10000) {
        printf " LJMP L%05d\r\nL%05d: LJMP L%05d\r\n", $i, $i, $i;
      }
      for my $i (1 .. 40000) { printf "Q%05d EQU %d\r\n", $i, $i; }
      print " DW Q00001,Q20000,Q40000\r\n END\r\n";' >LABELS.A51
    run 0 "$QUARBO" labels
    has_line LABELS.LST "********** SYMBOLTABLE (50000 symbols) **********"
    # Label i stands at 6 * (i - 1) + 3.
    grep -q ' L10000 :EA5D' LABELS.LST || fail "L10000 not at EA5D"
    grep -qF '20000 EA5D 02 EA 5D' LABELS.LST || fail "no jump to L10000"
    grep -qF '60001 EA60 00 01 4E      DW Q00001' LABELS.LST || fail "wrong EQU values"
    [[ "$(tr -d '\r' <LABELS.LST | grep -A1 '^60001 ' | tail -1)" == "          20 9C 40 " ]] ||
      fail "wrong EQU values"
    ;;
  quarbo-errors)
    # 20000 lines with an error each: every one is reported, and counted.
    perl -e 'for my $i (1 .. 5000) {
        print " FOO\r\n", " MOV A,\r\n", "X: NOP\r\n", " DB 1/0\r\n";
      }' >ERRORS.A51
    # (X is defined again on each of the lines after the first.)
    "$QUARBO" errors >console.txt && fail "exit code 0 after errors"
    has_line console.txt " (20000 lines, 19999 errors, 20000 bytes)"
    (($(grep -c '^ERROR:' console.txt) == 19999)) || fail "not every error shown"
    (($(grep -c '^\*\*\*\*\* [^ ]' ERRORS.LST) == 19999)) || fail "not every error listed"
    ;;
  quarbo-wrap)
    # 70000 bytes of code from FF00: the location counter runs past FFFF
    # and goes on from 0000, and so do the hex records.
    perl -e 'print " ORG 0FF00H\r\n";
      for (1 .. 4375) { print " DB ", join(",", 0 .. 15), "\r\n"; }
      print "LAST: NOP\r\n";' >WRAP.A51
    run 0 "$QUARBO" wrap
    has_line WRAP.HEX "10 FFF0:00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0078"
    has_line WRAP.HEX "10 0000:00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0078"
    # FF00 + 70000 is 21070 in 17 bits, so LAST stands at 1070.
    grep -q 'LAST :1070' WRAP.LST || fail "LAST not at 1070"
    "$QUARBO" -intel wrap | grep -F '(4377 lines, 0 errors, 70001 bytes)' >/dev/null || fail "wrong summary"
    grep -q '^:10FFF000' WRAP.HEX || fail "no Intel record at FFF0"
    grep -q '^:10000000' WRAP.HEX || fail "no Intel record at 0000"
    ;;
  quarbo-memory)
    # Memory does not grow with the length of a source without labels.
    perl -e 'for (1 .. 20000) { print " MOV A,#12H ; a comment\r\n NOP\r\n"; }' >SMALL.A51
    perl -e 'for (1 .. 200000) { print " MOV A,#12H ; a comment\r\n NOP\r\n"; }' >BIG.A51
    flat_memory 0 SMALL BIG "$QUARBO" SMALL_BIG
    ;;
  bin-million)
    plain_records 100000 >SMALL.HEX
    plain_records 1000000 >BIG.HEX
    flat_memory 0 SMALL BIG "$BIN" SMALL_BIG
    cmp -s BIG.BIN <(plain_image) || fail "wrong BIG.BIN"
    ;;
  bin-errors)
    # 100000 records that fail their checksum: each is shown, nobody is
    # there to press Enter, and the conversion goes on to the end.
    plain_records 100000 | sed 's/ 0078\r$/ 0079\r/' >BAD.HEX
    "$BIN" bad </dev/null >console.txt && fail "exit code 0 after checksum errors"
    (($(grep -c 'chk_sum error' console.txt) == 100000)) || fail "not every checksum error shown"
    cmp -s BAD.BIN <(plain_image) || fail "wrong BAD.BIN"
    ;;
  simload-million)
    plain_records 100000 >small.hex
    plain_records 1000000 >big.hex
    flat_memory 0 small big "$SIMLOAD" -DEV=trace SMALL_BIG.hex
    grep -q '^DATA' trace || fail "nothing sent"
    ;;
  simload-intel-million)
    intel_records 100000 >small.hex
    intel_records 1000000 >big.hex
    flat_memory 0 small big "$SIMLOAD" -INTEL -DEV=trace SMALL_BIG.hex
    grep -q '^DATA' trace || fail "nothing sent"
    ;;
  *)
    fail "no such case"
    ;;
esac
echo "ok: $name"
