; A table linked for the EPROM at 8000H, loaded with -O8000.
        ORG     8000H
ENTRY:  DB      02H,80H,10H
        ORG     8010H
        DW      1234H,ENTRY
        DB      'OK',0
        END
