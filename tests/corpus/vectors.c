/* Handlers that sit in the vectors themselves, written in assembly at their
   addresses with the reset before them; the C code enables the interrupts.
   Built with the compiler's own vector table moved away (-Wl-bHOME=...). */
#include <8051.h>

volatile unsigned char __at(0x30) seconds;
volatile unsigned char __at(0x31) presses;

void vectors(void) __naked {
  __asm
    .area CABS (ABS,CODE)
    .org 0x0000
    ljmp __sdcc_gsinit_startup
    .org 0x0003
    inc 0x31
    reti
    .org 0x000B
    push psw
    inc 0x30
    mov th0,#0x3C
    pop psw
    reti
  __endasm;
}

void main(void) {
  TMOD = 0x01;
  TR0 = 1;
  ET0 = 1;
  EX0 = 1;
  EA = 1;
  for (;;) P1 = seconds ^ presses;
}
