/* A command shell on the serial line: single-letter commands through a
   dense switch on the letter, and named commands through a table of names
   and handlers. */
#include <8051.h>

static unsigned char value, count;
static unsigned int address;

static void put(char c) {
  SBUF = c;
  while (!TI) {
  }
  TI = 0;
}

static char get(void) {
  while (!RI) {
  }
  RI = 0;
  return SBUF;
}

static void text(const char *s) {
  while (*s) put(*s++);
}

static void hex(unsigned char b) {
  static const char digits[] = "0123456789ABCDEF";
  put(digits[b >> 4]);
  put(digits[b & 15]);
}

static void show(void) { hex(value); }
static void clear(void) { value = 0; count = 0; }
static void add(void) { value += count; }
static void dump(void) {
  unsigned char i;
  /* Reads code memory, not data memory, and leaves address as it was; the letters a and b move it
     by the same 16 bytes. */
  for (i = 0; i < 16; i++) hex(((__code unsigned char *)address)[i]);
}
static void help(void) { text("a-z: one-letter commands; show clear add dump help\r\n"); }

struct command {
  const char *name;
  void (*run)(void);
};

/* main sizes its loop from this table, so an added entry needs nothing else; its name must have 2
   to 7 characters, as a single letter goes to letter() and line holds 7. */
static const struct command commands[] = {
    {"show", show}, {"clear", clear}, {"add", add}, {"dump", dump}, {"help", help},
};

static char same(const char *a, const char *b) {
  /* Stops at the first difference or at the end of a, so equality afterwards means that both
     ended: "ad" against "add" compares 0 with 'd' and fails. */
  while (*a && *a == *b) {
    a++;
    b++;
  }
  return *a == *b;
}

static void letter(char c) {
  switch (c) {
    case 'a': address += 16; break;
    case 'b': address -= 16; break;
    case 'c': count++; break;
    case 'd': count--; break;
    case 'e': value = P1; break;
    case 'f': P1 = value; break;
    case 'g': value <<= 1; break;
    case 'h': value >>= 1; break;
    case 'i': value = ~value; break;
    case 'j': value ^= 0x55; break;
    case 'k': address = 0; break;
    /* hex takes one byte, so the second call prints only the low one: 0x1234 comes out as 12, then
       34. */
    case 'l': hex(address >> 8); hex(address); break;
    case 'm': text("\r\n"); break;
    case 'n': value = count * 3; break;
    case 'o': P3 = value; break;
    case 'p': value = P3; break;
    default: put('?'); break;
  }
}

void main(void) {
  char line[8];
  unsigned char n = 0, i;
  SCON = 0x50;
  TMOD = 0x20;
  TH1 = 0xFD;
  TR1 = 1;
  text("shell\r\n> ");
  for (;;) {
    char c = get();
    if (c != '\r' && n < sizeof line - 1) {
      line[n++] = c;
      continue;
    }
    line[n] = 0;
    if (n == 1) {
      letter(line[0]);
    } else {
      /* An empty line comes here too and matches no name; an unknown name prints nothing, unlike
         an unknown letter, which gets '?'. */
      for (i = 0; i < sizeof commands / sizeof commands[0]; i++) {
        if (same(line, commands[i].name)) commands[i].run();
      }
    }
    n = 0;
    text("\r\n> ");
  }
}
