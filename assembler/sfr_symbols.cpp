#include "assembler/sfr_symbols.h"

#include "common/sfr_names.h"

namespace assembler {

void PredefineSfrNames(SymbolTable& predefined) {
  predefined.Clear();
  for (std::size_t i = 0; i < common::sfr::kNameCount; ++i) {
    const common::sfr::Name& name = common::sfr::NameAt(i);
    Symbol& symbol = predefined.At(predefined.Add(name.name));
    symbol.value = ExprValue{name.address, true};
    symbol.defined = true;
  }
}

}  // namespace assembler
