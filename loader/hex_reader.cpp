#include "loader/hex_reader.h"

#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/program_stop.h"
#include "common/record_format.h"
#include "common/record_loader.h"

namespace loader {
namespace {

// The one place that chooses the format of the hex file.
const common::RecordFormat& HexFormat(const Options& options) {
  return common::RecordFormatFor(options.IntelFormat);
}

std::string OverflowText(std::uint16_t address, const common::MemoryImage& image) {
  // "mut": kept as the original writes it.
  return "address=" + common::HexWord(address) + " mut be less than=" + common::HexWord(image.Top);
}

// "chk_sum": kept as the original writes it.
constexpr std::string_view kChecksumError = "chk_sum error";
// "cant": kept as the original writes it.
constexpr std::string_view kCannotOpen = "cant open file :";

// The loader's messages on the records of the hex file: each line echoed; a
// broken record closes the file and ends the run, as a byte beyond the image
// does; a checksum error is shown and the reading goes on.
class EchoedHooks final : public common::RecordHooks {
 public:
  explicit EchoedHooks(Loader& ld) : ld_(ld) {}

  void Stored(std::string_view record, const common::RecordResult& result) override {
    common::WriteRecordEcho(*ld_.devices.console, record, result);
  }
  void FormatError() override {
    ld_.data.HexFile.Close();
    common::FatalError(*ld_.devices.console, *ld_.devices.input, "input format");
  }
  void AddressOverflow(std::uint16_t address) override {
    const Devices& d = ld_.devices;
    d.console->Line();
    d.console->Line(OverflowText(address, ld_.data.Image));
    common::FatalError(*d.console, *d.input, " address overflow");
  }
  bool ChecksumError() override {
    common::ShowError(*ld_.devices.console, *ld_.devices.input, kChecksumError);
    return true;
  }

 private:
  Loader& ld_;
};

// Without a word: the first error ends the reading.
class QuietHooks final : public common::RecordHooks {
 public:
  void FormatError() override {}
  void AddressOverflow(std::uint16_t) override {}
  bool ChecksumError() override { return false; }
};

}  // namespace

void LoadHexFile(Loader& ld) {
  const Devices& d = ld.devices;
  const std::string& name = ld.options.HexFileName;
  common::TextReader& file = ld.data.HexFile;
  d.console->Line("reading HEX data from file:" + name);
  if (name.empty()) {
    file.Attach(d.files->OpenStandardInput(), "standard input");
  } else if (!file.Open(*d.files, common::FindExistingFile(*d.files, name))) {
    d.console->Line(std::string(kCannotOpen) + name);
    throw common::ProgramStop(1);
  }
  EchoedHooks hooks(ld);
  common::LoadRecords(file, HexFormat(ld.options), ld.options.LoadOffset, ld.data.Image, hooks);
  file.Close();
  d.console->Line("file " + name + " loaded.");
}

std::string ReadHexFileQuietly(const Devices& devices, const Options& options,
                               common::MemoryImage& image) {
  common::TextReader file;
  if (!file.Open(*devices.files, common::FindExistingFile(*devices.files, options.HexFileName))) {
    return std::string(kCannotOpen) + options.HexFileName;
  }
  QuietHooks hooks;
  common::LoadEnd end;
  try {
    end = common::LoadRecords(file, HexFormat(options), options.LoadOffset, image, hooks);
  } catch (const common::ProgramStop& stop) {
    // A read error: the file is not to be trusted, and the run goes on.
    std::string_view message = stop.Message();
    while (message.starts_with('\n')) message.remove_prefix(1);
    return std::string(message);
  }
  const std::string where = " in line " + std::to_string(end.line);
  switch (end.result.status) {
    case common::RecordStatus::kOk:
      break;
    case common::RecordStatus::kFormatError:
      return "input format" + where;
    case common::RecordStatus::kAddressOverflow:
      return OverflowText(end.result.overflow_address, image) + " address overflow" + where;
    case common::RecordStatus::kChecksumError:
      return std::string(kChecksumError) + where;
  }
  return "";
}

}  // namespace loader
