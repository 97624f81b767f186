; MUL16.A51 - 16 x 16 bit multiplication through MUL AB.
;
; Multiplies each pair of 16-bit numbers in PAIRS and writes the 32-bit
; products, high byte first, to internal RAM from PRODUCTS on (four bytes
; a pair); then stops at DONE.
;
; The product of XH:XL and YH:YL is built from four 8 x 8 bit products:
;   XL*YL + 256*(XH*YL + XL*YH) + 65536*XH*YH
; Registers: R4:R3:R2:R1 the product (high to low), R0 the output
; pointer, R7 the pairs still to do, DPTR the table pointer.

B       EQU     0F0H            ; no register names are predefined
SP      EQU     81H

XH      EQU     30H             ; multiplicand
XL      EQU     31H
YH      EQU     32H             ; multiplier
YL      EQU     33H
PRODUCTS EQU    40H             ; 4 bytes per pair
NPAIRS  EQU     4

        ORG     0
        LJMP    START

        ORG     30H
START:  MOV     SP,#5FH
        MOV     DPTR,#PAIRS
        MOV     R0,#PRODUCTS
        MOV     R7,#NPAIRS
NEXT:   ACALL   FETCH
        MOV     XH,A
        ACALL   FETCH
        MOV     XL,A
        ACALL   FETCH
        MOV     YH,A
        ACALL   FETCH
        MOV     YL,A
        ACALL   MUL16
        DJNZ    R7,NEXT
DONE:   SJMP    DONE

; FETCH - the next byte of the table at DPTR.
FETCH:  CLR     A
        MOVC    A,@A+DPTR
        INC     DPTR
        RET

; MUL16 - XH:XL * YH:YL, stored at R0 high byte first; R0 moves on by 4.
MUL16:  MOV     A,XL
        MOV     B,YL
        MUL     AB              ; XL*YL
        MOV     R1,A
        MOV     R2,B
        MOV     A,XH
        MOV     B,YL
        MUL     AB              ; XH*YL, added at byte 1
        ADD     A,R2
        MOV     R2,A
        CLR     A
        ADDC    A,B
        MOV     R3,A
        MOV     A,XL
        MOV     B,YH
        MUL     AB              ; XL*YH, added at byte 1
        ADD     A,R2
        MOV     R2,A
        MOV     A,B
        ADDC    A,R3
        MOV     R3,A
        CLR     A
        RLC     A               ; the carry into byte 3
        MOV     R4,A
        MOV     A,XH
        MOV     B,YH
        MUL     AB              ; XH*YH, added at byte 2
        ADD     A,R3
        MOV     R3,A
        MOV     A,B
        ADDC    A,R4
        MOV     @R0,A           ; byte 3
        INC     R0
        MOV     A,R3
        MOV     @R0,A
        INC     R0
        MOV     A,R2
        MOV     @R0,A
        INC     R0
        MOV     A,R1
        MOV     @R0,A           ; byte 0
        INC     R0
        RET

PAIRS:  DW      1234H,5678H
        DW      0FFFFH,0FFFFH
        DW      00FFH,0100H
        DW      0AAFAH,89C3H    ; a carry out of every partial sum
        END
