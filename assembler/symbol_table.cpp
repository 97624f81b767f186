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
  index_.clear();
}

int SymbolTable::Add(std::string_view name) {
  Symbol s;
  s.name = std::string(name.substr(0, kSymbolSignificance));
  entries_.push_back(std::move(s));
  int index = static_cast<int>(entries_.size());
  index_.emplace(Key(name), index);  // the first entry of a name is the one found
  return index;
}

int SymbolTable::Find(std::string_view name) const {
  auto it = index_.find(Key(name));
  return it == index_.end() ? -1 : it->second;
}

}  // namespace assembler
