#include "assembler/hex_writer.h"

#include <span>

#include "common/intel_record.h"
#include "common/plain_record.h"

namespace assembler {

void ResetHexWriter(Assembler& as) {
  as.outputs.PendingRecord.count = 0;
  as.outputs.PendingRecord.start = 0;
  as.outputs.PendingRecord.next = 0;
}

void PutHexByte(Assembler& as, std::uint8_t value, std::uint16_t address) {
  HexRecord& r = as.outputs.PendingRecord;
  if (address != r.next || r.count == 16) {
    FlushHexRecord(as);
    r.next = r.start = address;
    r.count = 0;
  }
  r.data[r.count++] = value;
  ++r.next;
}

void FlushHexRecord(Assembler& as) {
  const HexRecord& r = as.outputs.PendingRecord;
  if (!as.options.HexFileEnabled || r.count == 0) return;
  std::string& line = as.outputs.HexLine;
  line.clear();
  const std::span<const std::uint8_t> data(r.data.data(), r.count);
  if (as.options.IntelFormat) {
    common::WriteIntelRecord(line, r.start, data);
  } else {
    common::WritePlainRecord(line, r.start, data);
  }
  as.outputs.HexFile.Write(line);
}

void FinishHexFile(Assembler& as) {
  if (!as.outputs.HexFile.IsOpen()) return;
  FlushHexRecord(as);
  if (as.options.IntelFormat) {
    as.outputs.HexFile.Write(common::kIntelEndRecord);
    as.outputs.HexFile.Write("\r\n");
    as.outputs.console->Write("INTEL-");
  }
  as.outputs.HexFile.Close();
  as.outputs.console->Write("HEXFILE written...");
}

}  // namespace assembler
