#pragma once
// The text trace of a parallel port: a line for every register write and
// pause, for a path that is no parallel-port device, so that the loader can
// be used without the hardware.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/output_file.h"
#include "platform/clock.h"
#include "platform/fd_console.h"
#include "platform/parallel_port.h"

namespace platform {

// The lines of the text trace, each ended by "\n": "DATA xx" and
// "CONTROL xx" for a register write (two hex digits), "DELAY n" for a pause
// of n milliseconds.
void AppendDataLine(std::string& trace, std::uint8_t value);
void AppendControlLine(std::string& trace, std::uint8_t value);
void AppendDelayLine(std::string& trace, unsigned milliseconds);

// How many bytes of a file BeginsWithTraceLine needs at most.
inline constexpr std::size_t kTraceLineStart = 24;
// True when `start`, the first bytes of a file, begins with a whole trace
// line as the trace writes it: a file that a trace may replace.
bool BeginsWithTraceLine(std::string_view start);

// Writes one trace line per register write and per pause (which it also
// really waits, on its clock). The lines are held back in large amounts and
// handed on at every pause and Flush. A write that fails, or the close of
// the trace's own file, is the run-time input/output error stop.
class TracePort : public ParallelPort {
 public:
  // The trace goes into a file of its own, which Close closes.
  TracePort(std::unique_ptr<common::OutputFile> file, Clock& clock = SystemClock());
  // The trace goes through the program's console, whose file it shares:
  // held lines come out before the next console text, so trace lines and
  // console lines keep the order of the events.
  explicit TracePort(FdConsole& console, Clock& clock = SystemClock());
  void WriteData(std::uint8_t value) override;
  void WriteControl(std::uint8_t value) override;
  void Delay(unsigned milliseconds) override;
  void Flush() override;
  void Close() override;

 private:
  void Hold();

  std::unique_ptr<common::OutputFile> own_;  // the trace's own file, if any
  FdConsole* console_ = nullptr;             // else the console's
  Clock& clock_;
  std::string line_;
};

}  // namespace platform
