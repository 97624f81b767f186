#pragma once
// A file that a program creates and writes, buffered. Every failure to create,
// write or close it is the run-time input/output error stop, so a program
// never reports a half-written file as written.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace common {

class OutputFile {
 public:
  // The most that one Reserve may ask for.
  static constexpr std::size_t kMaxReserve = 4096;

  OutputFile() = default;
  // A file still open here was abandoned by a stop: it is released as it
  // stands, without a claim about its contents.
  ~OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates (or replaces) the file `path` of `files`.
  void Create(FileSystem& files, const std::string& path);
  // Writes to a file opened elsewhere; `name` names it in the messages.
  void Adopt(std::unique_ptr<ByteSink> sink, std::string name);
  bool IsOpen() const { return sink_ != nullptr; }
  void Write(std::string_view data);
  void Put(char c) {
    buffer_[used_++] = c;
    if (used_ >= kFlushSize) Flush();
  }
  // For text built in place, with no copy in between: room for `size` bytes
  // (at most kMaxReserve) after what is buffered. The caller writes its text
  // there and hands the end of it to Commit, which adds it to the file.
  char* Reserve(std::size_t size) {
    if (kCapacity - used_ < size) Flush();
    return buffer_.get() + used_;
  }
  void Commit(const char* end) {
    used_ = static_cast<std::size_t>(end - buffer_.get());
    if (used_ >= kFlushSize) Flush();
  }
  // Hands on what is buffered.
  void Flush();
  // Writes what is buffered and closes the file.
  void Close();
  const std::string& Path() const { return path_; }

 private:
  // What is buffered is handed on once it reaches kFlushSize; the buffer
  // holds a reserve beyond that.
  static constexpr std::size_t kFlushSize = 1 << 16;
  static constexpr std::size_t kCapacity = kFlushSize + kMaxReserve;

  std::unique_ptr<ByteSink> sink_;
  std::string path_;
  // Made when the first file is opened and kept for the next one.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace common
