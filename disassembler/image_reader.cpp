#include "disassembler/image_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/intel_record.h"
#include "common/io_error.h"
#include "common/record_format.h"
#include "common/text_line.h"

namespace disassembler {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimEnd(std::string_view line) {
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// A binary image: every byte of the file, from address `origin` on.
bool ReadBinary(common::ByteSource& file, const std::string& name, std::uint16_t origin,
                common::MemoryImage& image, std::string& error) {
  const std::size_t room = common::kAddressSpace - origin;
  std::size_t size = 0;
  for (;;) {
    char extra;
    int failure = 0;
    std::ptrdiff_t n = size < room
                           ? file.Read(reinterpret_cast<char*>(image.Bytes.data()) + origin + size,
                                       room - size, failure)
                           : file.Read(&extra, 1, failure);
    if (n < 0) common::IoErrorStop(name, failure);
    if (n == 0) break;
    if (size >= room) {
      if (origin == 0) return Fail(error, name + ": larger than 64 KiB");
      return Fail(error, name + ": larger than the " + std::to_string(room) + " bytes from " +
                             common::HexWord(origin) + " to FFFF");
    }
    size += static_cast<std::size_t>(n);
  }
  image.MarkPresent(origin, size);
  return true;
}

bool ReadHex(common::TextReader& reader, const std::string& name, Input& input,
             std::string& error) {
  HexLoader loader;
  // Lines as long as an Intel record of 255 bytes; the plain format keeps
  // the line limit of text files.
  char line[common::kLongestIntelLine];
  std::size_t length = 0;
  std::size_t number = 0;
  while (!loader.Ended() && reader.ReadLine(line, sizeof line, length)) {
    ++number;
    std::string message;
    if (loader.Line({line, length}, input.Bytes, message, reader.LastLineCut())) continue;
    return Fail(error, name + ":" + std::to_string(number) + ": " + message);
  }
  input.Format = loader.Format();
  return true;
}

// Where a file could not be opened, `failure` holds the error's number; a
// directory of that name is there but holds no file to read, which is an
// error of its own.
bool Missing(int failure) { return failure != 0 && failure != EISDIR; }

bool CannotOpen(const std::string& name, int failure, std::string& error) {
  return Fail(error, "cannot open " + name + ": " + std::strerror(failure));
}

// Opens a binary image and reads it.
bool OpenBinary(common::FileSystem& files, const std::string& name, std::uint16_t origin,
                Input& input, std::string& error, int& failure) {
  failure = 0;
  std::unique_ptr<common::ByteSource> file =
      files.OpenForReading(common::FindExistingFile(files, name), failure);
  if (!file) return CannotOpen(name, failure, error);
  input.FileName = name;
  input.Format = InputFormat::kBinary;
  return ReadBinary(*file, name, origin, input.Bytes, error);
}

// Opens a hex file and reads it.
bool OpenHex(common::FileSystem& files, const std::string& name, Input& input, std::string& error,
             int& failure) {
  auto reader = std::make_unique<common::TextReader>();
  failure = 0;
  if (!reader->Open(files, common::FindExistingFile(files, name), &failure)) {
    return CannotOpen(name, failure, error);
  }
  input.FileName = name;
  return ReadHex(*reader, name, input, error);
}

}  // namespace

std::string_view FormatName(InputFormat format) {
  switch (format) {
    case InputFormat::kBinary:
      return "binary image";
    case InputFormat::kPlainHex:
      return common::kPlainFormat.name;
    case InputFormat::kIntelHex:
      return common::kIntelFormat.name;
  }
  return "";
}

InputFormat HexLoader::Format() const {
  return format_ == &common::kIntelFormat ? InputFormat::kIntelHex : InputFormat::kPlainHex;
}

bool HexLoader::Line(std::string_view line, common::MemoryImage& image, std::string& error,
                     bool cut) {
  const std::size_t length = line.size();
  line = TrimEnd(line);
  if (line.empty()) return true;  // a blank line holds no record
  if (format_ == nullptr) format_ = &common::RecordFormatOf(line);
  const bool intel = format_ == &common::kIntelFormat;
  const std::size_t longest = intel ? common::kLongestIntelLine : common::kMaxLineLength;
  if (cut || length > longest) {
    return Fail(error, "line longer than " + std::to_string(longest) + " characters");
  }
  // The last field of a plain line ends at the blank that the loaders
  // append; Intel HEX's fields end where its line does, and its line is
  // taken as it is.
  std::string_view record = line;
  if (!intel) {
    record_.assign(line);
    common::AppendBlankTo(record_);
    record = record_;
  }
  const common::ParsedRecord r = format_->parse(record);
  // Text after an Intel record's checksum is refused here; the plain format
  // ignores what follows its checksum, as the loader does.
  if (r.status == common::RecordStatus::kFormatError ||
      (intel && line.size() != common::IntelLineLength(r.count))) {
    return Fail(error, "bad record");
  }
  if (r.status == common::RecordStatus::kChecksumError) return Fail(error, "checksum error");
  if (intel) return IntelRecord(r, image, error);
  common::StoreRecord(r, 0, image);  // 16-bit addresses: always within the image
  return true;
}

bool HexLoader::IntelRecord(const common::ParsedRecord& r, common::MemoryImage& image,
                            std::string& error) {
  if (r.type == common::kDataRecord) {
    return common::StoreIntelRecord(r, base_, image) || Fail(error, "address beyond 64 KiB");
  }
  if (r.type == common::kEndRecord) {
    ended_ = true;
    return true;
  }
  if (common::IsExtendedAddressRecord(r.type)) {
    return common::ExtendedAddressBase(r, base_) || Fail(error, "bad record");
  }
  return Fail(error, "record type " + common::HexByte(static_cast<std::uint8_t>(r.type)) +
                         " not taken (only 00, 01, 02 and 04)");
}

bool ReadInput(common::FileSystem& files, const std::string& name, Input& input, std::string& error,
               std::uint16_t origin) {
  int failure = 0;
  if (name.ends_with(".BIN")) return OpenBinary(files, name, origin, input, error, failure);
  if (name.ends_with(".HEX")) return OpenHex(files, name, input, error, failure);
  bool ok = OpenHex(files, name + ".HEX", input, error, failure);
  if (Missing(failure)) ok = OpenBinary(files, name + ".BIN", origin, input, error, failure);
  if (Missing(failure)) ok = OpenHex(files, name, input, error, failure);
  if (Missing(failure)) error = "no file " + name + ".HEX, " + name + ".BIN or " + name;
  return ok;
}

}  // namespace disassembler
