#pragma once
// The table of labels: entries in the order in which pass 1 met them, with a
// hash index beside it for fast look-up (open addressing, so that a look-up
// touches one or two cache lines). Names are significant to 8 characters and
// case-sensitive. An entry holds its name in place, so that the table is
// small: with the assembler's values (ExprValue, expressions.h) 16 bytes an
// entry and 8 of index. The table is the same for any type of value; the
// term reader looks names up in it inline.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace assembler {

inline constexpr std::size_t kSymbolSignificance = 8;

// A name cut to its significant characters.
class SymbolName {
 public:
  SymbolName() = default;
  explicit SymbolName(std::string_view name)
      : size_(static_cast<std::uint8_t>(std::min(name.size(), kSymbolSignificance))) {
    std::copy_n(name.data(), size_, text_.data());
  }

  std::size_t size() const { return size_; }
  operator std::string_view() const { return {text_.data(), size_}; }
  // The name packed into one number, the unused characters 0: identifiers
  // hold no NUL byte, so equal keys are equal names.
  std::uint64_t Key() const {
    std::uint64_t key = 0;
    static_assert(sizeof key == kSymbolSignificance);
    std::memcpy(&key, text_.data(), sizeof key);
    return key;
  }

  friend bool operator==(const SymbolName& a, std::string_view b) {
    return std::string_view(a) == b;
  }

 private:
  std::array<char, kSymbolSignificance> text_{};
  std::uint8_t size_ = 0;
};

template <typename Value>
struct BasicSymbol {
  SymbolName name;  // cut to 8 characters
  Value value{};
  bool defined = false;
};

template <typename Value>
class BasicSymbolTable {
 public:
  using Symbol = BasicSymbol<Value>;

  void Clear() {
    entries_.clear();
    slots_.clear();
  }

  // Adds a new entry (the caller has checked that the name is not there) and
  // returns its index, counted from 1.
  int Add(std::string_view name) {
    entries_.push_back(Symbol{.name = SymbolName(name), .value = Value{}, .defined = false});
    int index = static_cast<int>(entries_.size());
    if (2 * entries_.size() > slots_.size()) {
      Grow();  // enters the new entry too
    } else {
      std::size_t i = Slot(entries_.back().name.Key());
      if (slots_[i] == 0) slots_[i] = index;  // the first entry of a name is the one found
    }
    return index;
  }

  // The index (from 1) of the entry with this name, or -1.
  int Find(std::string_view name) const {
    if (slots_.empty()) return -1;
    int index = slots_[Slot(SymbolName(name).Key())];
    return index == 0 ? -1 : index;
  }

  Symbol& At(int index) { return entries_[static_cast<std::size_t>(index - 1)]; }
  const Symbol& At(int index) const { return entries_[static_cast<std::size_t>(index - 1)]; }
  std::size_t Count() const { return entries_.size(); }

 private:
  // The slot where the key stands, or the empty slot where it would go.
  std::size_t Slot(std::uint64_t key) const {
    std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
    while (slots_[i] != 0 && entries_[static_cast<std::size_t>(slots_[i] - 1)].name.Key() != key) {
      i = (i + 1) & mask;
    }
    return i;
  }

  // Doubles the slots (the table stays at most half full) and enters every
  // entry again; of entries with one name the first keeps the slot.
  void Grow() {
    slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, 0);
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      std::size_t i = Slot(entries_[e].name.Key());
      if (slots_[i] == 0) slots_[i] = static_cast<int>(e + 1);
    }
  }

  std::vector<Symbol> entries_;
  std::vector<int> slots_;  // entry index (from 1), 0 for an empty slot
};

}  // namespace assembler
