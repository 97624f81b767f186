#include "platform/key_decoder.h"

#include <optional>
#include <string_view>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace platform {
namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kDelete = 127;

struct EscapeKey {
  std::string_view sequence;  // the bytes after ESC, modifier parameters taken out
  PcKey key;
  unsigned modifiers = 0;  // held by the sequence itself (rxvt's forms)
};

// clang-format off
constexpr EscapeKey kEscapeKeys[] = {
    // Cursor keys, normal and application mode; rxvt's Shift and Ctrl forms.
    {.sequence = "[A", .key = PcKey::kUp},    {.sequence = "OA", .key = PcKey::kUp},
    {.sequence = "[B", .key = PcKey::kDown},  {.sequence = "OB", .key = PcKey::kDown},
    {.sequence = "[C", .key = PcKey::kRight}, {.sequence = "OC", .key = PcKey::kRight},
    {.sequence = "[D", .key = PcKey::kLeft},  {.sequence = "OD", .key = PcKey::kLeft},
    {.sequence = "[a", .key = PcKey::kUp,    .modifiers = kShift},
    {.sequence = "[b", .key = PcKey::kDown,  .modifiers = kShift},
    {.sequence = "[c", .key = PcKey::kRight, .modifiers = kShift},
    {.sequence = "[d", .key = PcKey::kLeft,  .modifiers = kShift},
    {.sequence = "Oa", .key = PcKey::kUp,    .modifiers = kCtrl},
    {.sequence = "Ob", .key = PcKey::kDown,  .modifiers = kCtrl},
    {.sequence = "Oc", .key = PcKey::kRight, .modifiers = kCtrl},
    {.sequence = "Od", .key = PcKey::kLeft,  .modifiers = kCtrl},
    {.sequence = "[H", .key = PcKey::kHome},  {.sequence = "OH", .key = PcKey::kHome},
    {.sequence = "[F", .key = PcKey::kEnd},   {.sequence = "OF", .key = PcKey::kEnd},
    {.sequence = "[E", .key = PcKey::kCenter}, {.sequence = "OE", .key = PcKey::kCenter},
    {.sequence = "[G", .key = PcKey::kCenter},
    {.sequence = "[Z", .key = PcKey::kBackTab},
    // Editing keys; 1, 4, 7 and 8 are Home and End on some terminals.
    {.sequence = "[1~", .key = PcKey::kHome}, {.sequence = "[7~", .key = PcKey::kHome},
    {.sequence = "[4~", .key = PcKey::kEnd},  {.sequence = "[8~", .key = PcKey::kEnd},
    {.sequence = "[2~", .key = PcKey::kIns},  {.sequence = "[3~", .key = PcKey::kDel},
    {.sequence = "[5~", .key = PcKey::kPgUp}, {.sequence = "[6~", .key = PcKey::kPgDn},
    // F1 to F4 in their three spellings, the Linux console's F1 to F5.
    {.sequence = "OP", .key = PcKey::kF1},    {.sequence = "[P", .key = PcKey::kF1},
    {.sequence = "OQ", .key = PcKey::kF2},    {.sequence = "[Q", .key = PcKey::kF2},
    {.sequence = "OR", .key = PcKey::kF3},    {.sequence = "[R", .key = PcKey::kF3},
    {.sequence = "OS", .key = PcKey::kF4},    {.sequence = "[S", .key = PcKey::kF4},
    {.sequence = "[11~", .key = PcKey::kF1},  {.sequence = "[12~", .key = PcKey::kF2},
    {.sequence = "[13~", .key = PcKey::kF3},  {.sequence = "[14~", .key = PcKey::kF4},
    {.sequence = "[[A", .key = PcKey::kF1},   {.sequence = "[[B", .key = PcKey::kF2},
    {.sequence = "[[C", .key = PcKey::kF3},   {.sequence = "[[D", .key = PcKey::kF4},
    {.sequence = "[[E", .key = PcKey::kF5},
    // F5 to F12.
    {.sequence = "[15~", .key = PcKey::kF5},  {.sequence = "[17~", .key = PcKey::kF6},
    {.sequence = "[18~", .key = PcKey::kF7},  {.sequence = "[19~", .key = PcKey::kF8},
    {.sequence = "[20~", .key = PcKey::kF9},  {.sequence = "[21~", .key = PcKey::kF10},
    {.sequence = "[23~", .key = PcKey::kF11}, {.sequence = "[24~", .key = PcKey::kF12},
};
// clang-format on

