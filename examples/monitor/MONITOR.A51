; MONITOR.A51 - download monitor for a standard 8051 board
;
; Board: 8051 with an 11.0592 MHz crystal and external RAM for the
; downloaded program. The UART runs in mode 1 (8 data bits, 1 stop bit,
; no parity), clocked by timer 1 in mode 2; set BAUD below to 1200,
; 2400, 4800, 9600 or 19200. Everything is polled: no interrupt is
; enabled.
;
; Commands (one character each, from the terminal):
;   h           plain record: the monitor answers ACK (06H), takes one
;               record "CC AAAA:DD DD .. DD SSSS " up to the blank after
;               the checksum, stores the data bytes in external RAM at
;               AAAA and answers ACK, or NAK (15H) for a bad record
;   :           Intel HEX record; records may follow back to back; after
;               the end record (type 01) or a CR the monitor sends one
;               line: "OK: nnnn RECORDS LOADED" or
;               "ERROR: nnnn BAD RECORDS, nnnn LOADED" (counts in hex)
;   Dssss eeee  dump external RAM from ssss to eeee (hex), 16 bytes a line
;   CR, LF      ignored
;   anything else, "?" included: the help line
;
; Plain record check: the count is 01 to 10H; the fields are upper-case
; hex digits, separated exactly as the assembler writes them; the
; checksum is the 16-bit sum of the data bytes. A bad record is read up
; to its end, the first blank after a field of four characters from the
; third field on (the checksum's place), or until the line is quiet for
; about 2 s, and then answered with NAK; nothing of it is stored.
; Intel record check: count 00 to 10H, upper-case hex digits, the byte
; sum of the record (checksum included) zero, record type 00 (data) or
; 01 (end). Characters other than ":" and CR between records are
; counted as one bad record per run. Bad records are not stored.
;
; Registers (bank 0):
;   R0      pointer into the record buffer BUF
;   R1      scratch of the hex digit readers
;   R2      byte counter of loops
;   R3      checksum: low byte (plain), byte sum (Intel)
;   R4      checksum high byte (plain)
;   R5      data byte count of the current record
;   R6      checksum difference (plain), dump end address high byte
;   R7      dump end address low byte
;   DPTR    record address in external RAM; table and string pointer
;   B       scratch: handler address (COMMAND), typed character (RDDIGIT)

; Special function registers and bits (none are predefined).
ACC     EQU     0E0H
B       EQU     0F0H
PSW     EQU     0D0H
SP      EQU     81H
DPL     EQU     82H
DPH     EQU     83H
PCON    EQU     87H
TCON    EQU     88H
TMOD    EQU     89H
TL1     EQU     8BH
TH1     EQU     8DH
IE      EQU     0A8H
SCON    EQU     98H
SBUF    EQU     99H
TR0     EQU     TCON.4
TF0     EQU     TCON.5
TR1     EQU     TCON.6
RI      EQU     SCON.0
TI      EQU     SCON.1

; Line speed. Timer 1 reloads 256 - 2^SMOD * 11059200 / (384 * BAUD):
; SMOD 0 up to 9600 baud, SMOD 1 (the rate doubled) for 19200. Reckoned
; in hundreds of baud, so that no value reaches 8000H (the assembler
; divides signed).
BAUD    EQU     9600
SMOD    EQU     BAUD/19200      ; 1 at 19200 baud, else 0
SCALE   EQU     288*SMOD+288    ; 2^SMOD * 11059200 / 38400
RATE    EQU     BAUD/100
RELOAD  EQU     256-SCALE/RATE

ACK     EQU     06H
NAK     EQU     15H
CR      EQU     0DH
LF      EQU     0AH

; Timer 0 runs free in mode 1 and overflows every 65536 machine cycles
; (71 ms); a record character that does not come within TICKS overflows
; ends the record.
TICKS   EQU     28

; Internal RAM.
FLAGS   EQU     20H             ; bit-addressable state bits:
INTEL   EQU     FLAGS.0         ;   an Intel download is in progress
SKIPREC EQU     FLAGS.1         ;   skip characters up to the next ":"
TIMEOUT EQU     FLAGS.2         ;   the last character read timed out
TOKLEN  EQU     30H             ; length of the field being read (plain)
LASTTOK EQU     31H             ; length of the field before the last blank
TOCOUNT EQU     32H             ; timer 0 overflows left for one character
OKHI    EQU     33H             ; Intel data records stored, high byte
OKLO    EQU     34H             ;   and low byte
BADHI   EQU     35H             ; Intel bad records, high byte
BADLO   EQU     36H             ;   and low byte
RECTYPE EQU     37H             ; Intel record type
CMDCHAR EQU     38H             ; the command character being handled
TOKNUM  EQU     39H             ; fields of the record ended by a blank
BUF     EQU     40H             ; data bytes of the current record
BUFLEN  EQU     16              ; the longest record
STACK   EQU     5FH             ; the stack grows from 60H

        ORG     0
        LJMP    RESET

        ORG     30H             ; above the interrupt vectors
RESET:  MOV     IE,#0           ; no interrupts: everything is polled
        MOV     SP,#STACK
        MOV     PSW,#0          ; register bank 0
        MOV     FLAGS,#0
        MOV     TMOD,#21H       ; timer 1 mode 2, timer 0 mode 1
        MOV     TH1,#RELOAD
        MOV     TL1,#RELOAD
        MOV     PCON,#SMOD*80H  ; SMOD, bit 7
        MOV     SCON,#50H       ; UART mode 1, receiver on
        SETB    TI              ; the transmitter is free
        SETB    TR1
        SETB    TR0
        MOV     DPTR,#BANNER
        ACALL   PUTS
        ACALL   HELP

; Command loop. During an Intel download every character belongs to the
; download; otherwise the character is looked up in CMDTAB.
MAIN:   ACALL   GETC
        JB      INTEL,MAIN1
        ACALL   COMMAND
        SJMP    MAIN
MAIN1:  ACALL   INTCHAR
        SJMP    MAIN

; COMMAND - runs the handler of the command character in A.
; CMDTAB entries: the character, then the handler's address (high byte
; first); a 0 ends the table.
COMMAND:
        MOV     CMDCHAR,A
        MOV     DPTR,#CMDTAB
