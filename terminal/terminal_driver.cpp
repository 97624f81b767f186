#include "terminal/terminal_driver.h"

#include "common/program_stop.h"
#include "common/text_line.h"
#include "platform/serial_port.h"
#include "terminal/commands.h"
#include "terminal/download.h"
#include "terminal/options.h"
#include "terminal/reception.h"
#include "terminal/serial.h"
#include "terminal/session_log.h"

namespace terminal {
namespace {

// How often a port that is not there is looked for again.
constexpr std::chrono::milliseconds kReopenInterval{500};

[[noreturn]] void SerialLineStop(const std::string& message) {
  throw common::ProgramStop(kSerialLineStopCode, message);
}

// The port is open: the time of -EXIT-AFTER counts from here.
void PortOpened(Peltix& p) {
  if (p.options.ExitAfter > std::chrono::milliseconds::zero()) {
    p.run.Deadline = p.devices.clock->Now() + p.options.ExitAfter;
  }
}

// True once the session has reached its end: the -EXPECT text has come, or
// the -EXIT-AFTER time is up (which, with -EXPECT, ends it as failed).
bool SessionOver(Peltix& p) {
  if (p.run.Expected) return true;
  if (!p.run.Deadline || p.devices.clock->Now() < *p.run.Deadline) return false;
  if (!p.options.ExpectText.empty()) p.run.ExitCode = kNotExpectedCode;
  return true;
}

// How long an idle wait may last before the session's end.
std::chrono::milliseconds WaitLimit(Peltix& p) {
  if (!p.run.Deadline) return kNoLimit;
  return std::chrono::ceil<std::chrono::milliseconds>(*p.run.Deadline - p.devices.clock->Now());
}

void AskForTheName(Peltix& p) {
  Screen& screen = *p.devices.screen;
  std::string name;
  // "FILENAME:" without a blank, unlike the download's prompt: kept as the
  // original writes it.
  platform::Answer answer = p.devices.keys->ReadLine("ENTER FILENAME:", name);
  if (answer == platform::Answer::kEnded) {
    screen.Line();  // the input has ended; ESC comes next
    return;
  }
  // A cancelled prompt leaves the name as it was, and the next Ctrl-D
  // asks for it.
  if (answer == platform::Answer::kCancelled) {
    p.run.AskDownloadName = true;
    return;
  }
  p.options.DownloadName = name;
  p.run.AskDownloadName = false;
  screen.Line("start DOWNLOAD with CTRL D...");  // the cases: kept as the original writes it
}

// Acts on one key of the dialog.
void ActOnKey(Peltix& p, const Key& key) {
  SerialLine& line = *p.devices.line;
  if (p.run.CommandPending) {
    p.run.CommandPending = false;
    RunCommand(p, key);
    return;
  }
  if (key.Is(p.options.CommandKey)) {
    p.run.CommandPending = true;
    return;
  }
  if (key.extended) {
    // Both bytes, whatever the scan code: Alt-] (0, 1BH) is no ESC.
    line.SendBytes(std::string{'\0', static_cast<char>(key.scan)});
    return;
  }
  switch (key.code) {
    case kEsc:
      p.run.Leaving = true;
      break;
    case kCtrlF:
      AskForTheName(p);
      break;
    case kCtrlD:
      DownloadFile(p);
      break;
    default:
      line.SerialSend(key.code);
      EchoKey(p, key.code);
      break;
  }
}

// One turn of the dialog: what one read of the line gives is shown, then a
// key is acted on, or the turn waits for one or for the board.
void TerminalTurn(Peltix& p) {
  ShowReceived(p);
  if (SessionOver(p)) {
    p.run.Leaving = true;
    return;
  }
  KeyInput& keys = *p.devices.keys;
  if (!keys.KeyPressed()) {
    if (!p.devices.line->ByteWaiting()) keys.WaitForKeyOrByte(WaitLimit(p));
    return;
  }
  ActOnKey(p, ReadWholeKey(keys));
}

// Waits for the port to be there (again), after `waiting` was said: opens it
// with the same settings once it is, and says `there` and its settings. A
// port that is there but cannot be taken (in use, not open to the user,
// another device at its path) is told once for each reason. Keys are not
// sent meanwhile; ESC ends the wait, and gives false.
bool AwaitPort(Peltix& p, const std::string& waiting, const std::string& there) {
  Screen& screen = *p.devices.screen;
  KeyInput& keys = *p.devices.keys;
  screen.EndLine();
  screen.Line(waiting);
  std::string told;
  for (;;) {
    keys.WaitForKey(kReopenInterval);
    if (keys.KeyPressed() && ReadWholeKey(keys).Is(kEsc)) return false;
    try {
      InitSerial(p.devices, p.options);
    } catch (const platform::PortMissing&) {
      continue;  // not there yet
    } catch (const platform::PortVanished&) {
      continue;  // there for a moment only
    } catch (const platform::DeviceError& e) {
      if (told != e.what()) {
        told = e.what();
        screen.Line(told);
      }
      continue;
    }
    screen.Line(there + ": " + LineSettings(p.options));
    PortOpened(p);
    return true;
  }
}

// The port has gone (a USB adapter pulled out): waits for the same port to
// come back at its path.
bool AwaitPortReturn(Peltix& p) {
  std::string path = SerialDevicePath(p.options);
  return AwaitPort(
      p,
      "serial port " + path + " was disconnected; waiting for it to come back (ESC: exit program)",
      "serial port " + path + " is back");
}

// After the single download (or the file sent): what the board sends is
// shown until the -EXPECT text comes or the -EXIT-AFTER time is up (ESC
// gives up).
void ShowUntilTheEnd(Peltix& p) {
  if (p.options.ExpectText.empty() && !p.run.Deadline) return;
  auto forever = std::chrono::steady_clock::time_point::max();
  for (;;) {
    ShowReceived(p);
    if (SessionOver(p)) return;
    if (AwaitByte(p, p.run.Deadline.value_or(forever)) == Arrival::kEsc) {
      p.devices.keys->DropKeys();
      if (!p.options.ExpectText.empty()) p.run.ExitCode = kNotExpectedCode;
      return;
    }
  }
}

// Opens the port at the start; in the dialog, a port that is not there is
// waited for. False when ESC ended that wait.
bool OpenAtStart(Peltix& p) {
  Screen& screen = *p.devices.screen;
  try {
    InitSerial(p.devices, p.options);
  } catch (const platform::PortMissing&) {
    if (p.options.NoDialog) throw;
    screen.NormalIntensity();
    std::string path = SerialDevicePath(p.options);
    return AwaitPort(p, "serial port " + path + " is not there; waiting for it (ESC: exit program)",
                     "serial port " + path + " is there");
  }
  PortOpened(p);
  screen.NormalIntensity();
  return true;
}

// The dialog: every byte from the board shown, every key acted on, until
// the session is left; a port that goes away is waited for.
void TerminalLoop(Peltix& p) {
  p.run.Leaving = false;
  do {
    try {
      TerminalTurn(p);
    } catch (const platform::PortVanished&) {
      if (!AwaitPortReturn(p)) return;
    }
  } while (!p.run.Leaving);
}

// The run after the options: the port, the file to send, then the dialog
// or the single download. A port that cannot be used, or that fails where
// nobody waits for it to come back, ends the program.
void RunSession(Peltix& p) {
  Screen& screen = *p.devices.screen;
  const Options& options = p.options;
  try {
    if (!OpenAtStart(p)) return;
    if (screen.IsTerminal()) screen.Line(StatusLine(options));
    bool sent = options.SendName.empty() || SendRawFile(p);
    if (options.NoDialog) {
      if (!sent) return;
      if (!options.DownloadName.empty() || options.SendName.empty()) DownloadFile(p);
      if (p.run.ExitCode == 0) ShowUntilTheEnd(p);
    } else {
      TerminalLoop(p);
    }
  } catch (const platform::DeviceError& error) {
    SerialLineStop(error.what());
  }
}

}  // namespace

int RunPeltix(Peltix& p, const std::vector<std::string>& words) {
  const Devices devices = p.devices;
  Screen& screen = *devices.screen;
  screen.HighIntensity();
  screen.Line();
  // The blanks, the trailing ones too, and the " ;": kept as the original
  // writes it.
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
  // "HEXFILE": kept as the original writes it.
  if (options.IntelFormat) screen.Line("INTEL HEXFILE operation");
  SessionLog log;
  if (!options.LogName.empty()) {
    log.Open(*devices.files, options.LogName);
    p.devices.log = &log;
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
