#pragma once
// The table of labels: entries in the order in which pass 1 met them, with a
// hash index beside it for fast look-up (open addressing, so that a look-up
// touches one or two cache lines). Names are significant to 8 characters and
// case-sensitive. An entry holds its name in place, so that the table is
// small: 16 bytes an entry and 8 of index.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace assembler {

struct ExprValue {
  std::uint16_t value = 0;
  bool known = false;
};

inline constexpr std::size_t kSymbolSignificance = 8;

// A name cut to its significant characters.
class SymbolName {
 public:
  SymbolName() = default;
  explicit SymbolName(std::string_view name);

  std::size_t size() const { return size_; }
  operator std::string_view() const { return {text_.data(), size_}; }
  // The name packed into one number, the unused characters 0: identifiers
  // hold no NUL byte, so equal keys are equal names.
  std::uint64_t Key() const;

  friend bool operator==(const SymbolName& a, std::string_view b) {
    return std::string_view(a) == b;
  }

 private:
  std::array<char, kSymbolSignificance> text_{};
  std::uint8_t size_ = 0;
};

struct Symbol {
  SymbolName name;  // cut to 8 characters
  ExprValue value;
  bool defined = false;
};

class SymbolTable {
 public:
  void Clear();
  // Adds a new entry (the caller has checked that the name is not there) and
  // returns its index, counted from 1.
  int Add(std::string_view name);
  // The index (from 1) of the entry with this name, or -1.
  int Find(std::string_view name) const;
  Symbol& At(int index) { return entries_[static_cast<std::size_t>(index - 1)]; }
  const Symbol& At(int index) const { return entries_[static_cast<std::size_t>(index - 1)]; }
  std::size_t Count() const { return entries_.size(); }

 private:
  // The slot where the key stands, or the empty slot where it would go.
  std::size_t Slot(std::uint64_t key) const;
  void Grow();

  std::vector<Symbol> entries_;
  std::vector<int> slots_;  // entry index (from 1), 0 for an empty slot
};

}  // namespace assembler
