; PROG.HEX: Intel HEX, code followed from 0000 0035 003D
P1      EQU     90H
MONITOR EQU     0F000H

        ORG     0000H
L0000:  LJMP    MAIN                    ; 0000: 02 00 30
        ORG     0030H
; the main loop: one of the actions, as @R0 says
MAIN:   MOV     DPTR,#L0035             ; 0030: 90 00 35
        MOV     A,@R0                   ; 0033: E6
        JMP     @A+DPTR                 ; 0034: 73
L0035:  MOV     P1,#01H                 ; 0035: 75 90 01
        LCALL   MONITOR                 ; 0038: 12 F0 00
        SJMP    MAIN                    ; 003B: 80 F3
SECOND: MOV     P1,#02H                 ; 003D: 75 90 02
        SJMP    MAIN                    ; 0040: 80 EE
; the data after the code
        DB      'HI'                    ; 0042
        DB      07H,08H,09H             ; 0044: ...
D0047:  DI      L0000+1,L0000+2         ; 0047: 01 00 02 00
D004B:  DW      1234H                   ; 004B: 12 34
        DB      22H,22H                 ; 004D: ""
        END
