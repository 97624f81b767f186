#pragma once
// The USB EPROM emulator's serial protocol (firmware 2.0 and later), over a
// serial port that runs at 115200 baud, 8N1, without flow control. Commands
// are text lines that end in CR LF; every answer is a text line. Opening the
// port restarts the emulator's microcontroller, which greets with a banner
// about 2 s later and reads nothing before it.
//
//   :EMUOFF   stops the emulation and holds the target in reset; answers a
//             line naming the hardware ("HW: ") and "Bus set to 27512 ...",
//             or dots while it loads its saved image
//   :iniSPI0  / :iniSPI1   uploads are not / are also saved in its EEPROM
//   :DIR      ">", then the start and the count as decimal lines (LF), the
//             raw bytes, ">" again: straight into the SRAM
//   :SBN      the same with "->in" and "ACK", into the SRAM and the EEPROM
//   :ini16 ... :ini512     the chip, answered with "Bus set to ..."
//   :EMUON    starts the emulation, releases the reset: "Emulator Running."
//
// Every answer is awaited for a limited time; a missing or wrong one, or a
// port that goes away, is an EmulatorError naming the command and what came.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "loader/chips.h"
#include "platform/clock.h"
#include "platform/serial_port.h"

namespace loader {

inline constexpr int kEmulatorBaud = 115200;
// Frames of :DIR take up to 2048 bytes, those of :SBN up to 512.
inline constexpr std::size_t kDirectFrame = 2048;
inline constexpr std::size_t kSavedFrame = 512;

// How long the protocol waits.
struct EmulatorTimes {
  // For the banner to begin, after the opening.
  std::chrono::milliseconds banner{3000};
  // Without a byte: the banner, or the dots of a loading image, have ended.
  std::chrono::milliseconds quiet{300};
  // For the answer to a command, and (beside the bytes' time on the line)
  // to a frame.
  std::chrono::milliseconds answer{2000};
  // The longest that the emulator may keep loading its saved image.
  std::chrono::milliseconds loading{30000};
};

class EmulatorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How long `count` bytes take on the line at 115200 baud (10 bits each),
// rounded up to whole milliseconds.
std::chrono::milliseconds WireTime(std::size_t count);

class EpromEmulator {
 public:
  // `port` is open at kEmulatorBaud; its path names the emulator in
  // messages. The reset's pause is a sleep on `clock`.
  EpromEmulator(platform::SerialPort& port, platform::Clock& clock, EmulatorTimes times = {});

  // After the opening: waits for the banner to begin and to end, then drops
  // whatever came. False when no banner came (the work goes on).
  bool AwaitBanner();
  // :EMUOFF, again after the dots while the emulator loads its saved image.
  // Gives the answer's hardware line, without its "-> ", the first time;
  // then empty.
  std::string StopEmulation();
  void SetSaving(bool save);
  // One frame: `bytes` (at most kDirectFrame, or kSavedFrame when saving)
  // for the SRAM from `start` on, with :SBN when saving, else :DIR.
  void StoreFrame(std::uint32_t start, std::span<const std::uint8_t> bytes, bool save);
  // The chip's command, then :EMUON.
  void StartEmulation(const Chip& chip);
  // :EMUOFF, the pause, the chip and :EMUON: the target starts again from
  // the image the SRAM keeps.
  void ResetTarget(const Chip& chip, std::chrono::milliseconds pause);

  const std::string& Path() const { return path_; }

 private:
  enum class Ending { kLine, kDots, kNothing };
  struct Answer {
    Ending ending = Ending::kNothing;
    std::string text;  // without CR and LF
  };

  // Reads the next line that is not empty, until `deadline`; a run of dots
  // ends when the line does or when quiet has passed without one.
  Answer ReadAnswer(std::chrono::steady_clock::time_point deadline);
  // Reads away what comes until quiet has passed (at most until `limit`),
  // then drops what the device still holds.
  void DropUntilQuiet(std::chrono::milliseconds limit);
  void SendCommand(std::string_view command);
  // Sends the command and expects an answer line that holds `expected`.
  void Expect(std::string_view command, std::string_view expected);
  // The next answer, within `limit`, is `expected` (`whole`, blanks around
  // it aside) or a line that holds it.
  void ExpectAnswer(std::string_view command, std::string_view expected,
                    std::chrono::milliseconds limit, bool whole);
  [[noreturn]] void NoAnswer(std::string_view command, const Answer& got,
                             std::string_view hint = {});
  // Runs a step of the protocol; a port that fails is an EmulatorError.
  template <typename Step>
  auto Guarded(Step step);

  platform::SerialPort& port_;
  platform::Clock& clock_;
  EmulatorTimes times_;
  std::string path_;
  bool hardware_told_ = false;
};

}  // namespace loader
