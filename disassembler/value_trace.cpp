#include "disassembler/value_trace.h"

#include <algorithm>
#include <array>

#include "common/instruction_set.h"
#include "disassembler/decoder.h"

namespace disassembler {
namespace {

using common::isa::Operand;

// Direct addresses the trace gives a meaning of their own.
constexpr std::uint8_t kDpl = 0x82;
constexpr std::uint8_t kDph = 0x83;
constexpr std::uint8_t kAcc = 0xE0;
constexpr std::uint8_t kB = 0xF0;

constexpr std::uint8_t kMovcDptr = 0x93;
constexpr std::uint8_t kJbc = 0x10;
constexpr std::uint8_t kCyBit = 0xD7;

// The instructions the trace follows, by mnemonic.
enum class Mnemonic : std::uint8_t {
  kOther,
  kMov,
  kClr,
  kSetb,
  kAdd,
  kAddc,
  kSubb,
  kCjne,
  kJc,
  kJnc,
  kInc,
  kDec,
  kRl,
  kMul,
  kAnl,
  kXch,
  kXchd,
  kPush,
  kPop,
  kMovc,
  kCall,
  kDjnz,
};

constexpr std::size_t IndexOf(std::string_view mnemonic) {
  for (std::size_t i = 0; i < common::isa::kInstructionCount; ++i) {
    if (common::isa::kInstructionSet[i].mnemonic == mnemonic) return i;
  }
  return common::isa::kInstructionCount;
}

constexpr std::array<Mnemonic, common::isa::kInstructionCount> BuildMnemonics() {
  std::array<Mnemonic, common::isa::kInstructionCount> m{};
  const std::pair<std::string_view, Mnemonic> named[] = {
      {"MOV", Mnemonic::kMov},   {"CLR", Mnemonic::kClr},    {"SETB", Mnemonic::kSetb},
      {"ADD", Mnemonic::kAdd},   {"ADDC", Mnemonic::kAddc},  {"SUBB", Mnemonic::kSubb},
      {"CJNE", Mnemonic::kCjne}, {"JC", Mnemonic::kJc},      {"JNC", Mnemonic::kJnc},
      {"INC", Mnemonic::kInc},   {"DEC", Mnemonic::kDec},    {"RL", Mnemonic::kRl},
      {"MUL", Mnemonic::kMul},   {"ANL", Mnemonic::kAnl},    {"XCH", Mnemonic::kXch},
      {"XCHD", Mnemonic::kXchd}, {"PUSH", Mnemonic::kPush},  {"POP", Mnemonic::kPop},
      {"MOVC", Mnemonic::kMovc}, {"LCALL", Mnemonic::kCall}, {"ACALL", Mnemonic::kCall},
      {"DJNZ", Mnemonic::kDjnz},
  };
  for (const auto& [name, mnemonic] : named) m[IndexOf(name)] = mnemonic;
  return m;
}

constexpr std::array<Mnemonic, common::isa::kInstructionCount> kMnemonics = BuildMnemonics();

Mnemonic MnemonicOf(const Decoded& d) {
  return kMnemonics[static_cast<std::size_t>(d.instruction - common::isa::kInstructionSet)];
}

enum class Kind : std::uint8_t {
  kUnknown,
  kConst,        // `number`, a byte
  kIndex,        // scale * symbol + number, a byte
  kTableByte,    // the byte at number + scale * symbol, a 16-bit address
  kAddressHigh,  // the high byte of number + scale * symbol
  kProductHigh,  // the high byte of scale * symbol, 0 while that stays below 256
};

// How the number of a value came from an immediate operand: the instruction
// whose immediate it is, whole (a byte, or a byte of MOV DPTR's word).
enum class Origin : std::uint8_t { kNone, kByte, kDptrLow, kDptrHigh };

struct Value {
  Kind kind = Kind::kUnknown;
  std::uint16_t symbol = 0;
  std::uint16_t scale = 0;
  std::uint16_t number = 0;
  Origin origin = Origin::kNone;
  std::uint16_t from = 0;  // the instruction of the origin
};

Value Const(std::uint16_t byte) { return {.kind = Kind::kConst, .number = byte}; }

bool IsConst(const Value& v, std::uint16_t byte) {
  return v.kind == Kind::kConst && v.number == byte;
}

// What the carry flag tells.
struct Carry {
  enum class Kind : std::uint8_t {
    kUnknown,
    kConst,  // `low` is 0 or 1
    kSum,    // set when scale * symbol + low reaches 256 (an ADD of a constant)
    kBelow,  // set when symbol < low (CJNE, or SUBB without borrow)
  };
  Kind kind = Kind::kUnknown;
  std::uint16_t symbol = 0;
  std::uint16_t scale = 0;
  std::uint16_t low = 0;
};

// The address a pair of bytes (low, high) names: a constant, or a table's
// address plus a multiple of a symbol.
struct Address {
  bool known = false;
  bool indexed = false;
  std::uint16_t base = 0;
  std::uint16_t symbol = 0;
  std::uint16_t scale = 0;
  std::vector<AddressUse> uses;
};

// The use of an immediate that gave one byte of an address.
void NoteUse(const Value& v, std::uint16_t target, bool high, std::vector<AddressUse>& uses) {
  switch (v.origin) {
    case Origin::kByte:
      uses.push_back({v.from, high ? AddressPart::kHigh : AddressPart::kLow, target});
      break;
    case Origin::kDptrLow:
    case Origin::kDptrHigh:
      // MOV DPTR,#addr gives both bytes: its use is noted once, whole.
      if (high == (v.origin == Origin::kDptrHigh) &&
          std::none_of(uses.begin(), uses.end(),
                       [&](const AddressUse& u) { return u.instruction == v.from; })) {
        uses.push_back({v.from, AddressPart::kWhole, target});
      }
      break;
    case Origin::kNone:
      break;
  }
}

Address AddressOf(const Value& low, const Value& high) {
  Address a;
  if (low.kind == Kind::kConst && high.kind == Kind::kConst) {
    a.known = true;
    a.base = static_cast<std::uint16_t>(high.number << 8 | low.number);
    // Both bytes from one MOV DPTR, or each from an immediate of its own.
    if (low.origin == Origin::kDptrLow && high.origin == Origin::kDptrHigh &&
        low.from == high.from) {
      a.uses.push_back({low.from, AddressPart::kWhole, a.base});
    } else if (low.origin == Origin::kByte && high.origin == Origin::kByte) {
      NoteUse(low, a.base, false, a.uses);
      NoteUse(high, a.base, true, a.uses);
    }
    return a;
  }
  if (low.kind == Kind::kIndex && high.kind == Kind::kAddressHigh && low.symbol == high.symbol &&
      low.scale == high.scale && (high.number & 0xFF) == low.number) {
    a.known = a.indexed = true;
    a.base = high.number;
    a.symbol = low.symbol;
    a.scale = low.scale;
    if (low.origin == Origin::kByte && high.origin == Origin::kByte) {
      NoteUse(low, a.base, false, a.uses);
      NoteUse(high, a.base, true, a.uses);
    }
  }
  return a;
}

class Tracer {
 public:
  explicit Tracer(const Image& image) : image_(image) {
    for (std::size_t d = 0; d < ram_.size(); ++d) {
      ram_[d] = {.kind = Kind::kIndex, .symbol = static_cast<std::uint16_t>(d), .scale = 1};
    }
  }

