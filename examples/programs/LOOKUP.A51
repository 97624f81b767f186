; LOOKUP.A51 - table look-ups with MOVC and a jump table.
;
; Writes to internal RAM:
;   40H-4FH  the squares of 0 to 15, from SQUARES through MOVC A,@A+DPTR
;   50H-5FH  the numbers 0 to 15 with their four bits in reverse order,
;            from a table next to the code through MOVC A,@A+PC
;   60H-63H  the value SEED after each of the four operations of the jump
;            table OPS (JMP @A+DPTR): add 1, rotate left, swap the
;            nibbles, complement
; then stops at DONE.

SP      EQU     81H
SEED    EQU     36H

        ORG     0
        LJMP    START

        ORG     30H
START:  MOV     SP,#6FH
        MOV     DPTR,#SQUARES
        MOV     R0,#40H
        MOV     R7,#0           ; the index
SQUARE: MOV     A,R7
        MOVC    A,@A+DPTR
        MOV     @R0,A
        INC     R0
        INC     R7
        CJNE    R7,#16,SQUARE

        MOV     R7,#0           ; R0 is 50H now
REVERSE:
        MOV     A,R7
        ACALL   REVNIB
        MOV     @R0,A
        INC     R0
        INC     R7
        CJNE    R7,#16,REVERSE

        MOV     R7,#0           ; R0 is 60H now
OPERATE:
        MOV     A,R7
        ACALL   DOOP
        MOV     @R0,A
        INC     R0
        INC     R7
        CJNE    R7,#4,OPERATE
DONE:   SJMP    DONE

; REVNIB - the low nibble of A with its bits reversed.
REVNIB: ANL     A,#0FH
        INC     A               ; skip the RET that stands before the table
        MOVC    A,@A+PC
        RET
        DB      0,8,4,0CH,2,0AH,6,0EH,1,9,5,0DH,3,0BH,7,0FH

; DOOP - operation number A (0 to 3) of OPS applied to SEED, in A.
DOOP:   RL      A               ; two bytes an entry
        MOV     DPTR,#OPS
        JMP     @A+DPTR
OPS:    AJMP    OPINC
        AJMP    OPRL
        AJMP    OPSWAP
        AJMP    OPCPL
OPINC:  MOV     A,#SEED
        INC     A
        RET
OPRL:   MOV     A,#SEED
        RL      A
        RET
OPSWAP: MOV     A,#SEED
        SWAP    A
        RET
OPCPL:  MOV     A,#SEED
        CPL     A
        RET

SQUARES:
        DB      0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225
        END
