#include "common/text_line.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "common/test_dir.h"

namespace common {
namespace {

struct Read {
  std::vector<std::string> lines;
  std::vector<bool> cut;
};

Read ReadAll(const std::string& bytes) {
  TestDir dir;
  dir.WriteFile("f", bytes);
  TextReader reader;
  EXPECT_TRUE(reader.Open(dir / "f"));
  Read r;
  std::string line;
  while (reader.ReadLine(line)) {
    r.lines.push_back(line);
    r.cut.push_back(reader.LastLineCut());
  }
  EXPECT_FALSE(reader.ReadLine(line)) << "the end stays the end";
  return r;
}

TEST(TextReader, LineEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\nB\r\n", {"A\nB"}},          // a lone LF is part of the line
      {"A\r\n\r\nB", {"A", "", "B"}},  // empty line; last line without CR
      {"A\r\r\n", {"A", ""}},
      {"\r", {""}},
      {"A\r\n\x1A" "B\r\n", {"A"}},    // Ctrl-Z ends the file
      {"AB\x1A" "CD", {"AB"}},         // also inside a line
      {"\x1A", {}},
      {std::string("A\0B\r\n", 5), {std::string("A\0B", 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.bytes).lines, c.lines) << "input: " << c.bytes;
  }
}

TEST(TextReader, LongLinesKeepTheFirst255Characters) {
  std::string exact(255, 'x');
  std::string longer = std::string(255, 'y') + "REST";
  Read r = ReadAll(exact + "\r\n" + longer + "\r\nNEXT\r\n");
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[0], exact);
  EXPECT_FALSE(r.cut[0]);
  EXPECT_EQ(r.lines[1], std::string(255, 'y'));
  EXPECT_TRUE(r.cut[1]);
  EXPECT_EQ(r.lines[2], "NEXT");
  EXPECT_FALSE(r.cut[2]);
}

TEST(TextReader, LinesAcrossBufferBoundaries) {
  std::string bytes;
  for (int i = 0; i < 30000; ++i) bytes += "LINE " + std::to_string(i) + "\r\n";
  Read r = ReadAll(bytes);
  ASSERT_EQ(r.lines.size(), 30000u);
  EXPECT_EQ(r.lines[12345], "LINE 12345");
  EXPECT_EQ(r.lines.back(), "LINE 29999");
}

TEST(TextReader, MissingFileCannotBeOpened) {
  TestDir dir;
  TextReader reader;
  EXPECT_FALSE(reader.Open(dir / "missing"));
  EXPECT_FALSE(reader.Open(dir.Path())) << "a directory is no text file";
}

}  // namespace
}  // namespace common

namespace common {
namespace {

// A terminal delivers its end-of-file key as one read of 0 bytes and would
// deliver more input afterwards; the reader must not ask it again.
TEST(TextReader, TheEndOfInputIsNotReadTwice) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "A\r", 2), 2);
  ::close(fds[1]);
  TextReader reader;
  reader.Attach(fds[0], "pipe");
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "A");
  // Reading from a closed descriptor would be an error stop: the end is
  // remembered instead.
  ::close(fds[0]);
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_FALSE(reader.ReadLine(line));
}

}  // namespace
}  // namespace common
