#include "platform/device_access.h"

#include <grp.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "testing/test_dir.h"

namespace platform {
namespace {

TEST(PermissionHint, NamesTheOwningGroupAndHowToJoinIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another group needs the superuser";
  testing_support::TestDir dir;
  std::string device = dir / "ttyX";
  dir.WriteFile("ttyX", "");
  struct Case {
    gid_t gid;
    int error_number;
    std::string hint;
  } cases[] = {
      {4242, EACCES,
       " (the device belongs to the group 4242; join it with sudo usermod -aG 4242 "
       "$USER, then log in again)"},
      {4242, EPERM,
       " (the device belongs to the group 4242; join it with sudo usermod -aG 4242 "
       "$USER, then log in again)"},
      {4242, ENOENT, ""},
      {4242, EBUSY, ""},
      {0, EACCES, ""},  // nobody should join the superuser's group for a port
  };
  ASSERT_EQ(::getgrgid(4242), nullptr) << "the test needs a group number without a name";
  for (const Case& c : cases) {
    ASSERT_EQ(::chown(device.c_str(), 0, c.gid), 0);
    EXPECT_EQ(PermissionHint(device, c.error_number), c.hint) << c.gid << " " << c.error_number;
  }
  if (struct group* lp = ::getgrnam("lp")) {
    ASSERT_EQ(::chown(device.c_str(), 0, lp->gr_gid), 0);
    EXPECT_EQ(PermissionHint(device, EACCES),
              " (the device belongs to the group lp; join it with sudo usermod -aG lp $USER, then "
              "log in again)");
  }
  EXPECT_EQ(PermissionHint(dir / "missing", EACCES), "");
}

}  // namespace
}  // namespace platform
