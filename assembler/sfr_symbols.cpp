#include "assembler/sfr_symbols.h"

#include <algorithm>
#include <array>

#include "assembler/symbol_table.h"
#include "common/sfr_names.h"

namespace assembler {
namespace {

using common::sfr::kNameCount;
using common::sfr::NameAt;

// The numbers of the names in the order of the names, for a binary search.
constexpr std::array<std::size_t, kNameCount> kByName = [] {
  std::array<std::size_t, kNameCount> order{};
  for (std::size_t i = 0; i < kNameCount; ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [](std::size_t a, std::size_t b) { return NameAt(a).name < NameAt(b).name; });
  return order;
}();

}  // namespace

std::optional<std::uint16_t> FindSfrName(std::string_view name) {
  name = name.substr(0, kSymbolSignificance);
  const auto* at = std::lower_bound(
      kByName.begin(), kByName.end(), name,
      [](std::size_t i, std::string_view wanted) { return NameAt(i).name < wanted; });
  if (at == kByName.end() || NameAt(*at).name != name) return std::nullopt;
  return NameAt(*at).address;
}

}  // namespace assembler
