A: DB 1
A: DB 2
   FOO
   DB UNDEF
   DB 300
   EQU 5
   DS X
   ORG Y
   DB 5/0
   DB 20H.9
   DB 'unterminated
   DB 1 2
lower: org 5
