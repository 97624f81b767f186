; CLOCK.A51 - a real-time clock for an 8051 board with an 11.0592 MHz
;             crystal.
;
; Timer 0 interrupts every 50 ms; twenty ticks make a second. The time is
; kept in packed BCD (hours, minutes, seconds) and sent once a second over
; the serial port at 9600 baud as HH:MM:SS with CR LF. The units digit of
; the seconds is shown on a seven-segment display on port 1, and every new
; minute is logged to external RAM. A character received on the serial port
; is a command: "Z" sets the clock to zero, "H" and "M" advance the hours
; and the minutes.

; Special function registers and bits: none are predefined.
ACC     EQU     0E0H
PSW     EQU     0D0H
SP      EQU     81H
DPL     EQU     82H
DPH     EQU     83H
TCON    EQU     88H
TMOD    EQU     89H
TL0     EQU     8AH
TH0     EQU     8CH
TH1     EQU     8DH
P1      EQU     90H
SCON    EQU     98H
SBUF    EQU     99H
IE      EQU     0A8H
TR0     EQU     TCON.4
TR1     EQU     TCON.6
RI      EQU     SCON.0
TI      EQU     SCON.1
ET0     EQU     IE.1
EA      EQU     IE.7

; Internal RAM.
SECONDS EQU     30H             ; packed BCD 00..59
MINUTES EQU     31H             ; packed BCD 00..59
HOURS   EQU     32H             ; packed BCD 00..23
TICKS   EQU     33H             ; 50 ms ticks left in this second
LOGPTR  EQU     34H             ; two bytes: next free log address
STATE   EQU     20H             ; bit-addressable flags
NEWSEC  EQU     STATE.0         ; set by the timer once a second
NEWMIN  EQU     STATE.1         ; set when the minutes change
STACK   EQU     40H

RELOAD  EQU     65536-46080     ; 50 ms of 921.6 kHz timer clock
TICKSEC EQU     20              ; ticks per second
LOGBASE EQU     8000H           ; the log in external RAM
LOGEND  EQU     8000H+4*256     ; room for 256 entries of 4 bytes

        ORG     0
        LJMP    START
        ORG     000BH           ; timer 0 interrupt
        LJMP    TIMER0

        ORG     0030H
START:  MOV     SP,#STACK-1
        MOV     STATE,#0
        ACALL   ZERO
        MOV     LOGPTR,#LOGBASE/256
        MOV     LOGPTR+1,#LOGBASE-LOGBASE/256*256
        MOV     TMOD,#00100001B ; timer 1 auto-reload, timer 0 16-bit
        MOV     TH1,#0FDH       ; 9600 baud
        MOV     SCON,#50H       ; serial mode 1, receiver on
        SETB    TR1
        SETB    TI              ; the transmitter is free
        MOV     TH0,#RELOAD/256
        MOV     TL0,#RELOAD-RELOAD/256*256
        SETB    TR0
        SETB    ET0
        SETB    EA

MAIN:   JNB     RI,NOCMD        ; a command waiting?
        ACALL   COMMAND
NOCMD:  JNB     NEWSEC,MAIN
        CLR     NEWSEC
        ACALL   SHOW
        ACALL   SEND
        JBC     NEWMIN,LOG
        SJMP    MAIN
LOG:    ACALL   LOGTIME
        SJMP    MAIN

; TIMER0 - 50 ms tick: reloads the timer and counts the second down.
TIMER0: PUSH    ACC
        PUSH    PSW
        CLR     TR0
        MOV     TH0,#RELOAD/256
        MOV     TL0,#RELOAD-RELOAD/256*256
        SETB    TR0
        DJNZ    TICKS,TIMEX
        MOV     TICKS,#TICKSEC
        ACALL   TICK
        SETB    NEWSEC
TIMEX:  POP     PSW
        POP     ACC
        RETI

