#include "assembler/symbol_table.h"

namespace assembler {

std::uint64_t SymbolTable::Key(std::string_view name) {
  std::uint64_t key = 0;
  std::size_t n = name.size() < kSymbolSignificance ? name.size() : kSymbolSignificance;
  for (std::size_t i = 0; i < n; ++i) {
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  }
  return key;
}

void SymbolTable::Clear() {
  entries_.clear();
  keys_.clear();
  slots_.clear();
}

std::size_t SymbolTable::Slot(std::uint64_t key) const {
  std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
  while (slots_[i] != 0 && keys_[static_cast<std::size_t>(slots_[i] - 1)] != key) {
    i = (i + 1) & mask;
  }
  return i;
}

// Doubles the slots (the table stays at most half full) and enters every
// entry again; of entries with one name the first keeps the slot.
void SymbolTable::Grow() {
  slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  for (std::size_t e = 0; e < keys_.size(); ++e) {
    std::size_t i = Slot(keys_[e]);
    if (slots_[i] == 0) slots_[i] = static_cast<int>(e + 1);
  }
}

int SymbolTable::Add(std::string_view name) {
  Symbol s;
  s.name = std::string(name.substr(0, kSymbolSignificance));
  entries_.push_back(std::move(s));
  keys_.push_back(Key(name));
  int index = static_cast<int>(entries_.size());
  if (2 * entries_.size() > slots_.size()) {
    Grow();  // enters the new entry too
  } else {
    std::size_t i = Slot(keys_.back());
    if (slots_[i] == 0) slots_[i] = index;  // the first entry of a name is the one found
  }
  return index;
}

int SymbolTable::Find(std::string_view name) const {
  if (slots_.empty()) return -1;
  int index = slots_[Slot(Key(name))];
  return index == 0 ? -1 : index;
}

}  // namespace assembler
