#include "platform/serial_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

#include "platform/device_access.h"
#include "platform/fd_io.h"

namespace platform {
namespace {

std::string Reason(int error_number) { return std::strerror(error_number); }

// A device that is gone reads as end of file or fails with one of these.
bool IsGone(int error_number) {
  return error_number == 0 || error_number == EIO || error_number == ENXIO ||
         error_number == ENODEV;
}

tcflag_t SizeBits(int data_bits) {
  switch (data_bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

tcflag_t ParityBits(Parity parity) {
  switch (parity) {
    case Parity::kNone:
      return 0;
    case Parity::kEven:
      return PARENB;
    case Parity::kOdd:
      return PARENB | PARODD;
    case Parity::kMark:
      return PARENB | CMSPAR | PARODD;
    case Parity::kSpace:
      return PARENB | CMSPAR;
  }
  return 0;
}

// The control flags that make the format (the receiver on and the modem
// lines ignored with it), and those of them that matter for it (without
// parity, the kind of parity does not).
tcflag_t FormatBits(const LineFormat& format) {
  return SizeBits(format.data_bits) | ParityBits(format.parity) |
         (format.stop_bits == 2 ? CSTOPB : 0) | CREAD | CLOCAL;
}
tcflag_t FormatMask(const LineFormat& format) {
  tcflag_t mask = CSIZE | PARENB | CSTOPB | CREAD | CLOCAL;
  if (format.parity != Parity::kNone) mask |= PARODD | CMSPAR;
  return mask;
}

std::string_view ParityText(Parity parity) {
  switch (parity) {
    case Parity::kNone:
      return "no parity";
    case Parity::kEven:
      return "even parity";
    case Parity::kOdd:
      return "odd parity";
    case Parity::kMark:
      return "mark parity";
    case Parity::kSpace:
      return "space parity";
  }
  return "";
}

int ModemBit(ModemLine line) { return line == ModemLine::kDtr ? TIOCM_DTR : TIOCM_RTS; }
std::string_view ModemName(ModemLine line) { return line == ModemLine::kDtr ? "DTR" : "RTS"; }

}  // namespace

std::string FormatName(const LineFormat& format) {
  return std::to_string(format.data_bits) + kParityLetters[static_cast<int>(format.parity)] +
         std::to_string(format.stop_bits);
}

std::string_view FlowText(FlowControl flow) {
  switch (flow) {
    case FlowControl::kNone:
      return "without flow control";
    case FlowControl::kRtsCts:
      return "RTS/CTS flow control";
    case FlowControl::kXonXoff:
      return "XON/XOFF flow control";
  }
  return "";
}

std::string_view FlowName(FlowControl flow) {
  switch (flow) {
    case FlowControl::kNone:
      return "NONE";
    case FlowControl::kRtsCts:
      return "RTSCTS";
    case FlowControl::kXonXoff:
      return "XONXOFF";
  }
  return "";
}

std::string RefusedSettings(const std::string& path, const LineFormat& asked, const termios& taken,
                            int taken_out, int taken_in) {
  std::string does_not_take =
      "ERROR: serial port " + path + " does not take " + std::to_string(asked.baud) + " baud";
  if (taken_out != asked.baud || taken_in != asked.baud) return does_not_take;
  if ((taken.c_cflag & FormatMask(asked)) != FormatBits(asked)) {
    return does_not_take + ", " + std::to_string(asked.data_bits) + " data bits, " +
           std::string(ParityText(asked.parity)) + ", " + std::to_string(asked.stop_bits) +
           (asked.stop_bits == 1 ? " stop bit" : " stop bits");
  }
  bool rts_cts = (taken.c_cflag & CRTSCTS) != 0;
  bool xon_xoff = (taken.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF);
  bool any_soft = (taken.c_iflag & (IXON | IXOFF)) != 0;
  bool as_asked = asked.flow == FlowControl::kRtsCts    ? rts_cts && !any_soft
                  : asked.flow == FlowControl::kXonXoff ? xon_xoff && !rts_cts
                                                        : !rts_cts && !any_soft;
  if (!as_asked) return does_not_take + " " + std::string(FlowText(asked.flow));
  return "";
}

std::string RefusedSettings(const std::string& path, int baud, const termios& taken) {
  return RefusedSettings(path, LineFormat{.baud = baud}, taken, BaudOfCode(cfgetospeed(&taken)),
                         BaudOfCode(cfgetispeed(&taken)));
}

SerialPort::~SerialPort() { Close(); }

void SerialPort::Open(const std::string& path, int baud) { Open(path, LineFormat{.baud = baud}); }

void SerialPort::Open(const std::string& path, const LineFormat& format) {
  Close();
  if (format.baud <= 0) {
    throw DeviceError("ERROR: serial port " + path + ": " + std::to_string(format.baud) +
                      " baud is not supported");
  }
  // Non-blocking, so that opening does not wait for a carrier and reading
  // never waits longer than the poll before it.
  int fd = calls_.Open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int error_number = errno;
    if (error_number == EBUSY) {
      throw DeviceError("ERROR: serial port " + path + " is in use by another program");
    }
    std::string message = "ERROR: cannot open serial port " + path + ": " + Reason(error_number);
    if (error_number == ENOENT || error_number == ENXIO || error_number == ENODEV) {
      throw PortMissing(message);
    }
    throw DeviceError(message + PermissionHint(path, error_number));
  }
  if (!calls_.IsTerminal(fd)) {
    calls_.Close(fd);
    throw DeviceError("ERROR: serial port " + path + " is not a terminal device");
  }
  if (calls_.Lock(fd) != 0 && errno == EWOULDBLOCK) {
    calls_.Close(fd);
    throw DeviceError("ERROR: serial port " + path + " is in use by another program");
  }
  // Keeps out later openers that do not look at the lock (the superuser
  // passes anyway; the lock above covers it).
  calls_.Control(fd, TIOCEXCL, nullptr);

  auto mode = std::make_unique<TerminalMode>(fd, calls_);
  mode->TreatAsSerialLine();
  // A speed with a code of its own is set with it; any other as a number,
  // after the rest.
  const LineSpeed* code = SpeedCodeOf(format.baud);
  const RawLine raw{
      .format = FormatBits(format) | (format.flow == FlowControl::kRtsCts ? CRTSCTS : 0),
      .xon_xoff = format.flow == FlowControl::kXonXoff,
      .speed = code != nullptr ? code->code : static_cast<speed_t>(B38400)};
  auto fail = [&](const std::string& message) {
    mode.reset();
    calls_.Close(fd);
    throw DeviceError(message);
  };
  termios now{};
  if (!mode->EnterRawLine(raw))
    fail("ERROR: cannot set up serial port " + path + ": " + Reason(errno));
  if (code == nullptr && calls_.SetSpeeds(fd, format.baud) != 0) {
    if (errno != EINVAL) fail("ERROR: cannot set up serial port " + path + ": " + Reason(errno));
    fail("ERROR: serial port " + path + " does not take " + std::to_string(format.baud) + " baud");
  }
  if (calls_.GetAttributes(fd, now) != 0) {
    fail("ERROR: cannot set up serial port " + path + ": " + Reason(errno));
  }
  int in = BaudOfCode(cfgetispeed(&now));
  int out = BaudOfCode(cfgetospeed(&now));
  if (int any_in = 0, any_out = 0; calls_.GetSpeeds(fd, any_in, any_out) == 0) {
    in = any_in;
    out = any_out;
  }
  // tcsetattr succeeds when any of the settings took; check the ones that
  // matter.
  if (std::string refused = RefusedSettings(path, format, now, out, in); !refused.empty()) {
    fail(refused);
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
  calls_.Control(fd_, TIOCNXCL, nullptr);
  calls_.Close(fd_);  // also gives up the lock
  fd_ = -1;
  pos_ = size_ = 0;
}

void SerialPort::Vanished(int error_number) {
  std::string path = path_;
  // The settings cannot be given back to a device that is gone; the close
  // still frees the descriptor and the lock.
  Close();
  if (IsGone(error_number)) {
    throw PortVanished("ERROR: serial port " + path + " was disconnected");
  }
  throw DeviceError("ERROR: serial port " + path + ": " + Reason(error_number));
}

void SerialPort::Send(std::uint8_t byte) {
  char c = static_cast<char>(byte);
  Send(std::string_view(&c, 1));
}

void SerialPort::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = Retried([&] { return calls_.Write(fd_, bytes.data(), bytes.size()); });
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN) Vanished(errno);
    // The device's output buffer is full: wait until it takes more.
    pollfd p{.fd = fd_, .events = POLLOUT, .revents = 0};
    int r = Retried([&] { return calls_.Poll(&p, 1, -1); });
    if (r < 0) Vanished(errno);
    if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (p.revents & POLLOUT) == 0) {
      Vanished(0);
    }
  }
}

