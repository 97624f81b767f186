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

std::size_t TextReader::RunEnd() {
  const std::size_t end =
      std::min(NextInBuffer('\r', next_cr_), NextInBuffer(kCtrlZ, next_ctrl_z_));
  const char* const buffer = buffer_.get();
  const void* lf = std::memchr(buffer + pos_, '\n', end - pos_);
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - buffer) : end;
}

bool TextReader::ReadLine(char* line, std::size_t capacity, std::size_t& length) {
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
  // The line's characters are taken in runs up to its end in the buffer, so
  // that a line costs a few block operations, not a call per character; a
  // line that goes on past the buffer's end goes on in the next read.
  std::size_t kept = 0;
  bool cut = false;
  for (;;) {
    const std::size_t start = pos_;
    const std::size_t end = RunEnd();
    const std::size_t run = end - start;
    const std::size_t take = std::min(run, capacity - kept);
    std::memcpy(line + kept, buffer_.get() + start, take);
    kept += take;
    cut = cut || take < run;
    pos_ = end;
    if (end < size_ || Fill() < 0) break;
  }
  length = kept;
  last_cut_ = cut;
  // The line end, unless the file ended: a Ctrl-Z stays for the next read
  // to report the end; a CR takes an LF that follows it.
  if (pos_ < size_ && buffer_[pos_] != kCtrlZ) {
    const bool cr = buffer_[pos_] == '\r';
    Advance();
    if (cr && pos_ == size_) {
      after_cr_ = true;
    } else if (cr && buffer_[pos_] == '\n') {
      Advance();
    }
  }
  return true;
}

}  // namespace common
