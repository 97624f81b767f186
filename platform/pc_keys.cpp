#include "platform/pc_keys.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace platform {
namespace {

struct ExtendedKey {
  PcKey key;
  unsigned char plain, shift, ctrl, alt;  // 0: none, the plain code is given
};

// clang-format off
constexpr ExtendedKey kExtendedKeys[] = {
    {.key = PcKey::kF1,      .plain = 59,  .shift = 84,  .ctrl = 94,  .alt = 104},
    {.key = PcKey::kF2,      .plain = 60,  .shift = 85,  .ctrl = 95,  .alt = 105},
    {.key = PcKey::kF3,      .plain = 61,  .shift = 86,  .ctrl = 96,  .alt = 106},
    {.key = PcKey::kF4,      .plain = 62,  .shift = 87,  .ctrl = 97,  .alt = 107},
    {.key = PcKey::kF5,      .plain = 63,  .shift = 88,  .ctrl = 98,  .alt = 108},
    {.key = PcKey::kF6,      .plain = 64,  .shift = 89,  .ctrl = 99,  .alt = 109},
    {.key = PcKey::kF7,      .plain = 65,  .shift = 90,  .ctrl = 100, .alt = 110},
    {.key = PcKey::kF8,      .plain = 66,  .shift = 91,  .ctrl = 101, .alt = 111},
    {.key = PcKey::kF9,      .plain = 67,  .shift = 92,  .ctrl = 102, .alt = 112},
    {.key = PcKey::kF10,     .plain = 68,  .shift = 93,  .ctrl = 103, .alt = 113},
    {.key = PcKey::kF11,     .plain = 133, .shift = 135, .ctrl = 137, .alt = 139},
    {.key = PcKey::kF12,     .plain = 134, .shift = 136, .ctrl = 138, .alt = 140},
    // The grey cursor and editing keys: Shift leaves them as they are.
    {.key = PcKey::kHome,    .plain = 71,  .shift = 0,   .ctrl = 119, .alt = 151},
    {.key = PcKey::kUp,      .plain = 72,  .shift = 0,   .ctrl = 141, .alt = 152},
    {.key = PcKey::kPgUp,    .plain = 73,  .shift = 0,   .ctrl = 132, .alt = 153},
    {.key = PcKey::kLeft,    .plain = 75,  .shift = 0,   .ctrl = 115, .alt = 155},
    {.key = PcKey::kCenter,  .plain = 76,  .shift = 0,   .ctrl = 143, .alt = 0},
    {.key = PcKey::kRight,   .plain = 77,  .shift = 0,   .ctrl = 116, .alt = 157},
    {.key = PcKey::kEnd,     .plain = 79,  .shift = 0,   .ctrl = 117, .alt = 159},
    {.key = PcKey::kDown,    .plain = 80,  .shift = 0,   .ctrl = 145, .alt = 160},
    {.key = PcKey::kPgDn,    .plain = 81,  .shift = 0,   .ctrl = 118, .alt = 161},
    {.key = PcKey::kIns,     .plain = 82,  .shift = 0,   .ctrl = 146, .alt = 162},
    {.key = PcKey::kDel,     .plain = 83,  .shift = 0,   .ctrl = 147, .alt = 163},
    {.key = PcKey::kBackTab, .plain = 15,  .shift = 0,   .ctrl = 148, .alt = 165},
};
// clang-format on

// Every key has its row, in the order of PcKey, and a plain code.
constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < std::size(kExtendedKeys); ++i) {
    if (static_cast<std::size_t>(kExtendedKeys[i].key) != i || kExtendedKeys[i].plain == 0) {
      return false;
    }
  }
  return static_cast<std::size_t>(PcKey::kBackTab) + 1 == std::size(kExtendedKeys);
}
static_assert(RowsInOrder(), "one row per PcKey, in order");

struct AltKey {
  unsigned char unshifted, shifted;  // what the key types without and with Shift
  unsigned char scan_code;
};

