# Shared helpers of the simulator tests (sourced by the test scripts).
#
# Every test gets a private directory, starts its own socat and s51 on
# private pseudo-terminals, bounds every wait, and ends what it started by
# process id when it exits.
#
# The simulated board: an 8051 at 11.0592 MHz whose UART is attached to
# one end of a pseudo-terminal pair ($SIM_UART is the other end, for the
# test or peltix), and whose command console sits on a second pair
# (opened by the helpers below as file descriptor 8). The console is
# started with a NUL prompt, so every command's answer ends at a NUL.
# What the board sends is copied by a cat into a log file, which the
# helpers read (file descriptor 7): reading a terminal with a timeout in
# bash can lose a byte when the timeout strikes, a file cannot.

set -u
export LC_ALL=C
for tool in s51 socat; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed; simulator test skipped"
    exit 77
  fi
done
SIM_DIR="$(mktemp -d)"
SIM_PIDS=()
SIM_FAILED=0

SIM_MAIN_PID=$BASHPID

sim_cleanup() {
  local pid
  # A child killed before it could exec its program runs this trap too;
  # only the test's own shell cleans up.
  [[ "$BASHPID" == "$SIM_MAIN_PID" ]] || return 0
  for pid in "${SIM_PIDS[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${SIM_PIDS[@]}"; do
    wait "$pid" 2>/dev/null
  done
  rm -rf "$SIM_DIR"
}
trap sim_cleanup EXIT

SIM_PASSED=0

fail() {
  echo "FAIL: $*"
  SIM_FAILED=1
}

# One check passed.
pass() {
  echo "ok: $*"
  SIM_PASSED=$((SIM_PASSED + 1))
}

die() {
  echo "FAIL: $*"
  exit 1
}

# Ends the test with its result; $1 is the number of checks that must
# have passed (so that a check skipped by a shell error cannot pass).
finish() {
  if ((SIM_PASSED != $1)); then
    fail "$SIM_PASSED of $1 checks passed"
  fi
  if ((SIM_FAILED)); then
    exit 1
  fi
  echo "PASS"
  exit 0
}

# Waits up to $2 seconds (default 5) for the file or link $1 to exist.
wait_for_path() {
  local path="$1" tries=$((${2:-5} * 20))
  while ((tries-- > 0)); do
    [[ -e "$path" ]] && return 0
    sleep 0.05
  done
  return 1
}

# Starts a socat pseudo-terminal pair with the ends $SIM_DIR/$1.a and
# $SIM_DIR/$1.b, both raw and without echo.
start_pty_pair() {
  local name="$1"
  socat pty,raw,echo=0,link="$SIM_DIR/$name.a" pty,raw,echo=0,link="$SIM_DIR/$name.b" \
    2>"$SIM_DIR/socat-$name.log" &
  SIM_PIDS+=($!)
  wait_for_path "$SIM_DIR/$name.a" && wait_for_path "$SIM_DIR/$name.b" ||
    die "socat made no pseudo-terminals for $name"
}

# The simulator's hex loader stops at the CR of CR LF line ends (it reads
# nothing from such a file), so it is given a copy with LF line ends.
lf_copy() {
  tr -d '\r' <"$1" >"$2"
}

# Starts s51 with the Intel HEX file $1 loaded, its UART on the pair
# "uart" and its console on the pair "cons"; opens the test's ends:
# fd 8 the console, fd 9 the UART ($SIM_UART names it for peltix).
start_sim() {
  local hex="$SIM_DIR/loaded.ihx"
  lf_copy "$1" "$hex"
  start_pty_pair uart
  start_pty_pair cons
  SIM_UART="$SIM_DIR/uart.b"
  s51 -t 8051 -X 11.0592M -b -P -s "$SIM_DIR/uart.a" -c "$SIM_DIR/cons.a" "$hex" \
    </dev/null >"$SIM_DIR/s51.out" 2>&1 &
  SIM_PIDS+=($!)
  SIM_PID=$!
  exec 8<>"$SIM_DIR/cons.b"
  exec 9<>"$SIM_UART"
  : >"$SIM_DIR/uart.log"
  exec 7<"$SIM_DIR/uart.log"
  uart_listen
  sim_read_prompt 10 || die "the simulator console gave no prompt: $(cat "$SIM_DIR/s51.out")"
  sim_check_loaded "$hex"
  # By default the UART looks at its input only now and then, which
  # makes a character take a quarter of a second; look at every cycle.
  sim_cmd "expr uart0_check_often=1"
  # Without flow control the simulated UART reads a byte from its terminal
  # whenever the simulator looks at it, and throws the byte away when one
  # is still being received: a line sent at once (as peltix sends a
  # record) loses bytes. With flow control on, it takes the next byte only
  # after the program has read SBUF, so nothing sent to the board is lost.
  sim_cmd "expr uart0_flowctrl=1"
}

