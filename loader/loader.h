#pragma once
// The whole state of one run of the EPROM simulator loader, in named parts,
// and the outside world it runs in. Every procedure of the loader works on
// one Loader, or on the parts it needs; tests make a fresh one for each case.

#include <cstdint>
#include <string>

#include "common/console.h"
#include "common/error_stop.h"
#include "common/file_system.h"
#include "common/memory_image.h"
#include "common/text_line.h"
#include "loader/chips.h"
#include "loader/emulator.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/parallel_port.h"

namespace loader {

inline constexpr std::uint16_t kLpt1Base = 0x378;
inline constexpr std::uint16_t kLpt2Base = 0x278;
// Decimal 20, which is 14H: the status line shows WAIT=20, and -W, which
// takes hex digits, gives it as -W14 (the --help text says "default 14").
inline constexpr std::uint16_t kDefaultWaitCount = 20;

// What wakes the command loop up while it watches the hex file (-WATCH).
enum class Wake {
  kKey,         // a key can be read
  kNewBuild,    // the hex file was written anew and has been quiet since
  kWatchEnded,  // the folder of the hex file went away: nothing more is seen
};

// The hex file watched for new builds, and the keys beside it.
class ChangeWatch {
 public:
  virtual ~ChangeWatch() = default;
  // Waits for whichever comes first.
  virtual Wake Await() = 0;
};

// The outside world: the console, the line typed after an error message,
// the keys of the command loop, the port (a parallel port or an EPROM
// emulator), the waits of the strobe pulse, and the files (the hex file, the
// standard input and a port trace).
struct Devices {
  common::Console* console = nullptr;
  // A terminal: a transfer to the emulator shows how far it has got.
  bool console_is_terminal = false;
  common::LineSource* input = nullptr;
  platform::Keys* keys = nullptr;
  platform::ParallelPort* port = nullptr;
  EpromEmulator* emulator = nullptr;  // set instead of the port for -EMU=
  platform::Clock* clock = &platform::SystemClock();
  common::FileSystem* files = nullptr;
  // Set once the hex file is watched (-WATCH).
  ChangeWatch* watch = nullptr;
};

// The command line.
struct Options {
  std::uint16_t PortBase = kLpt2Base;
  bool IntelFormat = false;
  std::string HexFileName;  // empty: the standard input
  std::uint16_t LoadOffset = 0;
  std::uint16_t WaitCount = kDefaultWaitCount;
  // Not 0: the data must end at or below this address, and every transfer
  // sends the image up to it.
  std::uint16_t SizeLimit = 0;
  // The port device (or trace file) named with -DEV=, exactly as typed;
  // empty: the device of the port at PortBase.
  std::string DevicePath;
  // The serial port of an EPROM emulator (-EMU=), exactly as typed; when it
  // is set, the image goes there instead of to the parallel port.
  std::string EmulatorPath;
  // The EPROM stood in for (-ROM=), a type of kChips; its top bounds the
  // image.
  std::uint32_t Rom = kDefaultChip;
  // -SAVE: the emulator also keeps every upload in its own EEPROM.
  bool SaveInEmulator = false;
  // -WATCH: each new build of the hex file is sent as soon as it is written.
  bool Watch = false;
  // -MEMMAP: a map of the blocks that hold data, before the first transfer.
  bool MemoryMap = false;
  // -LIST: the serial ports are listed and the program ends.
  bool ListPorts = false;
};

// The hex file being read and the image it fills, which every transfer
// sends: 32 KiB, as on DOS, or up to the top of the chip of -ROM=.
struct Data {
  common::MemoryImage Image = {.Top = common::kTopImageAddress};
  common::TextReader HexFile;
};

struct Loader {
  Devices devices;
  Options options;
  Data data;
};

// What a run needs from outside, set up when the command line has been read.
class Environment {
 public:
  virtual ~Environment() = default;
  // Sets the typed lines and keys; where they come from depends on whether
  // the hex file is the standard input (an empty HexFileName).
  virtual void SetUpKeyboard(Devices& devices, const Options& options) = 0;
  // Looks, before anything is read or opened, at the port the options name:
  // false, with a one-line reason in `error`, when it must not be used (a
  // path where a trace would destroy a file).
  virtual bool CheckPort(const Devices& devices, const Options& options, std::string& error) = 0;
  // Opens the port that the options name and sets devices.port, or
  // devices.emulator for -EMU=; false, with a one-line reason in `error`,
  // when it cannot be used. The port is the environment's until the
  // environment ends.
  virtual bool OpenPort(Devices& devices, const Options& options, std::string& error) = 0;
  // Begins to watch the hex file and sets devices.watch; false, with a
  // one-line reason in `error`, when it cannot be watched.
  virtual bool StartWatch(Devices& devices, const Options& options, std::string& error) = 0;
};

}  // namespace loader
