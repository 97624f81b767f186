; DEMO.A51 - twelve lines, thirty bytes, one faulty line
P1      EQU     90H
        ORG     0
START:  MOV     A,#12H
        MOV     R0,#30H
        MOV     @R0,A
  NOP X
LOOP:   DJNZ    R7,LOOP
        LCALL   TEXT
        SJMP    START
TEXT:   DB      'HELLO, WORLD',0DH,0AH,0,0,0
        END
