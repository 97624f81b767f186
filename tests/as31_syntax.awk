# Rewrites a quarbo source (on input, CR LF or LF line ends) into as31's
# syntax (on output, LF line ends): "$" becomes "*"; ORG, DB, DW, DS and END
# become .org, .byte, .word, .skip and .end; EQU becomes .equ, or .flag for a
# bit address base.bit; a quoted DB string takes double quotes; EQU lines for
# the special function register and bit names that as31 has built in are
# left out (as31 refuses to define them again and uses its own values, so a
# wrong value in the source still shows as a difference in the object code).

# The directive word w, after a blank, replaced by r.
function directive(code, w, r) {
  if (!match(code, "[ \t]" w "([ \t]|$)")) return code
  return substr(code, 1, RSTART) r substr(code, RSTART + 1 + length(w))
}

BEGIN {
  names = "P0 SP DPL DPH PCON TCON TMOD TL0 TL1 TH0 TH1 P1 SCON SBUF P2 IE P3 IP " \
          "PSW ACC B T2CON RCAP2L RCAP2H TL2 TH2 IT0 IE0 IT1 IE1 TR0 TF0 TR1 TF1 RI TI " \
          "RB8 TB8 REN SM2 SM1 SM0 EX0 ET0 EX1 ET1 ES ET2 EA PX0 PT0 PX1 PT1 PS PT2 P " \
          "OV RS0 RS1 F0 AC CY RXD TXD INT0 INT1 T0 T1 WR RD"
  n = split(names, list, " ")
  for (i = 1; i <= n; i++) builtin[list[i]] = 1
}

{
  sub(/\r$/, "")
  line = $0
  code = line
  comment = ""
  if (match(line, /;.*/)) {
    code = substr(line, 1, RSTART - 1)
    comment = substr(line, RSTART)
  }
  if (match(code, /^[A-Za-z][A-Za-z0-9_]*[ \t]+EQU[ \t]/)) {
    name = code
    sub(/[ \t].*/, "", name)
    value = code
    sub(/^[^ \t]+[ \t]+EQU[ \t]+/, "", value)
    sub(/[ \t]+$/, "", value)
    if (name in builtin) {
      print ";" line
    } else {
      print "\t" (value ~ /\.[0-7]$/ ? ".flag " : ".equ ") name ", " value "\t" comment
    }
    next
  }
  gsub(/\$/, "*", code)
  if (match(code, /[ \t]DB[ \t]+'[^']*'/)) {
    q = index(code, "'")
    rest = substr(code, q + 1)
    e = index(rest, "'")
    code = substr(code, 1, q - 1) "\"" substr(rest, 1, e - 1) "\"" substr(rest, e + 1)
  }
  code = directive(code, "ORG", ".org")
  code = directive(code, "DB", ".byte")
  code = directive(code, "DW", ".word")
  code = directive(code, "DS", ".skip")
  code = directive(code, "END", ".end")
  print code comment
}
