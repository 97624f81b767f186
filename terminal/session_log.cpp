#include "terminal/session_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/console.h"
#include "common/io_error.h"

namespace terminal {

SessionLog::~SessionLog() {
  // Every byte is already written; only the descriptor is left.
  if (fd_ >= 0) ::close(fd_);
}

void SessionLog::Open(const std::string& path) {
  Close();
  path_ = path;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd_ < 0) common::IoErrorStop(path_, errno);
}

void SessionLog::Put(std::uint8_t byte) {
  char c = static_cast<char>(byte);
  if (!common::WriteAll(fd_, std::string_view(&c, 1))) common::IoErrorStop(path_, errno);
}

void SessionLog::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) common::IoErrorStop(path_, errno);
}

std::uint8_t LoggedLine::SerialReceive() {
  std::uint8_t c = line_.SerialReceive();
  log_.Put(c);
  return c;
}

int LoggedLine::AwaitReply() {
  int reply = line_.AwaitReply();
  if (reply >= 0) log_.Put(static_cast<std::uint8_t>(reply));
  return reply;
}

}  // namespace terminal
