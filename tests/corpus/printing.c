/* printf with floats, and the library's long arithmetic. */
#include <8051.h>
#include <stdio.h>

int putchar(int c) {
  SBUF = c;
  while (!TI) {
  }
  /* The hardware sets TI but never clears it; left at 1, the next call would return before its
     byte had gone. */
  TI = 0;
  return c;
}

volatile long counter = 123456;

void main(void) {
  float volts = 3.3;
  SCON = 0x50;
  TMOD = 0x20;
  TH1 = 0xFD;
  TR1 = 1;
  for (;;) {
    printf("count %ld, %u%%, volts %f\n", counter, (unsigned)(counter % 100), volts);
    counter = counter * 3 / 7 + 11;
    volts = volts * 1.5 - 0.25;
  }
}
