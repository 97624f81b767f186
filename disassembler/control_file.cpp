#include "disassembler/control_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/instruction_set.h"
#include "common/sfr_names.h"
#include "common/text_line.h"

namespace disassembler {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The longest comment the source writes whole (quarbo reads 255 characters
// a line).
constexpr std::size_t kLongestComment = 200;

std::string_view TrimStart(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The next word of `rest`, which then stands after it and its blanks.
std::string_view NextWord(std::string_view& rest) {
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  rest = TrimStart(rest.substr(end));
  return word;
}

std::string Upper(std::string_view word) { return common::UpperCaseWord(word); }

bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

bool Address(std::string_view word, std::uint16_t& address, std::string& error) {
  if (word.empty()) return Fail(error, "an address is missing");
  if (!ParseAddress(word, address)) return Fail(error, "bad address " + std::string(word));
  return true;
}

bool Range(std::string_view word, std::uint16_t& first, std::uint16_t& last, std::string& error) {
  if (word.empty()) return Fail(error, "a range is missing (first-last)");
  const std::size_t dash = word.find('-');
  if (dash == std::string_view::npos) {
    if (!Address(word, first, error)) return false;
    last = first;
    return true;
  }
  if (!Address(word.substr(0, dash), first, error) ||
      !Address(word.substr(dash + 1), last, error)) {
    return false;
  }
  if (last < first) {
    return Fail(error, "bad range " + std::string(word) + " (the end lies before the start)");
  }
  return true;
}

bool IsNameCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The names quarbo reads as something else than a label, and those the
// source itself defines (the SFR and bit names, and Lxxxx, Dxxxx, Fxxxx).
bool Reserved(std::string_view name) {
  static constexpr std::string_view kWords[] = {"A",  "C",  "AB", "DPTR", "PC", "R0", "R1",
                                                "R2", "R3", "R4", "R5",   "R6", "R7"};
  if (std::find(std::begin(kWords), std::end(kWords), name) != std::end(kWords)) return true;
  for (const auto& ins : common::isa::kInstructionSet) {
    if (ins.mnemonic == name) return true;
  }
  static constexpr std::string_view kDirectives[] = {"DS", "ORG", "EQU", "DB", "DW", "DI", "END"};
  if (std::find(std::begin(kDirectives), std::end(kDirectives), name) != std::end(kDirectives)) {
    return true;
  }
  for (std::size_t n = 0; n < common::sfr::kNameCount; ++n) {
    if (common::sfr::NameAt(n).name == name) return true;
  }
  if (name.size() == 5 && (name[0] == 'L' || name[0] == 'D' || name[0] == 'F') &&
      std::all_of(name.begin() + 1, name.end(),
                  [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); })) {
    return true;
  }
  return false;
}

bool Name(std::string_view name, const Control& control, std::string& error) {
  if (name.empty()) return Fail(error, "a name is missing");
  const bool letter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
  if (!letter || !std::all_of(name.begin(), name.end(), IsNameCharacter)) {
    return Fail(error, "bad name " + std::string(name) + " (a letter, then letters, digits or _)");
  }
  // quarbo tells names apart by their first 8 characters.
  if (name.size() > 8) {
    return Fail(error, "name " + std::string(name) + " is longer than 8 characters");
  }
  if (Reserved(name)) return Fail(error, "name " + std::string(name) + " is taken");
  for (const ControlLabel& l : control.labels) {
    if (l.text == name) return Fail(error, "name " + std::string(name) + " is given twice");
  }
  return true;
}

}  // namespace

bool ParseAddress(std::string_view text, std::uint16_t& address) {
  if (!text.empty() && (text.back() == 'H' || text.back() == 'h')) text.remove_suffix(1);
  if (text.empty() || text.size() > 8) return false;
  std::uint32_t value = 0;
  for (char c : text) {
    const char upper = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    int digit = common::HexDigitValue(upper);
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  if (value > 0xFFFF) return false;
  address = static_cast<std::uint16_t>(value);
  return true;
}

bool ReadControlLine(std::string_view line, Control& control, std::string& error) {
  // A semicolon begins a comment, except in the text of a COMMENT directive.
  std::string_view rest = TrimStart(line);
  std::string_view word = NextWord(rest);
  const bool comment = Upper(word) == "COMMENT";
  if (!comment) {
    rest = TrimStart(line.substr(0, line.find(';')));
    word = NextWord(rest);
  }
  rest = TrimEnd(rest);
  if (word.empty()) return true;  // an empty line, or only a comment
  const std::string directive = Upper(word);
  std::uint16_t address = 0;
  if (comment) {
    if (!Address(NextWord(rest), address, error)) return false;
    for (char c : rest) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u >= 0x7F) return Fail(error, "a comment holds only printable ASCII");
    }
    if (rest.size() > kLongestComment) {
      return Fail(error,
                  "a comment longer than " + std::to_string(kLongestComment) + " characters");
    }
    control.comments.push_back({address, std::string(rest)});
    return true;
  }
  const std::string_view argument = NextWord(rest);
  if (directive == "CODE") {
    if (!Address(argument, address, error)) return false;
    control.code.push_back(address);
  } else if (directive == "DATA" || directive == "TEXT" || directive == "WORDS" ||
             directive == "IWORDS") {
    ControlRange r{};
    r.kind = directive == "DATA"    ? ControlRange::Kind::kData
             : directive == "TEXT"  ? ControlRange::Kind::kText
             : directive == "WORDS" ? ControlRange::Kind::kWords
                                    : ControlRange::Kind::kIWords;
    if (!Range(argument, r.first, r.last, error)) return false;
    control.ranges.push_back(r);
  } else if (directive == "LABEL") {
    const std::string_view name = NextWord(rest);
    if (!Address(argument, address, error) || !Name(name, control, error)) return false;
    for (const ControlLabel& l : control.labels) {
      if (l.address == address) return Fail(error, "a second label at " + std::string(argument));
    }
    control.labels.push_back({address, std::string(name)});
  } else {
    return Fail(error, "unknown directive " + std::string(word));
  }
  if (!rest.empty()) return Fail(error, "more than the directive takes: " + std::string(rest));
  return true;
}

bool ReadControlFile(common::FileSystem& files, const std::string& name, Control& control,
                     std::string& error) {
  auto reader = std::make_unique<common::TextReader>();
  int failure = 0;
  if (!reader->Open(files, common::FindExistingFile(files, name), &failure)) {
    error = "cannot open " + name + ": " + std::strerror(failure);
    return false;
  }
  std::string line;
  std::size_t number = 0;
  while (reader->ReadLine(line)) {
    ++number;
    std::string message;
    if (reader->LastLineCut()) {
      message = "line longer than 255 characters";
    } else if (ReadControlLine(line, control, message)) {
      continue;
    }
    error = name + ":" + std::to_string(number) + ": " + message;
    return false;
  }
  return true;
}

}  // namespace disassembler
