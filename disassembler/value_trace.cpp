#include "disassembler/value_trace.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "common/instruction_set.h"
#include "disassembler/decoder.h"
#include "disassembler/opcodes.h"

namespace disassembler {
namespace {

using common::isa::Flow;
using common::isa::Operand;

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

// How the number of a value came from an immediate operand: the
// instruction whose immediate it is, as a byte, or a byte of MOV DPTR's word.
enum class Origin : std::uint8_t { kNone, kByte, kDptrLow, kDptrHigh };

struct Value {
  Kind kind = Kind::kUnknown;
  std::uint16_t symbol = 0;
  std::uint16_t scale = 0;
  // kIndex: the offset, below 0 where the symbol's range tells that the
  // byte wrapped around.
  std::int32_t number = 0;
  Origin origin = Origin::kNone;
  bool exact = false;      // the immediate is the number itself (not added to one)
  std::uint16_t from = 0;  // the instruction of the origin
};

Value Const(std::int32_t byte) { return {.kind = Kind::kConst, .number = byte & 0xFF}; }

bool IsConst(const Value& v, std::int32_t byte) {
  return v.kind == Kind::kConst && v.number == byte;
}

// The values a symbol may have, as bound checks on the path tell them:
// from `low` up to (not including) `high`.
struct Range {
  std::uint16_t symbol = 0;
  std::int32_t low = 0;
  std::int32_t high = 256;
  bool bounded = false;  // `high` comes from a check
};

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
  std::int32_t low = 0;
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

bool ExactByte(const Value& v) { return v.origin == Origin::kByte && v.exact; }

Address AddressOf(const Value& low, const Value& high) {
  Address a;
  if (low.kind == Kind::kConst && high.kind == Kind::kConst) {
    a.known = true;
    a.base = static_cast<std::uint16_t>(high.number << 8 | low.number);
    // Both bytes from one MOV DPTR, or each from an immediate of its own.
    if (low.origin == Origin::kDptrLow && high.origin == Origin::kDptrHigh &&
        low.from == high.from) {
      a.uses.push_back({low.from, AddressPart::kWhole, a.base});
    } else if (ExactByte(low) && ExactByte(high)) {
      a.uses.push_back({low.from, AddressPart::kLow, a.base});
      a.uses.push_back({high.from, AddressPart::kHigh, a.base});
    }
    return a;
  }
  if (low.kind == Kind::kIndex && high.kind == Kind::kAddressHigh && low.symbol == high.symbol &&
      low.scale == high.scale && (high.number & 0xFF) == (low.number & 0xFF)) {
    a.known = a.indexed = true;
    a.base = static_cast<std::uint16_t>(high.number);
    a.symbol = low.symbol;
    a.scale = low.scale;
    if (ExactByte(low) && ExactByte(high)) {
      a.uses.push_back({low.from, AddressPart::kLow, a.base});
      a.uses.push_back({high.from, AddressPart::kHigh, a.base});
    }
  }
  return a;
}

}  // namespace

class PathTracer::Tracer {
 public:
  explicit Tracer(const common::MemoryImage& image) : image_(image) {}

  // Back to the start of a new path: nothing looked at yet.
  void Reset() {
    touched_.reset();
    first_symbol_ = 0;
    next_symbol_ = 256;
    carry_ = {};
    stack_.clear();
    ranges_.clear();
  }

  // Steps over the instruction at `address`; `next` is where the path goes
  // on.
  void Step(std::uint16_t address, const Decoded& d, std::int32_t next);

  // What the last instruction of the path does.
  Outcome Finish(std::uint16_t address);

