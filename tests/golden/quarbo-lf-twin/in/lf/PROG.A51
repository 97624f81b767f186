; BLINK.A51 - toggles port 1 bit 0 with a software delay and counts
;             the blinks in internal RAM byte 30H.
;
; No special function register names are predefined: they are
; defined here with EQU.
P1      EQU     90H             ; port 1
SP      EQU     81H             ; stack pointer
LED     EQU     P1.0            ; the LED bit
COUNT   EQU     30H             ; blink counter in internal RAM

        ORG     0
        LJMP    START

        ORG     30H
START:  MOV     SP,#5FH         ; stack above the counter
        MOV     COUNT,#0
LOOP:   CPL     LED             ; toggle the LED
        INC     COUNT
        ACALL   DELAY
        SJMP    LOOP

; DELAY - about 130 ms at 12 MHz; uses R6 and R7.
DELAY:  MOV     R6,#0FFH
OUTER:  MOV     R7,#0FFH
INNER:  DJNZ    R7,INNER
        DJNZ    R6,OUTER
        RET

; a table, a text and a comment longer than a line may be: the rest of it
; past the 255th character is skipped up to the line end - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -
TABLE:	DB	1,2,3,'LF or CR LF'
	DW	TABLE,LOOP

        END