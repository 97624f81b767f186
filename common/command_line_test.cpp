#include "common/command_line.h"

#include <gtest/gtest.h>

#include "testing/console_doubles.h"

namespace common {
namespace {

using testing_support::StringConsole;

TEST(CommandLine, UsageTextListsTheOptionsInAColumn) {
  constexpr OptionHelp options[] = {
      {.form = "-A", .text = "first"},
      {.form = "-LONGER=x", .text = "second"},
      {.form = "", .text = "covered by the line before"},
  };
  EXPECT_EQ(
      UsageText({.name = "prog", .synopsis = "[-A] name", .summary = "Does a thing."}, options),
      "usage: prog [-A] name\n"
      "Does a thing.\n"
      "\n"
      "  -A         first\n"
      "  -LONGER=x  second\n"
      "  --help     show this text and end (also -h)\n"
      "  --version  show the version and end\n");
}

TEST(CommandLine, InfoRequests) {
  struct Case {
    std::vector<std::string> words;
    InfoRequest request;
  } cases[] = {
      {{}, InfoRequest::kNone},
      {{"demo", "-intel"}, InfoRequest::kNone},
      {{"--help"}, InfoRequest::kHelp},
      {{"demo", "--HELP"}, InfoRequest::kHelp},
      {{"--Version", "--help"}, InfoRequest::kVersion},
      {{"-h"}, InfoRequest::kHelp},
      {{"demo", "-H", "--version"}, InfoRequest::kHelp},
      {{"-help", "help", "--helpx", "-version", "-hx", "h", "--h"}, InfoRequest::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindInfoRequest(c.words), c.request) << testing::PrintToString(c.words);
  }
}

TEST(CommandLine, VersionNamesTheProgramAndTheSuite) {
  std::string text = VersionText("quarbo");
  EXPECT_EQ(text.rfind("quarbo (", 0), 0u) << text;
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
}

// The answer goes to the console main hands in, and only for words that
// ask for it.
TEST(CommandLine, InfoRequestsAreAnsweredOnTheConsole) {
  struct Case {
    std::vector<std::string> words;
    bool answered;
    std::string text;
  } cases[] = {
      {{"demo", "-intel"}, false, ""},
      {{"demo", "--help"}, true, "USAGE\n"},
      {{"--version"}, true, VersionText("prog")},
  };
  for (const Case& c : cases) {
    StringConsole console;
    EXPECT_EQ(AnswerInfoRequest(c.words, "prog", "USAGE\n", console), c.answered);
    EXPECT_EQ(console.Text(), c.text) << testing::PrintToString(c.words);
  }
}

TEST(CommandLine, MessagesOfWordsThatAreNoOption) {
  EXPECT_EQ(UnknownOptionMessage("-NOLSIT"), "unknown option -NOLSIT (see --help)");
  EXPECT_EQ(MissingValueMessage("-DEV=", "a device path"),
            "option -DEV needs a device path (see --help)");
  EXPECT_EQ(MissingValueMessage("-DELAY", "a number of milliseconds"),
            "option -DELAY needs a number of milliseconds (see --help)");
}

TEST(CommandLine, AnOptionAndItsValueInTwoWordsBecomeOne) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> joined;
  } cases[] = {
      {{"-DEV", "/dev/ttyUSB0"}, {"-DEV=/dev/ttyUSB0"}},
      {{"-dev", "Port.Trace", "prog.hex"}, {"-dev=Port.Trace", "prog.hex"}},
      {{"-DEV", "-9600"}, {"-DEV", "-9600"}},
      {{"-DEV", ""}, {"-DEV="}},
      {{"-DEV=a", "-DEV", "b"}, {"-DEV=a", "-DEV=b"}},
      {{"prog.hex", "-DEV"}, {"prog.hex", "-DEV"}},
      {{"-DEVX", "a"}, {"-DEVX", "a"}},
      {{"-DEV", "a b"}, {"-DEV=a b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinOptionValues(c.words, "-DEV"), c.joined) << testing::PrintToString(c.words);
  }
}

}  // namespace
}  // namespace common
