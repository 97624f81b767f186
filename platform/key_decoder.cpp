#include "platform/key_decoder.h"

#include <string_view>

namespace platform {
namespace {

constexpr char kEsc = 27;
constexpr char kBackspace = 8;
constexpr char kDelete = 127;

struct EscapeKey {
  std::string_view sequence;  // the bytes after ESC, modifiers taken out
  unsigned char scan_code;
};

constexpr EscapeKey kEscapeKeys[] = {
    // Cursor keys, normal and application mode.
    {.sequence = "[A", .scan_code = 72}, {.sequence = "OA", .scan_code = 72},
    {.sequence = "[B", .scan_code = 80}, {.sequence = "OB", .scan_code = 80},
    {.sequence = "[C", .scan_code = 77}, {.sequence = "OC", .scan_code = 77},
    {.sequence = "[D", .scan_code = 75}, {.sequence = "OD", .scan_code = 75},
    {.sequence = "[H", .scan_code = 71}, {.sequence = "OH", .scan_code = 71},
    {.sequence = "[F", .scan_code = 79}, {.sequence = "OF", .scan_code = 79},
    {.sequence = "[Z", .scan_code = 15},
    // Editing keys; 1, 4, 7 and 8 are Home and End on some terminals.
    {.sequence = "[1~", .scan_code = 71}, {.sequence = "[7~", .scan_code = 71},
    {.sequence = "[4~", .scan_code = 79}, {.sequence = "[8~", .scan_code = 79},
    {.sequence = "[2~", .scan_code = 82}, {.sequence = "[3~", .scan_code = 83},
    {.sequence = "[5~", .scan_code = 73}, {.sequence = "[6~", .scan_code = 81},
    // F1 to F4 in their three spellings, the Linux console's F1 to F5.
    {.sequence = "OP", .scan_code = 59}, {.sequence = "[P", .scan_code = 59},
    {.sequence = "OQ", .scan_code = 60}, {.sequence = "[Q", .scan_code = 60},
    {.sequence = "OR", .scan_code = 61}, {.sequence = "[R", .scan_code = 61},
    {.sequence = "OS", .scan_code = 62}, {.sequence = "[S", .scan_code = 62},
    {.sequence = "[11~", .scan_code = 59}, {.sequence = "[12~", .scan_code = 60},
    {.sequence = "[13~", .scan_code = 61}, {.sequence = "[14~", .scan_code = 62},
    {.sequence = "[[A", .scan_code = 59}, {.sequence = "[[B", .scan_code = 60},
    {.sequence = "[[C", .scan_code = 61}, {.sequence = "[[D", .scan_code = 62},
    {.sequence = "[[E", .scan_code = 63},
    // F5 to F12.
    {.sequence = "[15~", .scan_code = 63}, {.sequence = "[17~", .scan_code = 64},
    {.sequence = "[18~", .scan_code = 65}, {.sequence = "[19~", .scan_code = 66},
    {.sequence = "[20~", .scan_code = 67}, {.sequence = "[21~", .scan_code = 68},
    {.sequence = "[23~", .scan_code = 133}, {.sequence = "[24~", .scan_code = 134},
};

// Scan codes of Alt with the letters a to z and the digits 0 to 9.
constexpr unsigned char kAltLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr unsigned char kAltDigit[10] = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

int AltScanCode(unsigned char c) {
  if (c >= 'a' && c <= 'z') return kAltLetter[c - 'a'];
  if (c >= 'A' && c <= 'Z' && c != 'O') return kAltLetter[c - 'A'];
  if (c >= '0' && c <= '9') return kAltDigit[c - '0'];
  return -1;
}

// The sequence without modifier parameters: "[1;5A" is "[A", "[15;2~" is
// "[15~", so that Shift, Ctrl and Alt with a key give the key itself.
std::string WithoutModifiers(const std::string& sequence) {
  std::size_t semicolon = sequence.find(';');
  if (semicolon == std::string::npos) return sequence;
  std::string plain = sequence.substr(0, semicolon) + sequence.back();
  if (plain == "[1" + std::string(1, sequence.back()) && sequence.back() != '~') {
    plain = "[" + std::string(1, sequence.back());
  }
  return plain;
}

bool IsCsiParameterOrIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x3F; }
bool IsCsiFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

void KeyDecoder::Feed(unsigned char byte, std::string& keys) {
  if (!pending_) {
    if (byte == kEsc) {
      pending_ = true;
      sequence_.clear();
    } else {
      keys.push_back(byte == kDelete ? kBackspace : static_cast<char>(byte));
    }
    return;
  }
  if (sequence_.empty()) {
    if (byte == '[' || byte == 'O') {
      sequence_.push_back(static_cast<char>(byte));
      return;
    }
    int alt = AltScanCode(byte);
    if (alt >= 0) {
      keys.push_back('\0');
      keys.push_back(static_cast<char>(alt));
      pending_ = false;
      return;
    }
    // ESC followed by anything else: the ESC was a key of its own.
    keys.push_back(kEsc);
    pending_ = false;
    Feed(byte, keys);
    return;
  }
  // After ESC O and ESC [ [ one printable byte names the key; after ESC [
  // come parameter and intermediate bytes up to a final byte.
  bool one_byte_key = sequence_ == "O" || sequence_ == "[[";
  bool final_byte;
  if (one_byte_key && byte >= 0x20 && byte < 0x7F) {
    final_byte = true;
  } else if (!one_byte_key && sequence_ == "[" && byte == '[') {
    final_byte = false;
  } else if (!one_byte_key && IsCsiParameterOrIntermediate(byte)) {
    final_byte = false;
  } else if (!one_byte_key && IsCsiFinal(byte)) {
    final_byte = true;
  } else {
    // A control byte inside the sequence: the sequence is broken; drop it
    // and take the byte afresh.
    pending_ = false;
    sequence_.clear();
    Feed(byte, keys);
    return;
  }
  sequence_.push_back(static_cast<char>(byte));
  if (final_byte) {
    Finish(keys);
  } else if (sequence_.size() >= kMaxSequence) {
    pending_ = false;
    sequence_.clear();
  }
}

void KeyDecoder::Finish(std::string& keys) {
  std::string plain = WithoutModifiers(sequence_);
  for (const EscapeKey& key : kEscapeKeys) {
    if (key.sequence == plain) {
      keys.push_back('\0');
      keys.push_back(static_cast<char>(key.scan_code));
      break;
    }
  }
  pending_ = false;
  sequence_.clear();
}

void KeyDecoder::Expire(std::string& keys) {
  if (!pending_) return;
  keys.push_back(kEsc);
  keys.append(sequence_);
  pending_ = false;
  sequence_.clear();
}

}  // namespace platform
