#include "disassembler/source_writer.h"

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "common/hex_text.h"

#include "common/sfr_names.h"
#include "disassembler/decoder.h"
#include "disassembler/names.h"
#include "disassembler/text_runs.h"

namespace disassembler {
namespace {

using common::isa::Operand;

// A DB line holds at most this many bytes, and starts a new line at every
// address that is a multiple of it.
constexpr std::size_t kDataLineBytes = 16;
// The most characters of a text line's operands: with the label, DB and the
// address comment the line stays within the 255 characters quarbo reads.
constexpr std::size_t kTextOperands = 200;
constexpr std::size_t kEntriesPerLine = 16;
// A table line holds at most this many entries, and its operands this many
// characters.
constexpr std::size_t kTableEntries = 8;
constexpr std::size_t kTableWidth = 64;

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

bool Printable(std::uint8_t b) { return b >= 0x20 && b < 0x7F; }

// The bytes of one entry of a table.
std::size_t EntrySize(DataForm form) {
  switch (form) {
    case DataForm::kLowBytes:
    case DataForm::kHighBytes:
      return 1;
    case DataForm::kPointers:
      return 3;
    default:
      return 2;
  }
}

// An operand as the source spells it, for a copy of a fixed size.
struct Spelling {
  std::array<char, 8> text{};
  std::uint8_t length = 0;
};

// The spellings of every direct address, bit address and immediate byte, made
// once per run: by name or as numbers, as the rules say.
struct Spellings {
  std::array<Spelling, 256> direct, bit, immediate;
};

Spelling SpellingOf(std::string_view text) {
  Spelling s;
  s.text.fill(' ');  // the blanks the output's buffer holds past a line
  for (std::size_t i = 0; i < text.size() && i < s.text.size(); ++i) s.text[i] = text[i];
  s.length = static_cast<std::uint8_t>(text.size());
  return s;
}

std::string Hex8Text(std::uint8_t value) {
  return (value >= 0xA0 ? "0" : "") + common::HexByte(value) + "H";
}

std::unique_ptr<Spellings> MakeSpellings(bool names) {
  auto s = std::make_unique<Spellings>();
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    s->immediate[v] = SpellingOf("#" + Hex8Text(b));
    std::string direct = Hex8Text(b);
    std::string bit = direct;
    if (names) {
      if (std::optional<std::size_t> n = DirectName(b)) direct = common::sfr::NameAt(*n).name;
      const BitSpelling spelled = SpellBit(b);
      if (spelled.name) {
        bit = common::sfr::NameAt(*spelled.name).name;
      } else {
        bit = (spelled.byte_name ? std::string(common::sfr::NameAt(*spelled.byte_name).name)
                                 : Hex8Text(spelled.byte)) +
              "." + std::string(1, static_cast<char>('0' + spelled.bit));
      }
    }
    s->direct[v] = SpellingOf(direct);
    s->bit[v] = SpellingOf(bit);
  }
  return s;
}

// A blank and the two digits of each byte, for the comment of a line.
constexpr std::array<std::array<char, 4>, 256> BuildSpacedBytes() {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<std::array<char, 4>, 256> bytes{};
  for (std::size_t v = 0; v < bytes.size(); ++v) {
    bytes[v] = {' ', kDigits[v >> 4], kDigits[v & 15], ' '};
  }
  return bytes;
}

constexpr auto kSpacedBytes = BuildSpacedBytes();

class Writer {
 public:
  Writer(const common::MemoryImage& image, const Findings& findings, const Layout& layout,
         const LayoutRules& rules, TextOutput& out)
      : image_(image),
        findings_(findings),
        layout_(layout),
        out_(out),
        spellings_(MakeSpellings(rules.sfr_names)) {}

