/*
 * Plays a serial device on the master side of a pseudo-terminal, from one thread that loops over
 * Step. Each step checks whether a program has opened or closed the port, sends the answers that
 * have come due, then reads bytes and passes them through Receive to EndLine, Command or
 * StoreFrame, which change the device state and queue replies in outputs_. The protocol functions
 * run with lock_ already held; the public accessors take it themselves and return copies, so a
 * test can look at the state while the thread works.
 */
#include "testing/fake_emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "testing/test_pty.h"

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The chip commands and the chips they set the bus up for.
struct ChipCommand {
  std::string_view command;
  std::string_view chip;
};
// Command compares the whole line with these, so their order does not matter, and a part such as
// ":ini25" is an unknown command.
constexpr ChipCommand kChipCommands[] = {
    {":ini16", "2716"},   {":ini32", "2732"},   {":ini64", "2764"},   {":ini128", "27128"},
    {":ini256", "27256"}, {":ini512", "27512"}, {":iniE64", "28C64"}, {":iniE256", "28C256"},
};

// The banner comes line by line; its second line looks like an answer to
// :EMUOFF, so that a program that took the banner for one would be seen.
constexpr std::string_view kBanner[] = {
    "\r\n",
    "EPROM emulator (test double) starting\r\n",
    "-> HW: v0.0 (banner), FW: 0.0\r\n",
    "Ready\r\n",
};
// Multiplied by the line's index, so the fourth banner line is due about 120 ms after the first.
constexpr milliseconds kBannerLineGap{40};
constexpr milliseconds kDotGap{40};

std::string BusLine(std::string_view chip) {
  return "-> Bus set to " + std::string(chip) + " EPROM Memory\r\n";
}

// Succeeds only if the whole text is one number that fits: "512" passes; "", "12x", "-1" and a
// number too large for unsigned do not. A refused text may still have changed value, as "12x"
// leaves 12 in it.
bool ParseDecimal(const std::string& text, unsigned& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// ok_ turns true only once the pseudo-terminal and any wanted link exist; an early return leaves
// it false with no thread running. The thread starts last because it uses everything set up before
// it.
FakeEmulator::FakeEmulator(EmulatorBehaviour behaviour) : behaviour_(std::move(behaviour)) {
  sram_.fill(kEmulatorSramFill);
  if (!testing_support::OpenPtyPair(master_, slave_, &slave_name_)) return;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  port_ = slave_name_;
  // symlink fails when the name is taken, so what holds the name is removed first.
  if (!behaviour_.link.empty()) {
    ::unlink(behaviour_.link.c_str());
    if (::symlink(slave_name_.c_str(), behaviour_.link.c_str()) != 0) return;
    port_ = behaviour_.link;
  }
  ok_ = true;
  thread_ = std::thread([this] { Run(); });
}

// The join must come before the descriptors are closed, since Step polls and reads them without
// the lock. After a vanish they are already -1 and the link is gone, so neither is dealt with
// twice.
FakeEmulator::~FakeEmulator() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> hold(lock_);
  if (!vanished_ && !behaviour_.link.empty()) ::unlink(behaviour_.link.c_str());
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void FakeEmulator::Run() {
  while (!stop_) Step();
}

// The wait and the read happen between two locked parts, so accessors are not held up by them. The
// 5 ms limit of poll also bounds how long a due answer, a stop or a vanish request waits to be
// noticed.
void FakeEmulator::Step() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (vanish_asked_) VanishLocked();
    if (vanished_) {
      // Nothing is left to serve.
    } else {
      NoteOpenOrClose();
      // Without a banner, listening still starts at this moment; only the output is left out.
      if (open_ && !listening_ && Clock::now() >= banner_due_) {
        listening_ = true;
        if (behaviour_.banner) {
          for (std::size_t i = 0; i < std::size(kBanner); ++i) {
            outputs_.push_back(
                {.due = Clock::now() + kBannerLineGap * i, .bytes = std::string(kBanner[i])});
          }
        }
        // The count is final here, since bytes are counted as lost only before listening starts.
        if (lost_ > 0) AddEvent("lost " + std::to_string(lost_));
      }
      SendDue();
    }
  }
  // Read without the lock because, once the thread runs, nothing else changes master_. It is -1
  // after a vanish.
  int fd = master_;
  pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
  if (fd < 0 || ::poll(&p, 1, 5) <= 0 || (p.revents & POLLIN) == 0) {
    // With no descriptor, or with a hang-up or error that poll reports at once, the loop would
    // spin without this sleep.
    if (fd < 0 || (p.revents & (POLLHUP | POLLERR)) != 0) ::usleep(5000);
    return;
  }
  char buffer[4096];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return;
  std::lock_guard<std::mutex> hold(lock_);
  // The port may have been opened since the check above. Looking again makes these bytes count as
  // lost in the new opening, where otherwise they would be skipped without a trace.
  NoteOpenOrClose();
  // Receive can make the port vanish in the middle of the buffer; the rest is then dropped.
  for (ssize_t i = 0; i < n && !vanished_; ++i) {
    if (!open_) continue;
    if (!listening_) {
      ++lost_;
      continue;
    }
    Receive(buffer[i]);
  }
}

