#include "assembler/object_code.h"

#include "assembler/diagnostics.h"

namespace assembler {

void EmitByte(Assembler& as, std::uint16_t value) {
  ObjectCode& code = as.code;
  ++code.ObjectCount;
  if (code.ObjectCount > kObjectBufferSize) {
    ReportError(as, 1, "internal buffer overflow");
    return;
  }
  std::uint8_t high = static_cast<std::uint8_t>(value >> 8);
  if (high != 0x00 && high != 0xFF) ReportError(as, 1, "range error");
  code.ObjectBuffer[code.ObjectCount - 1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace assembler
