/*
 * Collects bytes in one pending record and writes it as a line when the address jumps or 16 bytes
 * are held. Create must come first, as it chooses the format's writing function, and Finish last,
 * as it writes the record still pending.
 */
#include "assembler/hex_writer.h"

#include <span>

namespace assembler {
namespace {

constexpr RecordWriter WriterOf(const common::RecordFormat& row) {
  return {.write = row.write, .end_record = row.end_record, .word = row.word};
}

// The writing of the plain format, and of Intel HEX, which -INTEL chooses.
constexpr RecordWriter kPlainWriter = WriterOf(common::RecordFormatFor(false));
constexpr RecordWriter kIntelWriter = WriterOf(common::RecordFormatFor(true));

}  // namespace

void HexWriter::Create(common::FileSystem& files, const std::string& name, bool intel) {
  format_ = intel ? kIntelWriter : kPlainWriter;
  pending_ = PendingRecord{};
  file_.Create(files, name);
}

void HexWriter::PutByte(std::uint8_t value, std::uint16_t address) {
  PendingRecord& r = pending_;
  // A first byte at 0 fits the fresh record as it is; at another address it comes here with count
  // 0, and the flush writes nothing.
  if (address != r.next || r.count == 16) {
    FlushHexRecord();
    r.next = r.start = address;
    r.count = 0;
  }
  r.data[r.count++] = value;
  // The 16-bit address wraps, so a run continues from FFFFH to 0000H.
  ++r.next;
}

void HexWriter::FlushHexRecord() {
  const PendingRecord& r = pending_;
  if (r.count == 0) return;
  line_.clear();
  format_.write(line_, r.start, std::span<const std::uint8_t>(r.data.data(), r.count));
  file_.Write(line_);
}

void HexWriter::Finish(common::Console& console) {
  if (!file_.IsOpen()) return;
  FlushHexRecord();
  if (!format_.end_record.empty()) {
    file_.Write(format_.end_record);
    file_.Write("\r\n");
  }
  if (!format_.word.empty()) console.Write(format_.word);
  file_.Close();
  // "HEXFILE": kept as the original writes it.
  console.Write("HEXFILE written...");
}

}  // namespace assembler
