#include "terminal/terminal_driver.h"

#include "common/text_line.h"
#include "terminal/download.h"
#include "terminal/options.h"
#include "terminal/serial.h"

namespace terminal {
namespace {

// Bytes shown in one turn of the terminal loop before the keyboard is looked
// at, so that a board that floods the line cannot lock out ESC.
constexpr int kMaxShownPerTurn = 4096;

}  // namespace

void TerminalLoop(Peltix& p) {
  SerialLine& line = *p.devices.line;
  KeyInput& keys = *p.devices.keys;
  Screen& screen = *p.devices.screen;
  std::uint8_t key = 0;
  do {
    ShowReceived(p);
    for (int shown = 1; shown < kMaxShownPerTurn && line.ByteWaiting(); ++shown) ShowReceived(p);
    if (keys.KeyPressed()) {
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
          // A cancelled prompt leaves the name as it was, and the next
          // Ctrl-D asks for it.
          if (answer == platform::Answer::kCancelled) {
            p.AskDownloadName = true;
            break;
          }
          p.DownloadName = name;
          p.AskDownloadName = false;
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
    } else if (!line.ByteWaiting()) {
      keys.WaitForKeyOrByte();
    }
  } while (key != kEsc);
}

int RunPeltix(Peltix& p, const std::vector<std::string>& words) {
  Devices devices = p.devices;
  Screen& screen = *devices.screen;
  screen.HighIntensity();
  screen.Line();
  screen.Line("PELTIX                     ESC    : exit program   ");
  screen.Line("CTRL F: enter filename ;   CTRL D : start download ");
  // Every run starts from the defaults; only the devices are kept.
  p = Peltix{};
  p.devices = devices;
  for (const std::string& word : words) ParseArgument(p, word);
  if (p.IntelFormat) screen.Line("INTEL HEXFILE operation");
  InitSerial(p);
  screen.NormalIntensity();
  if (p.NoDialog) {
    DownloadFile(p);
  } else {
    TerminalLoop(p);
  }
  return p.ExitCode;
}

}  // namespace terminal