CMDNEXT:
        CLR     A
        MOVC    A,@A+DPTR
        JZ      HELP            ; not in the table
        CJNE    A,CMDCHAR,CMDSKIP
        MOV     A,#1
        MOVC    A,@A+DPTR
        MOV     B,A
        MOV     A,#2
        MOVC    A,@A+DPTR
        MOV     DPL,A
        MOV     DPH,B
        CLR     A
        JMP     @A+DPTR         ; the handler returns to the command loop
CMDSKIP:
        INC     DPTR
        INC     DPTR
        INC     DPTR
        SJMP    CMDNEXT

CMDTAB: DB      'h'
        DW      PLAIN
        DB      ':'
        DW      INTREC
        DB      'D'
        DW      DUMP
        DB      'd'
        DW      DUMP
        DB      CR
        DW      IGNORE
        DB      LF
        DW      IGNORE
        DB      0

IGNORE: RET

; HELP - the one-line help.
HELP:   MOV     DPTR,#HELPTXT
        AJMP    PUTS

; ---------------------------------------------------------------------
; Plain records.
; States: after "h": ACK sent; count, blank, address, ":", count times
; (byte, blank), checksum, blank; then ACK or NAK. Any character that
; does not fit sends the monitor to PLBAD, which reads on to the end of
; the record before it answers NAK, so that the rest of the record is
; not taken for commands.

PLAIN:  MOV     A,#ACK
        ACALL   PUTC
        MOV     TOKLEN,#0
        MOV     LASTTOK,#0
        MOV     TOKNUM,#0
        ACALL   PLHEX           ; count
        JC      PLBAD
        MOV     R5,A
        JZ      PLBADC
        CJNE    A,#BUFLEN+1,$+3 ; C when the count is 16 or less
        JNC     PLBADC
        MOV     R2,A
        ACALL   PLBLANK
        JC      PLBAD
        ACALL   PLHEX           ; address, high byte
        JC      PLBAD
        MOV     DPH,A
        ACALL   PLHEX           ; address, low byte
        JC      PLBAD
        MOV     DPL,A
        ACALL   PLGET
        JC      PLBAD
        CJNE    A,#':',PLBAD
        MOV     R0,#BUF
        MOV     R3,#0
        MOV     R4,#0
