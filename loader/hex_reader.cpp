#include "loader/hex_reader.h"

#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/intel_record.h"
#include "common/plain_record.h"
#include "common/program_stop.h"

namespace loader {
namespace {

common::RecordResult ParseRecord(const Options& o, std::string_view line,
                                 common::MemoryImage& image) {
  return o.IntelFormat ? common::ParseIntelRecord(line, o.LoadOffset, image)
                       : common::ParsePlainRecord(line, o.LoadOffset, image);
}

std::string OverflowText(const common::RecordResult& r, const common::MemoryImage& image) {
  return "address=" + common::HexWord(r.overflow_address) +
         " mut be less than=" + common::HexWord(image.Top);
}

void LoadRecord(Loader& ld, const std::string& line) {
  const Devices& d = ld.devices;
  common::RecordResult r = ParseRecord(ld.options, line, ld.data.Image);
  common::WriteRecordEcho(*d.console, line, r);
  switch (r.status) {
    case common::RecordStatus::kOk:
      break;
    case common::RecordStatus::kFormatError:
      ld.data.HexFile.Close();
      common::FatalError(*d.console, *d.input, "input format");
    case common::RecordStatus::kAddressOverflow:
      d.console->Line();
      d.console->Line(OverflowText(r, ld.data.Image));
      common::FatalError(*d.console, *d.input, " address overflow");
    case common::RecordStatus::kChecksumError:
      common::ShowError(*d.console, *d.input, "chk_sum error");
      break;
  }
}

}  // namespace

void LoadHexFile(Loader& ld) {
  const Devices& d = ld.devices;
  const std::string& name = ld.options.HexFileName;
  common::TextReader& file = ld.data.HexFile;
  d.console->Line("reading HEX data from file:" + name);
  if (name.empty()) {
    file.Attach(d.files->OpenStandardInput(), "standard input");
  } else if (!file.Open(*d.files, common::FindExistingFile(*d.files, name))) {
    d.console->Line("cant open file :" + name);
    throw common::ProgramStop(1);
  }
  std::string line;
  while (file.ReadLine(line)) LoadRecord(ld, common::AppendBlank(line));
  file.Close();
  d.console->Line("file " + name + " loaded.");
}

std::string ReadHexFileQuietly(const Devices& devices, const Options& options,
                               common::MemoryImage& image) {
  common::TextReader file;
  if (!file.Open(*devices.files, common::FindExistingFile(*devices.files, options.HexFileName))) {
    return "cant open file :" + options.HexFileName;
  }
  std::string line;
  unsigned number = 0;
  try {
    while (file.ReadLine(line)) {
      ++number;
      common::RecordResult r = ParseRecord(options, common::AppendBlank(line), image);
      const std::string where = " in line " + std::to_string(number);
      switch (r.status) {
        case common::RecordStatus::kOk:
          break;
        case common::RecordStatus::kFormatError:
          return "input format" + where;
        case common::RecordStatus::kAddressOverflow:
          return OverflowText(r, image) + " address overflow" + where;
        case common::RecordStatus::kChecksumError:
          return "chk_sum error" + where;
      }
    }
  } catch (const common::ProgramStop& stop) {
    // A read error: the file is not to be trusted, and the run goes on.
    std::string_view message = stop.Message();
    while (message.starts_with('\n')) message.remove_prefix(1);
    return std::string(message);
  }
  return "";
}

}  // namespace loader
