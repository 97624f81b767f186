#pragma once
// The table of labels: entries in the order in which pass 1 met them, with a
// hash index beside it for fast look-up (open addressing over the packed
// names, so that a look-up touches one or two cache lines). Names are significant to 8
// characters and case-sensitive.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assembler {

struct ExprValue {
  std::uint16_t value = 0;
  bool known = false;
};

struct Symbol {
  std::string name;  // cut to 8 characters
  ExprValue value;
  bool defined = false;
};

inline constexpr std::size_t kSymbolSignificance = 8;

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
  // A name cut to 8 characters, packed into one number: identifiers hold no
  // NUL byte, so the packing is unique.
  static std::uint64_t Key(std::string_view name);

  // The slot where the key stands, or the empty slot where it would go.
  std::size_t Slot(std::uint64_t key) const;
  void Grow();

  std::vector<Symbol> entries_;
  std::vector<std::uint64_t> keys_;  // the packed name of each entry
  std::vector<int> slots_;           // entry index (from 1), 0 for an empty slot

};

}  // namespace assembler
