#include "terminal/terminal_driver.h"

#include "common/program_stop.h"
#include "common/text_line.h"
#include "platform/serial_port.h"
#include "terminal/download.h"
#include "terminal/options.h"
#include "terminal/serial.h"
#include "terminal/session_log.h"

namespace terminal {
namespace {

// Bytes shown in one turn of the terminal loop before the keyboard is looked
// at, so that a board that floods the line cannot lock out ESC.
constexpr int kMaxShownPerTurn = 4096;

// How often a port that has gone is looked for again.
constexpr std::chrono::milliseconds kReopenInterval{500};

[[noreturn]] void SerialLineStop(const std::string& message) {
  throw common::ProgramStop(kSerialLineStopCode, message);
}

// One turn of the dialog: what the board has sent is shown, then a key is
// acted on, or the turn waits for one or for the board. Gives the key, or
// `key` when none was pressed.
std::uint8_t TerminalTurn(Peltix& p, std::uint8_t key) {
  SerialLine& line = *p.devices.line;
  KeyInput& keys = *p.devices.keys;
  Screen& screen = *p.devices.screen;
  ShowReceived(p.devices);
  for (int shown = 1; shown < kMaxShownPerTurn && line.ByteWaiting(); ++shown)
    ShowReceived(p.devices);
  if (!keys.KeyPressed()) {
    if (!line.ByteWaiting()) keys.WaitForKeyOrByte();
    return key;
  }
  key = keys.ReadKey();
  switch (key) {
    case kEsc:
      break;
    case kCtrlF: {
      std::string name;
      platform::Answer answer = keys.ReadLine("ENTER FILENAME:", name);
      if (answer == platform::Answer::kEnded) {
        screen.Line();  // the input has ended; ESC comes next
        break;
      }
      // A cancelled prompt leaves the name as it was, and the next Ctrl-D
      // asks for it.
      if (answer == platform::Answer::kCancelled) {
        p.run.AskDownloadName = true;
        break;
      }
      p.options.DownloadName = name;
      p.run.AskDownloadName = false;
      screen.Line("start DOWNLOAD with CTRL D...");
      break;
    }
    case kCtrlD:
      DownloadFile(p);
      break;
    default:
      line.SerialSend(key);
      break;
  }
  return key;
}

// The port has gone (a USB adapter pulled out): says so, waits for the same
// path to come back and opens it again with the same settings. Keys are not
// sent meanwhile; ESC ends the wait, and gives false.
bool AwaitPortReturn(const Devices& devices, const Options& options) {
  Screen& screen = *devices.screen;
  KeyInput& keys = *devices.keys;
  std::string path = SerialDevicePath(options);
  screen.EndLine();
  screen.Line("serial port " + path +
              " was disconnected; waiting for it to come back (ESC: exit program)");
  for (;;) {
    keys.WaitForKey(kReopenInterval);
    if (keys.KeyPressed() && keys.ReadKey() == kEsc) return false;
    try {
      InitSerial(devices, options);
    } catch (const platform::DeviceError&) {
      continue;  // not there yet, or not ready to be opened
    }
    screen.Line("serial port " + path + " is back: " + LineSettings(options));
    return true;
  }
}

// What a person at a terminal is told after the banner: the port and the
// line, the mode, and the options that change a download.
std::string StatusLine(const Options& options) {
  std::string text = "port " + SerialDevicePath(options) + ", " + LineSettings(options) + ", " +
                     (options.IntelFormat ? "Intel mode" : "plain mode") +
                     (options.NoDialog ? ", one download" : ", dialog");
  if (options.LineDelay > std::chrono::milliseconds::zero()) {
    text += ", delay " + std::to_string(options.LineDelay.count()) + " ms";
  }
  if (options.ReplyWait != kDefaultReplyWait) {
    text += ", timeout " + std::to_string(options.ReplyWait.count()) + " ms";
  }
  if (!options.LogName.empty()) text += ", log " + options.LogName;
  return text;
}

// The run after the options: the port, then the dialog or the single
// download. A port that cannot be used, or that fails where nobody waits
// for it to come back, ends the program.
void RunSession(Peltix& p) {
  Screen& screen = *p.devices.screen;
  try {
    InitSerial(p.devices, p.options);
    screen.NormalIntensity();
    if (screen.IsTerminal()) screen.Line(StatusLine(p.options));
    if (p.options.NoDialog) {
      DownloadFile(p);
    } else {
      TerminalLoop(p);
    }
  } catch (const platform::DeviceError& error) {
    SerialLineStop(error.what());
  }
}

}  // namespace

void TerminalLoop(Peltix& p) {
  std::uint8_t key = 0;
  do {
    try {
      key = TerminalTurn(p, key);
    } catch (const platform::PortVanished&) {
      if (!AwaitPortReturn(p.devices, p.options)) return;
    }
  } while (key != kEsc);
}

int RunPeltix(Peltix& p, const std::vector<std::string>& words) {
  const Devices devices = p.devices;
  Screen& screen = *devices.screen;
  screen.HighIntensity();
  screen.Line();
  screen.Line("PELTIX                     ESC    : exit program   ");
  screen.Line("CTRL F: enter filename ;   CTRL D : start download ");
  // Every run starts from the defaults; only the devices are kept.
  p = Peltix{};
  p.devices = devices;
  for (const std::string& word : words) ParseArgument(p.options, word);
  const Options& options = p.options;
  // An option that cannot be used ends the program before the port is
  // touched, as a port that cannot be used does.
  if (!options.OptionError.empty()) SerialLineStop(options.OptionError);
  if (options.IntelFormat) screen.Line("INTEL HEXFILE operation");
  SessionLog log;
  LoggedLine logged(*devices.line, log);
  if (!options.LogName.empty()) {
    log.Open(*devices.files, options.LogName);
    p.devices.line = &logged;
  }
  try {
    RunSession(p);
  } catch (...) {
    p.devices = devices;
    throw;
  }
  p.devices = devices;
  log.Close();
  return p.run.ExitCode;
}

}  // namespace terminal
