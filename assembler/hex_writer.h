#pragma once
// The hex writer: groups the object bytes of pass 2 into records of up to 16
// bytes at consecutive addresses and writes each record as a line of the
// chosen format (common/record_format.h).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "assembler/object_code.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/output_file.h"
#include "common/record_format.h"

namespace assembler {

// What the hex writer takes of a row of the format table: its writing only,
// taken when quarbo is built, so that quarbo links no record parser.
struct RecordWriter {
  void (*write)(std::string& out, std::uint16_t address,
                std::span<const std::uint8_t> data) = nullptr;
  std::string_view end_record;  // the line after the last record, if any
  std::string_view word;        // said on the console before "HEXFILE"
};

class HexWriter final : public ObjectSink {
 public:
  // Creates the hex file (an existing file of the name is replaced), in
  // Intel HEX or the plain format, with no record pending.
  void Create(common::FileSystem& files, const std::string& name, bool intel);
  bool IsOpen() const { return file_.IsOpen(); }

  // A new record begins at every gap in the addresses and after 16 bytes.
  void PutByte(std::uint8_t value, std::uint16_t address) override;
  void EndLine(const LineContext&, const ObjectCode&, std::uint16_t) override {}

  // The end of the hex file: the last record, the format's end record,
  // closing, and the console told ("INTEL-HEXFILE written..."). Nothing when
  // no file was created.
  void Finish(common::Console& console);

 private:
  // The record being filled.
  struct PendingRecord {
    std::array<std::uint8_t, 16> data{};
    std::uint16_t count = 0;
    std::uint16_t start = 0;
    std::uint16_t next = 0;
  };

  void FlushHexRecord();

  common::OutputFile file_;
  RecordWriter format_;
  PendingRecord pending_;
  std::string line_;  // the record's line, kept to avoid allocating per record
};

}  // namespace assembler
