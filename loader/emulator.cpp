#include "loader/emulator.h"

#include <algorithm>

#include "common/hex_text.h"
#include "platform/fd_io.h"

namespace loader {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr std::size_t kLongestAnswer = 200;
constexpr std::size_t kShownAnswer = 60;
// The longest a banner may go on before it is taken as ended.
constexpr milliseconds kLongestBanner{10000};

bool AllDots(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '.'; });
}

// An answer as a message shows it: printable characters as they are, the
// others as \xNN, cut short after kShownAnswer characters.
std::string Shown(std::string_view text) {
  std::string shown;
  for (char c : text.substr(0, kShownAnswer)) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += "\\x" + common::HexByte(byte);
    }
  }
  if (text.size() > kShownAnswer) shown += "...";
  return shown;
}

milliseconds Left(steady_clock::time_point deadline) {
  return milliseconds(platform::MillisecondsUntil(deadline));
}

}  // namespace

milliseconds WireTime(std::size_t count) {
  return milliseconds((count * 10 * 1000 + kEmulatorBaud - 1) / kEmulatorBaud);
}

EpromEmulator::EpromEmulator(platform::SerialPort& port, platform::Clock& clock,
                             EmulatorTimes times)
    : port_(port), clock_(clock), times_(times), path_(port.Path()) {}

template <typename Step>
auto EpromEmulator::Guarded(Step step) {
  try {
    return step();
  } catch (const platform::PortVanished&) {
    throw EmulatorError("EPROM emulator on " + path_ + " was disconnected");
  } catch (const platform::DeviceError& error) {
    std::string_view reason = error.what();
    if (reason.starts_with("ERROR: ")) reason.remove_prefix(7);
    throw EmulatorError("EPROM emulator on " + path_ + ": " + std::string(reason));
  }
}

bool EpromEmulator::AwaitBanner() {
  return Guarded([&] {
    bool came = port_.WaitForByte(times_.banner);
    DropUntilQuiet(kLongestBanner);
    return came;
  });
}

std::string EpromEmulator::StopEmulation() {
  return Guarded([&] {
    auto loading_ends = steady_clock::now() + times_.loading;
    for (;;) {
      SendCommand(":EMUOFF");
      Answer hardware = ReadAnswer(steady_clock::now() + times_.answer);
      if (hardware.ending == Ending::kDots) {
        // The emulator loads its saved image: once the dots have ended it
        // takes the command.
        if (steady_clock::now() >= loading_ends) {
          throw EmulatorError("EPROM emulator on " + path_ +
                              " is still loading its saved image after " +
                              std::to_string(times_.loading.count() / 1000) + " s");
        }
        DropUntilQuiet(Left(loading_ends));
        continue;
      }
      if (hardware.ending != Ending::kLine || hardware.text.find("HW: ") == std::string::npos) {
        // Before the first good answer, that may be no emulator at all.
        NoAnswer(":EMUOFF", hardware,
                 hardware_told_
                     ? ""
                     : ": no EPROM emulator there, or one whose firmware is older than 2.0");
      }
      ExpectAnswer(":EMUOFF", "Bus set to", times_.answer, false);
      if (hardware_told_) return std::string();
      hardware_told_ = true;
      std::string_view line = hardware.text;
      if (line.starts_with("-> ")) line.remove_prefix(3);
      return std::string(line);
    }
  });
}

void EpromEmulator::SetSaving(bool save) {
  Guarded([&] {
    if (save) {
      Expect(":iniSPI1", "SPI save ON");
    } else {
      Expect(":iniSPI0", "SPI save OFF");
    }
  });
}

void EpromEmulator::StoreFrame(std::uint32_t start, std::span<const std::uint8_t> bytes,
                               bool save) {
  Guarded([&] {
    const std::string_view command = save ? ":SBN" : ":DIR";
    SendCommand(command);
    ExpectAnswer(command, save ? "->in" : ">", times_.answer, true);
    port_.Send(std::to_string(start) + "\n" + std::to_string(bytes.size()) + "\n");
    port_.Send(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ExpectAnswer(command, save ? "ACK" : ">", times_.answer + WireTime(bytes.size()), true);
  });
}

void EpromEmulator::StartEmulation(const Chip& chip) {
  Guarded([&] {
    Expect(chip.command, "Bus set to");
    Expect(":EMUON", "Emulator Running");
  });
}

void EpromEmulator::ResetTarget(const Chip& chip, milliseconds pause) {
  StopEmulation();
  clock_.Sleep(pause);
  StartEmulation(chip);
}

EpromEmulator::Answer EpromEmulator::ReadAnswer(steady_clock::time_point deadline) {
  const auto longest = steady_clock::now() + times_.loading;
  Answer answer;
  for (;;) {
    const bool dots = AllDots(answer.text);
    milliseconds wait = Left(std::min(deadline, longest));
    if (dots) wait = std::min(wait, times_.quiet);
    if (!port_.WaitForByte(wait)) {
      answer.ending = dots ? Ending::kDots : Ending::kNothing;
      return answer;
    }
    char c = static_cast<char>(port_.Receive());
    if (c == '\r') continue;
    if (c == '\n') {
      if (answer.text.empty()) continue;
      answer.ending = dots ? Ending::kDots : Ending::kLine;
      return answer;
    }
    if (answer.text.size() < kLongestAnswer) answer.text.push_back(c);
    // More dots: the emulator is still at work.
    if (AllDots(answer.text)) deadline = steady_clock::now() + times_.answer;
  }
}

void EpromEmulator::DropUntilQuiet(milliseconds limit) {
  const auto end = steady_clock::now() + limit;
  while (steady_clock::now() < end && port_.WaitForByte(times_.quiet)) port_.Receive();
  port_.DropInput();
}

void EpromEmulator::SendCommand(std::string_view command) {
  port_.Send(std::string(command) + "\r\n");
}

void EpromEmulator::Expect(std::string_view command, std::string_view expected) {
  SendCommand(command);
  ExpectAnswer(command, expected, times_.answer, false);
}

void EpromEmulator::ExpectAnswer(std::string_view command, std::string_view expected,
                                 milliseconds limit, bool whole) {
  Answer answer = ReadAnswer(steady_clock::now() + limit);
  std::string_view text = answer.text;
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  bool good = answer.ending == Ending::kLine &&
              (whole ? text == expected : text.find(expected) != std::string_view::npos);
  if (!good) NoAnswer(command, answer);
}

void EpromEmulator::NoAnswer(std::string_view command, const Answer& got, std::string_view hint) {
  throw EmulatorError("EPROM emulator on " + path_ + " did not answer " + std::string(command) +
                      " (got '" + Shown(got.text) + "')" + std::string(hint));
}

}  // namespace loader
