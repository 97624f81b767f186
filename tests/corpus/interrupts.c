/* Interrupt handlers: a timer tick in register bank 1, a serial receiver
   with a ring buffer, and an external interrupt counter. */
#include <8051.h>

volatile unsigned int ticks;
volatile unsigned char ring[16];
volatile unsigned char head, tail;
volatile unsigned char edges;

void timer0(void) __interrupt(1) __using(1) {
  TH0 = 0xFC;
  TL0 = 0x18;
  ticks++;
}

void serial(void) __interrupt(4) {
  if (RI) {
    RI = 0;
    ring[head] = SBUF;
    head = (head + 1) & 15;
  }
  if (TI) TI = 0;
}

void external0(void) __interrupt(0) { edges++; }

static unsigned char get(void) {
  unsigned char c;
  while (head == tail) {
  }
  c = ring[tail];
  tail = (tail + 1) & 15;
  return c;
}

void main(void) {
  TMOD = 0x21;
  TH1 = 0xFD;
  SCON = 0x50;
  TR0 = 1;
  TR1 = 1;
  ET0 = 1;
  ES = 1;
  EX0 = 1;
  IT0 = 1;
  EA = 1;
  for (;;) {
    unsigned char c = get();
    if (c == '+') P1 = edges;
    if (ticks > 1000) ticks = 0;
  }
}
