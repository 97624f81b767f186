# Writes a source (CR LF line ends) that quarbo assembles into a 64 KiB image:
# every address from 0000 to FFFF holds a byte, and all of it is code that
# the flow reaches from 0000. The code is a chain of blocks; each holds
# instructions of every group (data transfer, arithmetic, logic, boolean,
# branches), conditional jumps that fall through or skip forward, an LCALL
# and an ACALL (or LCALL across a page) to a subroutine of the block, and an
# SJMP, AJMP or LJMP on to the next block. The last bytes are NOPs and a
# closing SJMP $ at FFFE.
#
#   awk -f generate_image.awk >IMAGE.A51          (the whole 64 KiB)
#   awk -v top=16384 -f generate_image.awk        (only the first 16 KiB)

function emit(label, instr, size,   blank) {
  blank = index(instr, " ")
  if (blank) instr = sprintf("%-8s%s", substr(instr, 1, blank - 1), substr(instr, blank + 1))
  printf "%-8s%s\r\n", (label == "" ? "" : label ":"), instr
  at += size
}

function same_page(from, target) { return int(from / 2048) == int(target / 2048) }

function block(b,   s) {
  emit("B" b, sprintf("MOV A,#%d", b % 256), 2)
  emit("", "MOV R0,#30H", 2)
  emit("", "MOV @R0,A", 1)
  emit("", "MOV 31H,R0", 2)
  emit("", "MOV R1,31H", 2)
  emit("", "ADD A,@R0", 1)
  emit("", "ADDC A,#1", 2)
  emit("", "SUBB A,R1", 1)
  emit("", "INC R2", 1)
  emit("", "DEC 30H", 2)
  emit("", "MUL AB", 1)
  emit("", "DIV AB", 1)
  emit("", "DA A", 1)
  emit("", "ANL A,#0FH", 2)
  emit("", "ORL 30H,A", 2)
  emit("", "XRL A,30H", 2)
  emit("", "CPL A", 1)
  emit("", "RL A", 1)
  emit("", "RRC A", 1)
  emit("", "SWAP A", 1)
  emit("", "SETB C", 1)
  emit("", "ANL C,/20H.1", 2)
  emit("", "MOV 20H.2,C", 2)
  emit("", "CPL 20H.3", 2)
  emit("", "MOV DPTR,#B" b, 3)
  emit("", "MOVC A,@A+DPTR", 1)
  emit("", "MOVX @DPTR,A", 1)
  emit("", "PUSH 0E0H", 2)
  emit("", "POP 0F0H", 2)
  emit("", "XCH A,R3", 1)
  emit("", "JZ Z" b, 2)
  emit("", "CJNE A,#5,Z" b, 3)
  emit("Z" b, "DJNZ R4,Y" b, 2)
  emit("Y" b, "JB 20H.0,X" b, 3)
  emit("X" b, "JNC W" b, 2)
  emit("W" b, "LCALL S" b, 3)
  # The subroutine follows the call and the jump on.
  if (same_page(at + 2, at + 4)) {
    emit("", "ACALL S" b, 2)
  } else {
    emit("", "LCALL S" b, 3)
  }
  s = at + 2
  if (b % 3 == 1 && same_page(at + 2, s + 3)) {
    emit("", "AJMP N" b, 2)
  } else {
    emit("", "SJMP N" b, 2)
  }
  emit("S" b, "INC R5", 1)
  emit("", "MOV A,R5", 1)
  emit("", "RET", 1)
  emit("N" b, "NOP", 1)
}

BEGIN {
  if (top == "") top = 65536
  printf "; %d bytes of code, all reached from 0000\r\n", top
  emit("", "ORG 0", 0)
  # A block takes at most 70 bytes; the last two bytes are the SJMP $.
  for (b = 0; at + 70 <= top - 2; b++) block(b)
  while (at < top - 2) emit("", "NOP", 1)
  emit("", "SJMP $", 2)
  emit("", "END", 0)
}
