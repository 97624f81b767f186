; data for the download cases
        ORG     0
        DB      02H,00H,30H
        ORG     100H
        DB      1,2
        ORG     200H
        DB      10H,11H,12H,13H,14H,15H,16H,17H,18H,19H,1AH,1BH,1CH,1DH,1EH,1FH,20H
        END
