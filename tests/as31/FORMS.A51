; Operand forms for the cross-check with as31: blanks and TABs around the
; operands, expressions, bit addresses, character constants, the limits of
; relative and 11-bit targets, and data directives.
PSW     EQU     0D0H
DATA1   EQU     40H
COUNT   EQU     3*4+1
        ORG     0
BACK:   NOP
        MOV	A , R0
        MOV  A,	#COUNT-1
        MOV     @R1 , #'z'
        MOV     DATA1+1 , DATA1
        MOV     DATA1 , # 1010B
        MOV     R7,#255
        MOV     A,#-1
        ADD     A,#'A'-'0'
        SUBB    A,#COUNT/2
        CPL     PSW.7
        SETB    0D0H.3
        CLR     20H.0
        MOV     C,2FH.7
        JB      PSW.5,FWD
        CJNE    A,#0,FWD
        DJNZ    DATA1,BACK
        SJMP    BACK+1
        SJMP    $
        SJMP    $+2
FWD:    MOV     DPTR,#0FFFFH
        MOV     DPTR,#FWD
        LCALL   0
        LJMP    $
        INC     DATA1*2-DATA1
        DB      1,2,3,'A','B'
        DB      'HELLO'
        DW      1234H,FWD,$
        DS      5
        ORG     07FEH
        AJMP    0800H           ; the page of the next instruction
        ORG     0900H
        SJMP    $+129           ; the farthest forward
        SJMP    $-126           ; the farthest back
        END
