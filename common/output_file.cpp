#include "common/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/console.h"
#include "common/io_error.h"

namespace common {

OutputFile::~OutputFile() {
  // A file still open here was abandoned by an error path; its descriptor is
  // released without claiming anything about its contents.
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::Create(const std::string& path) {
  if (fd_ >= 0) Close();
  path_ = path;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) IoErrorStop(path_, errno);
  buffer_.clear();
  buffer_.reserve(kFlushSize + 512);
}

void OutputFile::Write(std::string_view data) {
  buffer_.append(data);
  if (buffer_.size() >= kFlushSize) Flush();
}

void OutputFile::Flush() {
  if (!WriteAll(fd_, buffer_)) IoErrorStop(path_, errno);
  buffer_.clear();
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  Flush();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) IoErrorStop(path_, errno);
}

}  // namespace common
