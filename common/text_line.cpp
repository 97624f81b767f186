#include "common/text_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
  after_cr_ = false;
  pos_ = size_ = 0;
  next_cr_ = next_lf_ = kNotSearched;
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
      next_cr_ = next_lf_ = kNotSearched;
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

std::size_t TextReader::NextInBuffer(char c, std::size_t& found) {
  if (found == kNotSearched || found < pos_) {
    const void* at = std::memchr(buffer_ + pos_, c, size_ - pos_);
    found = at ? static_cast<std::size_t>(static_cast<const char*>(at) - buffer_) : size_;
  }
  return found;
}

bool TextReader::ReadLine(char* line, std::size_t& length) {
  if (ended_) return false;
  // The LF of a CR LF is taken here, at the start of the next line, so that
  // a line ended by CR is delivered at once: a terminal or a pipe may send
  // what follows the CR much later.
  if (after_cr_) {
    after_cr_ = false;
    if (Peek() == '\n') Advance();
  }
  int c = Peek();
  if (c < 0 || c == kCtrlZ) {
    ended_ = true;
    return false;
  }
  length = 0;
  last_cut_ = false;
  // The line's characters are taken in runs up to the next CR, LF or Ctrl-Z
  // in the buffer, so that a line costs a few block operations, not a call
  // per character.
  while (Peek() >= 0) {
    const char* start = buffer_ + pos_;
    std::size_t end = std::min(NextInBuffer('\r', next_cr_), NextInBuffer('\n', next_lf_));
    std::size_t run = end - pos_;
    const char* ctrl_z = static_cast<const char*>(std::memchr(start, kCtrlZ, run));
    if (ctrl_z) run = static_cast<std::size_t>(ctrl_z - start);
    std::size_t room = kMaxLineLength - length;
    std::size_t kept = run < room ? run : room;
    std::memcpy(line + length, start, kept);
    length += kept;
    if (run > room) last_cut_ = true;
    pos_ += run;
    if (ctrl_z) break;  // the next read reports the end
    if (end < size_) {
      after_cr_ = buffer_[pos_] == '\r';
      Advance();
      break;
    }
  }
  return true;
}

}  // namespace common
