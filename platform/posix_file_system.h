#pragma once
// The programs' files on disk (common/file_system.h), through the POSIX calls.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"

namespace platform {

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
  explicit DescriptorSink(int fd, bool owned = true) : fd_(fd), owned_(owned) {}
  ~DescriptorSink() override;
  DescriptorSink(const DescriptorSink&) = delete;
  DescriptorSink& operator=(const DescriptorSink&) = delete;
  bool Write(std::string_view data, int& error) override;
  bool Close(int& error) override;
  bool Truncate(int& error) override;
  int Descriptor() const override { return fd_; }

 private:
  int fd_;
  bool owned_;
};

class PosixFileSystem : public common::FileSystem {
 public:
  bool Exists(const std::string& path) override;
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override;
  std::unique_ptr<common::ByteSource> OpenForReading(const std::string& path, int& error) override;
  std::unique_ptr<common::ByteSource> OpenStandardInput() override;
  std::unique_ptr<common::ByteSink> Create(const std::string& path, int& error) override;
  std::unique_ptr<common::ByteSink> OpenForWriting(const std::string& path, int& error) override;
  std::unique_ptr<common::ByteSink> OpenForAppending(const std::string& path, int& error) override;
};

}  // namespace platform
