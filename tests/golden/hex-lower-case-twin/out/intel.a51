; INTEL.HEX: Intel HEX, code followed from 0000
SP      EQU     81H
P1      EQU     90H

        ORG     0000H
        LJMP    L0030                   ; 0000: 02 00 30
        ORG     0030H
L0030:  MOV     SP,#5FH                 ; 0030: 75 81 5F
        MOV     30H,#00H                ; 0033: 75 30 00
L0036:  CPL     P1.0                    ; 0036: B2 90
        INC     30H                     ; 0038: 05 30
        ACALL   L003E                   ; 003A: 11 3E
        SJMP    L0036                   ; 003C: 80 F8
L003E:  MOV     R6,#0FFH                ; 003E: 7E FF
L0040:  MOV     R7,#0FFH                ; 0040: 7F FF
L0042:  DJNZ    R7,L0042                ; 0042: DF FE
        DJNZ    R6,L0040                ; 0044: DE FA
        RET                             ; 0046: 22
        DB      01H,02H,03H             ; 0047: ...
        DB      'LF or CR LF',00H       ; 004A
        DB      47H,00H,36H             ; 0056: G.6
        END
