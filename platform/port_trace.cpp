/*
 * Turns register writes and pauses into text lines, and recognizes such a line at the start of a
 * file. Each event is built in line_ by an append function, then Hold passes it to the owned file
 * when own_ is set, otherwise to the borrowed console. Flush and Close branch on the same pointer,
 * so a port built from a null file would have no destination.
 */
#include "platform/port_trace.h"

#include <algorithm>

#include "common/hex_text.h"

namespace platform {

namespace {

void AppendRegisterLine(std::string& trace, const char* name, std::uint8_t value) {
  trace += name;
  common::AppendHexByte(trace, value);
  trace += '\n';
}

}  // namespace

void AppendDataLine(std::string& trace, std::uint8_t value) {
  AppendRegisterLine(trace, "DATA ", value);
}

void AppendControlLine(std::string& trace, std::uint8_t value) {
  AppendRegisterLine(trace, "CONTROL ", value);
}

void AppendDelayLine(std::string& trace, unsigned milliseconds) {
  trace += "DELAY " + std::to_string(milliseconds) + "\n";
}

bool BeginsWithTraceLine(std::string_view start) {
  std::size_t end = start.find('\n');
  if (end == std::string_view::npos) return false;
  std::string_view line = start.substr(0, end);
  auto all = [](std::string_view text, auto is_digit) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
  };
  auto hex = [](char c) { return common::HexDigitValue(c) >= 0; };
  auto decimal = [](char c) { return c >= '0' && c <= '9'; };
  for (std::string_view name : {"DATA ", "CONTROL "}) {
    // The exact length rules out trailing characters: "DATA 3C" is 5 + 2 = 7 long and passes,
    // while "DATA 3C\r" is 8 and fails.
    if (line.starts_with(name) && line.size() == name.size() + 2) {
      return all(line.substr(name.size()), hex);
    }
  }
  return line.starts_with("DELAY ") && all(line.substr(6), decimal);
}

TracePort::TracePort(std::unique_ptr<common::OutputFile> file, Clock& clock)
    : own_(std::move(file)), clock_(clock) {}

TracePort::TracePort(FdConsole& console, Clock& clock) : console_(&console), clock_(clock) {}

void TracePort::Hold() {
  if (own_) {
    own_->Write(line_);
  } else {
    console_->Hold(line_);
  }
  line_.clear();
}

void TracePort::WriteData(std::uint8_t value) {
  AppendDataLine(line_, value);
  Hold();
}

void TracePort::WriteControl(std::uint8_t value) {
  AppendControlLine(line_, value);
  Hold();
}

void TracePort::Delay(unsigned milliseconds) {
  AppendDelayLine(line_, milliseconds);
  Hold();
  // Flushed before the sleep, so that the lines are handed on while the pause still runs.
  Flush();
  clock_.Sleep(std::chrono::milliseconds(milliseconds));
}

void TracePort::Flush() {
  if (own_) {
    own_->Flush();
  } else {
    console_->Flush();
  }
}

void TracePort::Close() {
  if (own_) {
    own_->Close();
  } else {
    // The console is borrowed and stays open for its other users.
    console_->Flush();
  }
}

}  // namespace platform
