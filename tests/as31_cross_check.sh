#!/usr/bin/env bash
# Cross-check of quarbo's object code against as31, an independent 8051
# assembler: each source is assembled by both (the source rewritten into
# as31's syntax for the second) and the two memory images must agree byte for
# byte.
#
#   as31_cross_check.sh QUARBO SOURCE.A51...
#
# The rewrite: "$" becomes "*"; ORG, EQU, DB, DW, DS and END become .org,
# .equ (.flag for a bit address), .byte, .word, .skip and .end; a quoted DB string takes double quotes;
# EQU lines for the special function register and bit names that as31 has
# built in are left out (as31 refuses to define them again, and uses its own
# values, so a wrong value in the source still shows as a difference).
#
# The sources hold only what both assemblers accept alike. Known differences,
# where quarbo keeps its own rules and which these sources therefore avoid:
#   - as31 reads numbers with a leading 0 and no suffix as octal (010 is 8);
#     quarbo reads them as decimal.
#   - as31 accepts lower-case mnemonics and register names, "!bit" for
#     "/bit", JMP and CALL to any target, and MOVC A,@DPTR+A; quarbo only
#     the upper-case forms, JMP only with @A+DPTR.
#   - as31 has the SFR names built in; quarbo has none (EQU them).
#   - quarbo cuts the immediates of ADD A,#d and CJNE to 8 bits without an
#     error and accepts -256..255 elsewhere; as31 has its own range rules
#     (it takes #-1 but refuses #-128 as "greater than 8-bits").
#   - quarbo cuts direct and bit addresses read as destinations to 8 bits
#     without an error; out-of-range jumps are errors in both.
#   - DI (words low byte first) has no as31 counterpart.
# Exit code 77 (skipped) when as31 is not installed.
set -u
quarbo="$(realpath "$1")"
shift
if ! command -v as31 >/dev/null; then
  echo "as31 is not installed; cross-check skipped"
  exit 77
fi

builtin_names="P0 SP DPL DPH PCON TCON TMOD TL0 TL1 TH0 TH1 P1 SCON SBUF P2 IE P3 IP
PSW ACC B T2CON RCAP2L RCAP2H TL2 TH2 IT0 IE0 IT1 IE1 TR0 TF0 TR1 TF1 RI TI RB8 TB8
REN SM2 SM1 SM0 EX0 ET0 EX1 ET1 ES ET2 EA PX0 PT0 PX1 PT1 PS PT2 P OV RS0 RS1 F0
AC CY RXD TXD INT0 INT1 T0 T1 WR RD"

# quarbo source on stdin, as31 source on stdout (LF line ends).
to_as31() {
  tr -d '\r' | awk -v names="$builtin_names" '
    # The directive word w, after a blank, replaced by r.
    function directive(code, w, r) {
      if (!match(code, "[ \t]" w "([ \t]|$)")) return code
      return substr(code, 1, RSTART) r substr(code, RSTART + 1 + length(w))
    }
    BEGIN { n = split(names, list, /[ \n]+/); for (i = 1; i <= n; i++) builtin[list[i]] = 1 }
    {
      line = $0
      code = line; comment = ""
      if (match(line, /;.*/)) { code = substr(line, 1, RSTART - 1); comment = substr(line, RSTART) }
      if (match(code, /^[A-Za-z][A-Za-z0-9_]*[ \t]+EQU[ \t]/)) {
        name = code; sub(/[ \t].*/, "", name)
        value = code; sub(/^[^ \t]+[ \t]+EQU[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
        if (name in builtin) { print ";" line; next }
        # A bit address base.bit is a .flag there.
        print "\t" (value ~ /\.[0-7]$/ ? ".flag " : ".equ ") name ", " value "\t" comment
        next
      }
      gsub(/\$/, "*", code)
      if (match(code, /[ \t]DB[ \t]+\x27[^\x27]*\x27/)) {
        q = index(code, "\x27"); rest = substr(code, q + 1); e = index(rest, "\x27")
        code = substr(code, 1, q - 1) "\"" substr(rest, 1, e - 1) "\"" substr(rest, e + 1)
      }
      code = directive(code, "ORG", ".org")
      code = directive(code, "DB", ".byte")
      code = directive(code, "DW", ".word")
      code = directive(code, "DS", ".skip")
      code = directive(code, "END", ".end")
      print code comment
    }'
}

# Intel HEX on stdin, one "ADDR BYTE" line per data byte on stdout, by address.
image() {
  tr -d '\r' | awk '
    function hex(text,   v, i) {
      v = 0
      for (i = 1; i <= length(text); i++) v = v * 16 + index("0123456789ABCDEF", substr(text, i, 1)) - 1
      return v
    }
    /^:/ {
      count = hex(substr($0, 2, 2)); addr = hex(substr($0, 4, 4))
      type = substr($0, 8, 2)
      if (type != "00") next
      for (i = 0; i < count; i++) printf "%04X %s\n", addr + i, substr($0, 10 + 2 * i, 2)
    }' | sort
}

status=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for source in "$@"; do
  base="$(basename "$source" .A51)"
  dir="$work/$base"
  mkdir -p "$dir"
  cp "$source" "$dir/$base.A51"
  to_as31 <"$source" >"$dir/$base.asm"
  (cd "$dir" && "$quarbo" -INTEL -NOSYMTAB "$base" >quarbo.out)
  if [[ $? -ne 0 ]]; then
    echo "FAIL $base: quarbo reported errors"
    cat "$dir/quarbo.out"
    status=1
    continue
  fi
  if ! (cd "$dir" && as31 -l "$base.asm" >as31.out 2>&1) || [[ ! -s "$dir/$base.hex" ]]; then
    echo "FAIL $base: as31 reported errors"
    cat "$dir/as31.out"
    status=1
    continue
  fi
  image <"$dir/$base.HEX" >"$dir/quarbo.img"
  image <"$dir/$base.hex" >"$dir/as31.img"
  if ! diff "$dir/quarbo.img" "$dir/as31.img" >"$dir/diff"; then
    echo "FAIL $base: the object code differs (address byte; < quarbo, > as31):"
    head -40 "$dir/diff"
    # The listing rows of the first addresses that differ.
    grep -E '^[<>] ' "$dir/diff" | awk '{ print $2 }' | uniq | head -5 | while read -r addr; do
      grep -E "^ *[0-9]+ $addr " "$dir/$base.LST" | head -1
    done
    status=1
  else
    echo "ok   $base: $(wc -l <"$dir/quarbo.img") bytes agree"
  fi
done
exit "$status"
