#pragma once
// The key codes of a PC keyboard for the keys that have no character code:
// such a key gives 0 and then its scan code, which depends on the Shift, Ctrl
// and Alt keys held with it (an enhanced keyboard's codes, as its BIOS gives
// them). Alt with a character key gives a scan code too, where the PC has one.

namespace platform {

// Cursor, editing and function keys.
enum class PcKey : unsigned char {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kCenter,  // the keypad's 5 without Num Lock
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
  kBackTab,  // Shift-Tab
};

// Modifier bits, as terminals number them in their escape sequences (the
// parameter there is 1 + these bits).
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kAlt = 2;
inline constexpr unsigned kCtrl = 4;
inline constexpr unsigned kMeta = 8;  // taken as Alt, as the PC has no Meta key

// The scan code of `key` with `modifiers` held. Alt counts before Ctrl and
// Ctrl before Shift, as on the PC; a combination that the PC does not tell
// apart gives the key's plain code.
unsigned char ScanCode(PcKey key, unsigned modifiers = 0);

// The scan code of Alt with the key that types `c` (a letter in either case,
// a digit or symbol of the US layout, shifted or not, Backspace, Enter, Tab
// or ESC; a Ctrl key such as Ctrl-F, which with Alt gives Alt-F as on the
// PC), or 0 when the PC gives none (Alt-Space gives a blank, say).
unsigned char AltScanCode(unsigned char c);

// Ctrl-@ (Ctrl-2) has no character code of its own on the PC: 0 and this.
inline constexpr unsigned char kCtrlAtScanCode = 3;

}  // namespace platform
