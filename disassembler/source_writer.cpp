#include "disassembler/source_writer.h"

#include <array>
#include <optional>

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

// Each mnemonic padded with blanks to eight characters, its field in a line.
constexpr std::array<std::array<char, 8>, common::isa::kInstructionCount> BuildMnemonicFields() {
  std::array<std::array<char, 8>, common::isa::kInstructionCount> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i].fill(' ');
    const std::string_view m = common::isa::kInstructionSet[i].mnemonic;
    for (std::size_t k = 0; k < m.size() && k < 7; ++k) fields[i][k] = m[k];
  }
  return fields;
}

constexpr auto kMnemonicFields = BuildMnemonicFields();

// The longest file name the title shows whole; of a longer one its end.
constexpr std::size_t kTitleNameLength = 100;

void PutName(Line& line, std::size_t name) { line.Text(common::sfr::NameAt(name).name); }

void PutLabel(Line& line, std::uint16_t address) {
  line.Put('L');
  line.Hex4(address);
}

class Writer {
 public:
  Writer(const Image& image, const Layout& layout, const LayoutRules& rules, TextOutput& out)
      : image_(image), layout_(layout), rules_(rules), out_(out) {}

  // The input's name and format, and where code was followed from, at most
  // 16 addresses a line (the assembler takes lines of 255 characters).
  void Title(const SourceTitle& title) {
    std::string_view name = title.file_name;
    Line line = out_.BeginLine();
    line.Text("; ");
    if (name.size() > kTitleNameLength) {
      line.Text("...");
      name = name.substr(name.size() - kTitleNameLength);
    }
    line.Text(name);
    line.Text(": ");
    line.Text(title.format);
    line.Text(title.entries.empty() ? ", no code followed" : ", code followed from");
    for (std::size_t i = 0; i < title.entries.size(); ++i) {
      if (i > 0 && i % kEntriesPerLine == 0) {
        out_.EndLine(line);
        line = out_.BeginLine();
        line.Put(';');
      }
      line.Put(' ');
      line.Hex4(title.entries[i]);
    }
    out_.EndLine(line);
  }

  // One EQU line for each name the instructions use, in the table's order,
  // and an empty line before the code.
  void Definitions() {
    for (std::size_t n = 0; n < common::sfr::kNameCount; ++n) {
      if (!layout_.names[n]) continue;
      Line line = out_.BeginLine();
      PutName(line, n);
      line.PadTo(kMnemonicColumn);
      line.Text("EQU");
      line.PadTo(kOperandColumn);
      PutHex8(line, common::sfr::NameAt(n).address);
      out_.EndLine(line);
    }
    out_.EndLine(out_.BeginLine());
  }

  void Body() {
    // The assembler's location counter after the lines written so far; an
    // ORG sets it before the first line and wherever the next line does not
    // follow on.
    std::optional<std::size_t> location;
    std::size_t address = image_.present.NextSet(0);
    while (address < kAddressSpace) {
      if (layout_.gap[address]) {
        address = image_.present.NextSet(address + 1);
        continue;
      }
      if (location != address) Origin(address);
      address += layout_.code_line[address] ? InstructionLine(address) : DataLine(address);
      location = address;
      address = image_.present.NextSet(address);
    }
  }

  void End() {
    Line line = out_.BeginLine();
    line.PadTo(kMnemonicColumn);
    line.Text("END");
    out_.EndLine(line);
  }

 private:
  void Origin(std::size_t address) {
    Line line = out_.BeginLine();
    line.PadTo(kMnemonicColumn);
    line.Text("ORG");
    line.PadTo(kOperandColumn);
    PutHex16(line, static_cast<std::uint16_t>(address));
    out_.EndLine(line);
  }

  // The label field of a line: the label when the line has one, up to the
  // mnemonic's column.
  void LabelField(Line& line, std::size_t address) {
    static_assert(kMnemonicColumn == 8);
    if (!layout_.labelled[address]) {
      line.Field8("        ");
      return;
    }
    PutLabel(line, static_cast<std::uint16_t>(address));
    line.Put(':');
    line.PadTo(kMnemonicColumn);
  }

