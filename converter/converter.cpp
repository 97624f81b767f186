#include "converter/converter.h"

#include "common/command_line.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/plain_record.h"
#include "common/program_stop.h"

namespace converter {
namespace {

// A broken record line: the hex file is closed and the run ends.
[[noreturn]] void FormatError(Converter& cv) {
  cv.data.HexFile.Close();
  common::FatalError(*cv.devices.console, *cv.devices.input, "input format");
}

// Echoes one record line, parses it into the image and deals with what the
// parser found.
void ConvertRecord(Converter& cv, const std::string& line) {
  common::Console& console = *cv.devices.console;
  common::RecordResult r = common::ParsePlainRecord(line, 0, cv.data.Image);
  common::WriteRecordEcho(console, line, r);
  switch (r.status) {
    case common::RecordStatus::kOk:
      break;
    case common::RecordStatus::kFormatError:
      FormatError(cv);
    case common::RecordStatus::kAddressOverflow:
      console.Write("ERROR: address overflow");
      FormatError(cv);
    case common::RecordStatus::kChecksumError:
      cv.run.ChecksumFailed = true;
      common::ShowError(console, *cv.devices.input, "chk_sum error");
      break;
  }
}

}  // namespace

std::string UsageText() {
  return common::UsageText(
      {.name = "bin",
       .synopsis = "name[.HEX]",
       .summary = "Converts the plain-format hex file name.HEX into the binary image name.BIN."},
      {});
}

void ParseArgument(Options& options, std::string_view word) {
  const std::string upper = common::UpperCaseWord(word);
  // bin has no options of its own (--help and --version are answered
  // before): a word that begins with "-" is a mistake, not a name, and a file
  // of such a name is reached as ./-NAME.
  if (upper.starts_with('-')) throw common::ProgramStop(1, common::UnknownOptionMessage(upper));
  options.BaseName = common::WithoutExtension(upper, ".HEX");
}

void ParseCommandLine(Options& options, const Devices& devices,
                      const std::vector<std::string>& words) {
  for (const std::string& word : words) ParseArgument(options, word);
  devices.console->Line("conversion of [[" + options.BaseName + "]]");
}

void LoadHexFile(Converter& cv) {
  common::Console& console = *cv.devices.console;
  common::FileSystem& files = *cv.devices.files;
  const std::string& base_name = cv.options.BaseName;
  const std::string hex_name = base_name + ".HEX";
  console.Line("reading HEX data from file:" + hex_name);
  if (!cv.data.HexFile.Open(files, common::FindExistingFile(files, hex_name))) {
    console.Line("ERROR: FILE " + hex_name + " NOT FOUND");
    cv.run.HexFileMissing = true;
    return;
  }
  std::string line;
  while (cv.data.HexFile.ReadLine(line)) ConvertRecord(cv, common::AppendBlank(line));
  cv.data.HexFile.Close();
  console.Line("file " + base_name + " loaded.");
  console.Line("max address used is :" + common::HexWord(cv.data.Image.HighestAddress));
  WriteBinaryFile(cv);
}

void WriteBinaryFile(Converter& cv) {
  common::Console& console = *cv.devices.console;
  common::FileSystem& files = *cv.devices.files;
  const std::string& base_name = cv.options.BaseName;
  const std::string bin_name = base_name + ".BIN";
  const std::size_t size = cv.data.Image.UsedSize();
  console.Write("putting BINARY data to file:" + bin_name + " ...(" + std::to_string(size) +
                " BYTES)");
  cv.data.BinFile.Create(files, common::NameForNewFileFrom(files, bin_name, base_name + ".HEX"));
  cv.data.BinFile.Write(
      std::string_view(reinterpret_cast<const char*>(cv.data.Image.Bytes.data()), size));
  cv.data.BinFile.Close();
  console.Line(" written");
}

int RunBin(Converter& cv, const std::vector<std::string>& words) {
  if (words.empty()) {
    cv.devices.console->Line("usage: BIN filename");
    return 0;
  }
  ParseCommandLine(cv.options, cv.devices, words);
  cv.data.Image.Clear();
  LoadHexFile(cv);
  return (cv.run.HexFileMissing || cv.run.ChecksumFailed) ? 1 : 0;
}

}  // namespace converter
