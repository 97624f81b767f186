/*
 * Checks the identities against real pseudo-terminals, a made-up device folder with a symbolic
 * link, and values written out by hand, so no serial hardware is needed. The session test forks a
 * second process, because only the kernel can record in /proc that another session holds a
 * terminal.
 */
#include "platform/port_identity.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testing/test_dir.h"
#include "testing/test_pty.h"

namespace platform {
namespace {

using testing_support::TestPty;

namespace fs = std::filesystem;

TEST(PortIdentityTest, TheKindOfDevice) {
  TestPty pty;
  ASSERT_TRUE(pty.Ok());
  testing_support::TestDir dir;
  dir.WriteFile("plain", "");
  EXPECT_EQ(IdentifyPort(pty.SlaveName()).kind, PortKind::kPseudoTerminal);
  // A character device whose major number is in none of the ranges ends as kOtherDevice; the plain
  // file below gets there without its number being looked at.
  EXPECT_EQ(IdentifyPort("/dev/null").kind, PortKind::kOtherDevice);
  EXPECT_EQ(IdentifyPort(dir / "plain").kind, PortKind::kOtherDevice);
  EXPECT_EQ(IdentifyPort(dir / "none").kind, PortKind::kNone);
}

// The name under /dev/serial/by-id, whether the port is named by its tty or
// by that name itself.
TEST(PortIdentityTest, TheNameByIdOfAUsbAdapter) {
  testing_support::TestDir dir;
  fs::create_directories(fs::path(dir.Path()) / "dev" / "serial" / "by-id");
  dir.WriteFile("dev/ttyUSB0", "");
  dir.WriteFile("dev/ttyUSB1", "");
  std::string by_id = dir / "dev/serial/by-id/usb-FTDI_FT232R_A5XK3RJT-if00-port0";
  // The link is relative to its own folder, so two steps up from by-id lead to dev.
  ASSERT_EQ(::symlink("../../ttyUSB0", by_id.c_str()), 0);
  // The sys folder is not created: the device list then comes out empty, and the name is looked up
  // among the aliases alone.
  SystemFolders folders{.dev = dir / "dev", .sys_class_tty = dir / "sys"};
  EXPECT_EQ(IdentifyPort(dir / "dev/ttyUSB0", folders).by_id,
            "usb-FTDI_FT232R_A5XK3RJT-if00-port0");
  EXPECT_EQ(IdentifyPort(by_id, folders).by_id, "usb-FTDI_FT232R_A5XK3RJT-if00-port0");
  EXPECT_EQ(IdentifyPort(dir / "dev/ttyUSB1", folders).by_id, "");
}

// The kind is compared before the name, so a USB port replaced by a pseudo-terminal is reported by
// kind although its name is gone too. The kUart row shows that a name appearing where there was
// none is no reason to refuse.
TEST(PortIdentityTest, WhyAPortThatCameBackIsAnother) {
  const PortIdentity usb{.kind = PortKind::kUsb, .by_id = "usb-A"};
  struct Case {
    PortIdentity before, now;
    std::string reason;
  } cases[] = {
      {.before = usb, .now = usb, .reason = ""},
      {.before = {.kind = PortKind::kPseudoTerminal},
       .now = {.kind = PortKind::kPseudoTerminal},
       .reason = ""},
      {.before = {.kind = PortKind::kUart},
       .now = {.kind = PortKind::kUart, .by_id = "x"},
       .reason = ""},
      {.before = usb,
       .now = {.kind = PortKind::kPseudoTerminal},
       .reason =
           "serial port P is back as a pseudo-terminal, not a USB serial port; still waiting"},
      {.before = usb,
       .now = {.kind = PortKind::kUsb, .by_id = "usb-B"},
       .reason = "serial port P is back as usb-B, not usb-A; still waiting"},
      {.before = usb,
       .now = {.kind = PortKind::kUsb},
       .reason = "serial port P is back as a device without usb-A; still waiting"},
  };
  for (const Case& c : cases) EXPECT_EQ(OtherPortReason("P", c.before, c.now), c.reason);
}

// A terminal that another session holds as its controlling terminal (a
// shell's) is told apart from one that nobody holds.
TEST(PortIdentityTest, ATerminalThatAnotherSessionHolds) {
  TestPty held;
  TestPty free_one;
  ASSERT_TRUE(held.Ok() && free_one.Ok());
  // The pipe holds the parent back until the child has its terminal; without it the scan of /proc
  // could run too early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    // The kernel grants this only to a session leader that has no controlling terminal yet, which
    // is what setsid has just made of the child.
    if (::ioctl(held.Slave(), TIOCSCTTY, 0) != 0) ::_exit(1);
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1) ::_exit(2);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  // The byte is sent only after the ioctl succeeded, so from here on the terminal is held.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The child leads its own session, so its process number is the one returned.
  EXPECT_EQ(SessionHolding(held.SlaveName()), pid);
  EXPECT_EQ(SessionHolding(free_one.SlaveName()), 0);
  EXPECT_EQ(SessionHolding("/nonexistent/tty"), 0);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace platform
