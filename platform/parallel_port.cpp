#include "platform/parallel_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "common/io_error.h"

namespace platform {
namespace {

class RealDeviceCalls : public DeviceCalls {
 public:
  int Open(const std::string& path, int flags) override { return ::open(path.c_str(), flags); }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    return ::ioctl(fd, request, argument);
  }
  int Close(int fd) override { return ::close(fd); }
};

}  // namespace

DeviceCalls& SystemDeviceCalls() {
  static RealDeviceCalls calls;
  return calls;
}

DevicePort::DevicePort(DeviceCalls& calls, int fd, std::string path, Clock& clock)
    : calls_(calls), fd_(fd), path_(std::move(path)), clock_(clock) {}

DevicePort::~DevicePort() { Release(); }

void DevicePort::Write(unsigned long request, std::uint8_t value, const char* what) {
  unsigned char byte = value;
  if (calls_.Ioctl(fd_, request, &byte) != 0) common::IoErrorStop(path_ + " " + what, errno);
}

void DevicePort::WriteData(std::uint8_t value) { Write(PPWDATA, value, "data register"); }

void DevicePort::WriteControl(std::uint8_t value) { Write(PPWCONTROL, value, "control register"); }

void DevicePort::Delay(unsigned milliseconds) {
  clock_.Sleep(std::chrono::milliseconds(milliseconds));
}

void DevicePort::Release() {
  if (fd_ < 0) return;
  calls_.Ioctl(fd_, PPRELEASE, nullptr);
  calls_.Close(fd_);
  fd_ = -1;
}

}  // namespace platform
