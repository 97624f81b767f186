#include "assembler/hex_writer.h"

#include "common/hex_text.h"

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
  if (as.IntelFormat) {
    line.push_back(':');
    common::AppendHexByte(line, static_cast<std::uint8_t>(r.count));
    common::AppendHexWord(line, r.start);
    line.append("00");
    std::uint16_t check = static_cast<std::uint16_t>(0 - r.count - (r.start >> 8) - (r.start & 0xFF));
    for (std::uint16_t i = 0; i < r.count; ++i) {
      common::AppendHexByte(line, r.data[i]);
      check = static_cast<std::uint16_t>(check - r.data[i]);
    }
    common::AppendHexByte(line, static_cast<std::uint8_t>(check & 0xFF));
  } else {
    common::AppendHexByte(line, static_cast<std::uint8_t>(r.count));
    line.push_back(' ');
    common::AppendHexWord(line, r.start);
    line.push_back(':');
    std::uint16_t sum = 0;
    for (std::uint16_t i = 0; i < r.count; ++i) {
      common::AppendHexByte(line, r.data[i]);
      line.push_back(' ');
      sum = static_cast<std::uint16_t>(sum + r.data[i]);
    }
    common::AppendHexWord(line, sum);
  }
  line.append("\r\n");
  as.HexFile.Write(line);
}

void FinishHexFile(Assembler& as) {
  if (!as.HexFileEnabled) return;
  FlushHexRecord(as);
  if (as.IntelFormat) {
    as.HexFile.Write(":00000001FF\r\n");
    as.console->Write("INTEL-");
  }
  as.HexFile.Close();
  as.console->Write("HEXFILE written...");
}

}  // namespace assembler
