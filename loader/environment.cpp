/*
 * Connects a run of the loader to the real keyboard, ports and folder watch. Each step creates an
 * object that SystemEnvironment owns and leaves a plain pointer to it in Devices, so those
 * pointers are good only while the environment lives. SetUpKeyboard must run before StartWatch,
 * whose watch waits on the keyboard made there. Opening a port and starting a watch report failure
 * as a text and false, and then leave Devices as it was.
 */
#include "loader/environment.h"

#include <chrono>

#include "common/file_names.h"
#include "platform/fd_io.h"
#include "platform/fd_line_source.h"
#include "platform/folder_watch.h"
#include "platform/port_opening.h"
#include "platform/standard_descriptors.h"
#include "platform/terminal_mode.h"

namespace loader {
namespace {

// Waits for a key and for the hex file's folder at once.
class SystemWatch : public ChangeWatch {
 public:
  explicit SystemWatch(platform::Keyboard& keys) : keys_(keys) {}
  bool Start(const std::string& path, std::string& error) { return folder_.Start(path, error); }

  // Keys are asked first, so a key wins over a build that is due at the same moment; the build
  // stays in quiet_ for the next call. A change in the folder is only noted, and a later pass
  // reports it once quiet_ gives it out.
  Wake Await() override {
    for (;;) {
      if (keys_.KeyPressed()) return Wake::kKey;
      if (quiet_.Take(std::chrono::steady_clock::now())) return Wake::kNewBuild;
      // Bounded by both limits, because the end of the quiet period brings no input that would end
      // the wait.
      const int wait = platform::ShorterWait(quiet_.WaitMs(std::chrono::steady_clock::now()),
                                             keys_.WaitLimitMs());
      // Bit 1 is the folder, the second descriptor in the list. A key or a timeout needs nothing
      // here: the top of the loop looks at both.
      if (platform::WaitForInput({keys_.Fd(), folder_.Fd()}, wait).test(1)) {
        platform::FileChanges changes = folder_.Take();
        if (changes.folder_gone) return Wake::kWatchEnded;
        quiet_.Note(changes, std::chrono::steady_clock::now());
      }
    }
  }

 private:
  platform::Keyboard& keys_;
  platform::FolderWatch folder_;
  platform::QuietPeriod quiet_;
};

}  // namespace

SystemEnvironment::SystemEnvironment(platform::FdConsole& console) : console_(console) {}

SystemEnvironment::~SystemEnvironment() {
  // Reset by hand because members are destroyed only after this body, when the descriptor that the
  // keyboard may use would already be closed.
  typed_records_.reset();
  keys_.reset();
  platform::CloseDescriptor(terminal_fd_);
}

void SystemEnvironment::SetUpKeyboard(Devices& devices, const Options& options) {
  int fd = platform::kStandardInput;
  if (options.HexFileName.empty()) {
    terminal_fd_ = platform::OpenControllingTerminal();
    fd = terminal_fd_;
  }
  // Without a controlling terminal the lines end at once, but a keyboard object is still made, so
  // devices.keys is never null.
  if (fd < 0) {
    lines_ = std::make_unique<common::EndedLineSource>();
  } else {
    lines_ = std::make_unique<platform::FdLineSource>(fd);
  }
  keys_ = std::make_unique<platform::Keyboard>(fd, *devices.console);
  devices.console_is_terminal = platform::IsTerminal(console_.Fd());
  if (options.HexFileName.empty()) {
    typed_records_ = std::make_unique<platform::TerminalMode>(platform::kStandardInput);
    typed_records_->EnterTypedLines();
  }
  devices.input = lines_.get();
  devices.keys = keys_.get();
}

platform::PortSurroundings SystemEnvironment::Surroundings(const Devices& devices,
                                                           const Options& options) {
  platform::PortSurroundings around;
  around.clock = devices.clock;
  around.console = &console_;
  around.files = devices.files;
  if (!options.HexFileName.empty()) {
    around.input = common::FindExistingFile(*devices.files, options.HexFileName);
  }
  return around;
}

bool SystemEnvironment::CheckPort(const Devices& devices, const Options& options,
                                  std::string& error) {
  // Only a -DEV= path needs the check. An empty text from RefusedTrace means that the path is
  // accepted.
  if (options.DevicePath.empty()) return true;
  error = platform::RefusedTrace(options.DevicePath, Surroundings(devices, options));
  return error.empty();
}

bool SystemEnvironment::OpenPort(Devices& devices, const Options& options, std::string& error) {
  if (!options.EmulatorPath.empty()) {
    auto serial = std::make_unique<platform::SerialPort>();
    try {
      serial->Open(options.EmulatorPath, kEmulatorBaud);
    } catch (const platform::DeviceError& failure) {
      error = failure.what();
      return false;
    }
    // Kept only once it is open. The emulator refers to the port, so it is made after the port has
    // reached its owner.
    serial_ = std::move(serial);
    emulator_ = std::make_unique<EpromEmulator>(*serial_, *devices.clock);
    devices.emulator = emulator_.get();
    return true;
  }
  platform::PortSurroundings around = Surroundings(devices, options);
  platform::PortOpening opening = options.DevicePath.empty()
                                      ? platform::OpenPortAt(options.PortBase, around)
                                      : platform::OpenPortPath(options.DevicePath, around);
  if (!opening.port) {
    error = opening.error;
    return false;
  }
  port_ = std::move(opening.port);
  devices.port = port_.get();
  return true;
}

bool SystemEnvironment::StartWatch(Devices& devices, const Options& options, std::string& error) {
  auto watch = std::make_unique<SystemWatch>(*keys_);
  if (!watch->Start(common::FindExistingFile(*devices.files, options.HexFileName), error)) {
    return false;
  }
  watch_ = std::move(watch);
  devices.watch = watch_.get();
  return true;
}

}  // namespace loader
