#!/usr/bin/env bash
# The example programs, assembled by quarbo, run on the 8051 simulator to
# their DONE label; their results in internal RAM are checked against
# values computed here. This catches encodings that are wrong in a way a
# table of bytes cannot show (a relative offset, an operand order, the
# page bits of ACALL, the table address of MOVC A,@A+PC).
#
# Usage: examples_test.sh QUARBO PROGRAMS_DIR
source "$(dirname "$0")/sim_lib.sh"
QUARBO="$(realpath "$1")"
PROGRAMS="$2"

# Expected bytes of each program, as "ADDRESS BYTE BYTE ..." (hex).
hex_bytes() { # value width_in_bytes: the value's bytes, high first
  local value="$1" n="$2" out=""
  while ((n-- > 0)); do
    out+=" $(printf '%02X' $(((value >> (8 * n)) & 0xFF)))"
  done
  echo "$out"
}

expected_mul16() {
  local pairs=(0x1234 0x5678 0xFFFF 0xFFFF 0x00FF 0x0100 0xAAFA 0x89C3) i out=""
  for ((i = 0; i < ${#pairs[@]}; i += 2)); do
    out+="$(hex_bytes $((pairs[i] * pairs[i + 1])) 4)"
  done
  echo "0x40$out"
}

expected_lookup() {
  local i n r out="" seed=0x36
  for ((i = 0; i < 16; i++)); do out+="$(hex_bytes $((i * i)) 1)"; done
  for ((i = 0; i < 16; i++)); do
    r=$((((i & 1) << 3) | ((i & 2) << 1) | ((i & 4) >> 1) | ((i & 8) >> 3)))
    out+="$(hex_bytes $r 1)"
  done
  out+="$(hex_bytes $(((seed + 1) & 0xFF)) 1)"
  out+="$(hex_bytes $((((seed << 1) | (seed >> 7)) & 0xFF)) 1)"
  out+="$(hex_bytes $((((seed << 4) | (seed >> 4)) & 0xFF)) 1)"
  out+="$(hex_bytes $((~seed & 0xFF)) 1)"
  echo "0x40$out"
}

expected_bitloop() {
  local data=(0xFF 0x7F 0x3C 0x01 0x80 0xA5 0x00 0xEE) b i rev ones total=0 revs="" counts=""
  for b in "${data[@]}"; do
    rev=0
    ones=0
    for ((i = 0; i < 8; i++)); do
      if (((b >> i) & 1)); then
        rev=$((rev | (0x80 >> i)))
        ones=$((ones + 1))
      fi
    done
    revs+="$(hex_bytes $rev 1)"
    counts+="$(hex_bytes $ones 1)"
    total=$((total + ones))
  done
  # packed BCD of the total
  echo "0x40$revs$counts$(hex_bytes $(((total / 10) * 16 + total % 10)) 1)"
}

run_program() {
  local name="$1" expected="$2" work="$SIM_DIR/$1" done_addr from bytes want got
  mkdir -p "$work"
  cp "$PROGRAMS/$name.A51" "$work/"
  (cd "$work" && "$QUARBO" "$name" -INTEL >quarbo.out) || {
    fail "$name: quarbo failed: $(cat "$work/quarbo.out")"
    return
  }
  done_addr="$(grep -o ' DONE :[0-9A-F]*' "$work/$name.LST" | sed 's/.*://')"
  [[ -n "$done_addr" ]] || {
    fail "$name: no DONE in the symbol table"
    return
  }
  start_sim "$work/$name.HEX"
  sim_cmd "break 0x$done_addr"
  sim_run
  sim_read_prompt 20 || {
    fail "$name: the program did not reach DONE (0x$done_addr)"
    return
  }
  [[ "$SIM_ANSWER" == *"Breakpoint"* ]] || fail "$name: stopped, but not at DONE: $SIM_ANSWER"
  read -r from want <<<"$expected"
  bytes=$(($(wc -w <<<"$want")))
  sim_dump iram "$from" $((from + bytes - 1))
  got="$SIM_BYTES"
  if [[ "$got" == "$want" ]]; then
    pass "$name"
  else
    fail "$name: internal RAM from $from"
    echo "  expected: $want"
    echo "  got:      $got"
  fi
  sim_quit
}

run_program MUL16 "$(expected_mul16)"
run_program LOOKUP "$(expected_lookup)"
run_program BITLOOP "$(expected_bitloop)"
finish 3