  // The input's name and format, and where code was followed from, at most
  // 16 addresses a line (the assembler takes lines of 255 characters).
  void Title(const SourceTitle& title) {
    Line line = out_.BeginLine();
    line.Text("; ");
    line.Text(TitleName(title.file_name));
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

  // One EQU line for each name the instructions use, in the table's order;
  // the control file's names of addresses that no line starts at; and an
  // empty line before the code.
  void Definitions() {
    for (std::size_t n = 0; n < common::sfr::kNameCount; ++n) {
      if (!layout_.names[n]) continue;
      Line line = out_.BeginLine();
      PutName(line, n);
      line.PadTo(kMnemonicColumn);
      line.Text("EQU");
      line.PadTo(kOperandColumn);
      line.PutHex8(common::sfr::NameAt(n).address);
      out_.EndLine(line);
    }
    for (const auto& [address, name] : findings_.Names) {
      if (layout_.labelled[address]) continue;
      Line line = out_.BeginLine();
      line.Text(name);
      line.PadTo(kMnemonicColumn);
      line.Text("EQU");
      line.PadTo(kOperandColumn);
      std::optional<Reference> r = ReferenceTo(image_, layout_, address);
      if (r && r->offset != 0) {
        LabelOf(line, r->line);
        line.Put('+');
        line.Put(static_cast<char>('0' + r->offset));
      } else {
        line.PutHex16(address);
      }
      out_.EndLine(line);
    }
    out_.EndLine(out_.BeginLine());
  }

  [[gnu::flatten]] void Body() {
    // The assembler's location counter after the lines written so far; an
    // ORG sets it before the first line and wherever the next line does not
    // follow on.
    std::optional<std::size_t> location;
    std::size_t address = image_.Present.NextSet(0);
    while (address < common::kAddressSpace) {
      const std::uint8_t flags = layout_.flags[address];
      if (flags & kGap) {
        address = image_.Present.NextSet(address + 1);
        continue;
      }
      if (location != address) Origin(address);
      if ((flags & kLineStart) && !layout_.comments.empty()) Comments(address);
      address += (flags & kCodeLine) ? InstructionLine(address, flags) : DataLine(address);
      location = address;
      address = image_.Present.NextSet(address);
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
    line.PutHex16(static_cast<std::uint16_t>(address));
    out_.EndLine(line);
  }

  void Comments(std::size_t address) {
    auto [from, to] = layout_.comments.equal_range(static_cast<std::uint16_t>(address));
    for (auto c = from; c != to; ++c) {
      Line line = out_.BeginLine();
      line.Text("; ");
      line.Text(c->second);
      out_.EndLine(line);
    }
  }

  // The label of the line at `address`: the control file's name, else L
  // for code and for what jumps lead to, F for code that nothing reaches,
  // D for data, and the address.
  void LabelOf(Line& line, std::uint16_t address) {
    if (!findings_.Names.empty()) {
      auto name = findings_.Names.find(address);
      if (name != findings_.Names.end()) {
        line.Text(name->second);
        return;
      }
    }
    char prefix = 'D';
    if (layout_.code_line[address]) {
      prefix = findings_.Unreached[address] ? 'F' : 'L';
    } else if (layout_.flow_target[address]) {
      prefix = 'L';
    }
    line.Put(prefix);
    line.Hex4(address);
  }

  // The label field of a line: the label when the line has one, up to the
  // mnemonic's column.
  void LabelField(Line& line, std::size_t address) {
    static_assert(kMnemonicColumn == 8);
    if (!layout_.labelled[address]) {
      line.Field8("        ");
      return;
    }
    LabelOf(line, static_cast<std::uint16_t>(address));
    line.Put(':');
    line.PadTo(kMnemonicColumn);
  }

  // The remark after an instruction line's address and bytes.
  std::string_view Remark(std::size_t address) const {
    if (findings_.RunStarts[address]) return "not reached";
    if (findings_.JumpTables[address]) return "jump table";
    return {};
  }

  // The line of each instruction is the writer's inner loop: the decoder's
  // and the operands' functions are folded into it (flatten), so that the
  // decoded instruction stays in registers instead of passing through memory.
  [[gnu::flatten]] std::size_t InstructionLine(std::size_t address, std::uint8_t flags) {
    Decoded d;
    Decode(image_, static_cast<std::uint16_t>(address), d);  // a code line always decodes
    Line line = out_.BeginLine();
    if (flags & kLabelled) {
      LabelField(line, address);
    } else {
      line.Field8("        ");
    }
    // The mnemonic and the blanks up to the operands' column.
    static_assert(kOperandColumn - kMnemonicColumn == 8);
    line.Field8(
        kMnemonicFields[static_cast<std::size_t>(d.instruction - common::isa::kInstructionSet)]
            .data());
    for (std::uint8_t i = 0; i < d.operand_count; ++i) {
      if (i != 0) line.Put(',');
      WriteOperand(line, d.operands[i], address, flags);
    }
    line.PadTo(kCommentColumn);
    line.Text("; ");
    line.Hex4(static_cast<std::uint16_t>(address));
    line.Put(':');
    for (std::size_t i = 0; i < d.length; ++i) {
      std::memcpy(line.end, kSpacedBytes[image_.Bytes[address + i]].data(), 4);
      line.end += 3;
    }
    if (flags & kRemarked) {
      line.Text("  ");
      line.Text(Remark(address));
    }
    out_.EndLine(line);
    return d.length;
  }

  // Whether a data line that began before `a` goes on there.
  bool GoesOn(std::size_t a, DataForm form) const {
    return a < common::kAddressSpace && image_.Present[a] &&
           (layout_.flags[a] & (kInCode | kGap | kLineStart | kLabelled)) == 0 &&
           findings_.Form[a] == form;
  }

  std::size_t DataLine(std::size_t address) {
    switch (findings_.Form[address]) {
      case DataForm::kText:
        return TextLine(address);
      case DataForm::kLowBytes:
      case DataForm::kHighBytes:
      case DataForm::kWordsLowFirst:
      case DataForm::kWordsHighFirst:
      case DataForm::kPointers:
        if (const Table* t = TableAt(address); t && WholeEntry(address, *t)) {
          return TableLine(address, *t);
        }
        break;
      case DataForm::kBytes:
        break;
    }
    return BytesLine(address);
  }

  // A DB line of the data bytes from `address` on: up to the next multiple
  // of 16, a label, an instruction, a gap or a byte the image lacks.
  std::size_t BytesLine(std::size_t address) {
    const DataForm form = findings_.Form[address];
    std::size_t end = address + 1;
    // A byte of a table that is no whole entry stands alone.
    const bool table_byte = form != DataForm::kBytes && form != DataForm::kText;
    while (!table_byte && end % kDataLineBytes != 0 && GoesOn(end, form)) ++end;
    Line line = out_.BeginLine();
    LabelField(line, address);
    line.Text("DB");
    line.PadTo(kOperandColumn);
    for (std::size_t a = address; a < end; ++a) {
      if (a != address) line.Put(',');
      line.PutHex8(image_.Bytes[a]);
    }
    line.PadTo(kCommentColumn);
    line.Text("; ");
    line.Hex4(static_cast<std::uint16_t>(address));
    line.Text(": ");
    // Only characters a comment can hold: no control character (CR, LF,
    // Ctrl-Z and the assembler's line end mark among them) and nothing
    // beyond ASCII.
    for (std::size_t a = address; a < end; ++a) {
      const std::uint8_t b = image_.Bytes[a];
      line.Put(Printable(b) ? static_cast<char>(b) : '.');
    }
    out_.EndLine(line);
    return end - address;
  }

  // A DB line of text: the printable characters from `address` on (at most
  // a string's worth) as strings, the quote and the other bytes as numbers,
  // up to the first printable character after the bytes that end the text.
  // Those bytes are at most a data line's worth, and the operands stay
  // within kTextOperands characters (a run of quotes is a run of numbers),
  // so that the line stays within the assembler's line length.
  std::size_t TextLine(std::size_t address) {
    std::size_t end = address;
    std::size_t characters = 0;
    std::size_t numbers = 0;  // bytes after the printable part
    std::size_t width = 0;    // of the operands, commas and quotes counted
    bool in_string = false;
    while (end == address || GoesOn(end, DataForm::kText)) {
      const std::uint8_t b = image_.Bytes[end];
      if (Printable(b)) {
        if (numbers > 0 || characters == kLongestString) break;
        ++characters;
      } else {
        if (numbers == kDataLineBytes) break;
        ++numbers;
      }
      const std::size_t comma = end == address ? 0 : 1;
      // A character that opens a string brings both quotes; a number is at
      // most four characters (0FFH).
      const std::size_t cost = InString(b) ? (in_string ? 1 : comma + 3) : comma + 4;
      if (end != address && width + cost > kTextOperands) break;
      width += cost;
      in_string = InString(b);
      ++end;
    }
    Line line = out_.BeginLine();
    LabelField(line, address);
    line.Text("DB");
    line.PadTo(kOperandColumn);
    in_string = false;
    for (std::size_t a = address; a < end; ++a) {
      const std::uint8_t b = image_.Bytes[a];
      if (InString(b)) {
        if (!in_string) {
          if (a != address) line.Put(',');
          line.Put('\'');
          in_string = true;
        }
        line.Put(static_cast<char>(b));
        continue;
      }
      if (in_string) line.Put('\'');
      in_string = false;
      if (a != address) line.Put(',');
      line.PutHex8(b);
    }
    if (in_string) line.Put('\'');
    line.PadTo(kCommentColumn);
    line.Text("; ");
    line.Hex4(static_cast<std::uint16_t>(address));
    out_.EndLine(line);
    return end - address;
  }

  // Whether the entry of `t` at `address` may be written as one: the image
  // holds its bytes, and no label, line or gap starts after its first.
  bool WholeEntry(std::size_t address, const Table& t) const {
    const std::size_t size = EntrySize(t.form);
    for (std::size_t a = address + 1; a < address + size; ++a) {
      if (!GoesOn(a, t.form)) return false;
    }
    return address + size <= common::kAddressSpace;
  }

  const Table* TableAt(std::size_t address) const {
    auto t = findings_.Tables.upper_bound(static_cast<std::uint16_t>(address));
    if (t == findings_.Tables.begin()) return nullptr;
    --t;
    const std::size_t size = EntrySize(t->second.form);
    if (address >= t->first + size * t->second.count) return nullptr;
    if ((address - t->first) % size != 0) return nullptr;
    return &t->second;
  }

  // The label that names `target` exactly: a line's label, or the control
  // file's name for an address outside the lines.
  bool Labelled(std::uint16_t target) const {
    std::optional<Reference> r = ReferenceTo(image_, layout_, target);
    if (r) return r->offset == 0 && layout_.labelled[target];
    return findings_.Names.count(target) != 0;
  }

  // One entry of a table: an expression of the target's label where
  // quarbo's arithmetic gives the byte exactly, else the number. Returns
  // false where the number stands for a label (which the comment names).
  bool TableEntry(Line& line, const Table& t, std::size_t at) {
    const std::size_t i = at - t.start;
    switch (t.form) {
      case DataForm::kLowBytes:
      case DataForm::kHighBytes: {
        const std::size_t low = t.form == DataForm::kLowBytes ? at : t.partner + i;
        const std::size_t high = t.form == DataForm::kLowBytes ? t.partner + i : at;
        const auto target = static_cast<std::uint16_t>(image_.Bytes[high] << 8 | image_.Bytes[low]);
        if (!Labelled(target)) {
          line.PutHex8(image_.Bytes[at]);
          return true;
        }
        if (t.form == DataForm::kLowBytes) {
          // L-L/256*256: L/256 is truncated towards 0, so the difference is
          // the low byte (as a negative number above 7FFF).
          LabelOf(line, target);
          line.Put('-');
          LabelOf(line, target);
          line.Text("/256*256");
          return true;
        }
        // L/256 is the high byte below 8000; quarbo's division is signed.
        if (target < 0x8000) {
          LabelOf(line, target);
          line.Text("/256");
          return true;
        }
        line.PutHex8(image_.Bytes[at]);
        return false;
      }
      case DataForm::kPointers: {
        // The low byte, the high byte and the tag, as a split table's are.
        const std::uint16_t target = WordAt(image_, at, false);
        if (Labelled(target) && target < 0x8000) {
          LabelOf(line, target);
          line.Put('-');
          LabelOf(line, target);
          line.Text("/256*256,");
          LabelOf(line, target);
          line.Text("/256,");
        } else {
          line.PutHex8(image_.Bytes[at]);
          line.Put(',');
          line.PutHex8(image_.Bytes[at + 1]);
          line.Put(',');
        }
        line.PutHex8(image_.Bytes[at + 2]);
        return true;
      }
      default: {
        const std::uint16_t value = WordAt(image_, at, t.form == DataForm::kWordsHighFirst);
        std::optional<Reference> r = ReferenceTo(image_, layout_, value);
        if (r && layout_.labelled[r->line]) {
          LabelOf(line, r->line);
          if (r->offset != 0) {
            line.Put('+');
            line.Put(static_cast<char>('0' + r->offset));
          }
        } else if (!r && findings_.Names.count(value) != 0) {
          LabelOf(line, value);
        } else {
          line.PutHex16(value);
        }
        return true;
      }
    }
  }

  // A line of a table's entries: DB for the bytes of a split table, DW or
  // DI for words.
  std::size_t TableLine(std::size_t address, const Table& t) {
    const bool bytes = t.form == DataForm::kLowBytes || t.form == DataForm::kHighBytes ||
                       t.form == DataForm::kPointers;
    const std::size_t size = EntrySize(t.form);
    const std::size_t table_end = t.start + size * t.count;
    Line line = out_.BeginLine();
    LabelField(line, address);
    line.Text(bytes ? "DB" : t.form == DataForm::kWordsHighFirst ? "DW" : "DI");
    line.PadTo(kOperandColumn);
    std::size_t end = address;
    std::array<std::uint16_t, kTableEntries> unnamed{};  // entries written as numbers for a label
    std::size_t unnamed_count = 0;
    const std::size_t most = t.form == DataForm::kPointers ? 1 : kTableEntries;
    while (end < table_end && (end == address || (GoesOn(end, t.form) && WholeEntry(end, t))) &&
           (end - address) / size < most &&
           static_cast<std::size_t>(line.end - line.start) < kOperandColumn + kTableWidth) {
      if (end != address) line.Put(',');
      if (!TableEntry(line, t, end)) unnamed[unnamed_count++] = static_cast<std::uint16_t>(end);
      end += size;
    }
    line.PadTo(kCommentColumn);
    line.Text("; ");
    line.Hex4(static_cast<std::uint16_t>(address));
    line.Put(':');
    for (std::size_t a = address; a < end; ++a) {
      line.Put(' ');
      line.Hex2(image_.Bytes[a]);
    }
    if (address == t.start && t.use != Table::Use::kWords) {
      line.Text("  ");
      if (t.form == DataForm::kLowBytes || t.form == DataForm::kHighBytes) {
        line.Text(t.form == DataForm::kLowBytes ? "jump table, low bytes"
                                                : "jump table, high bytes");
      } else if (t.use == Table::Use::kData) {
        line.Text("pointers");
      } else if (t.use == Table::Use::kJumps) {
        line.Text("jump table");
      } else if (t.use == Table::Use::kCalls) {
        line.Text("code addresses");
      }
    }
    for (std::size_t k = 0; k < unnamed_count; ++k) {
      const std::size_t i = unnamed[k] - t.start;
      const auto target =
          static_cast<std::uint16_t>(image_.Bytes[unnamed[k]] << 8 | image_.Bytes[t.partner + i]);
      line.Put(' ');
      LabelOf(line, target);
    }
    out_.EndLine(line);
    return end - address;
  }

  void WriteOperand(Line& line, const OperandValue& v, std::size_t address, std::uint8_t flags) {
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
        if (!(flags & kAddress) || !AddressImmediate(line, v.value, address)) {
          Put(line, spellings_->immediate[v.value & 0xFF]);
        }
        break;
      case Operand::Data16:
        if (!(flags & kAddress) || !AddressImmediate(line, v.value, address)) {
          line.Put('#');
          line.PutHex16(v.value);
        }
        break;
      case Operand::Direct:
      case Operand::DirectWhole:
        Put(line, spellings_->direct[v.value & 0xFF]);
        break;
      case Operand::NotBit:
        line.Put('/');
        Put(line, spellings_->bit[v.value & 0xFF]);
        break;
      case Operand::DirectBit:
      case Operand::Bit:
        Put(line, spellings_->bit[v.value & 0xFF]);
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

  // An immediate that is (a part of) an address, "#" and the label of the
  // address, where the analysis found it so and quarbo's arithmetic gives
  // the value exactly; nothing is written where it did not.
  bool AddressImmediate(Line& line, std::uint16_t value, std::size_t address) {
    auto use = findings_.Uses.find(static_cast<std::uint16_t>(address));
    if (use == findings_.Uses.end()) return false;
    const AddressUse& u = use->second;
    if (!Fits(u, value, address)) return false;
    line.Put('#');
    WriteAddress(line, u);
    return true;
  }

  // Whether the label expression of `u` gives the immediate `value`.
  bool Fits(const AddressUse& u, std::uint16_t value, std::size_t address) const {
    switch (u.part) {
      case AddressPart::kWhole: {
        std::optional<Reference> r = ReferenceTo(image_, layout_, u.target);
        return u.target == value && r && layout_.labelled[r->line];
      }
      case AddressPart::kLow:
        return Labelled(u.target) && (u.target & 0xFF) == value;
      case AddressPart::kHigh:
        return Labelled(u.target) && (u.target >> 8) == value && u.target < 0x8000;
      case AddressPart::kFromPc: {
        const int offset = u.target - static_cast<int>(address) - u.distance;
        return Labelled(u.target) && (offset & 0xFF) == value && offset >= -256 && offset <= 255;
      }
    }
    return false;
  }

  // The label expression of `u`, which Fits.
  void WriteAddress(Line& line, const AddressUse& u) {
    switch (u.part) {
      case AddressPart::kWhole: {
        const Reference r = *ReferenceTo(image_, layout_, u.target);
        LabelOf(line, r.line);
        if (r.offset != 0) {
          line.Put('+');
          line.Put(static_cast<char>('0' + r.offset));
        }
        return;
      }
      case AddressPart::kLow:
        // L-L/256*256: L/256 is truncated towards 0, so the difference is
        // the low byte (as a negative number above 7FFF).
        LabelOf(line, u.target);
        line.Put('-');
        LabelOf(line, u.target);
        line.Text("/256*256");
        return;
      case AddressPart::kHigh:  // below 8000: quarbo's division is signed
        LabelOf(line, u.target);
        line.Text("/256");
        return;
      case AddressPart::kFromPc:  // target - $ - distance
        LabelOf(line, u.target);
        line.Text("-$-");
        line.Text(std::to_string(u.distance));
        return;
    }
  }

  static void Put(Line& line, const Spelling& s) { line.Short(s.text.data(), s.length); }

  void Target(Line& line, std::uint16_t target) {
    std::optional<Reference> r = ReferenceTo(image_, layout_, target);
    if (!r) {
      if (!findings_.Names.empty() && findings_.Names.count(target) != 0) {
        LabelOf(line, target);
      } else {
        line.PutHex16(target);
      }
      return;
    }
    LabelOf(line, r->line);
    if (r->offset != 0) {
      line.Put('+');
      line.Put(static_cast<char>('0' + r->offset));
    }
  }

  const common::MemoryImage& image_;
  const Findings& findings_;
  const Layout& layout_;
  TextOutput& out_;
  std::unique_ptr<Spellings> spellings_;
};

}  // namespace

std::string TitleName(std::string_view file_name) {
  std::string shown;
  for (char c : file_name) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\\') {
      shown += "\\\\";
    } else if (b < 0x20 || b >= 0x7F) {
      constexpr char kDigits[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kDigits[b >> 4];
      shown += kDigits[b & 0x0F];
    } else {
      shown += c;
    }
  }
  if (shown.size() > kTitleNameLength) {
    shown = "..." + shown.substr(shown.size() - kTitleNameLength);
  }
  return shown;
}

void WriteSource(const common::MemoryImage& image, const Findings& findings, const Layout& layout,
                 const LayoutRules& rules, const SourceTitle& title, TextOutput& out) {
  Writer w(image, findings, layout, rules, out);
  w.Title(title);
  w.Definitions();
  w.Body();
  w.End();
  out.Flush();
}

}  // namespace disassembler