PLBYTE: ACALL   PLHEX           ; data byte
        JC      PLBAD
        MOV     @R0,A
        INC     R0
        ADD     A,R3            ; R4:R3 += byte
        MOV     R3,A
        CLR     A
        ADDC    A,R4
        MOV     R4,A
        ACALL   PLBLANK
        JC      PLBAD
        DJNZ    R2,PLBYTE
        ACALL   PLHEX           ; checksum, high byte
        JC      PLBAD
        XRL     A,R4
        MOV     R6,A            ; 0 when the high bytes agree
        ACALL   PLHEX           ; checksum, low byte
        JC      PLBAD
        XRL     A,R3
        ORL     A,R6
        MOV     R6,A            ; 0 when the whole checksum agrees
        ACALL   PLBLANK         ; the blank that ends the record
        JC      PLBAD
        MOV     A,R6
        JNZ     PLNAK
        ACALL   STORE
        MOV     A,#ACK
        AJMP    PUTC

PLBADC: CLR     A               ; bad count: read on from its last digit
PLBAD:  JB      TIMEOUT,PLNAK
PLSKIP: CJNE    A,#' ',PLSKIP1  ; the record ends with the blank after
        MOV     A,LASTTOK       ; its checksum: a field of four characters
        CJNE    A,#4,PLSKIP1    ; that is neither the count nor the address
        MOV     A,TOKNUM
        CJNE    A,#3,$+3        ; C when fewer than three fields have ended
        JNC     PLNAK
PLSKIP1:
        ACALL   PLGET
        JNC     PLSKIP
PLNAK:  MOV     A,#NAK
        AJMP    PUTC

; PLGET - next record character in A, with the fields counted in TOKNUM
; and their lengths kept in TOKLEN and LASTTOK. C and TIMEOUT set when
; none came in time.
PLGET:  ACALL   GETCT
        JC      PLGET9
        CJNE    A,#' ',PLGET1
        MOV     LASTTOK,TOKLEN
        MOV     TOKLEN,#0
        INC     TOKNUM
        RET                     ; C is clear: A equalled the blank
PLGET1: INC     TOKLEN
        CLR     C
PLGET9: RET

; PLBLANK - reads the blank between two fields; C set (and the character
; in A) when something else came.
PLBLANK:
        ACALL   PLGET
        JC      PLBLNK9
        CJNE    A,#' ',PLBLNK8
        RET                     ; C is clear
PLBLNK8:
        SETB    C
PLBLNK9:
        RET

; PLHEX - two hex digits into A; C set when a character is no upper-case
; hex digit (that character in A) or none came in time.
PLHEX:  ACALL   PLGET
        JC      PLHEX9
        ACALL   HEXVAL
        JC      PLHEX9
        SWAP    A
        MOV     R1,A
        ACALL   PLGET
        JC      PLHEX9
        ACALL   HEXVAL
        JC      PLHEX9
        ORL     A,R1
PLHEX9: RET

; ---------------------------------------------------------------------
; Intel records.
; States: idle; in a download (INTEL set) from the first ":" on, every
; character goes to INTCHAR: ":" starts the next record, CR ends the
; download with the report line, anything else is garbage (counted once
; per run, SKIPREC set). A bad record is counted and SKIPREC set, so that
; its remaining characters are not counted again.

; INTCHAR - one character (in A) during an Intel download.
INTCHAR:
        CJNE    A,#':',INTCH1
        AJMP    INTREC
INTCH1: CJNE    A,#CR,INTCH2
        AJMP    REPORT
INTCH2: JB      SKIPREC,INTCH9
        SETB    SKIPREC
        AJMP    COUNTBAD
INTCH9: RET

; INTREC - one Intel record, after its ":".
INTREC: JB      INTEL,INTR1
        SETB    INTEL           ; the first record of a download
        MOV     OKHI,#0
        MOV     OKLO,#0
        MOV     BADHI,#0
        MOV     BADLO,#0
INTR1:  CLR     SKIPREC
        MOV     R3,#0           ; byte sum
        ACALL   INHEX           ; count
        JC      INBAD
        MOV     R5,A
        MOV     R2,A
        CJNE    A,#BUFLEN+1,$+3 ; C when the count is 16 or less
        JNC     INBADR
        ACALL   INHEX           ; address, high byte
        JC      INBAD
        MOV     DPH,A
        ACALL   INHEX           ; address, low byte
        JC      INBAD
        MOV     DPL,A
        ACALL   INHEX           ; record type
        JC      INBAD
        MOV     RECTYPE,A
        MOV     R0,#BUF
        MOV     A,R2
        JZ      INSUM
