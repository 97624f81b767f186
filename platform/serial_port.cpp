#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/device_access.h"

namespace platform {
namespace {

const LineSpeed* SpeedOf(int baud) {
  for (const LineSpeed& s : kLineSpeeds) {
    if (s.baud == baud) return &s;
  }
  return nullptr;
}

std::string Reason(int error_number) { return std::strerror(error_number); }

}  // namespace

std::string RefusedSettings(const std::string& path, int baud, const termios& taken) {
  const LineSpeed* speed = SpeedOf(baud);
  if (speed == nullptr || cfgetospeed(&taken) != speed->code ||
      cfgetispeed(&taken) != speed->code) {
    return "ERROR: serial port " + path + " does not take " + std::to_string(baud) + " baud";
  }
  if ((taken.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD)) !=
      (CS8 | CLOCAL | CREAD)) {
    return "ERROR: serial port " + path + " does not take " + std::to_string(baud) +
           " baud, 8 data bits, no parity, 1 stop bit";
  }
  return "";
}

SerialPort::~SerialPort() { Close(); }

void SerialPort::Open(const std::string& path, int baud) {
  Close();
  const LineSpeed* speed = SpeedOf(baud);
  if (speed == nullptr) {
    throw DeviceError("ERROR: serial port " + path + ": " + std::to_string(baud) +
                      " baud is not supported");
  }
  // Non-blocking, so that opening does not wait for a carrier and reading
  // never waits longer than the poll before it.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EBUSY) {
      throw DeviceError("ERROR: serial port " + path + " is in use by another program");
    }
    int error_number = errno;
    throw DeviceError("ERROR: cannot open serial port " + path + ": " + Reason(error_number) +
                      PermissionHint(path, error_number));
  }
  if (!::isatty(fd)) {
    ::close(fd);
    throw DeviceError("ERROR: serial port " + path + " is not a terminal device");
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    throw DeviceError("ERROR: serial port " + path + " is in use by another program");
  }
  // Keeps out later openers that do not look at the lock (the superuser
  // passes anyway; the lock above covers it).
  ::ioctl(fd, TIOCEXCL);

  auto mode = std::make_unique<TerminalMode>(fd);
  mode->TreatAsSerialLine();
  termios line = mode->Saved();
  line.c_iflag = 0;  // no input translation, no software flow control
  line.c_oflag = 0;  // bytes go out as they are
  line.c_lflag = 0;  // no echo, no line editing, no signal characters
  line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  line.c_cflag |= CS8 | CREAD | CLOCAL;
  line.c_cc[VMIN] = 1;
  line.c_cc[VTIME] = 0;
  cfsetispeed(&line, speed->code);
  cfsetospeed(&line, speed->code);
  termios now{};
  if (!mode->Apply(line) || ::tcgetattr(fd, &now) != 0) {
    int error_number = errno;
    mode.reset();
    ::close(fd);
    throw DeviceError("ERROR: cannot set up serial port " + path + ": " + Reason(error_number));
  }
  // tcsetattr succeeds when any of the settings took; check the ones that
  // matter.
  if (std::string refused = RefusedSettings(path, baud, now); !refused.empty()) {
    mode.reset();
    ::close(fd);
    throw DeviceError(refused);
  }
  fd_ = fd;
  path_ = path;
  mode_ = std::move(mode);
  pos_ = size_ = 0;
}

void SerialPort::Close() {
  if (fd_ < 0) return;
  // Giving the settings back first lets the last bytes leave at the line's
  // speed and drops what was received and not read.
  mode_.reset();
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);  // also gives up the lock
  fd_ = -1;
  pos_ = size_ = 0;
}

void SerialPort::Vanished(int error_number) {
  std::string path = path_;
  // The settings cannot be given back to a device that is gone; the close
  // still frees the descriptor and the lock.
  Close();
  // A device that is gone reads as end of file or fails with one of these.
  if (error_number == 0 || error_number == EIO || error_number == ENXIO || error_number == ENODEV) {
    throw PortVanished("ERROR: serial port " + path + " was disconnected");
  }
  throw DeviceError("ERROR: serial port " + path + ": " + Reason(error_number));
}

void SerialPort::Send(std::uint8_t byte) {
  for (;;) {
    ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) return;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) Vanished(errno);
    // The device's output buffer is full: wait until it takes more.
    pollfd p{.fd = fd_, .events = POLLOUT, .revents = 0};
    int r = ::poll(&p, 1, -1);
    if (r < 0 && errno != EINTR) Vanished(errno);
    if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (p.revents & POLLOUT) == 0) {
      Vanished(0);
    }
  }
}

void SerialPort::Fill(int timeout_ms) {
  pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
  int r = ::poll(&p, 1, timeout_ms);
  if (r < 0) {
    if (errno == EINTR) return;
    Vanished(errno);
  }
  if (r == 0) return;
  if ((p.revents & POLLIN) == 0) Vanished(0);  // POLLHUP, POLLERR or POLLNVAL alone
  for (;;) {
    ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      pos_ = 0;
      size_ = static_cast<std::size_t>(n);
      return;
    }
    if (n == 0) Vanished(0);  // end of file on a terminal: it was hung up
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return;
    Vanished(errno);
  }
}

bool SerialPort::ByteWaiting() {
  if (pos_ == size_) Fill(0);
  return pos_ < size_;
}

std::uint8_t SerialPort::Receive() {
  if (pos_ == size_) return 0;
  return buffer_[pos_++];
}

bool SerialPort::WaitForByte(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (pos_ < size_) return true;
    int left = MillisecondsUntil(deadline);
    if (left == 0) return false;
    Fill(left);
  }
}

int SerialPort::AwaitReply(std::chrono::milliseconds limit) {
  while (::tcdrain(fd_) != 0) {
    if (errno != EINTR) Vanished(errno);
  }
  return WaitForByte(limit) ? buffer_[pos_++] : -1;
}

}  // namespace platform
