#include "common/text_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  Start(fd, true, path);
  return true;
}

void TextReader::Attach(int fd, std::string name) {
  Close();
  Start(fd, false, std::move(name));
}

void TextReader::Start(int fd, bool owned, std::string name) {
  fd_ = fd;
  owned_ = owned;
  name_ = std::move(name);
  ended_ = false;
  at_physical_end_ = false;
  pos_ = size_ = 0;
}

void TextReader::Close() {
  if (fd_ >= 0 && owned_) ::close(fd_);
  fd_ = -1;
  owned_ = false;
}

int TextReader::Peek() {
  if (pos_ < size_) return static_cast<unsigned char>(buffer_[pos_]);
  // The physical end, once seen, stays the end: a terminal that delivered
  // its end-of-file key is not asked again.
  if (fd_ < 0 || at_physical_end_) return -1;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      pos_ = 0;
      size_ = static_cast<std::size_t>(n);
      return static_cast<unsigned char>(buffer_[0]);
    }
    if (n == 0) {
      at_physical_end_ = true;
      return -1;
    }
    if (errno == EINTR) continue;
    IoErrorStop(name_, errno);
  }
}

bool TextReader::ReadLine(std::string& line) {
  char text[kMaxLineLength];
  std::size_t length = 0;
  if (!ReadLine(text, length)) return false;
  line.assign(text, length);
  return true;
}

bool TextReader::ReadLine(char* line, std::size_t& length) {
  if (ended_) return false;
  int c = Peek();
  if (c < 0 || c == kCtrlZ) {
    ended_ = true;
    return false;
  }
  length = 0;
  last_cut_ = false;
  // The line's characters are taken in runs up to the next CR or Ctrl-Z in
  // the buffer, so that a line costs a few block operations, not a call per
  // character.
  while (Peek() >= 0) {
    const char* start = buffer_ + pos_;
    std::size_t avail = size_ - pos_;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', avail));
    std::size_t run = cr ? static_cast<std::size_t>(cr - start) : avail;
    const char* ctrl_z = static_cast<const char*>(std::memchr(start, kCtrlZ, run));
    if (ctrl_z) run = static_cast<std::size_t>(ctrl_z - start);
    std::size_t room = kMaxLineLength - length;
    std::size_t kept = run < room ? run : room;
    std::memcpy(line + length, start, kept);
    length += kept;
    if (run > room) last_cut_ = true;
    pos_ += run;
    if (ctrl_z) break;  // the next read reports the end
    if (cr) {
      Advance();
      if (Peek() == '\n') Advance();
      break;
    }
  }
  return true;
}

}  // namespace common
