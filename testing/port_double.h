#pragma once
// Ports and a clock for tests. The parallel port records every register
// write as a trace line, as the text trace writes it, and does not sleep; the
// recording clock records every wait and sleep instead of spending the time.
// The virtual clock's time moves only when something waits on it. The serial
// device plays, behind a SerialPort, what a pseudo-terminal cannot: modem
// lines, BREAK, parity and stop bits, speeds it does not take, and the time
// that bytes take to leave at the line's speed.

#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/line_speed.h"
#include "platform/parallel_port.h"
#include "platform/port_trace.h"
#include "platform/tty_calls.h"

namespace testing_support {

// Writes "WAIT n" into `log` for a counted wait of n, and keeps the length of
// every sleep in `sleeps`.
class RecordingClock : public platform::Clock {
 public:
  explicit RecordingClock(std::string& log) : log_(log) {}
  void WaitLoop(std::int16_t n) override { log_ += "WAIT " + std::to_string(n) + "\n"; }
  void Sleep(std::chrono::nanoseconds duration) override { sleeps.push_back(duration); }

  std::vector<std::chrono::nanoseconds> sleeps;

 private:
  std::string& log_;
};

class RecordingPort : public platform::ParallelPort {
 public:
  void WriteData(std::uint8_t value) override { platform::AppendDataLine(log_, value); }
  void WriteControl(std::uint8_t value) override { platform::AppendControlLine(log_, value); }
  void Delay(unsigned milliseconds) override { platform::AppendDelayLine(log_, milliseconds); }
  void Flush() override { ++flushes_; }

  const std::string& Log() const { return log_; }
  int Flushes() const { return flushes_; }
  // A clock whose waits go into this port's log, between the register
  // writes.
  RecordingClock& LogClock() { return clock_; }

 private:
  std::string log_;
  int flushes_ = 0;
  RecordingClock clock_{log_};
};

// Time that passes only when something sleeps or waits on it, from
// `time_of_day` (the local time at its start).
class VirtualClock : public platform::Clock {
 public:
  using Time = std::chrono::steady_clock::time_point;

  void WaitLoop(std::int16_t) override {}
  void Sleep(std::chrono::nanoseconds duration) override {
    sleeps.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(duration));
    Pass(duration);
  }
  Time Now() override { return now_; }
  std::chrono::milliseconds TimeOfDay() override {
    return time_of_day + std::chrono::duration_cast<std::chrono::milliseconds>(now_ - Time{});
  }

  void Pass(std::chrono::nanoseconds duration) {
    if (duration > std::chrono::nanoseconds::zero())
      now_ += std::chrono::duration_cast<Time::duration>(duration);
  }
  void PassTo(Time when) {
    if (when > now_) now_ = when;
  }
  // Since the clock started.
  std::chrono::microseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(now_ - Time{});
  }

  std::chrono::milliseconds time_of_day{0};
  std::vector<std::chrono::milliseconds> sleeps;

 private:
  Time now_{};
};

// One serial device at `path`, for a SerialPort made with it. Its settings
// are kept as set, but for what the device lacks (parity, stop bits, the
// speeds above `fastest`); its modem lines and BREAKs are recorded with the
// time of each; bytes written leave one after the other, each taking the
// time of its bits at the line's speed on `clock`: Drain lets that time
// pass, TIOCOUTQ counts what has not left, and a flush of the output throws
// that away. Bytes to be received are put into `incoming`, or are answered
// once what was written has left (AnswerOnceSent). Waits that nothing ends
// pass their time on the clock. The far side may read slowly (`hold_off`);
// the settings set and the queues flushed are logged in `events`, with their
// times.
class FakeSerialDevice : public platform::TtyCalls {
 public:
  explicit FakeSerialDevice(VirtualClock& clock) : clock_(clock) {
    settings.c_cflag = CS8 | CREAD | CLOCAL | B9600;
    settings.c_lflag = ICANON | ECHO;
  }

  static constexpr int kFd = 1000;  // never a descriptor of this process's
  std::string path = "/dev/ttyFAKE0";
  bool has_parity = true;  // else the device keeps no parity, as a pseudo-terminal
  bool has_two_stop_bits = true;
  int fastest = 4000000;
  bool has_modem_lines = true;

  termios settings{};  // as set now
  int speed = 9600;
  int modem = TIOCM_DTR | TIOCM_RTS;  // raised at the open, as Linux does
  struct ModemChange {
    std::chrono::microseconds at;
    int bits;
  };
  std::vector<ModemChange> modem_changes;
  std::vector<std::chrono::microseconds> breaks;
  std::string written;                   // the bytes that went out on the line
  std::vector<VirtualClock::Time> left;  // when each byte written had left
  std::string thrown_away;               // written, but flushed before it had left
  std::string incoming;
  // The far side reads slowly (flow control holds the line): the bytes of
  // each write begin to leave only this long after it.
  std::chrono::microseconds hold_off{0};
  struct Event {
    std::chrono::microseconds at;
    std::string what;  // "set", "flush input", "flush output", "flush both"
  };
  std::vector<Event> events;
  int opens = 0;
  bool open = false;
  // The other side is gone: a read gives the end, as a hung-up terminal's.
  bool hung_up = false;

