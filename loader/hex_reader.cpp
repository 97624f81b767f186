#include "loader/hex_reader.h"

#include <unistd.h>

#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/intel_record.h"
#include "common/plain_record.h"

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

bool LoadHexFile(Loader& ld) {
  ld.console->Line("reading HEX data from file:" + ld.HexFileName);
  if (ld.HexFileName.empty()) {
    ld.HexFile.Attach(STDIN_FILENO, "standard input");
  } else if (!ld.HexFile.Open(common::FindExistingFile(ld.HexFileName))) {
    ld.console->Line("cant open file :" + ld.HexFileName);
    return false;
  }
  std::string line;
  while (ld.HexFile.ReadLine(line)) LoadRecord(ld, common::AppendBlank(line));
  ld.HexFile.Close();
  ld.console->Line("file " + ld.HexFileName + " loaded.");
  return true;
}

}  // namespace loader
