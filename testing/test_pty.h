#pragma once
// A pseudo-terminal pair for tests: the slave side plays the user's terminal
// or the serial line, the master side the person or the device behind it.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace testing_support {

// Opens a pseudo-terminal pair, both sides close-on-exec; false when there
// is none to be had. `slave_name`, when given, gets the slave side's path.
inline bool OpenPtyPair(int& master, int& slave, std::string* slave_name = nullptr) {
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return false;
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  if (slave_name != nullptr) *slave_name = name;
  return true;
}

class TestPty {
 public:
  TestPty() { OpenPtyPair(master_, slave_, &name_); }
  ~TestPty() {
    CloseSlave();
    CloseMaster();
  }
  TestPty(const TestPty&) = delete;
  TestPty& operator=(const TestPty&) = delete;

  bool Ok() const { return master_ >= 0 && !name_.empty(); }
  int Master() const { return master_; }
  int Slave() const { return slave_; }
  const std::string& SlaveName() const { return name_; }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  void CloseSlave() {
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
  }
  // Types `keys` at the terminal, all at once; false when they did not all go.
  bool Type(const std::string& keys) const {
    return ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }
  // Whether the program's side has something to read within `wait_ms`.
  bool SlaveReadable(int wait_ms) const {
    pollfd p{.fd = slave_, .events = POLLIN, .revents = 0};
    return ::poll(&p, 1, wait_ms) == 1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

// /dev/null opened for writing, closed with the object: a screen whose
// output no test reads.
class NullOutput {
 public:
  NullOutput() : fd_(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {}
  ~NullOutput() {
    if (fd_ >= 0) ::close(fd_);
  }
  NullOutput(const NullOutput&) = delete;
  NullOutput& operator=(const NullOutput&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// What `fd` gives (the master side: what the terminal shows or the line
// sends) until `want` bytes have come or nothing more came for `quiet_ms`.
inline std::string ReadUntilQuiet(int fd, std::size_t want, int quiet_ms) {
  std::string out;
  char buffer[512];
  pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
  while (out.size() < want && ::poll(&p, 1, quiet_ms) > 0) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// The settings of a terminal, to see that they come back.
inline termios SettingsOf(int fd) {
  termios t{};
  ::tcgetattr(fd, &t);
  return t;
}

inline bool SameSettings(const termios& a, const termios& b) {
  for (int i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace testing_support
