#pragma once
// Files in memory, for tests and fuzz targets: a program given a
// MemoryFileSystem reads and writes these instead of the disk, and a test can
// make any of them fail: a file that cannot be created, a disk that fills up
// after so many bytes, a close that reports a lost write, a read error.
//
// Paths are kept as the program spells them: "PROG.HEX" and "./PROG.HEX" are
// one file in the current directory, "src/Prog.a51" is in the directory
// "src", which exists as soon as anything is in it. Standard input is a text
// given in advance.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/file_system.h"

namespace testing_support {

class MemoryFileSystem : public common::FileSystem {
 public:
  // Puts a file there (replacing one of that name) with `contents`, and the
  // directories on its way.
  void WriteFile(const std::string& path, const std::string& contents);
  void MakeDirectory(const std::string& path);
  // The file's contents; empty when there is no such file.
  std::string ReadFile(const std::string& path) const;
  bool HasFile(const std::string& path) const;
  // Every file, by path, in byte order.
  std::vector<std::string> Files() const;

  // Failures, each with the error's number (an errno value) the system gives.
  void FailCreate(const std::string& path, int error);
  // Writes fail once the file holds `room` bytes (ENOSPC: a full disk).
  void FailWrites(const std::string& path, int error, std::size_t room = 0);
  void FailClose(const std::string& path, int error);
  // Reads fail after `readable` bytes.
  void FailReads(const std::string& path, int error, std::size_t readable = 0);

  // Files open for reading or writing at the moment.
  int OpenFiles() const { return *open_; }

  std::string standard_input;

  bool Exists(const std::string& path) override;
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override;
  std::unique_ptr<common::ByteSource> OpenForReading(const std::string& path, int& error) override;
  std::unique_ptr<common::ByteSource> OpenStandardInput() override;
  std::unique_ptr<common::ByteSink> Create(const std::string& path, int& error) override;
  std::unique_ptr<common::ByteSink> OpenForWriting(const std::string& path, int& error) override;
  std::unique_ptr<common::ByteSink> OpenForAppending(const std::string& path, int& error) override;

  struct Failures {
    int create = 0;
    int write = 0;
    std::size_t room = 0;
    int close = 0;
    int read = 0;
    std::size_t readable = 0;
  };
  struct Entry {
    bool directory = false;
    std::string contents;
    Failures failures;
  };

 private:
  // The path without "./" parts and without a "/" at its end.
  static std::string Key(const std::string& path);
  Entry* Find(const std::string& path);
  const Entry* Find(const std::string& path) const;
  // The entry of a file to write, made when it is missing; null with `error`
  // when that cannot be.
  Entry* FileToWrite(const std::string& path, int& error);
  Failures& FailuresOf(const std::string& path);

  std::map<std::string, Entry> entries_;
  // Failures set up for files that do not exist yet.
  std::map<std::string, Failures> pending_failures_;
  std::shared_ptr<int> open_ = std::make_shared<int>(0);
};

}  // namespace testing_support