INBYTE: ACALL   INHEX           ; data byte
        JC      INBAD
        MOV     @R0,A
        INC     R0
        DJNZ    R2,INBYTE
INSUM:  ACALL   INHEX           ; checksum
        JC      INBAD
        MOV     A,R3
        JNZ     INBADR          ; the byte sum must be 0
        MOV     A,RECTYPE
        JZ      INDATA
        CJNE    A,#1,INBADR     ; other record types are not taken
        AJMP    REPORT          ; the end record
INDATA: ACALL   STORE
        INC     OKLO
        MOV     A,OKLO
        JNZ     INDATA9
        INC     OKHI
INDATA9:
        RET

; A character that is no hex digit (in A), or a timeout, ended the
; record. A ":" or CR there begins the next record or ends the download.
INBAD:  JB      TIMEOUT,INBADR
        CJNE    A,#':',INBAD1
        ACALL   COUNTBAD
        SJMP    INTR1
INBAD1: CJNE    A,#CR,INBADR
        ACALL   COUNTBAD
        AJMP    REPORT
INBADR: SETB    SKIPREC            ; a bad record: skip up to the next ":"
COUNTBAD:
        INC     BADLO
        MOV     A,BADLO
        JNZ     COUNTB9
        INC     BADHI
COUNTB9:
        RET

; INHEX - two hex digits into A, added to the byte sum in R3; C set as
; with PLHEX.
INHEX:  ACALL   PLHEX
        JC      INHEX9
        XCH     A,R3
        ADD     A,R3
        XCH     A,R3
        CLR     C
INHEX9: RET

; REPORT - ends the Intel download with its result line.
REPORT: CLR     INTEL
        CLR     SKIPREC
        MOV     A,BADLO
        ORL     A,BADHI
        JNZ     REPBAD
        MOV     DPTR,#OKTXT
        ACALL   PUTS
        ACALL   PUTOK
        MOV     DPTR,#RECTXT
        ACALL   PUTS
        MOV     DPTR,#LOADTXT
        AJMP    PUTS
REPBAD: MOV     DPTR,#ERRTXT
        ACALL   PUTS
        MOV     A,BADHI
        ACALL   PUTHEX
        MOV     A,BADLO
        ACALL   PUTHEX
        MOV     DPTR,#BADTXT
        ACALL   PUTS
        MOV     DPTR,#COMMATXT
        ACALL   PUTS
        ACALL   PUTOK
        MOV     DPTR,#LOADTXT
        AJMP    PUTS

PUTOK:  MOV     A,OKHI
        ACALL   PUTHEX
        MOV     A,OKLO
        AJMP    PUTHEX

; STORE - copies R5 bytes from BUF to external RAM at DPTR.
STORE:  MOV     R0,#BUF
        MOV     A,R5
        JZ      STORE9
        MOV     R2,A
STORE1: MOV     A,@R0
        MOVX    @DPTR,A
        INC     R0
        INC     DPTR
        DJNZ    R2,STORE1
STORE9: RET

; ---------------------------------------------------------------------
; Dump: D, start address, blank, end address (four hex digits each,
; echoed as they are typed), then the bytes from start to end, 16 a line:
; "AAAA DD DD ...". A character that does not fit, or an end below the
; start, gives the help line.

DUMP:   MOV     A,CMDCHAR
        ACALL   PUTC
        ACALL   RDADDR          ; start
        JC      DUMPERR
        MOV     DPH,R6
        MOV     DPL,R7
        ACALL   GETC
        CJNE    A,#' ',DUMPERR
        ACALL   PUTC
        ACALL   RDADDR          ; end
        JC      DUMPERR
        CLR     C               ; end - start must not borrow
        MOV     A,R7
        SUBB    A,DPL
        MOV     A,R6
        SUBB    A,DPH
        JC      DUMPERR
        ACALL   CRLF
DUMPLN: MOV     A,DPH           ; one line: the address, then the bytes
        ACALL   PUTHEX
        MOV     A,DPL
        ACALL   PUTHEX
        MOV     R2,#16
DUMPB:  MOV     A,#' '
        ACALL   PUTC
        MOVX    A,@DPTR
        ACALL   PUTHEX
        MOV     A,DPL           ; was this the end address?
        XRL     A,R7
        JNZ     DUMPNXT
        MOV     A,DPH
        XRL     A,R6
        JZ      DUMPEND
