#pragma once
// The programs' files on disk (common/file_system.h), through the POSIX calls.

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"

namespace platform {

// The calls that end the writing of a file: cutting it at a length
// (ftruncate) and closing it. A disk seldom refuses them (a quota, a file
// system on the network), so a test that must see them refused hands in
// its own; these are the system's.
class FileEndCalls {
 public:
  virtual ~FileEndCalls() = default;
  virtual int Truncate(int fd, off_t length);
  virtual int Close(int fd);
};

FileEndCalls& SystemFileEndCalls();

// Reads from a descriptor, which it closes at the end when it owns it (a file
// opened for reading); the standard input stays open.
class DescriptorSource : public common::ByteSource {
 public:
  explicit DescriptorSource(int fd, bool owned = false) : fd_(fd), owned_(owned) {}
  ~DescriptorSource() override;
  DescriptorSource(const DescriptorSource&) = delete;
  DescriptorSource& operator=(const DescriptorSource&) = delete;
  std::ptrdiff_t Read(char* buffer, std::size_t size, int& error) override;

 private:
  int fd_;
  bool owned_;
};

// Writes to a descriptor, which it closes at the end when it owns it.
class DescriptorSink : public common::ByteSink {
 public:
  explicit DescriptorSink(int fd, bool owned = true, FileEndCalls& calls = SystemFileEndCalls())
      : fd_(fd), owned_(owned), calls_(calls) {}
  ~DescriptorSink() override;
  DescriptorSink(const DescriptorSink&) = delete;
  DescriptorSink& operator=(const DescriptorSink&) = delete;
  bool Write(std::string_view data, int& error) override;
  bool Close(int& error) override;
  bool Truncate(int& error) override;
  int Fd() const { return fd_; }

 protected:
  FileEndCalls& Calls() const { return calls_; }

 private:
  int fd_;
  bool owned_;
  FileEndCalls& calls_;
};

// The descriptor behind a sink that PosixFileSystem made, for a caller that
// must tell whether two open files are one; -1 for a sink of another file
// system (one in memory), which has none.
int DescriptorOf(const common::ByteSink& sink);

class PosixFileSystem : public common::FileSystem {
 public:
  explicit PosixFileSystem(FileEndCalls& calls = SystemFileEndCalls()) : calls_(calls) {}
  bool Exists(const std::string& path) override;
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override;
  std::unique_ptr<common::ByteSource> OpenForReading(const std::string& path, int& error) override;
  std::unique_ptr<common::ByteSource> OpenStandardInput() override;
  std::unique_ptr<common::ByteSink> Create(const std::string& path, int& error) override;
  std::unique_ptr<common::ByteSink> OpenForWriting(const std::string& path, int& error) override;
  std::unique_ptr<common::ByteSink> OpenForAppending(const std::string& path, int& error) override;

 private:
  FileEndCalls& calls_;
};

}  // namespace platform
