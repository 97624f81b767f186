#include "assembler/symbol_table.h"

#include <algorithm>
#include <cstring>

namespace assembler {

SymbolName::SymbolName(std::string_view name) {
  size_ = static_cast<std::uint8_t>(std::min(name.size(), kSymbolSignificance));
  std::copy_n(name.data(), size_, text_.data());
}

std::uint64_t SymbolName::Key() const {
  std::uint64_t key = 0;
  static_assert(sizeof key == kSymbolSignificance);
  std::memcpy(&key, text_.data(), sizeof key);
  return key;
}

void SymbolTable::Clear() {
  entries_.clear();
  slots_.clear();
}

std::size_t SymbolTable::Slot(std::uint64_t key) const {
  std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
  while (slots_[i] != 0 && entries_[static_cast<std::size_t>(slots_[i] - 1)].name.Key() != key) {
    i = (i + 1) & mask;
  }
  return i;
}

// Doubles the slots (the table stays at most half full) and enters every
// entry again; of entries with one name the first keeps the slot.
void SymbolTable::Grow() {
  slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    std::size_t i = Slot(entries_[e].name.Key());
    if (slots_[i] == 0) slots_[i] = static_cast<int>(e + 1);
  }
}

int SymbolTable::Add(std::string_view name) {
  entries_.push_back(Symbol{.name = SymbolName(name), .value = ExprValue{}, .defined = false});
  int index = static_cast<int>(entries_.size());
  if (2 * entries_.size() > slots_.size()) {
    Grow();  // enters the new entry too
  } else {
    std::size_t i = Slot(entries_.back().name.Key());
    if (slots_[i] == 0) slots_[i] = index;  // the first entry of a name is the one found
  }
  return index;
}

int SymbolTable::Find(std::string_view name) const {
  if (slots_.empty()) return -1;
  int index = slots_[Slot(SymbolName(name).Key())];
  return index == 0 ? -1 : index;
}

}  // namespace assembler
