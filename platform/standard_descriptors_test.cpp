#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "testing/child_process.h"

namespace platform {
namespace {

bool IsNullDevice(int fd) {
  struct stat null_device, st;
  return ::stat("/dev/null", &null_device) == 0 && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) &&
         st.st_rdev == null_device.st_rdev;
}

// In a child process of its own: the descriptors of `closed` are closed,
// the others are pipes (their other ends kept open, so that nothing written
// to them on the way out is a broken pipe); afterwards the closed ones must be the null device,
// readable on 0 and writable on 1 and 2, the others still their pipes, and
// the next file opened must get a number above 2.
TEST(StandardDescriptors, ClosedOnesAreOpenedOnTheNullDevice) {
  const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    testing_support::ChildEnd end = testing_support::RunInChild([&] {
      for (int fd = 0; fd <= 2; ++fd) {
        int p[2];
        if (::pipe(p) != 0 || ::dup2(fd == 0 ? p[0] : p[1], fd) != fd) return 10;
      }
      for (int fd : closed) ::close(fd);
      if (!OpenStandardDescriptors()) return 11;
      for (int fd = 0; fd <= 2; ++fd) {
        const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
        if (IsNullDevice(fd) != was_closed) return 20 + fd;
        const int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
        if (mode != (fd == 0 ? O_RDONLY : O_WRONLY)) return 30 + fd;
      }
      const int next = ::open("/dev/null", O_RDONLY);
      return next > 2 ? 0 : 40;
    });
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exit_code, 0) << "closed: " << testing::PrintToString(closed);
  }
}

TEST(StandardDescriptors, ANullDeviceThatCannotBeOpenedIsAFailure) {
  testing_support::ChildEnd end = testing_support::RunInChild([] {
    ::close(STDIN_FILENO);
    return OpenStandardDescriptors("/nonexistent/null") ? 1 : 0;
  });
  EXPECT_EQ(end.exit_code, 0);
  end = testing_support::RunInChild([] { return OpenStandardDescriptors("/nonexistent") ? 0 : 1; });
  EXPECT_EQ(end.exit_code, 0) << "with all three open the device is not needed";
}

}  // namespace
}  // namespace platform