// clang-format off
constexpr AltKey kAltKeys[] = {
    // The rows of the US layout, top to bottom.
    {.unshifted = '`', .shifted = '~', .scan_code = 41},
    {.unshifted = '1', .shifted = '!', .scan_code = 120},
    {.unshifted = '2', .shifted = '@', .scan_code = 121},
    {.unshifted = '3', .shifted = '#', .scan_code = 122},
    {.unshifted = '4', .shifted = '$', .scan_code = 123},
    {.unshifted = '5', .shifted = '%', .scan_code = 124},
    {.unshifted = '6', .shifted = '^', .scan_code = 125},
    {.unshifted = '7', .shifted = '&', .scan_code = 126},
    {.unshifted = '8', .shifted = '*', .scan_code = 127},
    {.unshifted = '9', .shifted = '(', .scan_code = 128},
    {.unshifted = '0', .shifted = ')', .scan_code = 129},
    {.unshifted = '-', .shifted = '_', .scan_code = 130},
    {.unshifted = '=', .shifted = '+', .scan_code = 131},
    {.unshifted = 8,   .shifted = 127, .scan_code = 14},   // Backspace (BS or DEL)
    {.unshifted = 9,   .shifted = 9,   .scan_code = 165},  // Tab
    {.unshifted = 'q', .shifted = 'Q', .scan_code = 16},
    {.unshifted = 'w', .shifted = 'W', .scan_code = 17},
    {.unshifted = 'e', .shifted = 'E', .scan_code = 18},
    {.unshifted = 'r', .shifted = 'R', .scan_code = 19},
    {.unshifted = 't', .shifted = 'T', .scan_code = 20},
    {.unshifted = 'y', .shifted = 'Y', .scan_code = 21},
    {.unshifted = 'u', .shifted = 'U', .scan_code = 22},
    {.unshifted = 'i', .shifted = 'I', .scan_code = 23},
    {.unshifted = 'o', .shifted = 'O', .scan_code = 24},
    {.unshifted = 'p', .shifted = 'P', .scan_code = 25},
    {.unshifted = '[', .shifted = '{', .scan_code = 26},
    {.unshifted = ']', .shifted = '}', .scan_code = 27},
    {.unshifted = 13,  .shifted = 10,  .scan_code = 28},   // Enter (CR, or LF)
    {.unshifted = 'a', .shifted = 'A', .scan_code = 30},
    {.unshifted = 's', .shifted = 'S', .scan_code = 31},
    {.unshifted = 'd', .shifted = 'D', .scan_code = 32},
    {.unshifted = 'f', .shifted = 'F', .scan_code = 33},
    {.unshifted = 'g', .shifted = 'G', .scan_code = 34},
    {.unshifted = 'h', .shifted = 'H', .scan_code = 35},
    {.unshifted = 'j', .shifted = 'J', .scan_code = 36},
    {.unshifted = 'k', .shifted = 'K', .scan_code = 37},
    {.unshifted = 'l', .shifted = 'L', .scan_code = 38},
    {.unshifted = ';', .shifted = ':', .scan_code = 39},
    {.unshifted = '\'', .shifted = '"', .scan_code = 40},
    {.unshifted = '\\', .shifted = '|', .scan_code = 43},
    {.unshifted = 'z', .shifted = 'Z', .scan_code = 44},
    {.unshifted = 'x', .shifted = 'X', .scan_code = 45},
    {.unshifted = 'c', .shifted = 'C', .scan_code = 46},
    {.unshifted = 'v', .shifted = 'V', .scan_code = 47},
    {.unshifted = 'b', .shifted = 'B', .scan_code = 48},
    {.unshifted = 'n', .shifted = 'N', .scan_code = 49},
    {.unshifted = 'm', .shifted = 'M', .scan_code = 50},
    {.unshifted = ',', .shifted = '<', .scan_code = 51},
    {.unshifted = '.', .shifted = '>', .scan_code = 52},
    {.unshifted = '/', .shifted = '?', .scan_code = 53},
    {.unshifted = 27,  .shifted = 27,  .scan_code = 1},    // ESC
};
// clang-format on

// The table by character, built once at compile time; a character that two
// rows claim would be a mistake in the table.
struct AltTable {
  unsigned char by_char[128] = {};
  bool unique = true;
};
constexpr AltTable MakeAltTable() {
  AltTable t;
  for (const AltKey& k : kAltKeys) {
    for (unsigned char c : {k.unshifted, k.shifted}) {
      if (c >= 128 || (t.by_char[c] != 0 && t.by_char[c] != k.scan_code)) t.unique = false;
      if (c < 128) t.by_char[c] = k.scan_code;
    }
  }
  // Alt with a Ctrl key (Ctrl-A to Ctrl-Z, Ctrl-\, Ctrl-], Ctrl-^, Ctrl-_)
  // is Alt with the key alone: on the PC Alt counts before Ctrl. The Ctrl
  // keys that are keys of their own (Backspace, Tab, Enter, ESC) keep their
  // codes; Ctrl-@ has none.
  for (unsigned char c = 1; c < 32; ++c) {
    if (t.by_char[c] == 0) t.by_char[c] = t.by_char[c + 0x40];
  }
  return t;
}
constexpr AltTable kAltTable = MakeAltTable();
static_assert(kAltTable.unique, "each character on one key");

}  // namespace

unsigned char ScanCode(PcKey key, unsigned modifiers) {
  const ExtendedKey& k = kExtendedKeys[static_cast<std::size_t>(key)];
  unsigned char code = 0;
  if ((modifiers & (kAlt | kMeta)) != 0) {
    code = k.alt;
  } else if ((modifiers & kCtrl) != 0) {
    code = k.ctrl;
  } else if ((modifiers & kShift) != 0) {
    code = k.shift;
  }
  return code != 0 ? code : k.plain;
}

unsigned char AltScanCode(unsigned char c) { return c < 128 ? kAltTable.by_char[c] : 0; }

}  // namespace platform