# Checks that code memory holds the first byte of the first record of the
# Intel HEX file $1 (the loader says nothing the console could show).
sim_check_loaded() {
  local record want got
  record="$(head -n 1 "$1")"
  [[ "$record" =~ ^:([0-9A-F]{2})([0-9A-F]{4})00([0-9A-F]{2}) ]] || return 0
  want=$((16#${BASH_REMATCH[3]}))
  sim_cmd "expr /x rom[0x${BASH_REMATCH[2]}]"
  got="$(printf '%s\n' "$SIM_ANSWER" | grep -m 1 -E '^[0-9a-fA-F]+$')"
  [[ -n "$got" ]] && (($((16#$got)) == want)) ||
    die "the simulator did not load $1 (code memory: $SIM_ANSWER)"
}

# Reads the console up to its next NUL prompt (at most $1 seconds) into
# SIM_ANSWER.
sim_read_prompt() {
  SIM_ANSWER=""
  IFS= read -r -d '' -t "${1:-10}" -u 8 SIM_ANSWER
}

# Runs one console command (not "run") and leaves its answer in SIM_ANSWER.
sim_cmd() {
  printf '%s\n' "$1" >&8
  sim_read_prompt "${2:-10}" || die "no answer from the simulator to: $1"
}

# Ends the simulator and the pseudo-terminal pairs, by their process ids.
sim_quit() {
  local pid
  uart_unlisten
  exec 7<&- 8>&- 9>&-
  for pid in "${SIM_PIDS[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  SIM_PIDS=()
  UART_BUF=""
}

# Starts the simulated program; the console answers only when it stops.
sim_run() {
  printf 'run\n' >&8
}

# Stops a running simulation.
sim_stop() {
  printf 'stop\n' >&8
  sim_read_prompt 10 || die "the simulator did not stop"
}

# Reads memory $1 (iram, xram, ...) from $2 to $3 from the console's dump
# into SIM_BYTES: upper-case hex bytes separated by single blanks. The
# simulation must be stopped.
sim_dump() {
  local mem="$1" from=$(($2)) to=$(($3)) line addrs=() rows=() i n fields
  sim_cmd "dump $mem $from $to 16"
  # Rows are "0xADDR  BYTES...  TEXT"; how many bytes a row holds depends
  # on the console, so each row's count is taken from the next row's
  # address (the last row's from the end address), and the text column is
  # never read (it could look like hex digits).
  while IFS= read -r line; do
    line="${line%$'\r'}"
    [[ "$line" =~ ^0x([0-9a-fA-F]+)[[:space:]]+(.*)$ ]] || continue
    addrs+=($((16#${BASH_REMATCH[1]})))
    rows+=("${BASH_REMATCH[2]}")
  done <<<"$SIM_ANSWER"
  SIM_BYTES=""
  for ((i = 0; i < ${#rows[@]}; i++)); do
    if ((i + 1 < ${#rows[@]})); then
      n=$((addrs[i + 1] - addrs[i]))
    else
      n=$((to - addrs[i] + 1))
    fi
    read -r -a fields <<<"${rows[i]}"
    SIM_BYTES+=" ${fields[*]:0:n}"
  done
  SIM_BYTES="${SIM_BYTES# }"
  SIM_BYTES="${SIM_BYTES^^}"
}

# The bytes of the file $1 as upper-case hex separated by single blanks.
file_bytes() {
  od -An -v -tx1 "$1" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//' | tr 'a-f' 'A-F'
}

# Sends the text $1 to the board, as it stands.
uart_send() {
  printf '%s' "$1" >&9
}

# What the board has sent and no helper has taken yet.
UART_BUF=""

# Starts copying what the board sends into the log.
uart_listen() {
  cat <&9 >>"$SIM_DIR/uart.log" &
  UART_CAT_PID=$!
  SIM_PIDS+=("$UART_CAT_PID")
}

# Stops the copying, so that another program (peltix) can take the
# board's bytes itself; call it when the board is quiet.
uart_unlisten() {
  if [[ -n "${UART_CAT_PID:-}" ]]; then
    kill "$UART_CAT_PID" 2>/dev/null
    wait "$UART_CAT_PID" 2>/dev/null
    UART_CAT_PID=""
  fi
}

# Adds what the log holds beyond what was read to UART_BUF; when there is
# nothing new, waits $1 seconds.
uart_fill() {
  local chunk=""
  IFS= read -r -d '' -u 7 chunk
  UART_BUF+="$chunk"
  [[ -n "$chunk" ]] || sleep "$1"
}

# Takes from the board everything up to and including the first $1,
# waiting at most $2 seconds (default 10), into UART_TEXT; what follows
# stays for the next read. Fails on timeout, with what came in UART_TEXT.
uart_expect() {
  local want="$1" deadline=$((SECONDS + ${2:-10}))
  while [[ "$UART_BUF" != *"$want"* ]]; do
    if ((SECONDS > deadline)); then
      UART_TEXT="$UART_BUF"
      return 1
    fi
    uart_fill 0.02
  done
  UART_TEXT="${UART_BUF%%"$want"*}$want"
  UART_BUF="${UART_BUF#*"$want"}"
}

# Takes one byte from the board, waiting at most $1 seconds (default 5);
# its code in decimal in UART_BYTE, or -1 when none came.
uart_byte() {
  local deadline=$((SECONDS + ${1:-5}))
  while [[ -z "$UART_BUF" ]] && ((SECONDS <= deadline)); do
    uart_fill 0.02
  done
  UART_BYTE=-1
  if [[ -n "$UART_BUF" ]]; then
    printf -v UART_BYTE '%d' "'${UART_BUF:0:1}"
    UART_BUF="${UART_BUF:1}"
  fi
}

# Drops what the board sends until it is quiet for $1 seconds (default
# 0.5), at most for 10 seconds; what was dropped is in UART_TEXT.
uart_drain() {
  local quiet=0 need deadline=$((SECONDS + 10)) before
  need=$(awk -v t="${1:-0.5}" 'BEGIN { print int(t / 0.02 + 0.5) }')
  UART_TEXT="$UART_BUF"
  UART_BUF=""
  while ((quiet < need && SECONDS <= deadline)); do
    before="${#UART_TEXT}"
    uart_fill 0.02
    UART_TEXT+="$UART_BUF"
    UART_BUF=""
    if ((${#UART_TEXT} == before)); then
      quiet=$((quiet + 1))
    else
      quiet=0
    fi
  done
}
