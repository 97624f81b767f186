; What the flow cannot find in PROG.HEX
CODE 0035                 ; the actions, reached by a computed jump
code 3DH
TEXT 0042-0043            ; "HI"
DATA 0044-0046
IWORDS 0047-004A          ; KEYS, low byte first
WORDS 004B-004C           ; PAIRS, high byte first
DATA 004D-004E            ; two RET bytes that are data
LABEL 0030 MAIN
LABEL 003D SECOND
LABEL 0F000H MONITOR
COMMENT 0030 the main loop: one of the actions, as @R0 says
COMMENT 0042 the data after the code
