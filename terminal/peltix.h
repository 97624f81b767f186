#pragma once
// The state of one run of peltix, the serial terminal that downloads hex
// files to a board's monitor, in named parts: the devices it works with, the
// settings from the command line (which the command keys change as the
// session goes), what the screen shows of the board's bytes, and the state
// and outcome of the session.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "common/file_system.h"
#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/serial_port.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"
#include "terminal/serial_line.h"

namespace terminal {

class SessionLog;

inline constexpr std::uint8_t kBel = 7;
inline constexpr std::uint8_t kAck = 6;
inline constexpr std::uint8_t kCtrlD = 4;
inline constexpr std::uint8_t kCtrlF = 6;
inline constexpr std::uint8_t kCtrlT = 20;
inline constexpr std::uint8_t kLf = 10;
inline constexpr std::uint8_t kCr = 13;
using platform::kEsc;
// How long a plain download waits for each ACK unless -TIMEOUT says: long
// enough for a board's monitor to answer a command.
inline constexpr std::chrono::milliseconds kDefaultReplyWait{1000};

// The machine that peltix works with: the serial line to the board, the
// user's keys, the screen, the files (those it downloads or sends), the
// clock of its waits and timestamps, and the session log when there is one.
struct Devices {
  SerialLine* line = nullptr;
  KeyInput* keys = nullptr;
  Screen* screen = nullptr;
  common::FileSystem* files = nullptr;
  platform::Clock* clock = &platform::SystemClock();
  SessionLog* log = nullptr;
};

// How received line ends are shown.
enum class LineEnds { kAsReceived, kLfAsCrLf, kCrAsCrLf };

// The settings from the command line; the command keys change the views and
// the modem lines as the session goes.
struct Options {
  std::uint16_t SerialBase = 0x3F8;  // the COM port, by its controller's address
  std::string SerialDevice;          // a device named by -DEV=, used instead
  int BaudRate = 4800;
  int DataBits = 8;
  platform::Parity Parity = platform::Parity::kNone;
  int StopBits = 1;
  platform::FlowControl Flow = platform::FlowControl::kNone;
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
  // The key that leads a command (Ctrl-T unless -CMDKEY says).
  std::uint8_t CommandKey = kCtrlT;
  // The views of what the board sends.
  bool HexView = false;
  bool Timestamps = false;
  bool LocalEcho = false;
  LineEnds Map = LineEnds::kAsReceived;
  // The modem lines; unset: as the port has them.
  std::optional<bool> Dtr;
  std::optional<bool> Rts;
  std::string SendName;                    // a file sent raw once the port is open (-SEND)
  std::string ExpectText;                  // the session ends once this has come (-EXPECT)
  std::chrono::milliseconds ExitAfter{0};  // the longest session; 0: no limit
};

// What the screen shows of the board's bytes: where the line and the hex
// view's row stand, and what the board's unended line holds, to be drawn
// again after a message.
struct ShownState {
  bool at_line_start = true;     // the next byte begins a line (a timestamp before it)
  std::uint64_t hex_offset = 0;  // bytes in the hex view, 16 to a row
  // The board's line as the screen shows it since its start: the column it
  // began at, and its bytes as shown (too long: not drawn again).
  int row_start = 0;
  int column = 0;
  std::string row;
  bool row_too_long = false;
  // The last bytes received, fewer than ExpectText has, which its next
  // bytes may complete.
  std::string expect_tail;
};

// The session as it goes, and how it ends.
struct RunState {
  // A cancelled Ctrl-F: the next download asks for the name again, even when
  // one is set (an empty answer then keeps it).
  bool AskDownloadName = false;
  int ExitCode = 0;
  // The command key came; the next key is a command.
  bool CommandPending = false;
  bool Leaving = false;   // ESC or the command to leave
  bool Expected = false;  // ExpectText has come
  // When the session must end (ExitAfter), once the port is open.
  std::optional<std::chrono::steady_clock::time_point> Deadline;
};

struct Peltix {
  Devices devices;
  Options options;
  ShownState shown;
  RunState run;
};

}  // namespace terminal