// The program opens the port and sets the line up (raw); when it closes
// the port its settings come back (canonical). The held side of the
// pseudo-terminal sees both.
void FakeEmulator::NoteOpenOrClose() {
  termios t{};
  if (::tcgetattr(slave_, &t) != 0) return;
  bool raw = (t.c_lflag & ICANON) == 0;
  // An opening restarts the protocol: a half-read line or frame and queued answers are dropped.
  // The SRAM, the chip, the reset line and the running counts carry over.
  if (raw && !open_) {
    open_ = true;
    AddEvent("open");
    banner_due_ = Clock::now() + behaviour_.banner_delay;
    listening_ = false;
    lost_ = 0;
    dots_left_ = behaviour_.loading_dots;
    reading_ = Reading::kCommand;
    line_.clear();
    outputs_.clear();
  } else if (!raw && open_) {
    open_ = false;
    AddEvent("close");
    outputs_.clear();
  }
}

// In data mode every byte belongs to the frame, CR and LF too, and only the count ends it.
// Otherwise characters gather in line_ until LF.
void FakeEmulator::Receive(char c) {
  if (reading_ == Reading::kData) {
    frame_data_.push_back(c);
    ++data_bytes_;
    // The total runs on over frames and openings. With a limit of 300 and frames of 256 bytes, the
    // port goes at byte 44 of the second frame, which is then never stored.
    if (behaviour_.vanish_after_bytes != 0 && data_bytes_ >= behaviour_.vanish_after_bytes) {
      VanishLocked();
      return;
    }
    if (frame_data_.size() == frame_count_) StoreFrame();
    return;
  }
  if (c == '\r') return;
  if (c != '\n') {
    // Characters past 256 are dropped, so input without an LF cannot grow the line forever.
    if (line_.size() < 256) line_.push_back(c);
    return;
  }
  std::string line = std::move(line_);
  line_.clear();
  EndLine(line);
}

// After :DIR or :SBN the lines "256" and "16" announce 16 raw bytes for address 0x0100. A line
// that is no number leaves the switch, which gives up the frame and returns to commands.
void FakeEmulator::EndLine(const std::string& line) {
  switch (reading_) {
    case Reading::kCommand:
      Command(line);
      return;
    case Reading::kStart:
      if (!ParseDecimal(line, frame_start_)) break;
      reading_ = Reading::kCount;
      return;
    case Reading::kCount:
      if (!ParseDecimal(line, frame_count_)) break;
      frame_data_.clear();
      reading_ = Reading::kData;
      // Receive compares sizes only after adding a byte, so a frame of no bytes has to be finished
      // here.
      if (frame_count_ == 0) StoreFrame();
      return;
    case Reading::kData:
      return;
  }
  AddEvent("bad frame line '" + line + "'");
  reading_ = Reading::kCommand;
  Reply("ERR\r\n");
}

