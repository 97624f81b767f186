#pragma once
// The whole state of one run of the EPROM simulator loader, and the outside
// world it runs in. Every procedure of the loader works on one Loader; tests
// make a fresh one for each case.

#include <cstdint>
#include <string>

#include "common/console.h"
#include "common/error_stop.h"
#include "common/file_system.h"
#include "common/memory_image.h"
#include "common/text_line.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/parallel_port.h"

namespace loader {

inline constexpr std::uint16_t kLpt1Base = 0x378;
inline constexpr std::uint16_t kLpt2Base = 0x278;
inline constexpr std::uint16_t kDefaultWaitCount = 20;

struct Loader {
  common::Console* console = nullptr;
  // The line typed after an error message.
  common::LineSource* input = nullptr;
  // The keys of the command loop.
  platform::Keys* keys = nullptr;
  platform::ParallelPort* port = nullptr;
  // The waits of the strobe pulse.
  platform::Clock* clock = &platform::SystemClock();
  // The hex file, the standard input and a port trace.
  common::FileSystem* files = nullptr;

  // Command line.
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

  common::MemoryImage Image;
  common::TextReader HexFile;
};

// What a run needs from outside, set up when the command line has been read.
class Environment {
 public:
  virtual ~Environment() = default;
  // Sets the loader's typed lines and keys; where they come from depends on
  // whether the hex file is the standard input (an empty HexFileName).
  virtual void SetUpKeyboard(Loader& ld) = 0;
  // Opens the port that the loader's settings name and sets ld.port; false,
  // with a one-line reason in `error`, when it cannot be used. The port is
  // the environment's until the environment ends.
  virtual bool OpenPort(Loader& ld, std::string& error) = 0;
};

}  // namespace loader
