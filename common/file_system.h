#pragma once
// The programs' files behind one interface, as their devices are behind
// theirs. The files read (sources, hex files, binary images) are taken in
// blocks from a ByteSource, the files written (listings, hex files, binary
// images, port traces, session logs) are given in blocks to a ByteSink, and
// the case-blind look-up of names (common/file_names.h) sees the directories
// through it.
// The real one is platform::PosixFileSystem (platform/posix_file_system.h);
// tests and fuzz targets give a program an in-memory one.
//
// Failures come back as the error's number (an errno value), from which the
// programs make their messages and the exit code of the input/output error
// stop.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// A file open for reading. The destructor closes it.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `buffer`: the number read, 0 at the end of
  // the file, or -1 with the error's number in `error`.
  virtual std::ptrdiff_t Read(char* buffer, std::size_t size, int& error) = 0;
};

// A file open for writing. The destructor releases it without a check, as
// after a stop, when nothing more is claimed about its contents.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of `data`; false with the error's number in `error`.
  virtual bool Write(std::string_view data, int& error) = 0;
  // Closes the file; false with the error's number when the system reports
  // that the writes could not be completed.
  virtual bool Close(int& error) = 0;
  // Empties the file when it is a regular file; a FIFO, a terminal or a
  // device is left as it is. Called before anything is written.
  virtual bool Truncate(int& error) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True when there is an entry of that name, of any kind (a symbolic link
  // counts as itself, wherever it points).
  virtual bool Exists(const std::string& path) = 0;
  // The names in the directory (an empty path is the current one), without
  // "." and ".."; false when it cannot be read.
  virtual bool ListDirectory(const std::string& dir, std::vector<std::string>& names) = 0;
  // Opens a file for reading; null with the error's number (EISDIR for a
  // directory, which holds no file to read).
  virtual std::unique_ptr<ByteSource> OpenForReading(const std::string& path, int& error) = 0;
  // The standard input, read as a file.
  virtual std::unique_ptr<ByteSource> OpenStandardInput() = 0;
  // Creates a file, replacing one of that name; null with the error's number.
  // Once the sink is closed or released, the file holds what was written to
  // it and nothing of what it held before.
  virtual std::unique_ptr<ByteSink> Create(const std::string& path, int& error) = 0;
  // Opens a file to write it from its start as it is, creating it when it is
  // missing: a FIFO, a terminal or a device takes the bytes as they come, and
  // a regular file is emptied only by Truncate (it may be the file that the
  // program's own output goes to). A terminal does not become the program's
  // controlling terminal.
  virtual std::unique_ptr<ByteSink> OpenForWriting(const std::string& path, int& error) = 0;
  // Opens a file to add to its end, creating it when it is missing; a
  // terminal does not become the program's controlling terminal.
  virtual std::unique_ptr<ByteSink> OpenForAppending(const std::string& path, int& error) = 0;
};

}  // namespace common
