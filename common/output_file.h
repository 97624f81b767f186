#pragma once
// A file that a program creates and writes, buffered. Every failure to create,
// write or close it is the run-time input/output error stop, so a program
// never reports a half-written file as written.

#include <string>
#include <string_view>

namespace common {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates (or replaces) the file at `path`.
  void Create(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view data);
  void Put(char c) {
    if (buffer_.size() >= kFlushSize) Flush();
    buffer_.push_back(c);
  }
  // Writes what is buffered and closes the file.
  void Close();
  const std::string& Path() const { return path_; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;
  void Flush();

  int fd_ = -1;
  std::string path_;
  std::string buffer_;
};

}  // namespace common