// Counts as well as tests, so it must be called once for each occurrence. With fault_after 2, the
// first two calls for the faulty word give false and the later ones true.
bool FakeEmulator::Faulty(const std::string& command) {
  if (behaviour_.fault == EmulatorFault::kNone || command != behaviour_.faulty_command) {
    return false;
  }
  faulty_seen_.push_back(command);
  return static_cast<int>(faulty_seen_.size()) > behaviour_.fault_after;
}

void FakeEmulator::Command(const std::string& line) {
  AddEvent(line.empty() ? "(empty line)" : line);
  // Tested before Faulty, so an :EMUOFF answered with dots does not count towards fault_after.
  // Three dots are due 0, 40 and 80 ms after the usual reply delay.
  if (line == ":EMUOFF" && dots_left_ > 0) {
    // Busy loading the saved image: dots, and the command is not done.
    for (int i = 0; i < dots_left_; ++i) Reply(".", kDotGap * i);
    dots_left_ = 0;
    return;
  }
  // A faulty command returns before any state changes; the silent fault takes the default case and
  // queues nothing.
  if (Faulty(line)) {
    switch (behaviour_.fault) {
      case EmulatorFault::kWrong:
        Reply("-> what?\r\n");
        return;
      case EmulatorFault::kVanish:
        VanishLocked();
        return;
      default:
        return;
    }
  }
  if (line.empty()) {
    Reply(">\r\n");
  } else if (line == ":EMUOFF") {
    in_reset_ = true;
    chip_ = "27512";
    std::string hardware =
        behaviour_.old_firmware
            ? "-> Emulation stopped\r\n"
            : "-> HW: v2.1, FW: 2.0 (test double), SPI: " + std::to_string(spi_save_) +
                  ", Auto: " + std::to_string(auto_load_) + ", Last EPROM: 27512\r\n";
    Reply(hardware + BusLine(chip_));
  } else if (line == ":EMUON") {
    // Only a release that follows an assertion counts, so a repeated :EMUON adds nothing.
    if (in_reset_) ++resets_;
    in_reset_ = false;
    Reply("-> Emulator Running.\r\n");
  } else if (line == ":iniSPI0" || line == ":iniSPI1") {
    spi_save_ = line.back() == '1';
    Reply(spi_save_ ? "-> SPI save ON\r\n" : "-> SPI save OFF\r\n");
  } else if (line == ":iniAuto0" || line == ":iniAuto1") {
    auto_load_ = line.back() == '1';
    Reply(auto_load_ ? "-> Auto Load ON\r\n" : "-> Auto Load OFF\r\n");
  } else if (line == ":DIR" || line == ":SBN") {
    // Kept until the data is in, because the frame's record and the form of its answer depend on
    // it.
    frame_command_ = line;
    reading_ = Reading::kStart;
    Reply(line == ":DIR" ? ">\r\n" : "->in\r\n");
  } else if (line == ":help") {
    Reply("-> :EMUOFF :EMUON :DIR :SBN :iniSPI0/1 :iniAuto0/1 :ini16 ... :ini512\r\n");
  } else {
    for (const ChipCommand& c : kChipCommands) {
      if (line == c.command) {
        chip_ = std::string(c.chip);
        Reply(BusLine(chip_));
        return;
      }
    }
    Reply("-> unknown command\r\n");
  }
}

// The data is stored and recorded before the fault is tested, so a faulty frame still appears in
// Sram() and Frames(); only its answer differs.
void FakeEmulator::StoreFrame() {
  reading_ = Reading::kCommand;
  for (std::size_t i = 0; i < frame_data_.size(); ++i) {
    // Addresses wrap at 64 KiB: two bytes from 65535 on go to 0xFFFF and 0x0000.
    sram_[(frame_start_ + i) % kEmulatorSramSize] = static_cast<std::uint8_t>(frame_data_[i]);
  }
  frames_.push_back({.command = frame_command_,
                     .start = frame_start_,
                     .count = frame_count_,
                     .target_in_reset = in_reset_});
  AddEvent("frame " + std::to_string(frame_start_) + " " + std::to_string(frame_count_));
  if (Faulty("frame")) {
    if (behaviour_.fault == EmulatorFault::kWrong) Reply("-> what?\r\n");
    if (behaviour_.fault == EmulatorFault::kVanish) VanishLocked();
    return;
  }
  Reply(frame_command_ == ":DIR" ? ">\r\n" : "ACK\r\n");
}

