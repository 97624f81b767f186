#pragma once
// The loader's real surroundings: the user's terminal (or the standard input
// when there is none) and the parallel port.

#include <memory>

#include "common/error_stop.h"
#include "loader/loader.h"
#include "platform/fd_console.h"
#include "platform/keyboard.h"
#include "platform/port_opening.h"
#include "platform/serial_port.h"
#include "platform/terminal_mode.h"

namespace loader {

class SystemEnvironment : public Environment {
 public:
  // `console` is the loader's console, through which a port trace into the
  // same file goes.
  explicit SystemEnvironment(platform::FdConsole& console);
  ~SystemEnvironment() override;
  // Keys and typed lines come from the standard input, through the
  // platform keyboard (raw mode when it is a terminal). When the hex file is
  // the standard input they come from the controlling terminal instead, and
  // without one there are none: an error goes on at once and the command
  // loop ends. Records typed at a terminal end with Enter; Ctrl-Z and the
  // end-of-file key end them all.
  void SetUpKeyboard(Devices& devices, const Options& options) override;
  // A -DEV= path that no trace may go to is refused.
  bool CheckPort(const Devices& devices, const Options& options, std::string& error) override;
  // The EPROM emulator's serial port for -EMU=; else the device named with
  // -DEV= (or its trace), else the parallel-port device with the options'
  // port base address.
  bool OpenPort(Devices& devices, const Options& options, std::string& error) override;
  // The folder of the hex file through inotify, beside the keyboard.
  bool StartWatch(Devices& devices, const Options& options, std::string& error) override;

 private:
  // Where the port is opened: the console, the files, the hex file.
  platform::PortSurroundings Surroundings(const Devices& devices, const Options& options);

  platform::FdConsole& console_;
  int terminal_fd_ = -1;
  std::unique_ptr<common::LineSource> lines_;
  std::unique_ptr<platform::Keyboard> keys_;
  // The terminal that the records are typed at, while they are.
  std::unique_ptr<platform::TerminalMode> typed_records_;
  std::unique_ptr<platform::ParallelPort> port_;
  std::unique_ptr<platform::SerialPort> serial_;
  std::unique_ptr<EpromEmulator> emulator_;
  std::unique_ptr<ChangeWatch> watch_;
};

}  // namespace loader
