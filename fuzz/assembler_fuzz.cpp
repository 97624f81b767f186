// Runs the whole assembler, both passes with listing and hex file, over each
// input as a source file: once in the plain format with the symbol table,
// once in Intel HEX without it and with the errors also written for editors
// (-GNU). The two runs must agree: the same exit code,
// the second listing the first one without its symbol table, and both hex
// files well formed, with correct checksums, carrying the same bytes at the
// same addresses, and read back without complaint by the loader's and the
// converter's record readers.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/driver.h"
#include "common/console.h"
#include "common/hex_record.h"
#include "common/hex_text.h"
#include "common/memory_image.h"
#include "common/record_format.h"
#include "testing/memory_file_system.h"

namespace {

class NullConsole : public common::Console {
 public:
  void Write(std::string_view) override {}
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// Upper-case hexadecimal digits at `pos`, exactly `n` of them.
unsigned HexAt(std::string_view line, std::size_t pos, std::size_t n) {
  Check(pos + n <= line.size());
  unsigned value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    int digit = common::HexDigitValue(line[pos + i]);
    Check(digit >= 0);
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

struct Record {
  unsigned address;
  std::vector<unsigned> bytes;
  bool operator==(const Record&) const = default;
};

// The lines of a hex file, each of which must end with CR LF.
std::vector<std::string_view> Lines(std::string_view file) {
  std::vector<std::string_view> lines;
  while (!file.empty()) {
    std::size_t end = file.find("\r\n");
    Check(end != std::string_view::npos);
    lines.push_back(file.substr(0, end));
    file.remove_prefix(end + 2);
  }
  return lines;
}

// "NN AAAA:DD DD ... SSSS", the sum the data bytes' sum.
Record ParsePlainLine(std::string_view line) {
  unsigned count = HexAt(line, 0, 2);
  Check(count >= 1 && count <= 16 && line.size() == 8 + 3 * count + 4);
  Check(line[2] == ' ' && line[7] == ':');
  Record r{HexAt(line, 3, 4), {}};
  unsigned sum = 0;
  for (unsigned i = 0; i < count; ++i) {
    r.bytes.push_back(HexAt(line, 8 + 3 * i, 2));
    Check(line[8 + 3 * i + 2] == ' ');
    sum += r.bytes.back();
  }
  Check(HexAt(line, 8 + 3 * count, 4) == sum);
  return r;
}

// ":NNAAAA00DD...DDCC", all bytes adding up to 0 modulo 256.
Record ParseIntelLine(std::string_view line) {
  Check(!line.empty() && line[0] == ':');
  unsigned count = HexAt(line, 1, 2);
  Check(count >= 1 && count <= 16 && line.size() == 11 + 2 * count);
  Record r{HexAt(line, 3, 4), {}};
  Check(HexAt(line, 7, 2) == 0);
  unsigned sum = count + (r.address >> 8) + (r.address & 0xFF);
  for (unsigned i = 0; i < count; ++i) {
    r.bytes.push_back(HexAt(line, 9 + 2 * i, 2));
    sum += r.bytes.back();
  }
  Check((sum + HexAt(line, 9 + 2 * count, 2)) % 256 == 0);
  return r;
}

// The records of a hex file, each also given to the reader of its format,
// which must take it as it is when it fits into the image.
std::vector<Record> ReadRecords(std::string_view file, bool intel) {
  std::vector<std::string_view> lines = Lines(file);
  if (intel) {
    Check(!lines.empty() && lines.back() == ":00000001FF");
    lines.pop_back();
  }
  std::vector<Record> records;
  auto image = std::make_unique<common::MemoryImage>();
  image->Top = common::kTopImageAddress;
  image->Clear();
  for (std::string_view line : lines) {
    Record r = intel ? ParseIntelLine(line) : ParsePlainLine(line);
    std::string record = common::AppendBlank(line);
    const common::RecordFormat& format = common::RecordFormatFor(intel);
    common::RecordResult result = common::StoreRecord(format.parse(record), 0, *image);
    Check(result.address_read && result.address == r.address);
    if (r.address + r.bytes.size() <= std::size_t{common::kTopImageAddress} + 1) {
      Check(result.status == common::RecordStatus::kOk);
      for (std::size_t i = 0; i < r.bytes.size(); ++i) {
        Check(image->Bytes[r.address + i] == r.bytes[i]);
      }
    } else {
      Check(result.status == common::RecordStatus::kAddressOverflow);
    }
    records.push_back(std::move(r));
  }
  return records;
}

struct Outcome {
  int exit_code;
  std::string listing;
  std::string hex;
};

// Runs quarbo over the source IN.A51 of `files`.
Outcome Run(testing_support::MemoryFileSystem& files, std::vector<std::string> words) {
  NullConsole console;
  auto as = std::make_unique<assembler::Assembler>();
  as->outputs.console = &console;
  as->outputs.errors = &console;
  as->source.files = &files;
  words.insert(words.begin(), "IN");
  Outcome o;
  o.exit_code = assembler::RunQuarbo(*as, words);
  o.listing = files.ReadFile("IN.LST");
  o.hex = files.ReadFile("IN.HEX");
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The files in memory: no run of the fuzzer, however it ends, leaves
  // anything on the disk.
  testing_support::MemoryFileSystem files;
  files.WriteFile("IN.A51", std::string(reinterpret_cast<const char*>(data), size));
  Outcome plain = Run(files, {});
  Outcome intel = Run(files, {"-INTEL", "-NOSYMTAB", "-GNU"});
  Check(plain.exit_code == intel.exit_code);
  Check(plain.listing.compare(0, intel.listing.size(), intel.listing) == 0);
  Check(ReadRecords(plain.hex, false) == ReadRecords(intel.hex, true));
  return 0;
}
