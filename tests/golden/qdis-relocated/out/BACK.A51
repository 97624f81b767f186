; REL.BIN: binary image, code followed from 2000 200B
P1      EQU     90H
EA      EQU     0AFH

        ORG     2000H
        LJMP    L2040                   ; 2000: 02 20 40
        DB      0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH ; 2003: ........
        LJMP    L2047                   ; 200B: 02 20 47
        ORG     2040H
L2040:  SETB    EA                      ; 2040: D2 AF
L2042:  MOV     DPTR,#D204A             ; 2042: 90 20 4A
        SJMP    L2042                   ; 2045: 80 FB
L2047:  CPL     P1.0                    ; 2047: B2 90
        RETI                            ; 2049: 32
D204A:  DB      'Monitor 2000',00H      ; 204A
        END