 private:
  Value& Ram(std::size_t d) {
    if (!touched_[d]) {
      touched_.set(d);
      ram_[d] = {.kind = Kind::kIndex,
                 .symbol = static_cast<std::uint16_t>(first_symbol_ + d),
                 .scale = 1};
    }
    return ram_[d];
  }
  Value& A() { return Ram(kAcc); }
  Value& Reg(std::uint16_t n) { return Ram(n & 7); }
  Value Read(const OperandValue& o, std::uint16_t address) {
    switch (o.kind) {
      case Operand::A:
      case Operand::ExpectA:
        return A();
      case Operand::Rn:
        return Reg(o.value);
      case Operand::Direct:
      case Operand::DirectWhole:
        return Ram(o.value & 0xFF);
      case Operand::Immediate:
        return {.kind = Kind::kConst,
                .number = o.value & 0xFF,
                .origin = Origin::kByte,
                .exact = true,
                .from = address};
      default:
        return Fresh();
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
        return &Ram(o.value & 0xFF);
      default:
        return nullptr;
    }
  }
  // A value the trace cannot tell, but which stays the same value as long
  // as nothing changes it: a symbol of its own.
  Value Fresh() { return {.kind = Kind::kIndex, .symbol = next_symbol_++, .scale = 1}; }
  // After a call: every byte a value of its own, from a new row of symbols.
  void Forget() {
    touched_.reset();
    first_symbol_ = next_symbol_;
    next_symbol_ = static_cast<std::uint16_t>(next_symbol_ + ram_.size());
    carry_ = {};
  }
  // The internal RAM that @R0 and @R1 may reach.
  void ForgetRam() {
    for (std::size_t d = 0; d < 0x80; ++d) Ram(d) = Fresh();
  }

  Range RangeOf(std::uint16_t symbol) const {
    for (const Range& r : ranges_) {
      if (r.symbol == symbol) return r;
    }
    return {.symbol = symbol};
  }
  void Limit(std::uint16_t symbol, std::int32_t low, std::int32_t high, bool bounded);
  Value Normal(Value v) const;
  Value Add(const Value& a, const Value& b, bool with_carry);
  void Branch(bool jump_if_carry, bool taken);
  Value ReadCode(const Address& at, std::int32_t plus);
  Value ReadCode(bool dptr, std::uint16_t address);
  void IncrementDptr();
  void Clobber(std::uint8_t opcode, const Decoded& d);
  Outcome JumpTo(const Value& low, const Value& high, const Value& a);
  // The first entry of a table indexed by `symbol`, and their number when a
  // check bounds it.
  std::int32_t FirstOf(std::uint16_t symbol, std::uint16_t scale) const {
    return RangeOf(symbol).low * scale;
  }
  std::optional<std::uint16_t> CountOf(std::uint16_t symbol) const {
    const Range r = RangeOf(symbol);
    if (!r.bounded || r.high <= r.low) return std::nullopt;
    return static_cast<std::uint16_t>(r.high - r.low);
  }