  // Steps over the instruction at `address`; `next` is where the path goes
  // on (-1 after its last instruction).
  void Step(std::uint16_t address, const Decoded& d, std::int32_t next);

  // What the last instruction of the path does.
  Outcome Finish(std::uint16_t address, const Decoded& d);

 private:
  Value& A() { return ram_[kAcc]; }
  Value& Reg(std::uint16_t n) { return ram_[n & 7]; }
  Value Read(const OperandValue& o, std::uint16_t address) {
    switch (o.kind) {
      case Operand::A:
      case Operand::ExpectA:
        return A();
      case Operand::Rn:
        return Reg(o.value);
      case Operand::Direct:
      case Operand::DirectWhole:
        return ram_[o.value & 0xFF];
      case Operand::Immediate:
        return {.kind = Kind::kConst,
                .number = static_cast<std::uint16_t>(o.value & 0xFF),
                .origin = Origin::kByte,
                .from = address};
      default:
        return {};
    }
  }
  // The place an operand names, or nullptr for one the trace does not keep.
  Value* Place(const OperandValue& o) {
    switch (o.kind) {
      case Operand::A:
      case Operand::ExpectA:
        return &A();
      case Operand::Rn:
        return &Reg(o.value);
      case Operand::Direct:
      case Operand::DirectWhole:
        return &ram_[o.value & 0xFF];
      default:
        return nullptr;
    }
  }
  void Forget() {
    for (Value& v : ram_) v = {};
    carry_ = {};
  }
  // The internal RAM that @R0 and @R1 may reach.
  void ForgetRam() {
    for (std::size_t d = 0; d < 0x80; ++d) ram_[d] = {};
  }
  void Bound(std::uint16_t symbol, std::uint32_t bound) {
    if (bound == 0 || bound > 256) return;
    auto b = std::find_if(bounds_.begin(), bounds_.end(),
                          [&](const auto& p) { return p.first == symbol; });
    if (b == bounds_.end()) {
      bounds_.push_back({symbol, static_cast<std::uint16_t>(bound)});
    } else {
      b->second = std::min<std::uint16_t>(b->second, static_cast<std::uint16_t>(bound));
    }
  }
  std::optional<std::uint16_t> BoundOf(std::uint16_t symbol) const {
    for (const auto& [s, b] : bounds_) {
      if (s == symbol) return b;
    }
    return std::nullopt;
  }

