#include "common/text_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "testing/memory_file_system.h"
#include "testing/program_stops.h"

namespace common {
namespace {

struct Read {
  std::vector<std::string> lines;
  std::vector<bool> cut;
};

Read ReadAll(const std::string& bytes) {
  testing_support::MemoryFileSystem files;
  files.WriteFile("f", bytes);
  TextReader reader;
  EXPECT_TRUE(reader.Open(files, "f"));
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
      {"A\nB\n", {"A", "B"}},    // LF alone, as Linux tools write
      {"A\nB\r\n", {"A", "B"}},  // the three ends mixed in one file
      {"A\rB\nC\r\nD", {"A", "B", "C", "D"}},
      {"A\n\nB", {"A", "", "B"}},
      {"A\n\r", {"A", ""}},  // LF then CR: two line ends
      {"A\r\n\n", {"A", ""}},
      {"\n", {""}},
      {"A\x11"
       "B\n",
       {"A\x11"
        "B"}},  // code 17 is a character like any other
      {"A\n\x1A"
       "B\n",
       {"A"}},
      {"A\r\n\r\nB", {"A", "", "B"}},  // empty line; last line without CR
      {"A\r\r\n", {"A", ""}},
      {"\r", {""}},
      {"A\r\n\x1A"
       "B\r\n",
       {"A"}},  // Ctrl-Z ends the file
      {"AB\x1A"
       "CD",
       {"AB"}},  // also inside a line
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
  for (std::string end : {"\r\n", "\r", "\n"}) {
    Read r = ReadAll(exact + end + longer + end + "NEXT" + end);
    ASSERT_EQ(r.lines.size(), 3u) << "line end " << testing::PrintToString(end);
    EXPECT_EQ(r.lines[0], exact);
    EXPECT_FALSE(r.cut[0]);
    EXPECT_EQ(r.lines[1], std::string(255, 'y'));
    EXPECT_TRUE(r.cut[1]);
    EXPECT_EQ(r.lines[2], "NEXT");
    EXPECT_FALSE(r.cut[2]);
  }
}

// A reader of longer records asks for a limit of its own.
TEST(TextReader, ALimitOfTheCallersOwn) {
  testing_support::MemoryFileSystem files;
  files.WriteFile("f", std::string(521, 'x') + "\n" + std::string(522, 'y') + "\nNEXT\n");
  TextReader reader;
  ASSERT_TRUE(reader.Open(files, "f"));
  char line[521];
  std::size_t length = 0;
  ASSERT_TRUE(reader.ReadLine(line, sizeof line, length));
  EXPECT_EQ(std::string(line, length), std::string(521, 'x'));
  EXPECT_FALSE(reader.LastLineCut());
  ASSERT_TRUE(reader.ReadLine(line, sizeof line, length));
  EXPECT_EQ(std::string(line, length), std::string(521, 'y'));
  EXPECT_TRUE(reader.LastLineCut());
  ASSERT_TRUE(reader.ReadLine(line, sizeof line, length));
  EXPECT_EQ(std::string(line, length), "NEXT");
}

TEST(TextReader, LinesAcrossBufferBoundaries) {
  for (std::string end : {"\r\n", "\r", "\n"}) {
    std::string bytes;
    for (int i = 0; i < 30000; ++i) bytes += "LINE " + std::to_string(i) + end;
    Read r = ReadAll(bytes);
    ASSERT_EQ(r.lines.size(), 30000u) << "line end " << testing::PrintToString(end);
    EXPECT_EQ(r.lines[12345], "LINE 12345");
    EXPECT_EQ(r.lines.back(), "LINE 29999");
  }
}

// The reader takes a file in reads of 64 KiB: a CR at the end of one read
// and the LF at the start of the next are still one line end, and a lone CR
// there ends its line without taking anything of the next.
TEST(TextReader, ALineEndAtTheEndOfARead) {
  for (std::string after : {"\nNEXT\r\n", "NEXT\r\n", "\rNEXT", "\n\nNEXT"}) {
    std::string bytes;
    for (int i = 0; i < 10922; ++i) bytes += "LINE\r\n";
    bytes += "XYZ\r" + after;
    ASSERT_EQ(bytes[65535], '\r');
    std::vector<std::string> expected(10922, "LINE");
    expected.push_back("XYZ");
    if (after.starts_with("\r") || after.starts_with("\n\n")) expected.push_back("");
    expected.push_back("NEXT");
    EXPECT_EQ(ReadAll(bytes).lines, expected) << testing::PrintToString(after);
  }
}

// A long line whose last characters fill a read, with its line end the
// first byte of the next read, is still known to be cut.
TEST(TextReader, ALongLineEndingAtTheEndOfAReadIsCut) {
  for (std::string end : {"\r\n", "\r", "\n"}) {
    std::string bytes(TextReader::kBufferSize - 300, '\n');
    bytes += std::string(300, 'z') + end + "NEXT" + end;
    ASSERT_EQ(bytes.substr(TextReader::kBufferSize, 1), end.substr(0, 1));
    Read r = ReadAll(bytes);
    ASSERT_EQ(r.lines.size(), TextReader::kBufferSize - 300 + 2);
    EXPECT_EQ(r.lines.end()[-2], std::string(255, 'z'));
    EXPECT_TRUE(r.cut.end()[-2]) << "line end " << testing::PrintToString(end);
    EXPECT_EQ(r.lines.back(), "NEXT");
    EXPECT_FALSE(r.cut.back());
  }
}

// A read error is the input/output error stop, naming the file; the lines
// before it have been read.
TEST(TextReader, AReadErrorIsTheInputOutputErrorStop) {
  testing_support::MemoryFileSystem files;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "LINE\r\n";
  files.WriteFile("IN.A51", bytes);
  files.FailReads("IN.A51", EIO, 70000);
  TextReader reader;
  ASSERT_TRUE(reader.Open(files, "IN.A51"));
  std::string line;
  int lines = 0;
  ProgramStop stop = testing_support::StopOf([&] {
    while (reader.ReadLine(line)) ++lines;
  });
  EXPECT_EQ(stop.ExitCode(), EIO);
  EXPECT_EQ(stop.Message(), "\nI/O error: IN.A51: Input/output error");
  EXPECT_EQ(lines, 70000 / 6);
}

}  // namespace
}  // namespace common
