/* Two dense switches that compile into jump tables: a command decoder and
   the state machine of a small protocol, and a sparse one that compiles
   into a chain of compares. */
#include <8051.h>

volatile unsigned char last;
volatile unsigned int total;

static unsigned char decode(unsigned char command) {
  switch (command) {
    case 0: return 0x10;
    case 1: return 0x21;
    case 2: P1 = 0x55; return 0x32;
    case 3: P1 = 0xAA; return 0x43;
    case 4: total += 4; return 0x54;
    case 5: total -= 5; return 0x65;
    case 6: last = 6; return 0x76;
    case 7: return P3;
    case 8: return P2 ^ 0x0F;
    case 9: total = 0; return 0x98;
    case 10: return 0xA9;
    case 11: return (unsigned char)(total >> 8);
    default: return 0xFF;
  }
}

enum state { IDLE, START, LENGTH, DATA, SUM, DONE, FAULT };

/* Takes one byte per call and returns the next state; length and sum are static because a message
   spans several calls. SUM, DONE and FAULT move on whatever the byte is, so that byte is dropped. */
static enum state step(enum state s, unsigned char byte) {
  static unsigned char length, sum;
  switch (s) {
    case IDLE:
      return byte == 0x7E ? START : IDLE;
    case START:
      length = byte;
      sum = 0;
      /* A zero length must not reach LENGTH, where --length would wrap from 0 to 255. */
      return length ? LENGTH : FAULT;
    case LENGTH:
      sum += byte;
      return --length ? LENGTH : DATA;
    case DATA:
      /* In this state the byte is the checksum, compared with the payload's sum modulo 256:
         payload 0x80 0x90 needs 0x10. */
      return byte == sum ? SUM : FAULT;
    case SUM:
      last = sum;
      return DONE;
    case DONE:
      P1 = sum;
      return IDLE;
    case FAULT:
      P1 = 0xFF;
      return IDLE;
  }
  return FAULT;
}

static unsigned char sparse(unsigned int key) {
  switch (key) {
    case 3: return 1;
    case 100: return 2;
    case 1000: return 3;
    case 30000: return 4;
  }
  return 0;
}

void main(void) {
  enum state s = IDLE;
  unsigned char i;
  for (;;) {
    /* The final round, i = 12, takes decode's default, so last holds 0xFF when step runs. */
    for (i = 0; i < 13; i++) last = decode(i);
    s = step(s, P1);
    last += sparse(total);
  }
}