void SerialPort::Fill(int timeout_ms) {
  pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
  int r = calls_.Poll(&p, 1, timeout_ms);
  if (r < 0) {
    if (errno == EINTR) return;  // the caller waits again for the time left
    Vanished(errno);
  }
  if (r == 0) return;
  if ((p.revents & POLLIN) == 0) Vanished(0);  // POLLHUP, POLLERR or POLLNVAL alone
  ssize_t n = Retried([&] { return calls_.Read(fd_, buffer_, sizeof buffer_); });
  if (n > 0) {
    pos_ = 0;
    size_ = static_cast<std::size_t>(n);
    return;
  }
  if (n == 0) Vanished(0);  // end of file on a terminal: it was hung up
  if (errno == EAGAIN) return;
  Vanished(errno);
}

bool SerialPort::ByteWaiting() {
  if (pos_ == size_) Fill(0);
  return pos_ < size_;
}

std::uint8_t SerialPort::Receive() {
  if (pos_ == size_) return 0;
  return buffer_[pos_++];
}

void SerialPort::ReceiveWaiting(std::string& bytes) {
  if (pos_ == size_) Fill(0);
  bytes.append(reinterpret_cast<const char*>(buffer_) + pos_, size_ - pos_);
  pos_ = size_;
}

bool SerialPort::WaitForByte(std::chrono::milliseconds limit) {
  auto deadline = calls_.Now() + limit;
  for (;;) {
    if (pos_ < size_) return true;
    int left = MillisecondsUntil(deadline, calls_.Now());
    if (left == 0) return false;
    Fill(left);
  }
}

