// fake_emulator: the EPROM emulator of the tests (testing/fake_emulator.h)
// as a program, for the end-to-end cases and for trying simload by hand.
//
//   fake_emulator [OPTION...] [-- COMMAND [WORD...]]
//
//   --link NAME        a symbolic link NAME to the port (as under
//                      /dev/serial/by-id), made for the run
//   --banner-ms N      the banner N ms after the port is opened (2000)
//   --no-banner        no banner at all
//   --reply-ms N       every answer N ms late
//   --dots N           the first :EMUOFF after an opening finds the saved
//                      image loading: N dots
//   --old-firmware     :EMUOFF names no hardware
//   --fault WORD:HOW[:AFTER]
//                      the command WORD (or "frame", the answer after a
//                      frame's data) is answered wrongly (HOW wrong), not at
//                      all (silent), or the port vanishes (vanish), after
//                      AFTER good ones
//   --vanish-after N   the port vanishes after N data bytes
//   --log FILE         with a COMMAND: the events, one a line, afterwards
//   --sram FILE        with a COMMAND: the SRAM rows of 16 bytes that were
//                      written, afterwards, as "AAAA: XX XX ...", a run of
//                      rows of one value as "AAAA-BBBB: all XX"
//
// With a COMMAND, runs it ("@PORT@" in its words stands for the port) with
// this process's standard input, output and error until it ends, and ends
// with its exit code. Without one, tells the port on the first line and
// then shows each event with the time of day as it comes, until SIGINT or
// SIGTERM.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/hex_text.h"
#include "testing/fake_emulator.h"

extern char** environ;

namespace {

using testing_support::EmulatorBehaviour;
using testing_support::EmulatorFault;

volatile sig_atomic_t g_stop = 0;

[[noreturn]] void Usage(const std::string& why) {
  std::fprintf(stderr,
               "fake_emulator: %s\nusage: fake_emulator [--link NAME] [--banner-ms N] "
               "[--no-banner] [--reply-ms N] [--dots N] [--old-firmware] "
               "[--fault WORD:wrong|silent|vanish[:AFTER]] [--vanish-after N] [--log FILE] "
               "[--sram FILE] [-- COMMAND [WORD...]]\n",
               why.c_str());
  std::exit(125);
}

long Number(const std::string& option, const std::string& text) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0) Usage(option + " takes a number");
  return value;
}

// WORD:HOW[:AFTER], read from the right, since the word (":DIR") holds a
// colon itself.
void SetFault(EmulatorBehaviour& b, std::string word) {
  std::size_t colon = word.rfind(':');
  if (colon == std::string::npos || colon == 0) Usage("--fault takes WORD:HOW");
  std::string last = word.substr(colon + 1);
  if (!last.empty() && std::isdigit(static_cast<unsigned char>(last[0]))) {
    b.fault_after = static_cast<int>(Number("--fault", last));
    word.resize(colon);
    colon = word.rfind(':');
    if (colon == std::string::npos || colon == 0) Usage("--fault takes WORD:HOW");
  }
  std::string how = word.substr(colon + 1);
  b.faulty_command = word.substr(0, colon);
  if (how == "wrong") {
    b.fault = EmulatorFault::kWrong;
  } else if (how == "silent") {
    b.fault = EmulatorFault::kSilent;
  } else if (how == "vanish") {
    b.fault = EmulatorFault::kVanish;
  } else {
    Usage("--fault: HOW is wrong, silent or vanish");
  }
}

std::string TimeOfDay() {
  std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", std::localtime(&now));
  return text;
}

