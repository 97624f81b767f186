#pragma once
// A serial line on a Linux terminal device (an on-board port, a USB adapter
// or a pseudo-terminal): raw bytes at a chosen speed (any number of bits per
// second the device takes) and format (8N1 unless asked otherwise), the
// receiver on, modem lines ignored, flow control only when asked for. The
// device is held exclusively while it is open (an advisory lock, so that two
// programs cannot share one port) and gets its settings back when it is
// closed. A device that cannot be used, or that disappears while in use (the
// USB adapter pulled), is reported by a DeviceError whose text is one line
// naming the device and the reason; for a device that is not there it is a
// PortMissing, for one that disappeared a PortVanished, after which the port
// is closed and may be opened again. Every system call goes through a
// TtyCalls, the real ones unless a test hands in its own.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <termios.h>

#include "platform/line_speed.h"
#include "platform/terminal_mode.h"
#include "platform/tty_calls.h"

namespace platform {

class DeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PortVanished : public DeviceError {
 public:
  using DeviceError::DeviceError;
};

// The device is not there (no such path, or a device node with nothing
// behind it).
class PortMissing : public DeviceError {
 public:
  using DeviceError::DeviceError;
};

enum class Parity { kNone, kEven, kOdd, kMark, kSpace };
enum class FlowControl { kNone, kRtsCts, kXonXoff };

// The speed and format of a line.
struct LineFormat {
  int baud = 9600;
  int data_bits = 8;  // 5 to 8
  Parity parity = Parity::kNone;
  int stop_bits = 1;  // 1 or 2
  FlowControl flow = FlowControl::kNone;
};

// The letters of the parities in a format's name, in the order of Parity.
inline constexpr std::string_view kParityLetters = "NEOMS";

// The format as it is usually written: "8N1", "7E2".
std::string FormatName(const LineFormat& format);
// The flow control as --help names it: "NONE", "RTSCTS", "XONXOFF".
std::string_view FlowName(FlowControl flow);
// The flow control as a message tells it: "without flow control",
// "RTS/CTS flow control", "XON/XOFF flow control".
std::string_view FlowText(FlowControl flow);

enum class ModemLine { kDtr, kRts };

// Why a device that was asked for `asked` does not run the line so, judged
// from the settings it took (`taken`, as tcgetattr gives them, and its
// output and input speeds in bits per second): the message of the
// DeviceError, or empty when it runs as asked.
std::string RefusedSettings(const std::string& path, const LineFormat& asked, const termios& taken,
                            int taken_out, int taken_in);
// The same for `baud` baud, 8 data bits, no parity, 1 stop bit, the speeds
// judged from `taken` alone.
std::string RefusedSettings(const std::string& path, int baud, const termios& taken);

class SerialPort {
 public:
  explicit SerialPort(TtyCalls& calls = SystemTtyCalls()) : calls_(calls) {}
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens and sets up the device at `baud` baud, 8N1.
  void Open(const std::string& path, int baud);
  void Open(const std::string& path, const LineFormat& format);
  // Waits until the bytes sent have left (as long as they need at the line's
  // speed), drops what was received and not read, gives the device its
  // settings back and closes it.
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }

  // Sends one byte, waiting (without a time limit) while the device cannot
  // take it.
  void Send(std::uint8_t byte);
  // Sends the bytes, as few writes as the device allows.
  void Send(std::string_view bytes);
  // True when a received byte is waiting; never waits.
  bool ByteWaiting();
  // The next received byte; only after ByteWaiting gave true.
  std::uint8_t Receive();
  // Appends the received bytes that are waiting (those read already, else
  // what one read of the device gives); never waits.
  void ReceiveWaiting(std::string& bytes);
  // Waits until the bytes sent have left the port, then up to `limit` for
  // one received byte, and gives it (0 to 255), or -1 when none came.
  int AwaitReply(std::chrono::milliseconds limit);
  // Waits up to `limit` for a received byte; true when one is waiting, false
  // when the time is up.
  bool WaitForByte(std::chrono::milliseconds limit);
  // Waits until the bytes sent have left the port.
  void Drain();
  // Drops every byte received and not read, those the device holds too.
  void DropInput();

  // Raises (on) or drops a modem line; a device without modem lines is a
  // DeviceError.
  void SetModemLine(ModemLine line, bool on);
  bool ModemLineIsOn(ModemLine line);
  // A BREAK: the line held at space for a quarter of a second or so.
  void SendBreak();

 private:
  // Reads what the device holds into the buffer, waiting up to `timeout_ms`
  // (0: not at all) for the first byte.
  void Fill(int timeout_ms);
  [[noreturn]] void Vanished(int error_number);
  // A modem line operation that failed with `error_number`.
  [[noreturn]] void ModemLineFailed(ModemLine line, int error_number);

  TtyCalls& calls_;
  int fd_ = -1;
  std::string path_;
  std::unique_ptr<TerminalMode> mode_;
  std::uint8_t buffer_[4096] = {};
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
};

}  // namespace platform
