; Every standard 8051 register and bit name, used without being defined:
; quarbo predefines them with -SFR, as31 has them built in. Serial echo with
; timer 1 as the baud rate generator and a timer 0 tick.
        ORG     0
        LJMP    START
        ORG     0BH
        LJMP    TICK
        ORG     30H
START:  MOV     SP,#5FH
        MOV     PSW,#0
        MOV     TMOD,#21H       ; timer 1 auto-reload, timer 0 16 bits
        MOV     TH1,#0FDH       ; 9600 baud at 11.0592 MHz
        MOV     TL1,#0FDH
        MOV     TH0,#0
        MOV     TL0,#0
        MOV     PCON,#0
        MOV     SCON,#50H
        MOV     IP,#0
        MOV     IE,#0
        MOV     TCON,#0
        SETB    IT0
        SETB    IT1
        CLR     IE0
        CLR     IE1
        CLR     TF1
        SETB    TR1
        SETB    TR0
        CLR     SM0
        SETB    SM1
        CLR     SM2
        SETB    REN
        CLR     TB8
        CLR     RB8
        SETB    PX0
        CLR     PT0
        SETB    PX1
        CLR     PT1
        SETB    PS
        CLR     EX0
        SETB    ET0
        CLR     EX1
        CLR     ET1
        CLR     ES
        SETB    EA
        MOV     P0,#0FFH
        MOV     P2,#0FFH
        MOV     DPH,#BUFPAGE
        MOV     DPL,#0
LOOP:   JNB     RI,LOOP
        CLR     RI
        MOV     A,SBUF
        MOV     B,A
        MOV     C,P             ; the parity of the character
        MOV     F0,C
        CLR     RS0
        SETB    RS1
        CLR     OV
        CLR     AC
        CLR     CY
        PUSH    ACC
        PUSH    B
        POP     B
        POP     ACC
        MOV     SBUF,A
        JNB     TI,$
        CLR     TI
        CPL     P1.0
        MOV     P3,A
        SJMP    LOOP
TICK:   CLR     TF0
        CPL     P1.1
        RETI
BUFPAGE EQU     10H
        END