; TICK - one second more; carries into the minutes and the hours.
TICK:   MOV     A,SECONDS
        ADD     A,#1
        DA      A
        MOV     SECONDS,A
        CJNE    A,#60H,TICKX
        MOV     SECONDS,#0
NEXTMIN: MOV    A,MINUTES
        ADD     A,#1
        DA      A
        MOV     MINUTES,A
        SETB    NEWMIN
        CJNE    A,#60H,TICKX
        MOV     MINUTES,#0
NEXTHR: MOV     A,HOURS
        ADD     A,#1
        DA      A
        MOV     HOURS,A
        CJNE    A,#24H,TICKX
        MOV     HOURS,#0
TICKX:  RET

; ZERO - the clock to 00:00:00 and a full second to go.
ZERO:   CLR     A
        MOV     R0,#SECONDS
ZERO1:  MOV     @R0,A
        INC     R0
        CJNE    R0,#HOURS+1,ZERO1
        MOV     TICKS,#TICKSEC
        RET

; COMMAND - reads the received character and runs its command through a
; jump table; other characters are ignored.
COMMAND: MOV    A,SBUF
        CLR     RI
        MOV     R7,#0           ; index into CMDKEYS
        MOV     DPTR,#CMDKEYS
CMD1:   MOV     R6,A
        MOV     A,R7
        MOVC    A,@A+DPTR
        JZ      CMDX            ; end of the table: not a command
        XRL     A,R6
        JZ      CMD2
        MOV     A,R6
        INC     R7
        SJMP    CMD1
CMD2:   MOV     A,R7
        RL      A               ; two bytes per AJMP
        MOV     DPTR,#CMDJUMP
        JMP     @A+DPTR
CMDX:   RET

CMDJUMP: AJMP   ZERO
        AJMP    NEXTHR
        AJMP    NEXTMIN

CMDKEYS: DB     'ZHM',0

; SHOW - the units digit of the seconds on the seven-segment display.
SHOW:   MOV     A,SECONDS
        ANL     A,#0FH
        ADD     A,#SEGMENT-SHOW1
        MOVC    A,@A+PC
SHOW1:  CPL     A               ; the segments are lit by a low level
        MOV     P1,A
        RET
SEGMENT: DB     3FH,06H,5BH,4FH,66H,6DH,7DH,07H,7FH,6FH

; SEND - the time as HH:MM:SS and CR LF.
SEND:   MOV     A,HOURS
        ACALL   PUTBCD
        MOV     A,#':'
        ACALL   PUTCHAR
        MOV     A,MINUTES
        ACALL   PUTBCD
        MOV     A,#':'
        ACALL   PUTCHAR
        MOV     A,SECONDS
        ACALL   PUTBCD
        MOV     A,#13
        ACALL   PUTCHAR
        MOV     A,#10
        SJMP    PUTCHAR

; PUTBCD - the two digits of a packed BCD byte in A.
PUTBCD: PUSH    ACC
        SWAP    A
        ACALL   PUTDIG
        POP     ACC
PUTDIG: ANL     A,#0FH
        ORL     A,#'0'
PUTCHAR: JNB    TI,PUTCHAR      ; wait for the transmitter
        CLR     TI
        MOV     SBUF,A
        RET

; LOGTIME - hours and minutes and a check byte to the log in external RAM;
; the log wraps at LOGEND.
LOGTIME: MOV    DPH,LOGPTR
        MOV     DPL,LOGPTR+1
        MOV     A,HOURS
        MOVX    @DPTR,A
        INC     DPTR
        MOV     A,MINUTES
        MOVX    @DPTR,A
        INC     DPTR
        XRL     A,HOURS         ; check byte
        CPL     A
        MOVX    @DPTR,A
        INC     DPTR
        CLR     A
        MOVX    @DPTR,A
        INC     DPTR
        MOV     A,DPH
        CJNE    A,#LOGEND/256,LOGT1
        MOV     DPTR,#LOGBASE
LOGT1:  MOV     LOGPTR,DPH
        MOV     LOGPTR+1,DPL
        RET

        END
