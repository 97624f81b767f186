#!/usr/bin/env bash
# The monitor on the simulator, driven byte by byte from the test: the
# help, both download formats (compared with the image that bin writes,
# read back through the monitor's dump and the simulator's memory), and
# each kind of bad input once, after which the monitor must still work.
#
# Usage: monitor_protocol_test.sh QUARBO BIN SOURCE_DIR
source "$(dirname "$0")/sim_lib.sh"
source "$(dirname "$0")/monitor_lib.sh"
QUARBO="$(realpath "$1")"
BIN="$(realpath "$2")"
SOURCE="$3"

build_program "$SOURCE/examples/programs" MUL16
build_program "$SOURCE/examples/programs" LOOKUP
monitor_start "$SOURCE/examples/monitor"
pass "banner and help line at reset"

# Help for "?" and for a character that is no command; CR and LF are
# ignored.
uart_send $'\r\n?'
check_answer "\"?\" gives the help line" "$MONITOR_HELP"
uart_send x
check_answer "\"x\" gives the help line" "$MONITOR_HELP"

# Plain download of MUL16, record by record.
lines=0
while IFS= read -r line; do
  line="${line%$'\r'}"
  [[ -z "$line" ]] && continue
  plain_record "$line" || break
  if ((UART_BYTE != ACK)); then
    fail "plain record $line answered with $UART_BYTE"
    break
  fi
  lines=$((lines + 1))
done <"$SIM_DIR/MUL16/MUL16.HEX"
pass "plain download: $lines records acknowledged"
check_dump "$SIM_DIR/MUL16/MUL16.BIN" "plain download"

# Intel download of LOOKUP: the records back to back, then CR.
monitor_clear
records="$(tr -d '\r\n' <"$SIM_DIR/LOOKUP/intel/LOOKUP.HEX")"
intel_report "$SIM_DIR/LOOKUP/intel/LOOKUP.HEX"
uart_send "$records"$'\r'
check_answer "Intel download: $(printf '%q' "$MONITOR_REPORT")" "$MONITOR_REPORT"
check_dump "$SIM_DIR/LOOKUP/LOOKUP.BIN" "Intel download"

# Bad plain records: each is answered with NAK and stores nothing.
for case in "wrong checksum|03 0200:11 22 33 0067" \
  "count above the bytes|04 0200:11 22 33 0066" \
  "count below the bytes|02 0200:11 22 33 0066" \
  "lower-case digits|03 0200:1a 22 33 006F" \
  "no colon|03 0200 11 22 33 0066"; do
  name="${case%%|*}"
  record="${case#*|}"
  plain_record "$record" || continue
  if ((UART_BYTE == NAK)); then
    pass "plain $name: NAK"
  else
    fail "plain $name: answered $UART_BYTE, not NAK"
  fi
done
uart_drain 0.3
[[ -z "$UART_TEXT" ]] || fail "bytes after the NAKs: $(printf '%q' "$UART_TEXT")"
monitor_dump 0x200 0x202 && [[ "$MONITOR_BYTES" == "FF FF FF" ]] &&
  pass "bad plain records stored nothing" || fail "after bad records: $MONITOR_BYTES"

# The line goes quiet in the middle of a record: NAK after the timeout
# (about 2 s of the board's time).
uart_send h
uart_byte 5
uart_send "03 0200:1"
uart_byte 20
((UART_BYTE == NAK)) && pass "record cut short: NAK after the timeout" ||
  fail "record cut short: answered $UART_BYTE"

# Still ready: a good record is taken.
plain_record "03 0200:11 22 33 0066"
((UART_BYTE == ACK)) && monitor_dump 0x200 0x202 && [[ "$MONITOR_BYTES" == "11 22 33" ]] &&
  pass "good plain record after the bad ones" || fail "good record after bad ones: $MONITOR_BYTES"

# Bad Intel input: garbage between two good records, and a record with a
# wrong checksum (that download ended by CR, without an end record).
uart_send ":0302100011223385xyz:0302200011223375:00000001FF"
want=$'ERROR: 0001 BAD RECORDS, 0002 LOADED\r\n'
check_answer "Intel garbage between records: $(printf '%q' "$want")" "$want"
uart_send ":0302300011223366"$'\r'
want=$'ERROR: 0001 BAD RECORDS, 0000 LOADED\r\n'
check_answer "Intel wrong checksum: $(printf '%q' "$want")" "$want"
uart_send ":03024000aa2233FF"$'\r'
want=$'ERROR: 0001 BAD RECORDS, 0000 LOADED\r\n'
check_answer "Intel lower-case digits: $(printf '%q' "$want")" "$want"
ff13="$(printf ' FF%.0s' {1..13})"
want="11 22 33$ff13 11 22 33$ff13 FF FF FF$ff13 FF FF FF"
monitor_dump 0x210 0x242 && [[ "$MONITOR_BYTES" == "$want" ]] &&
  pass "Intel: only the good records stored" || fail "Intel stored: $MONITOR_BYTES"

# A dump with a character that is no hex digit: the help line.
uart_send "D02G"
check_answer "dump with a bad digit gives the help line" "$MONITOR_HELP" "D02"$'\r\n'"$MONITOR_HELP"
uart_send "D0300 02FF"
check_answer "dump with the end below the start gives the help line" "$MONITOR_HELP" \
  "D0300 02FF"$'\r\n'"$MONITOR_HELP"
monitor_dump 0xFFFE 0xFFFF && [[ "$MONITOR_BYTES" == "FF FF" ]] &&
  pass "dump up to FFFF ends there" || fail "dump at FFFF: $MONITOR_BYTES"

sim_quit
finish 22
