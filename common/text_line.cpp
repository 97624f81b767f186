#include "common/text_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/io_error.h"

namespace common {

TextReader::~TextReader() { Close(); }

bool TextReader::Open(const std::string& path) {
  Close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A directory opens but cannot be read as text: it is no file to read.
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  fd_ = fd;
  owned_ = true;
  name_ = path;
  ended_ = false;
  pos_ = size_ = 0;
  return true;
}

void TextReader::Attach(int fd, std::string name) {
  Close();
  fd_ = fd;
  owned_ = false;
  name_ = std::move(name);
  ended_ = false;
  pos_ = size_ = 0;
}

void TextReader::Close() {
  if (fd_ >= 0 && owned_) ::close(fd_);
  fd_ = -1;
  owned_ = false;
}

int TextReader::Peek() {
  if (pos_ < size_) return static_cast<unsigned char>(buffer_[pos_]);
  if (fd_ < 0) return -1;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      pos_ = 0;
      size_ = static_cast<std::size_t>(n);
      return static_cast<unsigned char>(buffer_[0]);
    }
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    IoErrorStop(name_, errno);
  }
}

bool TextReader::ReadLine(std::string& line) {
  if (ended_) return false;
  int c = Peek();
  if (c < 0 || c == kCtrlZ) {
    ended_ = true;
    return false;
  }
  line.clear();
  last_cut_ = false;
  for (;;) {
    c = Peek();
    if (c < 0 || c == kCtrlZ) break;  // the next read reports the end
    Advance();
    if (c == '\r') {
      if (Peek() == '\n') Advance();
      break;
    }
    if (line.size() < kMaxLineLength) {
      line.push_back(static_cast<char>(c));
    } else {
      last_cut_ = true;
    }
  }
  return true;
}

}  // namespace common
