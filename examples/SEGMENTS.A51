; SEGMENTS.A51 - lookup tables for a seven-segment display on port 1:
;              the segment patterns of the digits 0 to F, a message
;              and a table of the tables' addresses.
BLANK   EQU     0FFH            ; all segments off (active low)

        ORG     40H
DIGITS: DB      0C0H,0F9H,0A4H,0B0H,99H,92H,82H,0F8H
        DB      80H,90H,88H,83H,0C6H,0A1H,86H,8EH
        DB      BLANK
        DS      2               ; room for two more patterns
MSG:    DB      'HELP',0

        ORG     0
TABLES: DW      DIGITS,MSG
        DW      $
        END
