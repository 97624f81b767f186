#pragma once
// The state of one run of peltix, the serial terminal that downloads hex
// files to a board's monitor, in named parts: the devices it works with, the
// settings from the command line, and the state and outcome of the session.

#include <chrono>
#include <cstdint>
#include <string>

#include "common/file_system.h"
#include "platform/key_decoder.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"
#include "terminal/serial_line.h"

namespace terminal {

inline constexpr std::uint8_t kBel = 7;
inline constexpr std::uint8_t kAck = 6;
inline constexpr std::uint8_t kCtrlD = 4;
inline constexpr std::uint8_t kCtrlF = 6;
inline constexpr std::uint8_t kCr = 13;
using platform::kEsc;
// How long a plain download waits for each ACK unless -TIMEOUT says: long
// enough for a board's monitor to answer a command.
inline constexpr std::chrono::milliseconds kDefaultReplyWait{1000};

// The machine that peltix works with: the serial line to the board, the
// user's keys, the screen, and the files (those it downloads, the session
// log).
struct Devices {
  SerialLine* line = nullptr;
  KeyInput* keys = nullptr;
  Screen* screen = nullptr;
  common::FileSystem* files = nullptr;
};

// The settings from the command line.
struct Options {
  std::uint16_t SerialBase = 0x3F8;  // the COM port, by its controller's address
  std::string SerialDevice;          // a device named by -DEV=, used instead
  int BaudRate = 4800;
  // The file to download: named on the command line, later as typed at
  // Ctrl-F or at the download's prompt.
  std::string DownloadName;
  bool IntelFormat = false;
  bool NoDialog = false;
  std::chrono::milliseconds LineDelay{0};                   // the pause after each line sent
  std::chrono::milliseconds ReplyWait = kDefaultReplyWait;  // for each ACK
  std::string LogName;                                      // the file every byte received goes to
  bool ListPorts = false;                                   // list the serial ports instead (main)
  std::string OptionError;                                  // an option that cannot be used
};

// The session as it goes, and how it ends.
struct RunState {
  // A cancelled Ctrl-F: the next download asks for the name again, even when
  // one is set (an empty answer then keeps it).
  bool AskDownloadName = false;
  int ExitCode = 0;
};

struct Peltix {
  Devices devices;
  Options options;
  RunState run;
};

}  // namespace terminal
