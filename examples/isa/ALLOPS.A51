; ALLOPS.A51 - every opcode of the MCS-51 instruction set, group by group,
;              with the bytes and machine cycles in the listing.
;
; No special function register names are predefined: the ones used here
; are defined with EQU. Register names, A, C, AB, DPTR and PC are upper case.

ACC     EQU     0E0H            ; accumulator
B       EQU     0F0H            ; B register
PSW     EQU     0D0H            ; program status word
SP      EQU     81H             ; stack pointer
P1      EQU     90H             ; port 1
CY      EQU     PSW.7           ; carry flag as a bit address
FLAGS   EQU     20H             ; bit-addressable RAM byte
READY   EQU     FLAGS.0         ; a flag in it: bit address 00H
DONE    EQU     2FH.7           ; the last bit of the bit area: 7FH
BUFFER  EQU     30H             ; a RAM buffer
LIMIT   EQU     10

        ORG     0
RESET:  LJMP    MAIN            ; 02 = long jump
        ORG     0003H
        RETI                    ; 32 = return from interrupt

        ORG     0100H
MAIN:   MOV     SP,#BUFFER+20H-1

; --- Data transfer --------------------------------------------------
        MOV     A,R0
        MOV     A,R1
        MOV     A,R2
        MOV     A,R3
        MOV     A,R4
        MOV     A,R5
        MOV     A,R6
        MOV     A,R7
        MOV     A,@R0
        MOV     A,@R1
        MOV     A,#LIMIT
        MOV     A,BUFFER
        MOV     R0,A
        MOV     R1,A
        MOV     R2,A
        MOV     R3,A
        MOV     R4,A
        MOV     R5,A
        MOV     R6,A
        MOV     R7,A
        MOV     R0,#BUFFER
        MOV     R1,#BUFFER+1
        MOV     R2,#2
        MOV     R3,#3
        MOV     R4,#4
        MOV     R5,#5
        MOV     R6,#6
        MOV     R7,#7
        MOV     R0,BUFFER
        MOV     R1,BUFFER+1
        MOV     R2,BUFFER+2
        MOV     R3,BUFFER+3
        MOV     R4,BUFFER+4
        MOV     R5,BUFFER+5
        MOV     R6,BUFFER+6
        MOV     R7,BUFFER+7
        MOV     @R0,A
        MOV     @R1,A
        MOV     @R0,#'A'
        MOV     @R1,#-1
        MOV     @R0,P1
        MOV     @R1,P1
        MOV     BUFFER,A
        MOV     BUFFER,#0FFH
        MOV     BUFFER,@R0
        MOV     BUFFER,@R1
        MOV     BUFFER,R0
        MOV     BUFFER,R1
        MOV     BUFFER,R2
        MOV     BUFFER,R3
        MOV     BUFFER,R4
        MOV     BUFFER,R5
        MOV     BUFFER,R6
        MOV     BUFFER,R7
        MOV     BUFFER,P1       ; 85 source destination
        MOV     C,READY
        MOV     DONE,C
        MOV     DPTR,#TABLE
        MOVC    A,@A+DPTR
        MOVC    A,@A+PC
        MOVX    A,@DPTR
        MOVX    A,@R0
        MOVX    A,@R1
        MOVX    @DPTR,A
        MOVX    @R0,A
        MOVX    @R1,A
        PUSH    ACC
        PUSH    B
        POP     B
        POP     ACC
        XCH     A,R0
        XCH     A,R1
        XCH     A,R2
        XCH     A,R3
        XCH     A,R4
        XCH     A,R5
        XCH     A,R6
        XCH     A,R7
        XCH     A,@R0
        XCH     A,@R1
        XCH     A,B
        XCHD    A,@R0
        XCHD    A,@R1

; --- Arithmetic -----------------------------------------------------
        ADD     A,R0
        ADD     A,R1
        ADD     A,R2
        ADD     A,R3
        ADD     A,R4
        ADD     A,R5
        ADD     A,R6
        ADD     A,R7
        ADD     A,@R0
        ADD     A,@R1
        ADD     A,#1
        ADD     A,B
        ADDC    A,R0
        ADDC    A,R1
        ADDC    A,R2
        ADDC    A,R3
        ADDC    A,R4
        ADDC    A,R5
        ADDC    A,R6
        ADDC    A,R7
        ADDC    A,@R0
        ADDC    A,@R1
        ADDC    A,#0
        ADDC    A,B
        SUBB    A,R0
        SUBB    A,R1
        SUBB    A,R2
        SUBB    A,R3
        SUBB    A,R4
        SUBB    A,R5
        SUBB    A,R6
        SUBB    A,R7
        SUBB    A,@R0
        SUBB    A,@R1
        SUBB    A,#LIMIT*2
        SUBB    A,B
        INC     A
        INC     R0
        INC     R1
        INC     R2
        INC     R3
        INC     R4
        INC     R5
        INC     R6
        INC     R7
        INC     @R0
        INC     @R1
        INC     BUFFER
        INC     DPTR
        DEC     A
        DEC     R0
        DEC     R1
        DEC     R2
        DEC     R3
        DEC     R4
        DEC     R5
        DEC     R6
        DEC     R7
        DEC     @R0
        DEC     @R1
        DEC     BUFFER
        MUL     AB
        DIV     AB
        DA      A

