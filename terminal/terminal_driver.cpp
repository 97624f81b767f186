#include "terminal/terminal_driver.h"

#include "common/text_line.h"
#include "terminal/download.h"
#include "terminal/options.h"

namespace terminal {
namespace {

// Bytes shown in one turn of the terminal loop before the keyboard is looked
// at, so that a board that floods the line cannot lock out ESC.
constexpr int kMaxShownPerTurn = 4096;

}  // namespace

void InitSerial(Peltix& p) { p.devices->InitSerial(SerialDevicePath(p), p.BaudRate); }

void ShowReceived(Peltix& p) {
  if (!p.devices->ByteWaiting()) return;
  p.devices->ShowByte(p.devices->SerialReceive());
}

void TerminalLoop(Peltix& p) {
  Devices& d = *p.devices;
  std::uint8_t key = 0;
  do {
    ShowReceived(p);
    for (int shown = 1; shown < kMaxShownPerTurn && d.ByteWaiting(); ++shown) ShowReceived(p);
    if (d.KeyPressed()) {
      key = d.ReadKey();
      switch (key) {
        case kEsc:
          break;
        case kCtrlF: {
          std::string name;
          platform::Answer answer = d.ReadLine("ENTER FILENAME:", name);
          if (answer == platform::Answer::kEnded) {
            d.Screen().Line();  // the input has ended; ESC comes next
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
          d.Screen().Line("start DOWNLOAD with CTRL D...");
          break;
        }
        case kCtrlD:
          DownloadFile(p);
          break;
        default:
          d.SerialSend(key);
          break;
      }
    } else if (!d.ByteWaiting()) {
      d.WaitForKeyOrByte();
    }
  } while (key != kEsc);
}

int RunPeltix(Peltix& p, const std::vector<std::string>& words) {
  Devices& d = *p.devices;
  d.HighIntensity();
  d.Screen().Line();
  d.Screen().Line("PELTIX                     ESC    : exit program   ");
  d.Screen().Line("CTRL F: enter filename ;   CTRL D : start download ");
  // Every run starts from the defaults; only the devices and the files are
  // kept.
  common::FileSystem* files = p.files;
  p = Peltix{};
  p.devices = &d;
  p.files = files;
  for (const std::string& word : words) ParseArgument(p, word);
  if (p.IntelFormat) d.Screen().Line("INTEL HEXFILE operation");
  InitSerial(p);
  d.NormalIntensity();
  if (p.NoDialog) {
    DownloadFile(p);
  } else {
    TerminalLoop(p);
  }
  return p.ExitCode;
}

}  // namespace terminal
