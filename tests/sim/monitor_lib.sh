# Helpers of the monitor tests (sourced after sim_lib.sh): the monitor's
# texts; the programs built, the monitor started; records and the dump
# command sent to it; and checks of what it answers and stores.

MONITOR_HELP=$'COMMANDS: h RECORD, :INTEL RECORDS, Dssss eeee DUMP, ? HELP\r\n'
MONITOR_BANNER=$'\r\n8051 MONITOR\r\n'"$MONITOR_HELP"
ACK=6
NAK=21

# Assembles the monitor from $1 (its folder) with -INTEL in $SIM_DIR, set
# to the line speed $2 (default: as shipped, 9600), starts it on the
# simulator with external RAM filled with FF (as bin's image is) and waits
# for its banner.
monitor_start() {
  mkdir -p "$SIM_DIR/monitor"
  if [[ -n "${2:-}" ]]; then
    sed "s/^BAUD    EQU     9600\r\$/BAUD    EQU     $2\r/" "$1/MONITOR.A51" >"$SIM_DIR/monitor/MONITOR.A51"
    grep -q "^BAUD    EQU     $2"$'\r'"\$" "$SIM_DIR/monitor/MONITOR.A51" ||
      die "the monitor's BAUD line was not set to $2"
  else
    cp "$1/MONITOR.A51" "$SIM_DIR/monitor/"
  fi
  (cd "$SIM_DIR/monitor" && "$QUARBO" monitor -INTEL >quarbo.out) ||
    die "quarbo failed on the monitor: $(cat "$SIM_DIR/monitor/quarbo.out")"
  start_sim "$SIM_DIR/monitor/MONITOR.HEX"
  sim_cmd "fill xram 0 0xffff 0xff"
  sim_run
  uart_expect "$MONITOR_BANNER" 10 || die "no banner from the monitor: $(printf '%q' "$UART_TEXT")"
}

# Passes when the running monitor has set its UART to $1 baud: the rate
# that timer 1's reload (TH1) and SMOD (bit 7 of PCON) give at 11.0592 MHz
# in UART mode 1.
check_uart_speed() {
  local want="$1" pcon th1 baud
  sim_stop
  sim_cmd "expr sfr[0x87]"
  pcon="$(printf '%s\n' "$SIM_ANSWER" | grep -m 1 -E '^[0-9]+$')"
  sim_cmd "expr sfr[0x8d]"
  th1="$(printf '%s\n' "$SIM_ANSWER" | grep -m 1 -E '^[0-9]+$')"
  sim_run
  if [[ -z "$pcon" || -z "$th1" ]] || ((th1 == 256)); then
    fail "UART speed: PCON ${pcon:-?}, TH1 ${th1:-?}"
    return
  fi
  baud=$(((1 + (pcon >> 7)) * 11059200 / (384 * (256 - th1))))
  if ((baud == want)); then
    pass "the monitor's UART runs at $want baud (PCON $pcon, TH1 $th1)"
  else
    fail "the monitor's UART runs at $baud baud, not $want (PCON $pcon, TH1 $th1)"
  fi
}

# Passes the check $1 when what the board sends next, up to and including
# $2, is $3 (default: $2 alone) and comes within 10 seconds.
check_answer() {
  local name="$1" until="$2" whole="${3:-$2}"
  if uart_expect "$until" 10 && [[ "$UART_TEXT" == "$whole" ]]; then
    pass "$name"
  else
    fail "$name: the board sent $(printf '%q' "$UART_TEXT")"
  fi
}

# The monitor's report (in MONITOR_REPORT) after a download of the Intel HEX
# file $1 without errors: the number of its data records.
intel_report() {
  printf -v MONITOR_REPORT 'OK: %04X RECORDS LOADED\r\n' $(($(grep -c '^:' "$1") - 1))
}

