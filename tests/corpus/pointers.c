/* Code reached through pointers: a table of handlers, a callback passed as
   an argument, and a pointer kept in a structure. */
#include <8051.h>

typedef void (*handler)(void);
typedef unsigned char (*filter)(unsigned char);

volatile unsigned char out;

static void led_on(void) { P1 &= 0xFE; }
static void led_off(void) { P1 |= 0x01; }
static void blink(void) { P1 ^= 0x01; }
static void beep(void) { P3 ^= 0x20; out++; }
static void quiet(void) { P3 |= 0x20; }

static handler const actions[] = {led_on, led_off, blink, beep, quiet};

static unsigned char twice(unsigned char x) { return x << 1; }
static unsigned char halve(unsigned char x) { return x >> 1; }
static unsigned char invert(unsigned char x) { return ~x; }

struct device {
  unsigned char port;
  filter apply;
};

static struct device dev = {3, invert};

static unsigned char run(filter f, unsigned char x) { return f(x); }

void main(void) {
  unsigned char i = 0;
  for (;;) {
    actions[i % 5]();
    out = run(i & 1 ? twice : halve, out);
    out = dev.apply(out);
    i++;
  }
}
