#include "converter/converter.h"

#include "common/command_line.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/program_stop.h"
#include "common/record_format.h"
#include "common/record_loader.h"

namespace converter {
namespace {

// The converter's messages on the records of the hex file: each line
// echoed; a broken record or a byte beyond the image closes the file and
// ends the run; a checksum error is shown and the conversion goes on.
class ConversionHooks final : public common::RecordHooks {
 public:
  explicit ConversionHooks(Converter& cv) : cv_(cv) {}

  void Stored(std::string_view record, const common::RecordResult& result) override {
    common::WriteRecordEcho(*cv_.devices.console, record, result);
  }
  void FormatError() override { StopAtFormatError(); }
  void AddressOverflow(std::uint16_t) override {
    cv_.devices.console->Write("ERROR: address overflow");
    StopAtFormatError();
  }
  bool ChecksumError() override {
    cv_.run.ChecksumFailed = true;
    // "chk_sum": kept as the original writes it.
    common::ShowError(*cv_.devices.console, *cv_.devices.input, "chk_sum error");
    return true;
  }

 private:
  [[noreturn]] void StopAtFormatError() {
    cv_.data.HexFile.Close();
    common::FatalError(*cv_.devices.console, *cv_.devices.input, "input format");
  }

  Converter& cv_;
};

void ParseArgument(Options& options, std::string_view word) {
  const std::string upper = common::UpperCaseWord(word);
  // bin has no options of its own (--help and --version are answered
  // before): a word that begins with "-" is a mistake, not a name, and a file
  // of such a name is reached as ./-NAME.
  if (upper.starts_with('-')) throw common::ProgramStop(1, common::UnknownOptionMessage(upper));
  options.BaseName = common::WithoutExtension(upper, ".HEX");
}

// NAME.BIN: the image from address 0 up to the highest address used.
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

// Reads NAME.HEX into the image and, when it was found, writes NAME.BIN.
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
  ConversionHooks hooks(cv);
  common::LoadRecords(cv.data.HexFile, common::kPlainFormat, 0, cv.data.Image, hooks);
  cv.data.HexFile.Close();
  console.Line("file " + base_name + " loaded.");
  console.Line("max address used is :" + common::HexWord(cv.data.Image.HighestAddress));
  WriteBinaryFile(cv);
}

}  // namespace

std::string UsageText() {
  return common::UsageText(
      {.name = "bin",
       .synopsis = "name[.HEX]",
       .summary = "Converts the plain-format hex file name.HEX into the binary image name.BIN."},
      {});
}

void ParseCommandLine(Options& options, const Devices& devices,
                      const std::vector<std::string>& words) {
  for (const std::string& word : words) ParseArgument(options, word);
  devices.console->Line("conversion of [[" + options.BaseName + "]]");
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
