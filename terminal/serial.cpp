/*
 * Builds one line format from the options, both to program the port and to describe it, so that
 * the text shown matches the settings asked for.
 */
#include "terminal/serial.h"

#include "terminal/options.h"

namespace terminal {
namespace {

// The speed, format and flow control that the options ask for.
platform::LineFormat LineFormatOf(const Options& options) {
  return {.baud = options.BaudRate,
          .data_bits = options.DataBits,
          .parity = options.Parity,
          .stop_bits = options.StopBits,
          .flow = options.Flow};
}

}  // namespace

void InitSerial(const Devices& devices, const Options& options) {
  SerialLine& line = *devices.line;
  line.InitSerial(SerialDevicePath(options), LineFormatOf(options));
  // Tests whether the option is set, not its value: false switches the line off, unset leaves it
  // as InitSerial did. The port is opened first.
  if (options.Dtr) line.SetModemLine(platform::ModemLine::kDtr, *options.Dtr);
  if (options.Rts) line.SetModemLine(platform::ModemLine::kRts, *options.Rts);
}

std::string LineSettings(const Options& options) {
  std::string text =
      std::to_string(options.BaudRate) + " baud, " + platform::FormatName(LineFormatOf(options));
  if (options.Flow != platform::FlowControl::kNone) {
    text += ", " + std::string(platform::FlowText(options.Flow));
  }
  return text;
}

}  // namespace terminal