void FakeEmulator::Reply(std::string text, milliseconds after) {
  outputs_.push_back(
      {.due = Clock::now() + behaviour_.reply_delay + after, .bytes = std::move(text)});
}

// What cannot be written at once (the program reads too slowly) is lost, as
// on a line without flow control.
void FakeEmulator::SendDue() {
  auto now = Clock::now();
  // Only the front is examined, so answers keep the order they were queued in: one due now waits
  // behind a dot due in 80 ms.
  while (!outputs_.empty() && outputs_.front().due <= now) {
    const std::string& bytes = outputs_.front().bytes;
    if (open_ && master_ >= 0) {
      // The master is non-blocking, so a slow reader cannot stall the thread here while it holds
      // lock_.
      ssize_t n = ::write(master_, bytes.data(), bytes.size());
      (void)n;
    }
    outputs_.pop_front();
  }
}

// show_ runs with lock_ held, so it must not call the accessors that lock it again.
void FakeEmulator::AddEvent(std::string event) {
  if (show_) show_(event);
  events_.push_back(std::move(event));
}

// The caller holds lock_ and is on the emulator's thread, so no poll or read is using the
// descriptors as they close.
void FakeEmulator::VanishLocked() {
  if (vanished_) return;
  vanished_ = true;
  open_ = false;
  outputs_.clear();
  ::close(master_);
  ::close(slave_);
  master_ = slave_ = -1;
  if (!behaviour_.link.empty()) ::unlink(behaviour_.link.c_str());
  AddEvent("vanished");
}

// Only sets a flag, which the thread acts on in its next step, and waits for that within WaitFor's
// default limit.
void FakeEmulator::Vanish() {
  vanish_asked_ = true;
  WaitFor([this] { return Vanished(); });
}

bool FakeEmulator::Vanished() const {
  std::lock_guard<std::mutex> hold(lock_);
  return vanished_;
}

bool FakeEmulator::Open() const {
  std::lock_guard<std::mutex> hold(lock_);
  return open_;
}

std::vector<std::string> FakeEmulator::Events() const {
  std::lock_guard<std::mutex> hold(lock_);
  return events_;
}

std::vector<EmulatorFrame> FakeEmulator::Frames() const {
  std::lock_guard<std::mutex> hold(lock_);
  return frames_;
}

// StoreFrame runs wholly under the lock, so the copy holds all of a frame or none of it.
std::array<std::uint8_t, kEmulatorSramSize> FakeEmulator::Sram() const {
  std::lock_guard<std::mutex> hold(lock_);
  return sram_;
}

bool FakeEmulator::TargetInReset() const {
  std::lock_guard<std::mutex> hold(lock_);
  return in_reset_;
}

std::string FakeEmulator::Chip() const {
  std::lock_guard<std::mutex> hold(lock_);
  return chip_;
}

int FakeEmulator::Resets() const {
  std::lock_guard<std::mutex> hold(lock_);
  return resets_;
}

// Events recorded earlier are not shown again.
void FakeEmulator::OnEvent(std::function<void(const std::string&)> show) {
  std::lock_guard<std::mutex> hold(lock_);
  show_ = std::move(show);
}

// Polls every 5 ms without holding lock_, so done may call the accessors. It is tested before the
// deadline, hence at least once even with a limit of zero.
bool FakeEmulator::WaitFor(const std::function<bool()>& done, milliseconds limit) {
  auto deadline = Clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
}

// Counts from construction, not from this call: waiting for a second opening takes times = 2.
bool FakeEmulator::WaitForEvent(const std::string& event, int times, milliseconds limit) {
  return WaitFor(
      [&] {
        std::vector<std::string> events = Events();
        return std::count(events.begin(), events.end(), event) >= times;
      },
      limit);
}

}  // namespace testing_support