  int Open(const char* p, int) override {
    if (path != p) return Fail(ENOENT);
    ++opens;
    open = true;
    return kFd;
  }
  int Close(int fd) override {
    if (fd != kFd) return Fail(EBADF);
    open = false;
    return 0;
  }
  bool IsTerminal(int fd) override { return fd == kFd; }
  int Lock(int) override { return 0; }
  int GetAttributes(int fd, termios& t) override {
    if (fd != kFd) return Fail(EBADF);
    t = settings;
    return 0;
  }
  int SetAttributes(int fd, const termios& t) override {
    if (fd != kFd) return Fail(EBADF);
    settings = t;
    events.push_back({.at = clock_.Elapsed(), .what = "set"});
    if (!has_parity)
      settings.c_cflag = (settings.c_cflag & ~(CSIZE | PARENB | PARODD | CMSPAR)) | CS8;
    if (!has_two_stop_bits) settings.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    if (int baud = platform::BaudOfCode(cfgetospeed(&settings)); baud > 0) speed = baud;
    return 0;
  }
  int GetSpeeds(int, int& in, int& out) override {
    in = out = speed;
    return 0;
  }
  int SetSpeeds(int, int baud) override {
    if (baud > fastest) return Fail(EINVAL);
    speed = baud;
    return 0;
  }
  int Control(int, unsigned long request, int* argument) override {
    switch (request) {
      case TIOCMGET:
      case TIOCMBIS:
      case TIOCMBIC:
        if (!has_modem_lines) return Fail(ENOTTY);
        if (request == TIOCMGET) {
          *argument = modem;
          return 0;
        }
        modem = request == TIOCMBIS ? modem | *argument : modem & ~*argument;
        modem_changes.push_back({.at = clock_.Elapsed(), .bits = modem});
        return 0;
      case TIOCOUTQ: {
        int queued = 0;
        for (VirtualClock::Time t : left) queued += t > clock_.Now() ? 1 : 0;
        *argument = queued;
        return 0;
      }
      default:
        return 0;
    }
  }
  int SendBreak(int) override {
    breaks.push_back(clock_.Elapsed());
    return 0;
  }
  int Drain(int) override {
    if (!left.empty()) clock_.PassTo(left.back());
    return 0;
  }
  int Flush(int, int queue) override {
    events.push_back({.at = clock_.Elapsed(),
                      .what = queue == TCIFLUSH   ? "flush input"
                              : queue == TCOFLUSH ? "flush output"
                                                  : "flush both"});
    if (queue == TCOFLUSH || queue == TCIOFLUSH) {
      std::size_t gone = 0;
      while (gone < left.size() && left[gone] <= clock_.Now()) ++gone;
      std::size_t queued = left.size() - gone;
      thrown_away += written.substr(written.size() - queued);
      written.resize(written.size() - queued);
      left.resize(gone);
    }
    return 0;
  }
  // The far side answers `bytes` once every byte written so far has left.
  void AnswerOnceSent(std::string bytes) {
    arriving_.push_back(
        {.at = left.empty() ? clock_.Now() : std::max(left.back(), clock_.Now()), .bytes = bytes});
  }
  ssize_t Read(int, void* buffer, std::size_t size) override {
    TakeArrivals();
    if (incoming.empty()) return hung_up ? 0 : Fail(EAGAIN);
    std::size_t n = std::min(size, incoming.size());
    std::memcpy(buffer, incoming.data(), n);
    incoming.erase(0, n);
    return static_cast<ssize_t>(n);
  }
  ssize_t Write(int, const void* data, std::size_t size) override {
    auto byte_time = std::chrono::microseconds(1000000LL * BitsPerCharacter() / speed);
    VirtualClock::Time at = clock_.Now() + hold_off;
    for (std::size_t i = 0; i < size; ++i) {
      if (!left.empty() && left.back() > at) at = left.back();
      at += byte_time;
      left.push_back(at);
    }
    written.append(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
  }
  int Poll(pollfd* fds, nfds_t count, int timeout_ms) override {
    TakeArrivals();
    int ready = Ready(fds, count);
    if (ready != 0 || timeout_ms == 0) return ready;
    // The wait ends with the next answer, or at its time limit.
    VirtualClock::Time until = clock_.Now() + std::chrono::milliseconds(timeout_ms);
    if (!arriving_.empty() && (timeout_ms < 0 || arriving_.front().at < until)) {
      until = arriving_.front().at;
    } else if (timeout_ms < 0) {
      return 0;  // nothing will come
    }
    clock_.PassTo(until);
    TakeArrivals();
    return Ready(fds, count);
  }
  void Pause(int ms) override { clock_.Pass(std::chrono::milliseconds(ms)); }
  VirtualClock::Time Now() override { return clock_.Now(); }

  // Start, data, parity and stop bits of one character as set now.
  int BitsPerCharacter() const {
    int data = 5 + static_cast<int>((settings.c_cflag & CSIZE) / CS6);
    return 1 + data + ((settings.c_cflag & PARENB) != 0 ? 1 : 0) +
           ((settings.c_cflag & CSTOPB) != 0 ? 2 : 1);
  }

 private:
  static int Fail(int error_number) {
    errno = error_number;
    return -1;
  }
  // The answers whose time has come go to `incoming`.
  void TakeArrivals() {
    while (!arriving_.empty() && arriving_.front().at <= clock_.Now()) {
      incoming += arriving_.front().bytes;
      arriving_.pop_front();
    }
  }
  int Ready(pollfd* fds, nfds_t count) const {
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      fds[i].revents = 0;
      if ((fds[i].events & POLLIN) != 0 && !incoming.empty()) fds[i].revents |= POLLIN;
      if (hung_up) fds[i].revents |= POLLHUP;
      if ((fds[i].events & POLLOUT) != 0) fds[i].revents |= POLLOUT;
      ready += fds[i].revents != 0 ? 1 : 0;
    }
    return ready;
  }

  VirtualClock& clock_;
  struct Arrival {
    VirtualClock::Time at;
    std::string bytes;
  };
  std::deque<Arrival> arriving_;
};

}  // namespace testing_support
