#pragma once
// An EPROM emulator for tests: the serial protocol of the USB EPROM emulator
// that simload -EMU drives, on the far side of a pseudo-terminal, served by
// a thread of its own.
//
// It behaves as the device is described to behave. Opening the port
// restarts its microcontroller, which reads nothing until it has printed its
// banner (banner_delay later); bytes sent before that are lost. Commands are
// text lines; CR is ignored and LF ends a line. It keeps a 64 KiB SRAM and
// the target's reset line: :EMUOFF asserts it (and sets the bus to 27512),
// :EMUON releases it. :DIR and :SBN frames (start address and count as
// decimal lines, then the raw bytes) store into the SRAM. It can answer
// slowly, wrongly or not at all, be busy loading its saved image (dots), run
// a firmware too old to name itself, and vanish as an unplugged adapter
// does.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

enum class EmulatorFault {
  kNone,
  kSilent,  // the faulty command gets no answer at all
  kWrong,   // it gets an answer that is no answer to it
  kVanish,  // the port disappears when it comes
};

struct EmulatorBehaviour {
  // From the opening of the port to the banner (2 s on the device).
  std::chrono::milliseconds banner_delay{2000};
  bool banner = true;
  // Every answer goes out this much later than the line it answers.
  std::chrono::milliseconds reply_delay{0};
  // The command word that goes wrong (":DIR", ":EMUOFF", ":ini256", ...),
  // how, and after how many good ones.
  std::string faulty_command;
  EmulatorFault fault = EmulatorFault::kNone;
  int fault_after = 0;
  // The first :EMUOFF after each opening finds the emulator loading its
  // saved image: it answers with this many dots, spaced out, and nothing
  // else.
  int loading_dots = 0;
  // A firmware older than 2.0: its answer to :EMUOFF names no hardware.
  bool old_firmware = false;
  // The port disappears once this many data bytes of frames have come (0:
  // never).
  std::size_t vanish_after_bytes = 0;
  // A symbolic link to the port, as udev makes one under /dev/serial/by-id;
  // Port() then gives the link.
  std::string link;
};

// A data frame as the emulator stored it.
struct EmulatorFrame {
  std::string command;  // ":DIR" or ":SBN"
  unsigned start = 0;
  unsigned count = 0;
  bool target_in_reset = false;  // the reset line when the frame came
};

inline constexpr std::size_t kEmulatorSramSize = 0x10000;
// What the SRAM holds before anything is stored: no byte that an image
// holds in a gap (FF) or that a zero-filled buffer would give.
inline constexpr std::uint8_t kEmulatorSramFill = 0x5A;

class FakeEmulator {
 public:
  explicit FakeEmulator(EmulatorBehaviour behaviour = {});
  ~FakeEmulator();
  FakeEmulator(const FakeEmulator&) = delete;
  FakeEmulator& operator=(const FakeEmulator&) = delete;

  bool Ok() const { return ok_; }
  // The path to open: the link, or the pseudo-terminal's own name.
  const std::string& Port() const { return port_; }

  // What happened, in order, one entry each: "open" (the port was opened
  // and the emulator restarted), "close", every command line as it came
  // (":EMUOFF", ":iniSPI0", ":DIR", ...), "frame START COUNT" for the data
  // of a frame, "lost N" for bytes that came before the banner, "vanished".
  std::vector<std::string> Events() const;
  std::vector<EmulatorFrame> Frames() const;
  std::array<std::uint8_t, kEmulatorSramSize> Sram() const;
  bool TargetInReset() const;
  // The chip the bus is set up for ("27512" after :EMUOFF).
  std::string Chip() const;
  // How many times the reset line was asserted and then released.
  int Resets() const;
  // Called (under the emulator's lock, from its thread) for each new event,
  // so that a program can show them as they come.
  void OnEvent(std::function<void(const std::string&)> show);

  // True while the program has the port open (and the emulator saw it).
  bool Open() const;
  bool Vanished() const;

  // Waits until `done` gives true or `limit` has passed; gives the last
  // answer.
  bool WaitFor(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Waits until the event has happened `times` times in all.
  bool WaitForEvent(const std::string& event, int times = 1,
                    std::chrono::milliseconds limit = std::chrono::seconds(20));

  // The port disappears now.
  void Vanish();

 private:
  enum class Reading { kCommand, kStart, kCount, kData };
  struct Output {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
  };

  void Run();
  void Step();
  void NoteOpenOrClose();
  void Receive(char c);
  void EndLine(const std::string& line);
  void Command(const std::string& line);
  void StoreFrame();
  void Reply(std::string text, std::chrono::milliseconds after = {});
  void SendDue();
  void AddEvent(std::string event);
  void VanishLocked();
  bool Faulty(const std::string& command);

  EmulatorBehaviour behaviour_;
  bool ok_ = false;
  std::string port_;
  std::string slave_name_;
  int master_ = -1;
  int slave_ = -1;  // held, so that the port stays when the program closes it

  mutable std::mutex lock_;
  std::atomic<bool> stop_{false};
  // The descriptors are closed by the emulator's own thread only.
  std::atomic<bool> vanish_asked_{false};
  std::thread thread_;

  bool open_ = false;
  bool vanished_ = false;
  std::chrono::steady_clock::time_point banner_due_{};
  bool listening_ = false;  // the banner is out
  std::size_t lost_ = 0;
  int dots_left_ = 0;
  Reading reading_ = Reading::kCommand;
  std::string line_;
  std::string frame_command_;
  unsigned frame_start_ = 0;
  unsigned frame_count_ = 0;
  std::string frame_data_;
  std::size_t data_bytes_ = 0;
  std::array<std::uint8_t, kEmulatorSramSize> sram_{};
  bool in_reset_ = false;
  int resets_ = 0;
  bool spi_save_ = false;
  bool auto_load_ = false;
  std::string chip_ = "27512";
  std::vector<std::string> events_;
  std::vector<EmulatorFrame> frames_;
  std::vector<std::string> faulty_seen_;
  std::deque<Output> outputs_;
  std::function<void(const std::string&)> show_;
};

}  // namespace testing_support
