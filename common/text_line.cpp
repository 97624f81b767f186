#include "common/text_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/io_error.h"

namespace common {

// A file is opened once per pass: cold, so that the optimiser leaves it out
// of the line loops of the programs, which it inlines around it.
[[gnu::cold]] bool TextReader::Open(FileSystem& files, const std::string& path, int* error) {
  Close();
  int failure = 0;
  std::unique_ptr<ByteSource> source = files.OpenForReading(path, failure);
  if (!source) {
    if (error != nullptr) *error = failure;
    return false;
  }
  Start(std::move(source), path);
  return true;
}

void TextReader::Attach(std::unique_ptr<ByteSource> source, std::string name) {
  Close();
  Start(std::move(source), std::move(name));
}

void TextReader::Start(std::unique_ptr<ByteSource> source, std::string name) {
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  source_ = std::move(source);
  name_ = std::move(name);
  ended_ = false;
  at_physical_end_ = false;
  after_cr_ = false;
  pos_ = size_ = 0;
  next_cr_ = next_ctrl_z_ = kNotSearched;
}

void TextReader::Close() { source_.reset(); }

int TextReader::Fill() {
  // The physical end, once seen, stays the end: a terminal that delivered
  // its end-of-file key is not asked again.
  if (!source_ || at_physical_end_) return -1;
  int error = 0;
  std::ptrdiff_t n = source_->Read(buffer_.get(), kBufferSize, error);
  if (n < 0) IoErrorStop(name_, error);
  if (n == 0) {
    at_physical_end_ = true;
    return -1;
  }
  pos_ = 0;
  size_ = static_cast<std::size_t>(n);
  next_cr_ = next_ctrl_z_ = kNotSearched;
  return static_cast<unsigned char>(buffer_[0]);
}

bool TextReader::ReadLine(std::string& line) {
  char text[kMaxLineLength];
  std::size_t length = 0;
  if (!ReadLine(text, length)) return false;
  line.assign(text, length);
  return true;
}

std::size_t TextReader::Search(char c) const {
  const char* buffer = buffer_.get();
  const void* at = std::memchr(buffer + pos_, c, size_ - pos_);
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - buffer) : size_;
}

bool TextReader::ReadLine(char* line, std::size_t& length) {
  if (ended_) return false;
  // A line that ended with the last byte read so far, a CR, was delivered
  // without waiting for what follows it (a terminal or a pipe may send that
  // much later); an LF here still belongs to its line end.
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
  // The buffer stays where it is while the reader lives.
  const char* const buffer = buffer_.get();
  // The line's characters are taken in runs up to the next CR, LF or Ctrl-Z
  // in the buffer, so that a line costs a few block operations, not a call
  // per character: CR and Ctrl-Z are found once per buffer and passed
  // position, an LF is looked for only before the next CR.
  while (Peek() >= 0) {
    std::size_t end = NextInBuffer('\r', next_cr_);
    if (const void* lf = std::memchr(buffer + pos_, '\n', end - pos_)) {
      end = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer);
    }
    end = std::min(end, NextInBuffer(kCtrlZ, next_ctrl_z_));
    std::size_t run = end - pos_;
    std::size_t room = kMaxLineLength - length;
    std::size_t kept = run < room ? run : room;
    std::memcpy(line + length, buffer + pos_, kept);
    length += kept;
    if (run > room) last_cut_ = true;
    pos_ = end;
    if (end == size_) continue;          // the line goes on in the next read
    if (buffer[pos_] == kCtrlZ) break;  // the next read reports the end
    const bool cr = buffer[pos_] == '\r';
    Advance();
    if (cr && pos_ == size_) {
      after_cr_ = true;
    } else if (cr && buffer[pos_] == '\n') {
      Advance();
    }
    break;
  }
  return true;
}

}  // namespace common
