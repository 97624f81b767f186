#include "assembler/hex_writer.h"

#include <span>

#include "common/intel_record.h"
#include "common/plain_record.h"

namespace assembler {

void ResetHexWriter(Assembler& as) {
  as.PendingRecord.count = 0;
  as.PendingRecord.start = 0;
  as.PendingRecord.next = 0;
}

void PutHexByte(Assembler& as, std::uint8_t value, std::uint16_t address) {
  HexRecord& r = as.PendingRecord;
  if (address != r.next || r.count == 16) {
    FlushHexRecord(as);
    r.next = r.start = address;
    r.count = 0;
  }
  r.data[r.count++] = value;
  ++r.next;
}

void FlushHexRecord(Assembler& as) {
  const HexRecord& r = as.PendingRecord;
  if (!as.HexFileEnabled || r.count == 0) return;
  std::string& line = as.HexLine;
  line.clear();
  const std::span<const std::uint8_t> data(r.data.data(), r.count);
  if (as.IntelFormat) {
    common::WriteIntelRecord(line, r.start, data);
  } else {
    common::WritePlainRecord(line, r.start, data);
  }
  as.HexFile.Write(line);
}

void FinishHexFile(Assembler& as) {
  if (!as.HexFileEnabled) return;
  FlushHexRecord(as);
  if (as.IntelFormat) {
    as.HexFile.Write(common::kIntelEndRecord);
    as.HexFile.Write("\r\n");
    as.console->Write("INTEL-");
  }
  as.HexFile.Close();
  as.console->Write("HEXFILE written...");
}

}  // namespace assembler
