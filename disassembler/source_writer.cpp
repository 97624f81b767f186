#include "disassembler/source_writer.h"

#include "common/hex_text.h"
#include "common/sfr_names.h"
#include "disassembler/decoder.h"
#include "disassembler/names.h"

namespace disassembler {
namespace {

using common::isa::Operand;

// A DB line holds at most this many bytes, and starts a new line at every
// address that is a multiple of it.
constexpr std::size_t kDataLineBytes = 16;
constexpr std::size_t kEntriesPerLine = 16;

void AppendHexDigits(std::string& out, std::uint16_t value, int digits) {
  char text[4];
  for (int i = digits - 1; i >= 0; --i) {
    text[i] = "0123456789ABCDEF"[value & 0x0F];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  if (text[0] > '9') out.push_back('0');
  out.append(text, static_cast<std::size_t>(digits));
  out.push_back('H');
}

void AppendName(std::string& out, std::size_t name) { out.append(common::sfr::NameAt(name).name); }

void AppendLabel(std::string& out, std::uint16_t line) {
  out.push_back('L');
  common::AppendHexWord(out, line);
}

class Writer {
 public:
  Writer(const Image& image, const Layout& layout, const LayoutRules& rules, TextOutput& out)
      : image_(image), layout_(layout), rules_(rules), out_(out) {}

  // The input's name and format, and where code was followed from, at most
  // 16 addresses a line (the assembler takes lines of 255 characters).
  void Title(const SourceTitle& title) {
    std::string& t = out_.Text();
    t.append("; ");
    t.append(title.file_name);
    t.append(": ");
    t.append(title.format);
    t.append(title.entries.empty() ? ", no code followed" : ", code followed from");
    for (std::size_t i = 0; i < title.entries.size(); ++i) {
      if (i > 0 && i % kEntriesPerLine == 0) {
        out_.EndLine();
        t.append(";");
      }
      t.push_back(' ');
      common::AppendHexWord(t, title.entries[i]);
    }
    out_.EndLine();
  }

  // One EQU line for each name the instructions use, in the table's order,
  // and an empty line before the code.
  void Definitions() {
    for (std::size_t n = 0; n < common::sfr::kNameCount; ++n) {
      if (!layout_.names[n]) continue;
      std::string& t = out_.Text();
      t.append(common::sfr::NameAt(n).name);
      out_.PadTo(kMnemonicColumn);
      t.append("EQU");
      out_.PadTo(kOperandColumn);
      AppendHex8(t, common::sfr::NameAt(n).address);
      out_.EndLine();
    }
    out_.EndLine();
  }

  void Body() {
    std::size_t address = 0;
    while (address < kAddressSpace) {
      if (!image_.present[address] || layout_.gap[address]) {
        ++address;
        continue;
      }
      if (!location_known_ || location_ != address) Origin(address);
      address += layout_.code_line[address] ? InstructionLine(address) : DataLine(address);
      location_known_ = true;
      location_ = address;
    }
  }

  void End() {
    out_.PadTo(kMnemonicColumn);
    out_.Text().append("END");
    out_.EndLine();
  }

 private:
  void Origin(std::size_t address) {
    out_.PadTo(kMnemonicColumn);
    out_.Text().append("ORG");
    out_.PadTo(kOperandColumn);
    AppendHex16(out_.Text(), static_cast<std::uint16_t>(address));
    out_.EndLine();
  }

  // The label field of a line: the label when the line has one.
  void LabelField(std::size_t address) {
    if (layout_.labelled[address]) {
      AppendLabel(out_.Text(), static_cast<std::uint16_t>(address));
      out_.Text().push_back(':');
    }
    out_.PadTo(kMnemonicColumn);
  }

  std::size_t InstructionLine(std::size_t address) {
    const Decoded d = *Decode(image_, static_cast<std::uint16_t>(address));
    std::string& t = out_.Text();
    LabelField(address);
    t.append(d.instruction->mnemonic);
    for (std::uint8_t i = 0; i < d.operand_count; ++i) {
      if (i == 0) {
        out_.PadTo(kOperandColumn);
      } else {
        t.push_back(',');
      }
      WriteOperand(d.operands[i]);
    }
    out_.PadTo(kCommentColumn);
    t.append("; ");
    common::AppendHexWord(t, static_cast<std::uint16_t>(address));
    t.push_back(':');
    for (std::size_t i = 0; i < d.length; ++i) {
      t.push_back(' ');
      common::AppendHexByte(t, image_.bytes[address + i]);
    }
    out_.EndLine();
    return d.length;
  }

  // A DB line of the data bytes from `address` on: up to the next multiple
  // of 16, a label, an instruction, a gap or a byte the image lacks.
  std::size_t DataLine(std::size_t address) {
    std::size_t end = address + 1;
    while (end < kAddressSpace && end % kDataLineBytes != 0 && image_.present[end] &&
           !layout_.in_code[end] && !layout_.gap[end] && !layout_.labelled[end]) {
      ++end;
    }
    std::string& t = out_.Text();
    LabelField(address);
    t.append("DB");
    out_.PadTo(kOperandColumn);
    for (std::size_t a = address; a < end; ++a) {
      if (a != address) t.push_back(',');
      AppendHex8(t, image_.bytes[a]);
    }
    out_.PadTo(kCommentColumn);
    t.append("; ");
    common::AppendHexWord(t, static_cast<std::uint16_t>(address));
    t.append(": ");
    // Only characters a comment can hold: no control character (CR, LF,
    // Ctrl-Z and the assembler's line end mark among them) and nothing
    // beyond ASCII.
    for (std::size_t a = address; a < end; ++a) {
      const std::uint8_t b = image_.bytes[a];
      t.push_back(b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.');
    }
    out_.EndLine();
    return end - address;
  }

  void WriteOperand(const OperandValue& v) {
    std::string& t = out_.Text();
    const std::string_view fixed = common::isa::FixedText(v.kind);
    if (!fixed.empty()) {
      t.append(fixed);
      return;
    }
    switch (v.kind) {
      case Operand::Rn:
        t.push_back('R');
        t.push_back(static_cast<char>('0' + v.value));
        break;
      case Operand::AtRi:
        t.append("@R");
        t.push_back(static_cast<char>('0' + v.value));
        break;
      case Operand::Immediate:
        t.push_back('#');
        AppendHex8(t, static_cast<std::uint8_t>(v.value));
        break;
      case Operand::Data16:
        t.push_back('#');
        AppendHex16(t, v.value);
        break;
      case Operand::Direct:
      case Operand::DirectWhole:
        Direct(static_cast<std::uint8_t>(v.value));
        break;
      case Operand::NotBit:
        t.push_back('/');
        Bit(static_cast<std::uint8_t>(v.value));
        break;
      case Operand::DirectBit:
      case Operand::Bit:
        Bit(static_cast<std::uint8_t>(v.value));
        break;
      default:  // the targets
        Target(v.value);
        break;
    }
  }

  void Direct(std::uint8_t address) {
    std::optional<std::size_t> name = rules_.sfr_names ? DirectName(address) : std::nullopt;
    if (name) {
      AppendName(out_.Text(), *name);
    } else {
      AppendHex8(out_.Text(), address);
    }
  }

  void Bit(std::uint8_t address) {
    std::string& t = out_.Text();
    if (!rules_.sfr_names) {
      AppendHex8(t, address);
      return;
    }
    const BitSpelling s = SpellBit(address);
    if (s.name) {
      AppendName(t, *s.name);
      return;
    }
    if (s.byte_name) {
      AppendName(t, *s.byte_name);
    } else {
      AppendHex8(t, s.byte);
    }
    t.push_back('.');
    t.push_back(static_cast<char>('0' + s.bit));
  }

  void Target(std::uint16_t target) {
    std::string& t = out_.Text();
    std::optional<Reference> r = ReferenceTo(image_, layout_, target);
    if (!r) {
      AppendHex16(t, target);
      return;
    }
    AppendLabel(t, r->line);
    if (r->offset != 0) {
      t.push_back('+');
      t.push_back(static_cast<char>('0' + r->offset));
    }
  }

  const Image& image_;
  const Layout& layout_;
  const LayoutRules& rules_;
  TextOutput& out_;
  // The assembler's location counter after the lines written so far.
  bool location_known_ = false;
  std::size_t location_ = 0;
};

}  // namespace

void AppendHex8(std::string& out, std::uint8_t value) { AppendHexDigits(out, value, 2); }
void AppendHex16(std::string& out, std::uint16_t value) { AppendHexDigits(out, value, 4); }

void WriteSource(const Image& image, const Layout& layout, const LayoutRules& rules,
                 const SourceTitle& title, TextOutput& out) {
  Writer w(image, layout, rules, out);
  w.Title(title);
  w.Definitions();
  w.Body();
  w.End();
  out.Flush();
}

}  // namespace disassembler