  Value Add(const Value& a, const Value& b, bool with_carry);
  void Branch(bool jump_if_carry, bool taken);
  Value ReadCode(const Address& at, std::uint16_t plus);
  Value ReadCode(bool dptr, std::uint16_t address);
  void IncrementDptr();
  void Clobber(std::uint8_t opcode, const Decoded& d);
  Outcome JumpTo(const Value& low, const Value& high, const Value& a);

  const Image& image_;
  std::array<Value, 256> ram_;
  Carry carry_;
  std::vector<Value> stack_;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> bounds_;
  std::uint16_t next_symbol_ = 256;
};

Value Tracer::Add(const Value& a, const Value& b, bool with_carry) {
  // ADDC: the high byte of a table's address plus an index, from the carry
  // of the low byte's sum, a constant and the product's high byte (or 0).
  if (with_carry) {
    if (carry_.kind == Carry::Kind::kSum) {
      const Value* high = nullptr;
      const Value* rest = nullptr;
      for (auto [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const bool rest_fits = (y->kind == Kind::kProductHigh && y->symbol == carry_.symbol &&
                                y->scale == carry_.scale) ||
                               IsConst(*y, 0);
        if (x->kind == Kind::kConst && rest_fits &&
            (high == nullptr || x->origin != Origin::kNone)) {
          high = x;
          rest = y;
        }
      }
      if (high != nullptr && rest != nullptr) {
        Value v = *high;
        v.kind = Kind::kAddressHigh;
        v.symbol = carry_.symbol;
        v.scale = carry_.scale;
        v.number = static_cast<std::uint16_t>(high->number << 8 | (carry_.low & 0xFF));
        carry_ = {};
        return v;
      }
    }
    if (carry_.kind != Carry::Kind::kConst || a.kind != Kind::kConst || b.kind != Kind::kConst) {
      carry_ = {};
      return {};
    }
  }
  const std::uint16_t carry_in = with_carry ? carry_.low : 0;
  if (a.kind == Kind::kConst && b.kind == Kind::kConst) {
    const unsigned sum = a.number + b.number + carry_in;
    carry_ = {.kind = Carry::Kind::kConst, .low = static_cast<std::uint16_t>(sum > 0xFF)};
    return Const(sum & 0xFF);
  }
  // An index plus a constant: the offset comes from the constant's
  // immediate when the index had none.
  for (auto [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    if (x->kind != Kind::kIndex || y->kind != Kind::kConst) continue;
    Value v = *x;
    const unsigned low = x->number + y->number + carry_in;
    v.number = low & 0xFF;
    v.origin = x->number == 0 && carry_in == 0 ? y->origin : Origin::kNone;
    v.from = y->from;
    carry_ = {.kind = Carry::Kind::kSum,
              .symbol = x->symbol,
              .scale = x->scale,
              .low = static_cast<std::uint16_t>(low & 0xFF)};
    if (low > 0xFF) carry_ = {};
    return v;
  }
  // Twice an index (ADD A,ACC), or an index and a multiple of it.
  if (a.kind == Kind::kIndex && b.kind == Kind::kIndex && a.symbol == b.symbol && carry_in == 0) {
    carry_ = {};
    return {.kind = Kind::kIndex,
            .symbol = a.symbol,
            .scale = static_cast<std::uint16_t>(a.scale + b.scale),
            .number = static_cast<std::uint16_t>((a.number + b.number) & 0xFF)};
  }
  carry_ = {};
  return {};
}

void Tracer::Branch(bool jump_if_carry, bool taken) {
  const bool carry = jump_if_carry == taken;
  if (carry_.kind == Carry::Kind::kSum && !carry && carry_.scale != 0) {
    // scale * symbol + low stayed below 256.
    Bound(carry_.symbol, (256u - carry_.low + carry_.scale - 1) / carry_.scale);
  } else if (carry_.kind == Carry::Kind::kBelow && carry) {
    Bound(carry_.symbol, carry_.low);
  }
  carry_ = {.kind = Carry::Kind::kConst, .low = static_cast<std::uint16_t>(carry)};
}

// The byte that MOVC reads from `at` + `plus`: a constant where the address
// is and the image holds the byte, a table's byte where it is indexed.
Value Tracer::ReadCode(const Address& at, std::uint16_t plus) {
  if (!at.known) return {};
  const std::uint16_t address = static_cast<std::uint16_t>(at.base + plus);
  if (at.indexed) {
    return {.kind = Kind::kTableByte, .symbol = at.symbol, .scale = at.scale, .number = address};
  }
  if (image_.present[address]) return Const(image_.bytes[address]);
  return {};
}

// What MOVC A,@A+DPTR (or @A+PC, at `address`) reads.
Value Tracer::ReadCode(bool dptr, std::uint16_t address) {
  const Value a = A();
  Address at;
  if (dptr) {
    at = AddressOf(ram_[kDpl], ram_[kDph]);
  } else {
    at.known = true;
    at.base = static_cast<std::uint16_t>(address + 1);
  }
  if (a.kind == Kind::kConst) return ReadCode(at, a.number);  // a constant, or a table's entry
  if (a.kind == Kind::kIndex && at.known && !at.indexed) {
    return {.kind = Kind::kTableByte,
            .symbol = a.symbol,
            .scale = a.scale,
            .number = static_cast<std::uint16_t>(at.base + a.number)};
  }
  return {};
}

void Tracer::IncrementDptr() {
  const Address dptr = AddressOf(ram_[kDpl], ram_[kDph]);
  if (!dptr.known) {
    ram_[kDpl] = ram_[kDph] = {};
  } else if (!dptr.indexed) {
    const auto value = static_cast<std::uint16_t>(dptr.base + 1);
    ram_[kDpl] = Const(value & 0xFF);
    ram_[kDph] = Const(value >> 8);
  } else {
    const auto base = static_cast<std::uint16_t>(dptr.base + 1);
    ram_[kDpl] = {.kind = Kind::kIndex,
                  .symbol = dptr.symbol,
                  .scale = dptr.scale,
                  .number = static_cast<std::uint16_t>(base & 0xFF)};
    ram_[kDph] = {
        .kind = Kind::kAddressHigh, .symbol = dptr.symbol, .scale = dptr.scale, .number = base};
  }
}

// Where a jump to DPTR (low, high) plus A goes.
Outcome Tracer::JumpTo(const Value& low, const Value& high, const Value& a) {
  Outcome out;
  const Address dptr = AddressOf(low, high);
  if (dptr.known && !dptr.indexed && a.kind == Kind::kConst) {
    out.kind = Outcome::Kind::kEntry;
    out.address = static_cast<std::uint16_t>(dptr.base + a.number);
    if (a.number == 0) out.uses = dptr.uses;
    return out;
  }
  // A table of jumps, the index scaled by their length.
  auto jumps = [&](std::uint16_t first, std::uint16_t symbol, std::uint16_t scale) {
    if (scale != 2 && scale != 3) return false;
    out.kind = Outcome::Kind::kJumps;
    out.address = first;
    out.stride = static_cast<std::uint8_t>(scale);
    out.count = BoundOf(symbol);
    out.uses = dptr.uses;
    return true;
  };
  if (dptr.known && !dptr.indexed && a.kind == Kind::kIndex &&
      jumps(static_cast<std::uint16_t>(dptr.base + a.number), a.symbol, a.scale)) {
    return out;
  }
  if (dptr.indexed && a.kind == Kind::kConst &&
      jumps(static_cast<std::uint16_t>(dptr.base + a.number), dptr.symbol, dptr.scale)) {
    return out;
  }
  // The target read from tables, byte by byte.
  if (IsConst(a, 0) && low.kind == Kind::kTableByte && high.kind == Kind::kTableByte &&
      low.symbol == high.symbol && low.scale == high.scale) {
    out.count = BoundOf(low.symbol);
    if (low.scale == 1 && low.number != high.number) {
      out.kind = Outcome::Kind::kSplitTable;
      out.address = low.number;
      out.second = high.number;
    } else if (low.scale == 2 && high.number == static_cast<std::uint16_t>(low.number + 1)) {
      out.kind = Outcome::Kind::kWordTable;
      out.address = low.number;
    } else if (low.scale == 2 && low.number == static_cast<std::uint16_t>(high.number + 1)) {
      out.kind = Outcome::Kind::kWordTable;
      out.address = high.number;
      out.high_first = true;
    }
  }
  return out;
}

void Tracer::Step(std::uint16_t address, const Decoded& d, std::int32_t next) {
  const std::uint8_t opcode = image_.bytes[address];
  const OperandValue& first = d.operands[0];
  const OperandValue& second = d.operands[1];
  const Operand to = d.operand_count > 0 ? first.kind : Operand::None;
  const Operand from = d.operand_count > 1 ? second.kind : Operand::None;
  const bool to_a = to == Operand::A || to == Operand::ExpectA;
  const Mnemonic m = MnemonicOf(d);
  switch (m) {
    case Mnemonic::kMov:
      if (to == Operand::Dptr) {
        ram_[kDpl] = {.kind = Kind::kConst,
                      .number = static_cast<std::uint16_t>(second.value & 0xFF),
                      .origin = Origin::kDptrLow,
                      .from = address};
        ram_[kDph] = {.kind = Kind::kConst,
                      .number = static_cast<std::uint16_t>(second.value >> 8),
                      .origin = Origin::kDptrHigh,
                      .from = address};
        return;
      }
      if (Value* place = Place(first)) {
        *place = Read(second, address);
        return;
      }
      break;  // to @Ri or a bit
    case Mnemonic::kClr:
      if (to_a) {
        A() = Const(0);
        return;
      }
      if (to == Operand::C) {
        carry_ = {.kind = Carry::Kind::kConst, .low = 0};
        return;
      }
      break;
    case Mnemonic::kSetb:
      if (to == Operand::C) {
        carry_ = {.kind = Carry::Kind::kConst, .low = 1};
        return;
      }
      break;
    case Mnemonic::kAdd:
    case Mnemonic::kAddc:
      if (from != Operand::AtRi) {
        A() = Add(A(), Read(second, address), m == Mnemonic::kAddc);
        return;
      }
      break;
    case Mnemonic::kSubb: {
      const Value a = A();
      if (from == Operand::Immediate && a.kind == Kind::kIndex && a.scale == 1 &&
          carry_.kind == Carry::Kind::kConst && carry_.low == 0 && second.value >= a.number) {
        // Without a borrow in, the borrow out tells that the index is below.
        carry_ = {.kind = Carry::Kind::kBelow,
                  .symbol = a.symbol,
                  .low = static_cast<std::uint16_t>(second.value - a.number)};
        A() = {.kind = Kind::kIndex,
               .symbol = a.symbol,
               .scale = 1,
               .number = static_cast<std::uint16_t>((a.number - second.value) & 0xFF)};
        return;
      }
      break;
    }
    case Mnemonic::kCjne:
      if (to_a && from == Operand::Immediate) {
        const Value& a = A();
        if (a.kind == Kind::kIndex && a.scale == 1 && second.value >= a.number) {
          carry_ = {.kind = Carry::Kind::kBelow,
                    .symbol = a.symbol,
                    .low = static_cast<std::uint16_t>(second.value - a.number)};
        } else if (a.kind == Kind::kConst) {
          carry_ = {.kind = Carry::Kind::kConst,
                    .low = static_cast<std::uint16_t>(a.number < second.value)};
        } else {
          carry_ = {};
        }
        return;
      }
      carry_ = {};
      return;
    case Mnemonic::kJc:
    case Mnemonic::kJnc:
      if (next >= 0 && d.target && *d.target != address + 2) {
        Branch(m == Mnemonic::kJc, next == *d.target);
      }
      return;
    case Mnemonic::kInc:
    case Mnemonic::kDec:
      if (to == Operand::Dptr) {
        IncrementDptr();
        return;
      }
      if (to_a) {
        Value& a = A();
        const int step = m == Mnemonic::kInc ? 1 : 0xFF;
        if (a.kind == Kind::kConst || (a.kind == Kind::kIndex && a.number + step <= 0xFF)) {
          a.number = static_cast<std::uint16_t>((a.number + step) & 0xFF);
          a.origin = Origin::kNone;
        } else {
          a = {};
        }
        return;
      }
      break;
    case Mnemonic::kRl: {  // twice the value while it stays below 128
      Value& a = A();
      if (a.kind == Kind::kConst) {
        a = Const(static_cast<std::uint16_t>((a.number << 1 | a.number >> 7) & 0xFF));
      } else if (a.kind == Kind::kIndex && a.number < 0x80) {
        a.scale = static_cast<std::uint16_t>(a.scale * 2);
        a.number = static_cast<std::uint16_t>(a.number * 2);
        a.origin = Origin::kNone;
      } else {
        a = {};
      }
      return;
    }
    case Mnemonic::kMul: {
      const Value a = A();
      const Value b = ram_[kB];
      if (a.kind == Kind::kConst && b.kind == Kind::kConst) {
        const unsigned product = a.number * b.number;
        A() = Const(product & 0xFF);
        ram_[kB] = Const(product >> 8);
      } else if (a.kind == Kind::kIndex && a.number == 0 && b.kind == Kind::kConst) {
        const auto scale = static_cast<std::uint16_t>(a.scale * b.number);
        A() = {.kind = Kind::kIndex, .symbol = a.symbol, .scale = scale};
        ram_[kB] = {.kind = Kind::kProductHigh, .symbol = a.symbol, .scale = scale};
      } else {
        A() = ram_[kB] = {};
      }
      carry_ = {.kind = Carry::Kind::kConst, .low = 0};
      return;
    }
    case Mnemonic::kAnl:
      if (to_a && from == Operand::Immediate) {  // a mask of low bits bounds the index
        Value& a = A();
        const std::uint16_t mask = second.value;
        if (a.kind == Kind::kIndex && a.scale == 1 && ((mask + 1) & mask) == 0) {
          a = {.kind = Kind::kIndex, .symbol = next_symbol_++, .scale = 1};
          Bound(a.symbol, mask + 1u);
        } else if (a.kind == Kind::kConst) {
          a.number &= mask;
          a.origin = Origin::kNone;
        } else {
          a = {};
        }
        return;
      }
      break;
    case Mnemonic::kXch:
      if (Value* other = Place(second)) {
        std::swap(A(), *other);
        return;
      }
      break;
    case Mnemonic::kPush:
      stack_.push_back(ram_[first.value & 0xFF]);
      return;
    case Mnemonic::kPop:
      if (stack_.empty()) {
        ram_[first.value & 0xFF] = {};
      } else {
        ram_[first.value & 0xFF] = stack_.back();
        stack_.pop_back();
      }
      return;
    case Mnemonic::kMovc:
      A() = ReadCode(opcode == kMovcDptr, address);
      return;
    case Mnemonic::kCall:
      if (d.target && next == *d.target) {
        // Into a helper on the path: the return address goes on the stack.
        stack_.push_back({});
        stack_.push_back({});
      } else {
        Forget();
      }
      return;
    case Mnemonic::kXchd:
    case Mnemonic::kDjnz:
    case Mnemonic::kOther:
      break;
  }
  Clobber(opcode, d);
}

// What an instruction the trace does not follow may change is no longer
// known: its first operand (both of XCH, A and B of MUL and DIV); a
// conditional jump changes only what DJNZ counts down and the bit JBC
// clears, and CJNE the carry.
void Tracer::Clobber(std::uint8_t opcode, const Decoded& d) {
  const common::isa::Flow flow = d.instruction->flow;
  if (flow == common::isa::Flow::Jump || flow == common::isa::Flow::Stop) return;
  const bool branch = flow == common::isa::Flow::Branch;
  const Mnemonic m = MnemonicOf(d);
  if (m == Mnemonic::kCjne) carry_ = {};
  if (branch && m != Mnemonic::kDjnz && opcode != kJbc) return;
  for (std::uint8_t i = 0; i < d.operand_count && i < 2; ++i) {
    if (i == 1 && m != Mnemonic::kXch && m != Mnemonic::kXchd) break;
    const OperandValue& o = d.operands[i];
    switch (o.kind) {
      case Operand::A:
      case Operand::ExpectA:
        A() = {};
        carry_ = {};
        break;
      case Operand::C:
        carry_ = {};
        break;
      case Operand::AB:
        A() = ram_[kB] = {};
        carry_ = {};
        break;
      case Operand::Rn:
      case Operand::Direct:
      case Operand::DirectWhole:
        if (Value* place = Place(o)) *place = {};
        break;
      case Operand::AtRi:
        ForgetRam();
        break;
      case Operand::Dptr:
        ram_[kDpl] = ram_[kDph] = {};
        break;
      case Operand::DirectBit:
      case Operand::Bit:
      case Operand::NotBit: {
        const std::uint16_t bit = o.value & 0xFF;
        ram_[bit < 0x80 ? 0x20 + bit / 8 : bit & 0xF8] = {};
        if (bit == kCyBit) carry_ = {};
        break;
      }
      default:
        break;
    }
  }
}

Outcome Tracer::Finish(std::uint16_t address, const Decoded& d) {
  const std::uint8_t opcode = image_.bytes[address];
  Outcome out;
  switch (opcode) {
    case 0x73:  // JMP @A+DPTR
      return JumpTo(ram_[kDpl], ram_[kDph], A());
    case 0x22:  // RET after the target's bytes were pushed, low byte first
      if (stack_.size() < 2) return out;
      return JumpTo(stack_[stack_.size() - 2], stack_.back(), Const(0));
    case 0x93:
    case 0x83: {  // MOVC: the code memory is read from the table's start on
      const Value& a = A();
      if (opcode == 0x93) {
        const Address dptr = AddressOf(ram_[kDpl], ram_[kDph]);
        if (!dptr.known) return out;
        out.kind = Outcome::Kind::kData;
        out.address = dptr.base;
        out.uses = dptr.uses;
        if (a.kind == Kind::kConst && !dptr.indexed) {
          out.address = static_cast<std::uint16_t>(dptr.base + a.number);
          if (a.number != 0) out.uses.clear();
        }
        return out;
      }
      const auto pc = static_cast<std::uint16_t>(address + 1);
      if (a.kind != Kind::kConst && a.kind != Kind::kIndex) return out;
      out.kind = Outcome::Kind::kData;
      out.address = static_cast<std::uint16_t>(pc + a.number);
      if (a.origin == Origin::kByte && pc - a.from < 256) {
        out.uses.push_back({.instruction = a.from,
                            .part = AddressPart::kFromPc,
                            .target = out.address,
                            .distance = static_cast<std::uint8_t>(pc - a.from)});
      }
      return out;
    }
    default:
      (void)d;
      return out;
  }
}

}  // namespace

Outcome TracePath(const Image& image, std::span<const std::uint16_t> path) {
  Tracer tracer(image);
  Decoded d;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (!Decode(image, path[i], d)) return {};
    tracer.Step(path[i], d, path[i + 1]);
  }
  if (path.empty() || !Decode(image, path.back(), d)) return {};
  return tracer.Finish(path.back(), d);
}

}  // namespace disassembler
