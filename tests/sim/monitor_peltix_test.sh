#!/usr/bin/env bash
# The whole chain: quarbo assembles the monitor and a program, the monitor
# runs on the simulator, peltix downloads the program over the simulator's
# UART (plain mode, then Intel mode on a fresh board), and the external
# RAM read back through the monitor's dump and from the simulator's memory
# must be the image that bin writes for the same program. A record the
# monitor rejects, and a board that stops answering (the simulator
# stopped), make peltix end with exit code 1. Last, both modes again with
# the monitor and the line at 19200 baud, and a long plain download.
#
# Usage: monitor_peltix_test.sh QUARBO BIN PELTIX SOURCE_DIR
source "$(dirname "$0")/sim_lib.sh"
source "$(dirname "$0")/monitor_lib.sh"
QUARBO="$(realpath "$1")"
BIN="$(realpath "$2")"
PELTIX="$(realpath "$3")"
SOURCE="$4"

# Runs peltix -NODIALOG -DEV=the UART at $PELTIX_SPEED with the further
# words "$@" in the folder $PELTIX_DIR, at most 60 seconds; its output in
# PELTIX_OUT, its exit code in PELTIX_CODE. The test keeps its own end of
# the line open (so nothing the board sends is lost when peltix closes it)
# but reads nothing meanwhile. The simulator keeps no step with real time:
# on a loaded machine an answer can take longer than the second that peltix
# waits by default, so here it waits up to 10 s for each ACK.
run_peltix() {
  uart_drain 0.3
  [[ -z "$UART_TEXT" ]] || fail "the board sent $(printf '%q' "$UART_TEXT") before peltix ran"
  uart_unlisten
  PELTIX_OUT="$(cd "$PELTIX_DIR" && timeout 60 "$PELTIX" -NODIALOG "$PELTIX_SPEED" -TIMEOUT=10000 "-DEV=$SIM_UART" "$@" </dev/null 2>&1)"
  PELTIX_CODE=$?
  uart_listen
}

# Checks peltix's exit code ($1) and that its output has the line $2.
check_peltix() {
  local name="$1" code="$2" line="$3"
  if ((PELTIX_CODE == code)) && grep -qxF "$line" <<<"$PELTIX_OUT"; then
    pass "$name: peltix exit code $code, \"$line\""
  else
    fail "$name: peltix exit code $PELTIX_CODE (expected $code), output:"
    printf '%s\n' "$PELTIX_OUT" | head -30
  fi
}

build_program "$SOURCE/examples/programs" MUL16
build_program "$SOURCE/examples/programs" LOOKUP
# A long program: 4 KiB of data, every byte value 16 times, 256 records.
mkdir -p "$SIM_DIR/src"
awk 'BEGIN {
  printf "        ORG     0\r\n"
  for (r = 0; r < 256; r++) {
    line = "        DB      "
    for (k = 0; k < 16; k++) line = line sprintf("%s%03XH", k ? "," : "", (r * 16 + k) * 7 % 256)
    printf "%s\r\n", line
  }
  printf "        END\r\n"
}' >"$SIM_DIR/src/LONG.A51"
build_program "$SIM_DIR/src" LONG
PELTIX_SPEED=-9600

# Plain mode.
monitor_start "$SOURCE/examples/monitor"
check_uart_speed 9600
PELTIX_DIR="$SIM_DIR/MUL16"
run_peltix mul16.hex
check_peltix "plain download" 0 "FILE TRANSFER COMPLETE"
check_dump "$SIM_DIR/MUL16/MUL16.BIN" "plain download"

# A record with a wrong checksum: the monitor answers NAK, peltix stops
# there; the monitor still works afterwards.
printf '03 0200:11 22 33 0066\r\n03 0203:44 55 66 0100\r\n03 0206:77 88 99 0190\r\n' \
  >"$SIM_DIR/MUL16/BAD.HEX"
run_peltix bad.hex
check_peltix "rejected record" 1 "ERROR IN FILE DOWNLOAD !"
[[ "$PELTIX_OUT" == *$'<<03 0203:44 55 66 0100>>\nERROR IN FILE DOWNLOAD !' ]] &&
  pass "rejected record: the download stopped after the second line" ||
  fail "rejected record: the download did not stop after the second line: $(printf '%q' "$PELTIX_OUT")"
uart_drain 1
[[ -z "$UART_TEXT" ]] ||
  fail "rejected record: the board sent $(printf '%q' "$UART_TEXT") after peltix ended"
monitor_dump 0x200 0x208 && [[ "$MONITOR_BYTES" == "11 22 33 FF FF FF FF FF FF" ]] &&
  pass "rejected record: the record before it stored, it and the rest not" ||
  fail "rejected record: external RAM $MONITOR_BYTES"

# The simulator's own view, then a board that does not answer (waited for
# as long as by default).
check_memory "$SIM_DIR/MUL16/MUL16.BIN" "plain download"
run_peltix -TIMEOUT=1000 mul16.hex
check_peltix "stopped board" 1 "ERROR IN FILE DOWNLOAD !"
sim_quit

# An Intel download of LOOKUP, named $1; the monitor's report and its dump
# are checked.
intel_download() {
  local name="$1"
  PELTIX_DIR="$SIM_DIR/LOOKUP/intel"
  run_peltix -INTEL lookup.hex
  check_peltix "$name" 0 "FILE TRANSFER COMPLETE"
  intel_report "$PELTIX_DIR/LOOKUP.HEX"
  check_answer "$name: the monitor reports $(printf '%q' "$MONITOR_REPORT")" "$MONITOR_REPORT"
  check_dump "$SIM_DIR/LOOKUP/LOOKUP.BIN" "$name"
}

# Intel mode, on a fresh board.
monitor_start "$SOURCE/examples/monitor"
intel_download "Intel download"
check_memory "$SIM_DIR/LOOKUP/LOOKUP.BIN" "Intel download"
sim_quit

# 19200 baud: the monitor set to it (SMOD 1), peltix at that speed.
monitor_start "$SOURCE/examples/monitor" 19200
check_uart_speed 19200
PELTIX_SPEED=-19200
PELTIX_DIR="$SIM_DIR/MUL16"
run_peltix mul16.hex
check_peltix "plain download at 19200 baud" 0 "FILE TRANSFER COMPLETE"
check_dump "$SIM_DIR/MUL16/MUL16.BIN" "plain download at 19200 baud"
monitor_clear
intel_download "Intel download at 19200 baud"

# A long plain download at 19200 baud, every record sent at once.
monitor_clear
PELTIX_DIR="$SIM_DIR/LONG"
run_peltix long.hex
check_peltix "long plain download" 0 "FILE TRANSFER COMPLETE"
check_memory "$SIM_DIR/LONG/LONG.BIN" "long plain download"
sim_quit

finish 20
