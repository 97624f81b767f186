#pragma once
// The hex writer: groups the object bytes of pass 2 into records of up to 16
// bytes at consecutive addresses and hands each record to the writer of the
// selected format (common/plain_record.h, common/intel_record.h).

#include <cstdint>

#include "assembler/assembler_state.h"

namespace assembler {

void ResetHexWriter(Assembler& as);
void PutHexByte(Assembler& as, std::uint8_t value, std::uint16_t address);
void FlushHexRecord(Assembler& as);
// The end of the hex file: the last record, the Intel end record, closing.
void FinishHexFile(Assembler& as);

}  // namespace assembler
