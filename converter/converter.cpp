#include "converter/converter.h"

#include "common/command_line.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/plain_record.h"

namespace converter {
namespace {

// A broken record line: the hex file is closed and the run ends.
[[noreturn]] void FormatError(Converter& cv) {
  cv.HexFile.Close();
  common::FatalError(*cv.console, *cv.input, "input format");
}

// Echoes one record line, parses it into the image and deals with what the
// parser found.
void ConvertRecord(Converter& cv, const std::string& line) {
  common::RecordResult r = common::ParsePlainRecord(line, 0, cv.Image);
  common::WriteRecordEcho(*cv.console, line, r);
  switch (r.status) {
    case common::RecordStatus::kOk:
      break;
    case common::RecordStatus::kFormatError:
      FormatError(cv);
    case common::RecordStatus::kAddressOverflow:
      cv.console->Write("ERROR: address overflow");
      FormatError(cv);
    case common::RecordStatus::kChecksumError:
      cv.ChecksumFailed = true;
      common::ShowError(*cv.console, *cv.input, "chk_sum error");
      break;
  }
}

}  // namespace

std::string UsageText() {
  return common::UsageText(
      {.name = "bin",
       .synopsis = "name",
       .summary = "Converts the plain-format hex file name.HEX into the binary image name.BIN."},
      {});
}

void ParseArgument(Converter& cv, std::string_view word) {
  cv.BaseName = common::UpperCaseWord(word);
}

void ParseCommandLine(Converter& cv, const std::vector<std::string>& words) {
  for (const std::string& word : words) ParseArgument(cv, word);
  cv.console->Line("conversion of [[" + cv.BaseName + "]]");
}

void LoadHexFile(Converter& cv) {
  const std::string hex_name = cv.BaseName + ".HEX";
  cv.console->Line("reading HEX data from file:" + hex_name);
  if (!cv.HexFile.Open(*cv.files, common::FindExistingFile(*cv.files, hex_name))) {
    cv.console->Line("ERROR: FILE " + hex_name + " NOT FOUND");
    cv.HexFileMissing = true;
    return;
  }
  std::string line;
  while (cv.HexFile.ReadLine(line)) ConvertRecord(cv, common::AppendBlank(line));
  cv.HexFile.Close();
  cv.console->Line("file " + cv.BaseName + " loaded.");
  cv.console->Line("max address used is :" + common::HexWord(cv.Image.HighestAddress));
  WriteBinaryFile(cv);
}

void WriteBinaryFile(Converter& cv) {
  const std::string bin_name = cv.BaseName + ".BIN";
  const std::size_t size = cv.Image.UsedSize();
  cv.console->Write("putting BINARY data to file:" + bin_name + " ...(" + std::to_string(size) +
                    " BYTES)");
  cv.BinFile.Create(*cv.files, common::NameForNewFileFrom(*cv.files, bin_name, cv.BaseName + ".HEX"));
  cv.BinFile.Write(std::string_view(reinterpret_cast<const char*>(cv.Image.Bytes.data()), size));
  cv.BinFile.Close();
  cv.console->Line(" written");
}

int RunBin(Converter& cv, const std::vector<std::string>& words) {
  if (words.empty()) {
    cv.console->Line("usage: BIN filename");
    return 0;
  }
  ParseCommandLine(cv, words);
  cv.Image.Clear();
  LoadHexFile(cv);
  return (cv.HexFileMissing || cv.ChecksumFailed) ? 1 : 0;
}

}  // namespace converter
