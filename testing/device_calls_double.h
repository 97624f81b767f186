#pragma once
// The system calls of the parallel-port driver for tests: every call is
// logged, and the ones the test names fail.

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <map>
#include <string>

#include "common/hex_text.h"
#include "platform/parallel_port.h"

namespace testing_support {

// Stands in for the parallel-port driver: logs every call and fails the ones
// it is told to.
class FakeDeviceCalls : public platform::DeviceCalls {
 public:
  int Open(const std::string& path, int flags) override {
    log += "open " + path + ((flags & O_ACCMODE) == O_RDWR ? " rw" : " ?") + "\n";
    if (open_error != 0) {
      errno = open_error;
      return -1;
    }
    return 42;
  }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    static const std::map<unsigned long, std::string> names = {{PPCLAIM, "PPCLAIM"},
                                                               {PPRELEASE, "PPRELEASE"},
                                                               {PPWDATA, "PPWDATA"},
                                                               {PPWCONTROL, "PPWCONTROL"}};
    auto it = names.find(request);
    log += "ioctl " + std::to_string(fd) + " " + (it == names.end() ? "?" : it->second);
    if (request == PPWDATA || request == PPWCONTROL) {
      log += " " + common::HexByte(*static_cast<unsigned char*>(argument));
    }
    log += "\n";
    if (request == PPCLAIM && claim_error != 0) {
      errno = claim_error;
      return -1;
    }
    return 0;
  }
  int Close(int fd) override {
    log += "close " + std::to_string(fd) + "\n";
    return 0;
  }

  std::string log;
  int open_error = 0;
  int claim_error = 0;
};

}  // namespace testing_support
