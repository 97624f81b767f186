; Operands of every wrong kind; each line shows its first error.
ACC     EQU     0E0H
        ORG     100H
HERE:   MOV     A R0            ; missing comma
        MOV     A,R0,R1         ; extra operand
        MOV     A,@R2           ; only @R0 and @R1
        XCHD    A,@R2
        MOV     A,R8            ; R8 is a symbol, and undefined
        MOV     A,#             ; "#" with nothing after it
        MOV     A,@             ; a bare "@"
        JMP     @
        mov     A,R0            ; mnemonics are upper case
        MOV     A,r0            ; and so are register names
        MOVC    A,@A+dptr
        CJNE    A,#'x,HERE      ; the constant runs to the line end
        PUSH    A               ; no predefined register names
        PUSH    ACC
        ADDC    A,#300          ; "range error"
        ADD     A,#300          ; cut to 8 bits without an error
        SJMP    FAR             ; "relative jump range"
        AJMP    FAR             ; "far jump range"
        LJMP    NOWHERE         ; undefined
        JMP     123H            ; JMP takes only @A+DPTR
        MOV     R1,@R0          ; no such instruction
        INC     DPTRX
        DIV     A,B
        MOVX    A,@R2
        ANL     30H,R1
        MOV     DPTR,1234H
        ORG     1000H
FAR:    RET
        END
