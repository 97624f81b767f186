/*
 * Appends bytes to one file at a time and hands each failure, with its path, to IoErrorStop.
 */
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

void SessionLog::Put(std::string_view bytes) {
  if (bytes.empty()) return;
  int error = 0;
  if (!file_->Write(bytes, error)) common::IoErrorStop(path_, error);
}

void SessionLog::Close() {
  if (!file_) return;
  // Empties file_ first, so that the log counts as closed even when the close fails.
  std::unique_ptr<common::ByteSink> file = std::move(file_);
  int error = 0;
  if (!file->Close(error)) common::IoErrorStop(path_, error);
}

}  // namespace terminal
