#include "loader/hex_reader.h"

#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/intel_record.h"
#include "common/plain_record.h"
#include "common/program_stop.h"

namespace loader {
namespace {

void LoadRecord(Loader& ld, const std::string& line) {
  const Devices& d = ld.devices;
  const Options& o = ld.options;
  common::RecordResult r = o.IntelFormat
                               ? common::ParseIntelRecord(line, o.LoadOffset, ld.data.Image)
                               : common::ParsePlainRecord(line, o.LoadOffset, ld.data.Image);
  common::WriteRecordEcho(*d.console, line, r);
  switch (r.status) {
    case common::RecordStatus::kOk:
      break;
    case common::RecordStatus::kFormatError:
      ld.data.HexFile.Close();
      common::FatalError(*d.console, *d.input, "input format");
    case common::RecordStatus::kAddressOverflow:
      d.console->Line();
      d.console->Line("address=" + common::HexWord(r.overflow_address) +
                      " mut be less than=" + common::HexWord(ld.data.Image.Top));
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

}  // namespace loader
