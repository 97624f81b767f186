# Writes a benchmark source of 10 * blocks + 3 lines (CR LF line ends) to
# standard output. Each block of ten lines holds a label with a one-byte
# instruction, one instruction of a rotating mix of every group (data
# transfer, arithmetic, logic, boolean, branches to labels before and after
# it), comment lines in several layouts, a blank line and, every fourth
# block, an EQU line. The generator keeps track of the addresses so that
# every jump stays in range, and the code stays under 60 KiB: a longer
# source (more than about 20,000 blocks) starts again at address 0 with an
# ORG line in place of the first comment line of a block, and its jumps
# stay within their stretch of code.
#
#   awk -v blocks=20000 -f generate.awk >BENCH.A51

function emit(line) { printf "%s\r\n", line }

function label(n) { return sprintf("L%05d", n) }

# "MNEMONIC OPERANDS" laid out with the operands in their own column.
function layout(instr,   blank) {
  blank = index(instr, " ")
  return sprintf("%-8s%s", substr(instr, 1, blank - 1), substr(instr, blank + 1))
}

# Whether a two-byte instruction at `at` reaches `target` with an 11-bit
# address: both in the 2 KiB page of the next instruction.
function same_page(at, target) { return int((at + 2) / 2048) == int(target / 2048) }

BEGIN {
  if (blocks == "") blocks = 20000

  # One-byte instructions for the labelled lines.
  n1 = split("MOV A,R0|ADD A,@R1|INC R3|RL A|SWAP A|CLR C|XCH A,R5|ORL A,R6|" \
             "ANL A,@R0|SUBB A,R2|DEC R7|CPL A|DA A|MOVX A,@R0|MOVC A,@A+DPTR|" \
             "XRL A,R1|RRC A|ADDC A,R4|MOV @R1,A|INC DPTR", one, "|")

  # The mix: text with NEXT, PREV, THIS or FAR for a label, and its size.
  m = 0
  mix[++m] = "MOV A,#12H";       size[m] = 2
  mix[++m] = "SJMP PREV";        size[m] = 2
  mix[++m] = "MOV 30H,A";        size[m] = 2
  mix[++m] = "ADD A,#3";         size[m] = 2
  mix[++m] = "DJNZ R2,THIS";     size[m] = 2
  mix[++m] = "ANL A,#0FH";       size[m] = 2
  mix[++m] = "MOVX @DPTR,A";     size[m] = 1
  mix[++m] = "SETB 20H.1";       size[m] = 2
  mix[++m] = "CJNE A,#5,NEXT";   size[m] = 3
  mix[++m] = "ADDC A,31H";       size[m] = 2
  mix[++m] = "PUSH 0E0H";        size[m] = 2
  mix[++m] = "JNC NEXT";         size[m] = 2
  mix[++m] = "XRL A,R3";         size[m] = 1
  mix[++m] = "POP 0E0H";         size[m] = 2
  mix[++m] = "LCALL FAR";        size[m] = 3
  mix[++m] = "DEC R7";           size[m] = 1
  mix[++m] = "MOV C,20H.3";      size[m] = 2
  mix[++m] = "JZ THIS";          size[m] = 2
  mix[++m] = "SUBB A,#1";        size[m] = 2
  mix[++m] = "AJMP PREV";        size[m] = 2
  mix[++m] = "XCH A,30H";        size[m] = 2
  mix[++m] = "ANL C,/20H.2";     size[m] = 2
  mix[++m] = "INC 30H";          size[m] = 2
  mix[++m] = "JB 20H.0,NEXT";    size[m] = 3
  mix[++m] = "CPL A";            size[m] = 1
  mix[++m] = "RET";              size[m] = 1
  mix[++m] = "MOV R5,#7";        size[m] = 2
  mix[++m] = "DIV AB";           size[m] = 1

  # Pass 1 of the generator: the address of every label, and the blocks
  # that start again at address 0.
  at = 0
  total = 0
  for (b = 1; b <= blocks; b++) {
    bytes = 1 + size[(b - 1) % m + 1]
    if (at + bytes > 60 * 1024) {
      restart[b] = 1
      at = 0
    }
    addr[b] = at
    at += bytes
    total += bytes
  }

  emit("; Benchmark source: " blocks " blocks of ten lines, " total " bytes of code.")
  emit("        ORG     0")
  for (b = 1; b <= blocks; b++) {
    k = (b - 1) % m + 1
    text = mix[k]
    at = addr[b] + 1
    prev = b > 1 && !restart[b] ? b - 1 : b
    following = b < blocks && !restart[b + 1] ? b + 1 : b
    # Across a page boundary a two-byte relative jump takes the place of
    # AJMP, so that no later address moves.
    if (text ~ /AJMP PREV/ && !same_page(at, addr[prev])) text = "SJMP PREV"
    sub(/PREV/, label(prev), text)
    sub(/THIS/, label(b), text)
    sub(/NEXT/, label(following), text)
    sub(/FAR/, label(blocks - (b % 97)), text)
    first = one[(b - 1) % n1 + 1]
    if (restart[b]) {
      emit("        ORG     0")
    } else {
      emit("; block " b ": " first " and " text)
    }
    emit(sprintf("%s:  %s", label(b), layout(first)))
    emit(sprintf("        %-24s; the mixed instruction of group %d", layout(text), k))
    emit(";")
    emit("        ; an indented comment line with some words in it")
    emit("")
    if (b % 4 == 0) {
      emit(sprintf("N%05d   EQU     %s+%d*2-1", b, label(b), b % 7))
    } else {
      emit("; ------------------------------------------------------------")
    }
    emit("; a longer comment line that describes what the code above does")
    emit("")
    emit(";")
  }
  emit("        END")
}
