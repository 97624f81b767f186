#pragma once
// A file that a program creates and writes, buffered. Every failure to create,
// write or close it is the run-time input/output error stop, so a program
// never reports a half-written file as written.

#include <memory>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace common {

class OutputFile {
 public:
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
    if (buffer_.size() >= kFlushSize) Flush();
    buffer_.push_back(c);
  }
  // Hands on what is buffered.
  void Flush();
  // Writes what is buffered and closes the file.
  void Close();
  const std::string& Path() const { return path_; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;

  std::unique_ptr<ByteSink> sink_;
  std::string path_;
  std::string buffer_;
};

}  // namespace common
