#pragma once
// The session log (-LOG=FILE): every byte received from the board, in the
// order it came and unchanged, appended to a file: what the terminal showed,
// what a download showed, and the answers that the handshake took (ACK). A
// LoggedLine stands between the program and the serial line and writes each
// byte it hands on at once, so that the log is whole whenever the program
// ends. A log that cannot be opened or written is the run-time input/output
// error stop.

#include <memory>
#include <string>

#include "common/file_system.h"
#include "terminal/serial_line.h"

namespace terminal {

class SessionLog {
 public:
  SessionLog() = default;
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;

  // Opens the file `path` of `files` for appending, creating it when it is
  // not there.
  void Open(common::FileSystem& files, const std::string& path);
  void Put(std::uint8_t byte);
  void Close();

 private:
  // Every byte is written when it comes; a log left open at the end (on the
  // way out of a stop) is only released.
  std::unique_ptr<common::ByteSink> file_;
  std::string path_;
};

class LoggedLine : public SerialLine {
 public:
  LoggedLine(SerialLine& line, SessionLog& log) : line_(line), log_(log) {}

  void InitSerial(const std::string& device, int rate) override { line_.InitSerial(device, rate); }
  void SerialSend(std::uint8_t b) override { line_.SerialSend(b); }
  bool ByteWaiting() override { return line_.ByteWaiting(); }
  std::uint8_t SerialReceive() override;
  int AwaitReply(std::chrono::milliseconds limit) override;
  bool WaitForByte(std::chrono::milliseconds limit) override { return line_.WaitForByte(limit); }

 private:
  SerialLine& line_;
  SessionLog& log_;
};

}  // namespace terminal
