; SMALL.BIN: binary image, code followed from 0000 000B

        ORG     0000H
        LJMP    L0030                   ; 0000: 02 00 30
        DB      0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH,0FFH ; 0003: ........
        LJMP    L006B                   ; 000B: 02 00 6B
        ORG     0030H
L0030:  MOV     81H,#5FH                ; 0030: 75 81 5F
        MOV     89H,#21H                ; 0033: 75 89 21
        MOV     8DH,#0FDH               ; 0036: 75 8D FD
        MOV     98H,#50H                ; 0039: 75 98 50
        SETB    8EH                     ; 003C: D2 8E
        SETB    8CH                     ; 003E: D2 8C
        SETB    0A9H                    ; 0040: D2 A9
        SETB    0AFH                    ; 0042: D2 AF
        MOV     DPTR,#D007C             ; 0044: 90 00 7C
        ACALL   L0059                   ; 0047: 11 59
L0049:  JNB     98H,L0049               ; 0049: 30 98 FD
        CLR     98H                     ; 004C: C2 98
        MOV     A,99H                   ; 004E: E5 99
        JNB     0E7H,L0055              ; 0050: 30 E7 02
        CPL     93H                     ; 0053: B2 93
L0055:  ACALL   L0063                   ; 0055: 11 63
        SJMP    L0049                   ; 0057: 80 F0
L0059:  CLR     A                       ; 0059: E4
        MOVC    A,@A+DPTR               ; 005A: 93
        JZ      L0062                   ; 005B: 60 05
        ACALL   L0063                   ; 005D: 11 63
        INC     DPTR                    ; 005F: A3
        SJMP    L0059                   ; 0060: 80 F7
L0062:  RET                             ; 0062: 22
L0063:  JNB     99H,L0063               ; 0063: 30 99 FD
        CLR     99H                     ; 0066: C2 99
        MOV     99H,A                   ; 0068: F5 99
        RET                             ; 006A: 22
L006B:  PUSH    0E0H                    ; 006B: C0 E0
        INC     30H                     ; 006D: 05 30
        MOV     A,30H                   ; 006F: E5 30
        CJNE    A,#64H,L0079            ; 0071: B4 64 05
        MOV     30H,#00H                ; 0074: 75 30 00
        SETB    00H                     ; 0077: D2 00
L0079:  POP     0E0H                    ; 0079: D0 E0
        RETI                            ; 007B: 32
D007C:  DB      'HELLO',0DH,0AH,00H     ; 007C
        DB      0A5H                    ; 0084: .
        END
