#pragma once
// Expressions: numbers, labels, "$" and character constants combined with
// "*", "/", "+" and "-", and base.bit for bit addresses.

#include <cstdint>

#include "assembler/assembler_state.h"

namespace assembler {

bool ReadTerm(Assembler& as, ExprValue& result);
bool EvalProduct(Assembler& as, ExprValue& result);
bool EvalSum(Assembler& as, ExprValue& result);
std::uint16_t MakeBitAddress(Assembler& as, std::uint16_t base, std::uint16_t position);
bool EvalExpression(Assembler& as, ExprValue& result);
void ExpectExpression(Assembler& as, ExprValue& result);

}  // namespace assembler
