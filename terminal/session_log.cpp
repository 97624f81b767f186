#include "terminal/session_log.h"

#include "common/io_error.h"

namespace terminal {

void SessionLog::Open(common::FileSystem& files, const std::string& path) {
  Close();
  path_ = path;
  int error = 0;
  file_ = files.OpenForAppending(path, error);
  if (!file_) common::IoErrorStop(path_, error);
}

void SessionLog::Put(std::uint8_t byte) {
  char c = static_cast<char>(byte);
  int error = 0;
  if (!file_->Write(std::string_view(&c, 1), error)) common::IoErrorStop(path_, error);
}

void SessionLog::Close() {
  if (!file_) return;
  std::unique_ptr<common::ByteSink> file = std::move(file_);
  int error = 0;
  if (!file->Close(error)) common::IoErrorStop(path_, error);
}

std::uint8_t LoggedLine::SerialReceive() {
  std::uint8_t c = line_.SerialReceive();
  log_.Put(c);
  return c;
}

int LoggedLine::AwaitReply(std::chrono::milliseconds limit) {
  int reply = line_.AwaitReply(limit);
  if (reply >= 0) log_.Put(static_cast<std::uint8_t>(reply));
  return reply;
}

}  // namespace terminal