// The rows of 16 bytes that were written; a run of rows that each hold one
// value 16 times is one line, "AAAA-BBBB: all XX".
void WriteSram(const std::string& file, const testing_support::FakeEmulator& emulator) {
  std::ofstream out(file, std::ios::binary);
  auto sram = emulator.Sram();
  auto uniform = [&](std::size_t row) {
    return std::all_of(&sram[row], &sram[row] + 16, [&](std::uint8_t b) { return b == sram[row]; });
  };
  for (std::size_t row = 0; row < sram.size(); row += 16) {
    if (uniform(row)) {
      std::size_t last = row;
      while (last + 16 < sram.size() && uniform(last + 16) && sram[last + 16] == sram[row]) {
        last += 16;
      }
      if (sram[row] != testing_support::kEmulatorSramFill) {
        out << common::HexWord(static_cast<std::uint16_t>(row)) << "-"
            << common::HexWord(static_cast<std::uint16_t>(last + 15)) << ": all "
            << common::HexByte(sram[row]) << "\n";
      }
      row = last;
      continue;
    }
    out << common::HexWord(static_cast<std::uint16_t>(row)) << ":";
    for (std::size_t i = row; i < row + 16; ++i) out << " " << common::HexByte(sram[i]);
    out << "\n";
  }
}

int RunCommand(testing_support::FakeEmulator& emulator, std::vector<std::string> words) {
  for (std::string& word : words) {
    for (std::size_t at; (at = word.find("@PORT@")) != std::string::npos;) {
      word.replace(at, 6, emulator.Port());
    }
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "fake_emulator: cannot start %s\n", argv[0]);
    return 125;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  // The program gave the port its settings back on its way out; let the
  // emulator see that before its events are written.
  emulator.WaitFor([&] { return !emulator.Open(); }, std::chrono::seconds(2));
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 125;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  EmulatorBehaviour behaviour;
  std::string log_file, sram_file;
  std::optional<std::vector<std::string>> command;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= words.size()) Usage(w + " takes a value");
      return words[++i];
    };
    if (w == "--") {
      command.emplace(words.begin() + static_cast<long>(i) + 1, words.end());
      break;
    } else if (w == "--link") {
      behaviour.link = value();
    } else if (w == "--banner-ms") {
      behaviour.banner_delay = std::chrono::milliseconds(Number(w, value()));
    } else if (w == "--no-banner") {
      behaviour.banner = false;
    } else if (w == "--reply-ms") {
      behaviour.reply_delay = std::chrono::milliseconds(Number(w, value()));
    } else if (w == "--dots") {
      behaviour.loading_dots = static_cast<int>(Number(w, value()));
    } else if (w == "--old-firmware") {
      behaviour.old_firmware = true;
    } else if (w == "--fault") {
      SetFault(behaviour, value());
    } else if (w == "--vanish-after") {
      behaviour.vanish_after_bytes = static_cast<std::size_t>(Number(w, value()));
    } else if (w == "--log") {
      log_file = value();
    } else if (w == "--sram") {
      sram_file = value();
    } else {
      Usage("unknown word " + w);
    }
  }
  if (command && command->empty()) Usage("no COMMAND after --");

  testing_support::FakeEmulator emulator(behaviour);
  if (!emulator.Ok()) {
    std::fprintf(stderr, "fake_emulator: no pseudo-terminal to be had\n");
    return 125;
  }
  if (command) {
    int code = RunCommand(emulator, *command);
    if (!log_file.empty()) {
      std::ofstream out(log_file, std::ios::binary);
      for (const std::string& event : emulator.Events()) out << event << "\n";
    }
    if (!sram_file.empty()) WriteSram(sram_file, emulator);
    return code;
  }
  std::printf("fake EPROM emulator on %s\n", emulator.Port().c_str());
  std::fflush(stdout);
  emulator.OnEvent([](const std::string& event) {
    std::printf("%s %s\n", TimeOfDay().c_str(), event.c_str());
    std::fflush(stdout);
  });
  struct sigaction stop {};
  stop.sa_handler = [](int) { g_stop = 1; };
  ::sigaction(SIGINT, &stop, nullptr);
  ::sigaction(SIGTERM, &stop, nullptr);
  while (!g_stop) ::pause();
  return 0;
}
