#include "terminal/linux_devices.h"

#include "platform/fd_io.h"

namespace terminal {

void LinuxSerialLine::InitSerial(const std::string& device, const platform::LineFormat& format) {
  platform::PortIdentity now = platform::IdentifyPort(device);
  if (now.kind == platform::PortKind::kNone) {
    // Not there: the open says so in its own words. A port that came in
    // between is looked at as any other.
    port_.Open(device, format);
    port_.Close();
    now = platform::IdentifyPort(device);
  }
  if (pid_t holder = platform::SessionHolding(device); holder != 0) {
    throw platform::DeviceError("ERROR: serial port " + device +
                                " is the terminal of another session (process " +
                                std::to_string(holder) + ")");
  }
  if (first_) {
    if (std::string reason = platform::OtherPortReason(device, *first_, now); !reason.empty()) {
      throw platform::DeviceError(reason);
    }
  }
  port_.Open(device, format);
  if (!first_) first_ = now;
}

void LinuxKeyInput::WaitForKeyOrByte(std::chrono::milliseconds limit) {
  // One wait for both, so that an idle terminal uses no processor time. Keys
  // read already do not end it (only new input, or the end of the wait for
  // an ESC to be told from an escape sequence). An error or hang-up of
  // either ends the wait; the next read reports it.
  pollfd fds[2] = {
      {.fd = line_.Port().Fd(), .events = POLLIN, .revents = 0},
      {.fd = keyboard_.Ended() ? -1 : keyboard_.Fd(), .events = POLLIN, .revents = 0},
  };
  calls_.Poll(fds, 2,
              platform::ShorterWait(static_cast<int>(limit.count()), keyboard_.DecodeWaitMs()));
}

void LinuxKeyInput::WaitForKey(std::chrono::milliseconds limit) {
  pollfd key{.fd = keyboard_.Ended() ? -1 : keyboard_.Fd(), .events = POLLIN, .revents = 0};
  calls_.Poll(&key, 1,
              platform::ShorterWait(static_cast<int>(limit.count()), keyboard_.WaitLimitMs()));
}

}  // namespace terminal