DUMPNXT:
        INC     DPTR
        DJNZ    R2,DUMPB
        ACALL   CRLF
        SJMP    DUMPLN
DUMPEND:
        AJMP    CRLF
DUMPERR:
        ACALL   CRLF
        AJMP    HELP

; RDADDR - four hex digits typed (either case) into R6:R7, each echoed;
; C set at the first character that is no hex digit.
RDADDR: ACALL   RDHEX
        JC      RDADDR9
        MOV     R6,A
        ACALL   RDHEX
        MOV     R7,A
RDADDR9:
        RET

RDHEX:  ACALL   RDDIGIT
        JC      RDHEX9
        SWAP    A
        MOV     R1,A
        ACALL   RDDIGIT
        JC      RDHEX9
        ORL     A,R1
RDHEX9: RET

RDDIGIT:
        ACALL   GETC
        CJNE    A,#'a',$+3      ; fold a-z to upper case
        JC      RDDIG1
        CJNE    A,#'z'+1,$+3
        JNC     RDDIG1
        ANL     A,#0DFH
RDDIG1: MOV     B,A
        ACALL   HEXVAL
        JC      RDDIG9
        XCH     A,B
        ACALL   PUTC            ; echo
        MOV     A,B             ; C is still clear
RDDIG9: RET

; ---------------------------------------------------------------------
; Characters.

; HEXVAL - value of the upper-case hex digit in A; C set, A unchanged,
; when A is none.
HEXVAL: CJNE    A,#'0',$+3
        JC      HEXVAL9
        CJNE    A,#'9'+1,$+3
        JC      HEXVAL1
        CJNE    A,#'A',$+3
        JC      HEXVAL9
        CJNE    A,#'F'+1,$+3
        JNC     HEXVAL8
        CLR     C
        SUBB    A,#'A'-10
        RET
HEXVAL1:
        CLR     C
        SUBB    A,#'0'
        RET
HEXVAL8:
        SETB    C
HEXVAL9:
        RET

; GETC - waits for a character and returns it in A.
GETC:   JNB     RI,$
        CLR     RI
        MOV     A,SBUF
        RET

; GETCT - like GETC, but gives up after TICKS timer 0 overflows: then
; A is 0 and C and TIMEOUT are set.
GETCT:  CLR     TIMEOUT
        MOV     TOCOUNT,#TICKS
        CLR     TF0
GETCT1: JBC     RI,GETCT2
        JBC     TF0,GETCT3
        SJMP    GETCT1
GETCT3: DJNZ    TOCOUNT,GETCT1
        SETB    TIMEOUT
        CLR     A
        SETB    C
        RET
GETCT2: MOV     A,SBUF
        CLR     C
        RET

; PUTC - sends A; waits until the previous character is out.
PUTC:   JNB     TI,$
        CLR     TI
        MOV     SBUF,A
        RET

CRLF:   MOV     A,#CR
        ACALL   PUTC
        MOV     A,#LF
        AJMP    PUTC

; PUTHEX - A as two hex digits.
PUTHEX: PUSH    ACC
        SWAP    A
        ACALL   PUTNIB
        POP     ACC
PUTNIB: ANL     A,#0FH
        ADD     A,#HEXDIGS-PUTNIB1
        MOVC    A,@A+PC
PUTNIB1:
        AJMP    PUTC
HEXDIGS:
        DB      '0123456789ABCDEF'

; PUTS - sends the string at DPTR up to its 0 byte.
PUTS:   CLR     A
        MOVC    A,@A+DPTR
        JZ      PUTS9
        ACALL   PUTC
        INC     DPTR
        SJMP    PUTS
PUTS9:  RET

BANNER: DB      CR,LF
        DB      '8051 MONITOR'
        DB      CR,LF,0
HELPTXT:
        DB      'COMMANDS: h RECORD, :INTEL RECORDS, Dssss eeee DUMP, ? HELP'
        DB      CR,LF,0
OKTXT:  DB      'OK: ',0
ERRTXT: DB      'ERROR: ',0
BADTXT: DB      ' BAD'
RECTXT: DB      ' RECORDS',0
COMMATXT:
        DB      ', ',0
LOADTXT:
        DB      ' LOADED',CR,LF,0

        END
