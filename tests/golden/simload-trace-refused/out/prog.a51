	MOV	A,#1