void PushScanCode(std::string& keys, unsigned char scan_code) {
  keys.push_back('\0');
  keys.push_back(static_cast<char>(scan_code));
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool AllDigits(std::string_view text) {
  for (unsigned char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// The modifier bits of a terminal's modifier parameter ("5" is Ctrl).
unsigned ModifierBits(std::string_view parameter) {
  unsigned value = 0;
  for (unsigned char c : parameter) {
    if (!IsDigit(c) || value > 100) return 0;
    value = value * 10 + (c - '0');
  }
  return value >= 2 ? value - 1 : 0;
}

// The scan code that a complete escape sequence (the bytes after ESC) names,
// with the modifiers in it: "[1;5A" is Ctrl-Up, "[15;2~" Shift-F5, "O2P"
// (older xterms) Shift-F1, "[2^" (rxvt) Ctrl-Ins.
std::optional<unsigned char> ScanCodeOf(std::string_view sequence, unsigned modifiers) {
  char introducer = sequence.front();
  char final_byte = sequence.back();
  std::string_view body = sequence.substr(1, sequence.size() - 2);
  if (introducer == '[' && !body.empty() && AllDigits(body)) {
    switch (final_byte) {
      case '$':
        modifiers |= kShift;
        final_byte = '~';
        break;
      case '^':
        modifiers |= kCtrl;
        final_byte = '~';
        break;
      case '@':
        modifiers |= kCtrl | kShift;
        final_byte = '~';
        break;
      default:
        break;
    }
  }
  std::size_t semicolon = body.find(';');
  if (semicolon != std::string_view::npos) {
    modifiers |= ModifierBits(body.substr(semicolon + 1));
    body = body.substr(0, semicolon);
    if (body == "1" && final_byte != '~') body = {};
  } else if (introducer == 'O' && !body.empty()) {
    modifiers |= ModifierBits(body);
    body = {};
  }
  std::string plain(1, introducer);
  plain.append(body);
  plain.push_back(final_byte);
  for (const EscapeKey& key : kEscapeKeys) {
    if (key.sequence == plain) return ScanCode(key.key, modifiers | key.modifiers);
  }
  return std::nullopt;
}

// How many continuation bytes follow a UTF-8 lead byte; 0 for a byte that
// begins no character.
std::size_t ContinuationBytes(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// The character of a complete UTF-8 sequence, or nullopt for an overlong
// form, a surrogate or a value beyond Unicode.
std::optional<char32_t> Utf8Character(std::string_view bytes) {
  auto lead = static_cast<unsigned char>(bytes.front());
  char32_t c = lead & (bytes.size() == 2 ? 0x1F : bytes.size() == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLowest[bytes.size()] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    return std::nullopt;
  }
  return c;
}

}  // namespace

void KeyDecoder::Reset() {
  state_ = State::kIdle;
  alt_ = false;
  sequence_.clear();
  utf8_.clear();
  utf8_left_ = 0;
}

bool KeyDecoder::TakeRejected() {
  bool rejected = rejected_;
  rejected_ = false;
  return rejected;
}

void KeyDecoder::FeedPlain(unsigned char byte, std::string& keys) {
  if (byte == kEsc) {
    Reset();
    state_ = State::kEscape;
  } else if (byte == 0) {
    PushScanCode(keys, kCtrlAtScanCode);
  } else if (byte == kDelete) {
    keys.push_back(static_cast<char>(kBackspace));
  } else if (byte >= 0x80 && characters_ == Characters::kCodePage437 &&
             ContinuationBytes(byte) > 0) {
    state_ = State::kUtf8;
    utf8_.assign(1, static_cast<char>(byte));
    utf8_left_ = ContinuationBytes(byte);
  } else {
    keys.push_back(static_cast<char>(byte));
  }
}

void KeyDecoder::FeedAlt(unsigned char byte, std::string& keys) {
  unsigned char scan_code = AltScanCode(byte);
  if (scan_code != 0) {
    PushScanCode(keys, scan_code);
  } else {
    FeedPlain(byte, keys);
  }
}

void KeyDecoder::Feed(unsigned char byte, std::string& keys) {
  switch (state_) {
    case State::kIdle:
      FeedPlain(byte, keys);
      return;
    case State::kUtf8:
      FeedUtf8(byte, keys);
      return;
    case State::kSequence:
      FeedSequence(byte, keys);
      return;
    case State::kEscape:
    case State::kEscapeEscape:
      break;
  }
  bool after_two = state_ == State::kEscapeEscape;
  if (byte == '[' || byte == 'O') {
    state_ = State::kSequence;
    alt_ = after_two;
    sequence_.assign(1, static_cast<char>(byte));
    return;
  }
  Reset();
  if (after_two) {
    // ESC ESC and another key: Alt-ESC, then that key afresh.
    PushScanCode(keys, AltScanCode(kEsc));
    Feed(byte, keys);
  } else if (byte == kEsc) {
    state_ = State::kEscapeEscape;
  } else {
    FeedAlt(byte, keys);
  }
}

void KeyDecoder::FeedSequence(unsigned char byte, std::string& keys) {
  // After ESC O and ESC [ [ one printable byte names the key (after ESC O,
  // digits before it are a modifier); after ESC [ come parameter and
  // intermediate bytes up to a final byte.
  bool one_byte_key = sequence_[0] == 'O' || sequence_ == "[[";
  bool printable = byte >= 0x20 && byte < 0x7F;
  bool final_byte;
  if (one_byte_key && printable) {
    final_byte = !(sequence_[0] == 'O' && IsDigit(byte));
  } else if (sequence_ == "[" && byte == '[') {
    final_byte = false;
  } else if (!one_byte_key && byte == '$' && AllDigits(std::string_view(sequence_).substr(1)) &&
             sequence_.size() > 1) {
    final_byte = true;  // rxvt's Shift form, "[2$"
  } else if (!one_byte_key && byte >= 0x20 && byte <= 0x3F) {
    final_byte = false;
  } else if (!one_byte_key && byte >= 0x40 && byte <= 0x7E) {
    final_byte = true;
  } else {
    // A control byte inside the sequence: after ESC [ or ESC O alone that
    // was Alt with [ or O, as when the wait ends there; a longer sequence is
    // broken and dropped. The byte is then taken afresh.
    if (sequence_.size() == 1) {
      Expire(keys);
    } else {
      Reset();
    }
    Feed(byte, keys);
    return;
  }
  sequence_.push_back(static_cast<char>(byte));
  if (final_byte) {
    Finish(keys);
  } else if (sequence_.size() >= kMaxSequence) {
    Reset();
  }
}

void KeyDecoder::Finish(std::string& keys) {
  std::optional<unsigned char> scan_code = ScanCodeOf(sequence_, alt_ ? kAlt : 0);
  if (scan_code) PushScanCode(keys, *scan_code);
  Reset();
}

void KeyDecoder::FeedUtf8(unsigned char byte, std::string& keys) {
  if ((byte & 0xC0) != 0x80) {
    // Not UTF-8 after all: the bytes as they came, then this one afresh.
    keys.append(utf8_);
    Reset();
    Feed(byte, keys);
    return;
  }
  utf8_.push_back(static_cast<char>(byte));
  if (--utf8_left_ > 0) return;
  std::optional<char32_t> c = Utf8Character(utf8_);
  if (!c) {
    keys.append(utf8_);
  } else if (int code = Cp437HighCode(*c); code >= 0) {
    keys.push_back(static_cast<char>(code));
  } else {
    rejected_ = true;
  }
  Reset();
}

void KeyDecoder::Expire(std::string& keys) {
  switch (state_) {
    case State::kIdle:
      return;
    case State::kEscape:
      keys.push_back(static_cast<char>(kEsc));
      break;
    case State::kEscapeEscape:
      PushScanCode(keys, AltScanCode(kEsc));
      break;
    case State::kSequence:
      if (alt_) PushScanCode(keys, AltScanCode(kEsc));
      PushScanCode(keys, AltScanCode(static_cast<unsigned char>(sequence_[0])));
      keys.append(sequence_, 1);
      break;
    case State::kUtf8:
      keys.append(utf8_);
      break;
  }
  Reset();
}

}  // namespace platform