; --- Logic ----------------------------------------------------------
        ANL     A,R0
        ANL     A,R1
        ANL     A,R2
        ANL     A,R3
        ANL     A,R4
        ANL     A,R5
        ANL     A,R6
        ANL     A,R7
        ANL     A,@R0
        ANL     A,@R1
        ANL     A,#0FH
        ANL     A,B
        ANL     P1,A
        ANL     P1,#11110000B
        ORL     A,R0
        ORL     A,R1
        ORL     A,R2
        ORL     A,R3
        ORL     A,R4
        ORL     A,R5
        ORL     A,R6
        ORL     A,R7
        ORL     A,@R0
        ORL     A,@R1
        ORL     A,#80H
        ORL     A,B
        ORL     P1,A
        ORL     P1,#1
        XRL     A,R0
        XRL     A,R1
        XRL     A,R2
        XRL     A,R3
        XRL     A,R4
        XRL     A,R5
        XRL     A,R6
        XRL     A,R7
        XRL     A,@R0
        XRL     A,@R1
        XRL     A,#0FFH
        XRL     A,B
        XRL     P1,A
        XRL     P1,#3
        CLR     A
        CPL     A
        RL      A
        RLC     A
        RR      A
        RRC     A
        SWAP    A

; --- Boolean --------------------------------------------------------
        CLR     C
        CLR     READY
        SETB    C
        SETB    READY
        CPL     C
        CPL     P1.0
        ANL     C,READY
        ANL     C,/DONE
        ORL     C,ACC.7
        ORL     C,/20H.1
        JC      BOOL1
BOOL1:  JNC     BOOL2
BOOL2:  JB      READY,BOOL3
BOOL3:  JNB     CY,BOOL4
BOOL4:  JBC     DONE,BOOL1

; --- Program branching ----------------------------------------------
        JZ      BRANCH
        JNZ     BRANCH
BRANCH: CJNE    A,#LIMIT,BRANCH
        CJNE    A,BUFFER,BRANCH
        CJNE    @R0,#1,BRANCH
        CJNE    @R1,#1,BRANCH
        CJNE    R0,#0,BRANCH
        CJNE    R1,#1,BRANCH
        CJNE    R2,#2,BRANCH
        CJNE    R3,#3,BRANCH
        CJNE    R4,#4,BRANCH
        CJNE    R5,#5,BRANCH
        CJNE    R6,#6,BRANCH
        CJNE    R7,#7,AHEAD
        DJNZ    R0,BRANCH
        DJNZ    R1,BRANCH
        DJNZ    R2,BRANCH
        DJNZ    R3,BRANCH
        DJNZ    R4,BRANCH
        DJNZ    R5,BRANCH
        DJNZ    R6,BRANCH
        DJNZ    R7,BRANCH
        DJNZ    BUFFER,BRANCH
AHEAD:  LCALL   FAR
        ACALL   NEAR
        MOV     A,#2*2
        MOV     DPTR,#JUMPS
        JMP     @A+DPTR         ; picks the third entry
JUMPS:  SJMP    BRANCH
        SJMP    $
        LJMP    PAGES
        NOP
NEAR:   RET

TABLE:  DB      3FH,06H,5BH,4FH ; a lookup table for MOVC
        DW      TABLE           ; high byte first

; --- 11-bit targets: one AJMP and one ACALL into each 256-byte block
;     of the page 0800H-0FFFH, for all sixteen opcodes.
        ORG     0800H
PAGES:  AJMP    PAGE0
        AJMP    PAGE1
        AJMP    PAGE2
        AJMP    PAGE3
        AJMP    PAGE4
        AJMP    PAGE5
        AJMP    PAGE6
        AJMP    PAGE7
        ACALL   PAGE0
        ACALL   PAGE1
        ACALL   PAGE2
        ACALL   PAGE3
        ACALL   PAGE4
        ACALL   PAGE5
        ACALL   PAGE6
        ACALL   PAGE7
        SJMP    PAGES

        ORG     08F0H
PAGE0:  RET
        ORG     09F0H
PAGE1:  RET
        ORG     0AF0H
PAGE2:  RET
        ORG     0BF0H
PAGE3:  RET
        ORG     0CF0H
PAGE4:  RET
        ORG     0DF0H
PAGE5:  RET
        ORG     0EF0H
PAGE6:  RET
        ORG     0FF0H
PAGE7:  RET

        ORG     1234H
FAR:    RET

        END