void SerialPort::Drain() {
  if (Retried([&] { return calls_.Drain(fd_); }) != 0) Vanished(errno);
}

void SerialPort::DropInput() {
  pos_ = size_ = 0;
  if (calls_.Flush(fd_, TCIFLUSH) != 0) Vanished(errno);
}

int SerialPort::AwaitReply(std::chrono::milliseconds limit) {
  Drain();
  return WaitForByte(limit) ? buffer_[pos_++] : -1;
}

void SerialPort::ModemLineFailed(ModemLine line, int error_number) {
  if (error_number == ENOTTY || error_number == EINVAL) {
    throw DeviceError("ERROR: serial port " + path_ + " has no modem lines (" +
                      std::string(ModemName(line)) + ")");
  }
  if (IsGone(error_number)) Vanished(error_number);
  throw DeviceError("ERROR: serial port " + path_ + ": cannot set " + std::string(ModemName(line)) +
                    ": " + Reason(error_number));
}

void SerialPort::SetModemLine(ModemLine line, bool on) {
  int bit = ModemBit(line);
  if (calls_.Control(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) != 0) ModemLineFailed(line, errno);
}

bool SerialPort::ModemLineIsOn(ModemLine line) {
  int bits = 0;
  if (calls_.Control(fd_, TIOCMGET, &bits) != 0) ModemLineFailed(line, errno);
  return (bits & ModemBit(line)) != 0;
}

void SerialPort::SendBreak() {
  if (calls_.SendBreak(fd_) == 0) return;
  int error_number = errno;
  if (IsGone(error_number)) Vanished(error_number);
  throw DeviceError("ERROR: serial port " + path_ +
                    " cannot send a BREAK: " + Reason(error_number));
}

}  // namespace platform
