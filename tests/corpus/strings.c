/* Text: a banner, a table of messages sent over the serial line, and a
   table of numbers read with MOVC. */
#include <8051.h>

static const char banner[] = "Firmware V1.07 (c) 1998 ACME Controls";
static const char *const messages[] = {"READY\r\n", "BUSY\r\n", "ERROR 'E1'\r\n",
                                       "Temperature out of range\r\n"};
static const unsigned char sine[16] = {128, 177, 218, 245, 255, 245, 218, 177,
                                       128, 79,  38,  11,  1,   11,  38,  79};

static void send(char c) {
  SBUF = c;
  while (!TI) {
  }
  TI = 0;
}

static void print(const char *s) {
  while (*s) send(*s++);
}

void main(void) {
  unsigned char i = 0;
  SCON = 0x50;
  TMOD = 0x20;
  TH1 = 0xFD;
  TR1 = 1;
  print(banner);
  for (;;) {
    print(messages[i & 3]);
    P1 = sine[i & 15];
    i++;
  }
}
