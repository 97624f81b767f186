#include "loader/hex_reader.h"

#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/intel_record.h"
#include "common/plain_record.h"
#include "common/program_stop.h"

namespace loader {
namespace {

void LoadRecord(Loader& ld, const std::string& line) {
  common::RecordResult r = ld.IntelFormat ? common::ParseIntelRecord(line, ld.LoadOffset, ld.Image)
                                          : common::ParsePlainRecord(line, ld.LoadOffset, ld.Image);
  common::WriteRecordEcho(*ld.console, line, r);
  switch (r.status) {
    case common::RecordStatus::kOk:
      break;
    case common::RecordStatus::kFormatError:
      ld.HexFile.Close();
      common::FatalError(*ld.console, *ld.input, "input format");
    case common::RecordStatus::kAddressOverflow:
      ld.console->Line();
      ld.console->Line("address=" + common::HexWord(r.overflow_address) +
                       " mut be less than=" + common::HexWord(common::kTopImageAddress));
      common::FatalError(*ld.console, *ld.input, " address overflow");
    case common::RecordStatus::kChecksumError:
      common::ShowError(*ld.console, *ld.input, "chk_sum error");
      break;
  }
}

}  // namespace

void LoadHexFile(Loader& ld) {
  ld.console->Line("reading HEX data from file:" + ld.HexFileName);
  if (ld.HexFileName.empty()) {
    ld.HexFile.Attach(ld.files->OpenStandardInput(), "standard input");
  } else if (!ld.HexFile.Open(*ld.files, common::FindExistingFile(*ld.files, ld.HexFileName))) {
    ld.console->Line("cant open file :" + ld.HexFileName);
    throw common::ProgramStop(1);
  }
  std::string line;
  while (ld.HexFile.ReadLine(line)) LoadRecord(ld, common::AppendBlank(line));
  ld.HexFile.Close();
  ld.console->Line("file " + ld.HexFileName + " loaded.");
}

}  // namespace loader
