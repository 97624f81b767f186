#include "loader/driver.h"

#include "common/hex_text.h"
#include "common/program_stop.h"
#include "loader/hex_reader.h"
#include "loader/options.h"
#include "loader/transfer.h"

namespace loader {

void WriteStatusLines(Loader& ld) {
  ld.console->Line("OFFSET=" + common::HexWord(ld.LoadOffset) + "H FILE=" + ld.HexFileName);
  std::string line = "WAIT=" + std::to_string(ld.WaitCount) + " PORT: " +
                     common::HexWord(ld.PortBase) + "H";
  if (ld.PortBase == kLpt1Base) line += " (LPT1) ";
  if (ld.PortBase == kLpt2Base) line += " (LPT2) ";
  line += ld.IntelFormat ? "INTEL:TRUE" : "INTEL:FALSE";
  ld.console->Line(line);
}

void ApplySizeLimit(Loader& ld) {
  if (ld.SizeLimit != 0 && ld.Image.HighestAddress > ld.SizeLimit) {
    common::FatalError(*ld.console, *ld.input, "DATA FITS NOT INTO SIZE");
  }
  if (ld.SizeLimit > ld.Image.HighestAddress) ld.Image.HighestAddress = ld.SizeLimit;
}

void CommandLoop(Loader& ld) {
  for (;;) {
    ld.console->Line("L=load ; R= Reset ; ESC=exit");
    ld.console->Write("ENTER COMANND>>");
    // An extended key gives 0 and its scan code, each read as a key of its
    // own: Ins is 0 and 82, "R".
    unsigned char key = ld.keys->ReadKey();
    ld.console->Line();
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    if (key == 'R') {
      ResetSimulator(ld);
    } else if (key == 'L') {
      SendImage(ld);
    } else if (key == platform::kEsc) {
      return;
    }
  }
}

int RunSimload(Loader& ld, const std::vector<std::string>& words, Environment& env) {
  ld.console->Line();
  ParseCommandLine(ld, words);
  WriteStatusLines(ld);
  env.SetUpKeyboard(ld);
  ld.Image.Clear();
  LoadHexFile(ld);
  ld.console->Line("max address used is :" + common::HexWord(ld.Image.HighestAddress) + "H ");
  ApplySizeLimit(ld);
  std::string error;
  if (!env.OpenPort(ld, error)) {
    ld.console->Line(error);
    throw common::ProgramStop(1);
  }
  SendImage(ld);
  CommandLoop(ld);
  // A trace file is complete only once it is closed.
  ld.port->Close();
  return 0;
}

}  // namespace loader
