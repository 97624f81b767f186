#pragma once
// The session log (-LOG=FILE): every byte received from the board, in the
// order it came and unchanged, appended to a file: what the terminal showed,
// what a download showed, and the answers that the handshake took (ACK);
// with -TIME each line after the time it began. What is received is written
// when it comes, so that the log is whole whenever the program ends. A log
// that cannot be opened or written is the run-time input/output error stop.

#include <memory>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace terminal {

class SessionLog {
 public:
  SessionLog() = default;
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;

  // Opens the file `path` of `files` for appending, creating it when it is
  // not there.
  void Open(common::FileSystem& files, const std::string& path);
  void Put(std::string_view bytes);
  void Close();

 private:
  // A log left open at the end (on the way out of a stop) is only released.
  std::unique_ptr<common::ByteSink> file_;
  std::string path_;
};

}  // namespace terminal