  // The line of each instruction is the writer's inner loop: the decoder's
  // and the operands' functions are folded into it (flatten), so that the
  // decoded instruction stays in registers instead of passing through memory.
  [[gnu::flatten]] std::size_t InstructionLine(std::size_t address) {
    Decoded d;
    Decode(image_, static_cast<std::uint16_t>(address), d);  // a code line always decodes
    Line line = out_.BeginLine();
    LabelField(line, address);
    // The mnemonic and the blanks up to the operands' column.
    static_assert(kOperandColumn - kMnemonicColumn == 8);
    line.Field8(
        kMnemonicFields[static_cast<std::size_t>(d.instruction - common::isa::kInstructionSet)]
            .data());
    for (std::uint8_t i = 0; i < d.operand_count; ++i) {
      if (i != 0) line.Put(',');
      WriteOperand(line, d.operands[i]);
    }
    line.PadTo(kCommentColumn);
    line.Text("; ");
    line.Hex4(static_cast<std::uint16_t>(address));
    line.Put(':');
    for (std::size_t i = 0; i < d.length; ++i) {
      line.Put(' ');
      line.Hex2(image_.bytes[address + i]);
    }
    out_.EndLine(line);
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
    Line line = out_.BeginLine();
    LabelField(line, address);
    line.Text("DB");
    line.PadTo(kOperandColumn);
    for (std::size_t a = address; a < end; ++a) {
      if (a != address) line.Put(',');
      PutHex8(line, image_.bytes[a]);
    }
    line.PadTo(kCommentColumn);
    line.Text("; ");
    line.Hex4(static_cast<std::uint16_t>(address));
    line.Text(": ");
    // Only characters a comment can hold: no control character (CR, LF,
    // Ctrl-Z and the assembler's line end mark among them) and nothing
    // beyond ASCII.
    for (std::size_t a = address; a < end; ++a) {
      const std::uint8_t b = image_.bytes[a];
      line.Put(b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.');
    }
    out_.EndLine(line);
    return end - address;
  }

  void WriteOperand(Line& line, const OperandValue& v) {
    switch (v.kind) {
      case Operand::Rn:
        line.Put('R');
        line.Put(static_cast<char>('0' + v.value));
        break;
      case Operand::AtRi:
        line.Text("@R");
        line.Put(static_cast<char>('0' + v.value));
        break;
      case Operand::Immediate:
        line.Put('#');
        PutHex8(line, static_cast<std::uint8_t>(v.value));
        break;
      case Operand::Data16:
        line.Put('#');
        PutHex16(line, v.value);
        break;
      case Operand::Direct:
      case Operand::DirectWhole:
        Direct(line, static_cast<std::uint8_t>(v.value));
        break;
      case Operand::NotBit:
        line.Put('/');
        Bit(line, static_cast<std::uint8_t>(v.value));
        break;
      case Operand::DirectBit:
      case Operand::Bit:
        Bit(line, static_cast<std::uint8_t>(v.value));
        break;
      case Operand::Relative:
      case Operand::Absolute:
      case Operand::Long:
        Target(line, v.value);
        break;
      default:  // the words that are always written the same way
        line.Text(common::isa::FixedText(v.kind));
        break;
    }
  }

  void Direct(Line& line, std::uint8_t address) {
    std::optional<std::size_t> name = rules_.sfr_names ? DirectName(address) : std::nullopt;
    if (name) {
      PutName(line, *name);
    } else {
      PutHex8(line, address);
    }
  }

  void Bit(Line& line, std::uint8_t address) {
    if (!rules_.sfr_names) {
      PutHex8(line, address);
      return;
    }
    const BitSpelling s = SpellBit(address);
    if (s.name) {
      PutName(line, *s.name);
      return;
    }
    if (s.byte_name) {
      PutName(line, *s.byte_name);
    } else {
      PutHex8(line, s.byte);
    }
    line.Put('.');
    line.Put(static_cast<char>('0' + s.bit));
  }

  void Target(Line& line, std::uint16_t target) {
    std::optional<Reference> r = ReferenceTo(image_, layout_, target);
    if (!r) {
      PutHex16(line, target);
      return;
    }
    PutLabel(line, r->line);
    if (r->offset != 0) {
      line.Put('+');
      line.Put(static_cast<char>('0' + r->offset));
    }
  }

  const Image& image_;
  const Layout& layout_;
  const LayoutRules& rules_;
  TextOutput& out_;
};

}  // namespace

void PutHex8(Line& line, std::uint8_t value) {
  if (value >= 0xA0) line.Put('0');
  line.Hex2(value);
  line.Put('H');
}

void PutHex16(Line& line, std::uint16_t value) {
  if (value >= 0xA000) line.Put('0');
  line.Hex4(value);
  line.Put('H');
}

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
