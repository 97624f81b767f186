#include "loader/driver.h"

#include "common/hex_text.h"
#include "common/program_stop.h"
#include "loader/hex_reader.h"
#include "loader/memory_map.h"
#include "loader/options.h"
#include "loader/transfer.h"
#include "loader/watch.h"

namespace loader {
namespace {

// The options as the two lines after the first: offset and file, wait
// count, port and format.
void WriteStatusLines(const Devices& devices, const Options& options) {
  devices.console->Line("OFFSET=" + common::HexWord(options.LoadOffset) +
                        "H FILE=" + options.HexFileName);
  if (!options.EmulatorPath.empty()) {
    devices.console->Line("EMULATOR: " + options.EmulatorPath +
                          " ROM=" + std::to_string(options.Rom) +
                          (options.SaveInEmulator ? " SAVE:TRUE" : " SAVE:FALSE") +
                          (options.IntelFormat ? " INTEL:TRUE" : " INTEL:FALSE"));
    return;
  }
  std::string line = "WAIT=" + std::to_string(options.WaitCount) +
                     " PORT: " + common::HexWord(options.PortBase) + "H";
  if (options.PortBase == kLpt1Base) line += " (LPT1) ";
  if (options.PortBase == kLpt2Base) line += " (LPT2) ";
  line += options.IntelFormat ? "INTEL:TRUE" : "INTEL:FALSE";
  devices.console->Line(line);
}

// After loading: checks the data against SizeLimit and widens the transfer
// to it.
void ApplySizeLimit(Loader& ld) {
  const std::uint16_t limit = ld.options.SizeLimit;
  common::MemoryImage& image = ld.data.Image;
  if (limit != 0 && image.HighestAddress > limit) {
    // "DATA FITS NOT INTO SIZE": kept as the original writes it.
    common::FatalError(*ld.devices.console, *ld.devices.input, "DATA FITS NOT INTO SIZE");
  }
  if (limit > image.HighestAddress) image.HighestAddress = limit;
}

// The command loop's prompt. "R= Reset" and "COMANND": kept as the original
// writes it.
void ShowPrompt(const Devices& d) {
  d.console->Line("L=load ; R= Reset ; ESC=exit");
  d.console->Write("ENTER COMANND>>");
}

// While the hex file is watched: each new build goes out, each on a line of
// its own after the prompt, which then comes again, until a key is there.
void ServeWatchUntilAKey(Loader& ld) {
  Devices& d = ld.devices;
  while (d.watch != nullptr) {
    Wake wake = d.watch->Await();
    if (wake == Wake::kKey) return;
    d.console->Line();
    if (wake == Wake::kNewBuild) {
      SendNewBuild(ld);
    } else {
      d.console->Line(WatchTime(d) + " ERROR: the folder of " + ld.options.HexFileName +
                      " went away; -WATCH ends");
      d.watch = nullptr;
    }
    ShowPrompt(d);
  }
}

// "L" sends the image again, "R" resets the simulator, ESC (which the
// keyboard also gives once nobody is left to type) ends the loop. While the
// hex file is watched, each new build is sent as it comes.
void CommandLoop(Loader& ld) {
  const Devices& d = ld.devices;
  for (;;) {
    ShowPrompt(d);
    ServeWatchUntilAKey(ld);
    // An extended key gives 0 and its scan code, each read as a key of its
    // own: Ins is 0 and 82, "R".
    unsigned char key = d.keys->ReadKey();
    d.console->Line();
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    if (key == 'R') {
      ResetTarget(d, ld.options);
    } else if (key == 'L') {
      SendToTarget(d, ld.options, ld.data.Image);
    } else if (key == platform::kEsc) {
      return;
    }
  }
}

}  // namespace

int RunSimload(Loader& ld, const std::vector<std::string>& words, Environment& env) {
  Devices& d = ld.devices;
  d.console->Line();
  ParseCommandLine(ld.options, d, words);
  WriteStatusLines(d, ld.options);
  std::string error;
  if (!env.CheckPort(d, ld.options, error)) {
    d.console->Line(error);
    throw common::ProgramStop(1);
  }
  env.SetUpKeyboard(d, ld.options);
  ld.data.Image.Clear();
  ld.data.Image.Top = ChipOfType(ld.options.Rom)->top;
  LoadHexFile(ld);
  // "is :" and the blank after "H": kept as the original writes it.
  d.console->Line("max address used is :" + common::HexWord(ld.data.Image.HighestAddress) + "H ");
  ApplySizeLimit(ld);
  if (ld.options.MemoryMap) {
    d.console->Write(MemoryMap(ld.data.Image, ld.data.Image.HighestAddress));
  }
  if (!env.OpenPort(d, ld.options, error)) {
    d.console->Line(error);
    throw common::ProgramStop(1);
  }
  if (d.emulator != nullptr) ConnectEmulator(d);
  SendToTarget(d, ld.options, ld.data.Image);
  if (ld.options.Watch) {
    if (env.StartWatch(d, ld.options, error)) {
      d.console->Line("watching " + ld.options.HexFileName + " for new builds");
    } else {
      d.console->Line("ERROR: " + error + "; -WATCH is off");
    }
  }
  CommandLoop(ld);
  // A trace file is complete only once it is closed.
  if (d.port != nullptr) d.port->Close();
  return 0;
}

}  // namespace loader