# Fills external RAM with FF again, between two downloads.
monitor_clear() {
  sim_stop
  sim_cmd "fill xram 0 0xffff 0xff"
  sim_run
}

# Reads external RAM from $1 to $2 through the monitor's dump command into
# MONITOR_BYTES (upper-case hex separated by blanks); checks the echo of
# the command and the layout of every row. Fails with a message.
monitor_dump() {
  local from=$(($1)) to=$(($2)) cmd addr n row want_row
  printf -v cmd 'D%04X %04X' "$from" "$to"
  MONITOR_BYTES=""
  uart_send "$cmd"
  if ! uart_expect "$cmd"$'\r\n' 10; then
    fail "dump $cmd: no echo: $(printf '%q' "$UART_TEXT")"
    return 1
  fi
  for ((addr = from; addr <= to; addr += 16)); do
    n=$((to - addr + 1))
    ((n > 16)) && n=16
    if ! uart_expect $'\r\n' 10; then
      fail "dump $cmd: row $addr missing: $(printf '%q' "$UART_TEXT")"
      return 1
    fi
    row="${UART_TEXT%$'\r\n'}"
    printf -v want_row '^%04X( [0-9A-F]{2}){%d}$' "$addr" "$n"
    if ! [[ "$row" =~ $want_row ]]; then
      fail "dump $cmd: bad row $(printf '%q' "$row")"
      return 1
    fi
    MONITOR_BYTES+="${row:4}"
  done
  MONITOR_BYTES="${MONITOR_BYTES# }"
}

# Sends one plain record line the way peltix does ("h", ACK, the line and
# a blank) and leaves the monitor's answer to the line in UART_BYTE; fails
# when "h" is not answered with ACK alone.
plain_record() {
  uart_send h
  uart_byte 5
  if ((UART_BYTE != ACK)); then
    fail "\"h\" answered with $UART_BYTE instead of ACK"
    return 1
  fi
  uart_send "$1 "
  uart_byte 10
}

# Passes when the bytes $3 read back as $2 equal the image that bin wrote
# to the file $4; $1 names the case.
check_image() {
  local name="$1" what="$2" got="$3" image="$4" want
  want="$(file_bytes "$image")"
  if [[ "$got" == "$want" ]]; then
    pass "$name: $what equals $(basename "$image")"
  else
    fail "$name: $what differs from $(basename "$image")"
    echo "  expected: $want"
    echo "  got:      $got"
  fi
}

# Checks the monitor's dump of external RAM from address 0 on against the
# image that bin wrote to the file $1; $2 names the case.
check_dump() {
  monitor_dump 0 $(($(stat -c %s "$1") - 1)) || return
  check_image "$2" "the monitor's dump" "$MONITOR_BYTES" "$1"
}

# Stops the simulation and checks its external RAM from address 0 on
# against the image that bin wrote to the file $1; $2 names the case. (A
# stop takes effect only when the simulator next looks at its console, up
# to about 3 s later.)
check_memory() {
  sim_stop
  sim_dump xram 0 $(($(stat -c %s "$1") - 1))
  check_image "$2" "the simulator's external RAM" "$SIM_BYTES" "$1"
}

# Assembles the program $2 from the folder $1 in $SIM_DIR/$2 (plain
# format, then bin's image of it) and in $SIM_DIR/$2/intel (Intel HEX).
build_program() {
  local dir="$SIM_DIR/$2"
  mkdir -p "$dir/intel"
  cp "$1/$2.A51" "$dir/"
  cp "$1/$2.A51" "$dir/intel/"
  (cd "$dir" && "$QUARBO" "$2" >quarbo.out && "$BIN" "$2" >bin.out) ||
    die "$2: quarbo or bin failed: $(cat "$dir"/*.out)"
  (cd "$dir/intel" && "$QUARBO" "$2" -INTEL >quarbo.out) ||
    die "$2: quarbo -INTEL failed: $(cat "$dir/intel/quarbo.out")"
}