  const common::MemoryImage& image_;
  // The internal RAM and the SFRs, each as the path found it (a symbol of
  // its own, its address) until written: set up when first looked at.
  std::array<Value, 256> ram_;
  std::bitset<256> touched_;
  std::uint16_t first_symbol_ = 0;
  Carry carry_;
  std::vector<Value> stack_;
  std::vector<Range> ranges_;
  std::uint16_t next_symbol_ = 256;
};

// The value with its offset brought back into a byte where the symbol's
// range tells that every value it stands for wrapped around.
Value PathTracer::Tracer::Normal(Value v) const {
  if (v.kind != Kind::kIndex) return v;
  const Range r = RangeOf(v.symbol);
  const std::int32_t least = v.scale * r.low + v.number;
  const std::int32_t most = v.scale * (r.high - 1) + v.number;
  if (least >= 256 && most < 512) v.number -= 256;
  if (most < 0 && least >= -256) v.number += 256;
  return v;
}

void PathTracer::Tracer::Limit(std::uint16_t symbol, std::int32_t low, std::int32_t high,
                               bool bounded) {
  auto r = std::find_if(ranges_.begin(), ranges_.end(),
                        [&](const Range& x) { return x.symbol == symbol; });
  if (r == ranges_.end()) {
    ranges_.push_back({.symbol = symbol});
    r = ranges_.end() - 1;
  }
  r->low = std::max(r->low, low);
  r->high = std::min(r->high, high);
  r->bounded = r->bounded || bounded;
  for (std::size_t d = 0; d < ram_.size(); ++d) {
    if (touched_[d] && ram_[d].symbol == symbol) ram_[d] = Normal(ram_[d]);
  }
}

Value PathTracer::Tracer::Add(const Value& a, const Value& b, bool with_carry) {
  // ADDC: the high byte of a table's address plus an index, from the carry
  // of the low byte's sum, a constant and the index's high byte.
  if (with_carry) {
    if (carry_.kind == Carry::Kind::kSum) {
      const Value* high = nullptr;
      for (auto [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        // The index's high byte: that of the product, 0, or a value of its
        // own (a 16-bit index).
        const bool rest_fits = (y->kind == Kind::kProductHigh && y->symbol == carry_.symbol &&
                                y->scale == carry_.scale) ||
                               IsConst(*y, 0) ||
                               (y->kind == Kind::kIndex && y->scale == 1 && y->number == 0);
        if (x->kind == Kind::kConst && rest_fits &&
            (high == nullptr || x->origin != Origin::kNone)) {
          high = x;
        }
      }
      if (high != nullptr) {
        Value v = *high;
        v.kind = Kind::kAddressHigh;
        v.symbol = carry_.symbol;
        v.scale = carry_.scale;
        v.number = (high->number & 0xFF) << 8 | (carry_.low & 0xFF);
        carry_ = {};
        return v;
      }
    }
    if (carry_.kind != Carry::Kind::kConst || a.kind != Kind::kConst || b.kind != Kind::kConst) {
      carry_ = {};
      return Fresh();
    }
  }
  const std::int32_t carry_in = with_carry ? carry_.low : 0;
  if (a.kind == Kind::kConst && b.kind == Kind::kConst) {
    const std::int32_t sum = a.number + b.number + carry_in;
    carry_ = {.kind = Carry::Kind::kConst, .low = sum > 0xFF};
    return Const(sum);
  }
  // An index plus a constant: its offset from the constant's immediate.
  for (auto [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    if (x->kind != Kind::kIndex || y->kind != Kind::kConst) continue;
    Value v = *x;
    const std::int32_t sum = x->number + y->number + carry_in;
    v.number = sum;
    v.origin = y->origin;
    v.exact = y->exact && x->number == 0 && carry_in == 0;
    v.from = y->from;
    // The carry: set or clear for every value of the symbol's range, or
    // telling which of them reach 256.
    const Range r = RangeOf(x->symbol);
    const std::int32_t least = x->scale * r.low + sum;
    const std::int32_t most = x->scale * (r.high - 1) + sum;
    if (least >= 256) {
      carry_ = {.kind = Carry::Kind::kConst, .low = 1};
    } else if (most < 256 && r.bounded) {
      carry_ = {.kind = Carry::Kind::kConst, .low = 0};
    } else if (sum >= 0 && sum <= 0xFF) {
      carry_ = {.kind = Carry::Kind::kSum, .symbol = x->symbol, .scale = x->scale, .low = sum};
    } else {
      carry_ = {};
    }
    return Normal(v);
  }
  // Twice an index (ADD A,ACC), or an index and a multiple of it.
  if (a.kind == Kind::kIndex && b.kind == Kind::kIndex && a.symbol == b.symbol && carry_in == 0) {
    carry_ = {};
    return {.kind = Kind::kIndex,
            .symbol = a.symbol,
            .scale = static_cast<std::uint16_t>(a.scale + b.scale),
            .number = a.number + b.number};
  }
  carry_ = {};
  return Fresh();
}

void PathTracer::Tracer::Branch(bool jump_if_carry, bool taken) {
  const bool carry = jump_if_carry == taken;
  if (carry_.kind == Carry::Kind::kSum && carry_.scale != 0) {
    // scale * symbol + low stayed below 256, or reached it.
    const std::int32_t edge = (256 - carry_.low + carry_.scale - 1) / carry_.scale;
    if (carry) {
      Limit(carry_.symbol, edge, 256, false);
    } else {
      Limit(carry_.symbol, 0, edge, true);
    }
  } else if (carry_.kind == Carry::Kind::kBelow) {
    if (carry) {
      Limit(carry_.symbol, 0, carry_.low, true);
    } else {
      Limit(carry_.symbol, carry_.low, 256, false);
    }
  }
  carry_ = {.kind = Carry::Kind::kConst, .low = carry};
}

// The byte that MOVC reads from `at` + `plus`: a constant where the address
// is and the image holds the byte, a table's byte where it is indexed.
Value PathTracer::Tracer::ReadCode(const Address& at, std::int32_t plus) {
  if (!at.known) return Fresh();
  const auto address = static_cast<std::uint16_t>(at.base + plus);
  if (at.indexed) {
    return {.kind = Kind::kTableByte, .symbol = at.symbol, .scale = at.scale, .number = address};
  }
  if (image_.Present[address]) return Const(image_.Bytes[address]);
  return Fresh();
}

// What MOVC A,@A+DPTR (or @A+PC, at `address`) reads.
Value PathTracer::Tracer::ReadCode(bool dptr, std::uint16_t address) {
  const Value a = A();
  Address at;
  if (dptr) {
    at = AddressOf(Ram(kDpl), Ram(kDph));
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
  return Fresh();
}

void PathTracer::Tracer::IncrementDptr() {
  const Address dptr = AddressOf(Ram(kDpl), Ram(kDph));
  if (!dptr.known) {
    Ram(kDpl) = Fresh();
    Ram(kDph) = Fresh();
  } else if (!dptr.indexed) {
    const auto value = static_cast<std::uint16_t>(dptr.base + 1);
    Ram(kDpl) = Const(value & 0xFF);
    Ram(kDph) = Const(value >> 8);
  } else {
    const auto base = static_cast<std::uint16_t>(dptr.base + 1);
    Ram(kDpl) = {
        .kind = Kind::kIndex, .symbol = dptr.symbol, .scale = dptr.scale, .number = base & 0xFF};
    Ram(kDph) = {
        .kind = Kind::kAddressHigh, .symbol = dptr.symbol, .scale = dptr.scale, .number = base};
  }
}

// Where a jump to DPTR (low, high) plus A goes.
Outcome PathTracer::Tracer::JumpTo(const Value& low, const Value& high, const Value& a) {
  Outcome out;
  const Address dptr = AddressOf(low, high);
  if (dptr.known && !dptr.indexed && a.kind == Kind::kConst) {
    out.kind = Outcome::Kind::kEntry;
    out.address = static_cast<std::uint16_t>(dptr.base + a.number);
    if (a.number == 0) out.uses = dptr.uses;
    return out;
  }
  // A table of jumps, the index scaled by their length.
  auto jumps = [&](std::int32_t first, std::uint16_t symbol, std::uint16_t scale) {
    if (scale != 2 && scale != 3) return false;
    out.kind = Outcome::Kind::kJumps;
    out.address = static_cast<std::uint16_t>(first + FirstOf(symbol, scale));
    out.stride = static_cast<std::uint8_t>(scale);
    out.count = CountOf(symbol);
    out.uses = dptr.uses;
    return true;
  };
  if (dptr.known && !dptr.indexed && a.kind == Kind::kIndex &&
      jumps(dptr.base + a.number, a.symbol, a.scale)) {
    return out;
  }
  if (dptr.indexed && a.kind == Kind::kConst &&
      jumps(dptr.base + a.number, dptr.symbol, dptr.scale)) {
    return out;
  }
  // The target read from tables, byte by byte.
  if (IsConst(a, 0) && low.kind == Kind::kTableByte && high.kind == Kind::kTableByte &&
      low.symbol == high.symbol && low.scale == high.scale) {
    out.count = CountOf(low.symbol);
    const std::int32_t first = FirstOf(low.symbol, low.scale);
    const auto low_at = static_cast<std::uint16_t>(low.number + first);
    const auto high_at = static_cast<std::uint16_t>(high.number + first);
    if (low.scale == 1 && low_at != high_at) {
      out.kind = Outcome::Kind::kSplitTable;
      out.address = low_at;
      out.second = high_at;
    } else if (low.scale == 2 && high_at == static_cast<std::uint16_t>(low_at + 1)) {
      out.kind = Outcome::Kind::kWordTable;
      out.address = low_at;
    } else if (low.scale == 2 && low_at == static_cast<std::uint16_t>(high_at + 1)) {
      out.kind = Outcome::Kind::kWordTable;
      out.address = high_at;
      out.high_first = true;
    }
  }
  return out;
}

void PathTracer::Tracer::Step(std::uint16_t address, const Decoded& d, std::int32_t next) {
  const std::uint8_t opcode = image_.Bytes[address];
  const OperandValue& first = d.operands[0];
  const OperandValue& second = d.operands[1];
  const Operand to = d.operand_count > 0 ? first.kind : Operand::None;
  const Operand from = d.operand_count > 1 ? second.kind : Operand::None;
  const bool to_a = to == Operand::A || to == Operand::ExpectA;
  const Mnemonic m = MnemonicOf(d);
  switch (m) {
    case Mnemonic::kMov:
      if (to == Operand::Dptr) {
        Ram(kDpl) = {.kind = Kind::kConst,
                     .number = second.value & 0xFF,
                     .origin = Origin::kDptrLow,
                     .exact = true,
                     .from = address};
        Ram(kDph) = {.kind = Kind::kConst,
                     .number = second.value >> 8,
                     .origin = Origin::kDptrHigh,
                     .exact = true,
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
          carry_.kind == Carry::Kind::kConst && carry_.low == 0) {
        // Without a borrow in, the borrow out tells that the index is below.
        carry_ = {.kind = Carry::Kind::kBelow,
                  .symbol = a.symbol,
                  .low = static_cast<std::int32_t>(second.value) - a.number};
        A() = Normal({.kind = Kind::kIndex,
                      .symbol = a.symbol,
                      .scale = 1,
                      .number = a.number - static_cast<std::int32_t>(second.value)});
        return;
      }
      break;
    }
    case Mnemonic::kCjne:
      if (to_a && from == Operand::Immediate) {
        const Value& a = A();
        if (a.kind == Kind::kIndex && a.scale == 1) {
          carry_ = {.kind = Carry::Kind::kBelow,
                    .symbol = a.symbol,
                    .low = static_cast<std::int32_t>(second.value) - a.number};
        } else if (a.kind == Kind::kConst) {
          carry_ = {.kind = Carry::Kind::kConst, .low = a.number < second.value};
        } else {
          carry_ = {};
        }
        return;
      }
      if (to == Operand::Rn && from == Operand::Immediate &&
          Reg(first.value).kind == Kind::kIndex && Reg(first.value).scale == 1) {
        const Value& r = Reg(first.value);
        carry_ = {.kind = Carry::Kind::kBelow,
                  .symbol = r.symbol,
                  .low = static_cast<std::int32_t>(second.value) - r.number};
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
        const int step = m == Mnemonic::kInc ? 1 : -1;
        if (a.kind == Kind::kConst) {
          a = Const(a.number + step);
        } else if (a.kind == Kind::kIndex) {
          a.number += step;
          a.exact = false;
          a = Normal(a);
        } else {
          a = Fresh();
        }
        return;
      }
      break;
    case Mnemonic::kRl: {  // twice the value while it stays below 128
      Value& a = A();
      if (a.kind == Kind::kConst) {
        a = Const(a.number << 1 | a.number >> 7);
      } else if (a.kind == Kind::kIndex && a.number >= 0 && a.number < 0x80) {
        a.scale = static_cast<std::uint16_t>(a.scale * 2);
        a.number *= 2;
        a.origin = Origin::kNone;
      } else {
        a = Fresh();
      }
      return;
    }
    case Mnemonic::kMul: {
      const Value a = A();
      const Value b = Ram(kB);
      if (a.kind == Kind::kConst && b.kind == Kind::kConst) {
        const std::int32_t product = a.number * b.number;
        A() = Const(product);
        Ram(kB) = Const(product >> 8);
      } else if (a.kind == Kind::kIndex && a.number == 0 && b.kind == Kind::kConst) {
        const auto scale = static_cast<std::uint16_t>(a.scale * b.number);
        A() = {.kind = Kind::kIndex, .symbol = a.symbol, .scale = scale};
        Ram(kB) = {.kind = Kind::kProductHigh, .symbol = a.symbol, .scale = scale};
      } else {
        A() = Fresh();
        Ram(kB) = Fresh();
      }
      carry_ = {.kind = Carry::Kind::kConst, .low = 0};
      return;
    }
    case Mnemonic::kAnl:
      if (to_a && from == Operand::Immediate) {  // a mask of low bits bounds the index
        Value& a = A();
        const std::int32_t mask = second.value;
        if (a.kind == Kind::kIndex && ((mask + 1) & mask) == 0) {
          a = Fresh();
          Limit(a.symbol, 0, mask + 1, true);
        } else if (a.kind == Kind::kConst) {
          a = Const(a.number & mask);
        } else {
          a = Fresh();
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
      stack_.push_back(Ram(first.value & 0xFF));
      return;
    case Mnemonic::kPop:
      if (stack_.empty()) {
        Ram(first.value & 0xFF) = Fresh();
      } else {
        Ram(first.value & 0xFF) = stack_.back();
        stack_.pop_back();
      }
      return;
    case Mnemonic::kMovc: {
      const Value a = A();
      Value read = ReadCode(opcode == kMovcDptr, address);
      // The immediate that gave the offset of @A+PC stays known for the
      // table's label.
      if (opcode == kMovcPc && read.kind == Kind::kTableByte) {
        read.origin = a.origin;
        read.from = a.from;
      }
      A() = read;
      return;
    }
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
void PathTracer::Tracer::Clobber(std::uint8_t opcode, const Decoded& d) {
  const Flow flow = d.instruction->flow;
  if (flow == Flow::Jump || flow == Flow::Stop) return;
  const bool branch = flow == Flow::Branch;
  const Mnemonic m = MnemonicOf(d);
  if (m == Mnemonic::kCjne) carry_ = {};
  if (branch && m != Mnemonic::kDjnz && opcode != kJbc) return;
  for (std::uint8_t i = 0; i < d.operand_count && i < 2; ++i) {
    if (i == 1 && m != Mnemonic::kXch && m != Mnemonic::kXchd) break;
    const OperandValue& o = d.operands[i];
    switch (o.kind) {
      case Operand::A:
      case Operand::ExpectA:
        A() = Fresh();
        carry_ = {};
        break;
      case Operand::C:
        carry_ = {};
        break;
      case Operand::AB:
        A() = Fresh();
        Ram(kB) = Fresh();
        carry_ = {};
        break;
      case Operand::Rn:
      case Operand::Direct:
      case Operand::DirectWhole:
        if (Value* place = Place(o)) *place = Fresh();
        break;
      case Operand::AtRi:
        ForgetRam();
        break;
      case Operand::Dptr:
        Ram(kDpl) = Fresh();
        Ram(kDph) = Fresh();
        break;
      case Operand::DirectBit:
      case Operand::Bit:
      case Operand::NotBit: {
        const std::uint16_t bit = o.value & 0xFF;
        Ram(bit < 0x80 ? 0x20 + bit / 8 : bit & 0xF8) = Fresh();
        if (bit == kCyBit) carry_ = {};
        break;
      }
      default:
        break;
    }
  }
}

Outcome PathTracer::Tracer::Finish(std::uint16_t address) {
  const std::uint8_t opcode = image_.Bytes[address];
  Outcome out;
  switch (opcode) {
    case kJmpAtDptr:
      return JumpTo(Ram(kDpl), Ram(kDph), A());
    case kRet:  // after the target's bytes were pushed, low byte first
      if (stack_.size() < 2) return out;
      return JumpTo(stack_[stack_.size() - 2], stack_.back(), Const(0));
    case kMovcDptr: {  // the code memory is read from the table's start on
      const Value& a = A();
      const Address dptr = AddressOf(Ram(kDpl), Ram(kDph));
      if (!dptr.known) return out;
      out.kind = Outcome::Kind::kData;
      out.address = dptr.base;
      out.uses = dptr.uses;
      if (a.kind == Kind::kConst && !dptr.indexed && a.number != 0) {
        out.address = static_cast<std::uint16_t>(dptr.base + a.number);
        out.uses.clear();
      }
      return out;
    }
    case kMovcPc: {
      const Value& a = A();
      const auto pc = static_cast<std::int32_t>(address) + 1;
      std::int32_t target = pc + a.number;
      if (a.kind == Kind::kIndex) {
        target += FirstOf(a.symbol, a.scale);
      } else if (a.kind != Kind::kConst) {
        return out;
      }
      out.kind = Outcome::Kind::kData;
      out.address = static_cast<std::uint16_t>(target);
      // The immediate of an ADD or MOV that gave the offset, as the
      // table's distance from the instruction: target - $ - distance.
      Decoded given;
      if (a.origin == Origin::kByte && Decode(image_, a.from, given)) {
        std::int32_t immediate = -1;
        for (std::uint8_t i = 0; i < given.operand_count; ++i) {
          if (given.operands[i].kind == Operand::Immediate) immediate = given.operands[i].value;
        }
        const std::int32_t distance = immediate < 0 ? -1 : target - a.from - immediate;
        if (distance >= 0 && distance < 256) {
          out.uses.push_back({.instruction = a.from,
                              .part = AddressPart::kFromPc,
                              .target = out.address,
                              .distance = static_cast<std::uint8_t>(distance)});
        }
      }
      return out;
    }
    default:
      return out;
  }
}

PathTracer::PathTracer(const common::MemoryImage& image)
    : image_(image), tracer_(std::make_unique<Tracer>(image)) {}

PathTracer::~PathTracer() = default;

Outcome PathTracer::Trace(std::span<const std::uint16_t> path) {
  tracer_->Reset();
  Decoded d;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (!Decode(image_, path[i], d)) return {};
    tracer_->Step(path[i], d, path[i + 1]);
  }
  if (path.empty() || !Decode(image_, path.back(), d)) return {};
  return tracer_->Finish(path.back());
}

}  // namespace disassembler
