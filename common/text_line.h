#pragma once
// Reading text files line by line, by the rules every program of the suite
// shares: a line ends at CR LF, at a lone CR or at a lone LF, so that files
// from DOS and from Linux tools read alike; Ctrl-Z or the physical end ends
// the file; of a longer line the first 255 characters are kept and the rest
// up to its line end is skipped. Every other byte, code 17 included, is a
// character of its line.

#include <cstddef>
#include <memory>
#include <string>

#include "common/file_system.h"

namespace common {

inline constexpr std::size_t kMaxLineLength = 255;
inline constexpr char kCtrlZ = 26;

// The file is read in blocks of kBufferSize into a buffer on the heap, made
// when the reader first opens a file and kept for the next one.
class TextReader {
 public:
  static constexpr std::size_t kBufferSize = 65536;

  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens the file `path` of `files` for reading; false when it cannot be
  // opened, with the error's number in `error` when that is given.
  bool Open(FileSystem& files, const std::string& path, int* error = nullptr);
  // Reads from a source opened elsewhere, such as the standard input; `name`
  // names it in the message of a read error.
  void Attach(std::unique_ptr<ByteSource> source, std::string name);
  void Close();
  bool IsOpen() const { return source_ != nullptr; }

  // Reads the next line into `line` (without its line end). Returns false,
  // leaving `line` untouched, when the file has ended. A read error is the
  // run-time input/output error stop.
  bool ReadLine(std::string& line);
  // The same into a buffer of at least kMaxLineLength characters, with no
  // copy in between; `length` receives the number of characters kept.
  bool ReadLine(char* line, std::size_t& length) { return ReadLine(line, kMaxLineLength, length); }
  // The same with a line limit of `capacity` characters instead, for a
  // reader whose records may be longer than a line of text.
  bool ReadLine(char* line, std::size_t capacity, std::size_t& length);

  // True when the last line read was longer than the limit and was cut.
  bool LastLineCut() const { return last_cut_; }

 private:
  // Takes `source` as the file to read, with nothing of it read so far.
  void Start(std::unique_ptr<ByteSource> source, std::string name);
  // The next character, or -1 at the physical end.
  int Peek() { return pos_ < size_ ? static_cast<unsigned char>(buffer_[pos_]) : Fill(); }
  // Reads the next part of the file into the buffer; gives its first
  // character, or -1 at the physical end.
  int Fill();
  void Advance() { ++pos_; }
  // The position in the buffer of the next `c` at or after pos_ (size_ when
  // the buffer holds none), searched afresh only once the reader has passed
  // the last one found, so that no byte of the buffer is searched twice for
  // the same character.
  std::size_t NextInBuffer(char c, std::size_t& found) {
    if (found == kNotSearched || found < pos_) found = Search(c);
    return found;
  }
  // The position of the first `c` at or after pos_, or size_.
  std::size_t Search(char c) const;
  // The end of the line's characters in the buffer from pos_ on: the next
  // CR, LF or Ctrl-Z, or size_. CR and Ctrl-Z are found once per buffer and
  // passed position; an LF is looked for only before them.
  std::size_t RunEnd();

  static constexpr std::size_t kNotSearched = static_cast<std::size_t>(-1);

  std::unique_ptr<ByteSource> source_;
  bool ended_ = false;
  bool at_physical_end_ = false;
  bool last_cut_ = false;
  // The last line ended at a CR that was the last byte read so far: an LF
  // that follows belongs to its line end.
  bool after_cr_ = false;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  std::size_t next_cr_ = kNotSearched;
  std::size_t next_ctrl_z_ = kNotSearched;
};

}  // namespace common
