; A program built to run from 2000H: its vectors there too.
EA      EQU     0AFH
P1      EQU     90H
        ORG     2000H
        LJMP    MAIN
        ORG     200BH
        LJMP    TICK
        ORG     2040H
MAIN:   SETB    EA
LOOP:   MOV     DPTR,#TEXT
        SJMP    LOOP
TICK:   CPL     P1.0
        RETI
TEXT:   DB      'Monitor 2000',0
        END
