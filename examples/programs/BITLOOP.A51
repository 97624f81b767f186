; BITLOOP.A51 - bit banging on port 1 and bit counting.
;
; Each byte of DATA is shifted out on the pin P1.0, lowest bit first, and
; read back from the pin into a receiver that fills from its lowest bit,
; so that it arrives with its bits in reverse order. Then its one bits
; are counted with JBC on a bit-addressable copy. Results in internal RAM:
;   40H-47H  the bytes as received (bits reversed)
;   48H-4FH  the number of one bits of each byte
;   50H      the sum of those counts in packed BCD
; then the program stops at DONE.
; Registers: R1 the byte index, R2 the receiver, R3 the byte, R6 the ones
; counter, R7 the bit counter.

SP      EQU     81H
P1      EQU     90H
PIN     EQU     P1.0            ; the data line
WORK    EQU     20H             ; bit-addressable copy of the byte
WORKBIT EQU     WORK.0
RECEIVED EQU    40H
ONES    EQU     48H
TOTAL   EQU     50H
NBYTES  EQU     8

        ORG     0
        LJMP    START

        ORG     30H
START:  MOV     SP,#5FH
        MOV     P1,#0FFH
        MOV     TOTAL,#0
        MOV     R1,#0
NEXT:   MOV     A,R1
        MOV     DPTR,#DATA
        MOVC    A,@A+DPTR
        MOV     R3,A
        ACALL   SHIFT
        MOV     A,#RECEIVED
        ADD     A,R1
        MOV     R0,A
        MOV     A,R2
        MOV     @R0,A
        MOV     A,R3
        ACALL   COUNT
        MOV     A,#ONES
        ADD     A,R1
        MOV     R0,A
        MOV     A,R6
        MOV     @R0,A
        ADD     A,TOTAL         ; BCD sum
        DA      A
        MOV     TOTAL,A
        INC     R1
        CJNE    R1,#NBYTES,NEXT
DONE:   SJMP    DONE

; SHIFT - sends A on PIN, lowest bit first, and receives each bit back
; into R2 from the bottom.
SHIFT:  MOV     R7,#8
SHIFT1: RRC     A               ; next bit into C
        MOV     PIN,C           ; drive the line
        XCH     A,R2
        MOV     C,PIN           ; sample the line
        RLC     A
        XCH     A,R2
        DJNZ    R7,SHIFT1
        RET

; COUNT - the number of one bits of A, in R6.
COUNT:  MOV     WORK,A
        MOV     R6,#0
        MOV     R7,#8
COUNT1: JBC     WORKBIT,COUNT2  ; a one: clear it and count it
        SJMP    COUNT3
COUNT2: INC     R6
COUNT3: MOV     A,WORK
        RR      A
        MOV     WORK,A
        DJNZ    R7,COUNT1
        RET

DATA:   DB      0FFH,7FH,3CH,01H,80H,0A5H,00H,0EEH
        END
