; Errors for -GNU: each column where the marker's dots end, a TAB running
; to the next tab stop of 8, a UTF-8 character counting one.
	ORG	0
START:	MOV	A,#1
  NOP X
	MOV	A,#UNDEF+1
	DB	'héllo',300
START:	NOP
	SJMP	FAR
  FOO 1, 2
	DB	'open
	ORG	1000H
FAR:	RET
	END
