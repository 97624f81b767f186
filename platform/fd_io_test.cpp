#include "platform/fd_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace platform {
namespace {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    for (int fd : fds_) CloseDescriptor(fd);
  }
  int Read() const { return fds_[0]; }
  int Write() const { return fds_[1]; }
  void CloseWrite() {
    CloseDescriptor(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// A signal with a handler that does not restart the calls it interrupts, as
// the programs' own handlers (a stop and its continuation) may leave them.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(SIGUSR1, &action, &old_);
  }
  ~InterruptingSignal() { ::sigaction(SIGUSR1, &old_, nullptr); }

 private:
  struct sigaction old_ {};
};

// Interrupts `thread` with the signal several times while it waits, then
// writes `bytes` to `fd`.
std::thread InterruptThenWrite(pthread_t thread, int fd, std::string bytes) {
  return std::thread([thread, fd, bytes] {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ::pthread_kill(thread, SIGUSR1);
    }
    ASSERT_TRUE(WriteAll(fd, bytes));
  });
}

TEST(FdIo, AReadThatASignalInterruptsGoesOn) {
  InterruptingSignal signal;
  Pipe pipe;
  std::thread writer = InterruptThenWrite(::pthread_self(), pipe.Write(), "x");
  char c = 0;
  EXPECT_EQ(ReadSome(pipe.Read(), &c, 1), 1);
  EXPECT_EQ(c, 'x');
  writer.join();
}

TEST(FdIo, AWaitThatASignalInterruptsGoesOnUntilInputComes) {
  InterruptingSignal signal;
  Pipe quiet, busy;
  std::thread writer = InterruptThenWrite(::pthread_self(), busy.Write(), "x");
  std::bitset<kMostWatched> readable = WaitForInput({quiet.Read(), -1, busy.Read()}, -1);
  writer.join();
  EXPECT_EQ(readable.to_ulong(), 0b100u) << "the third descriptor, and only it";
}

TEST(FdIo, WaitingForInput) {
  Pipe a, b;
  EXPECT_TRUE(WaitForInput({a.Read(), b.Read()}, 0).none()) << "nothing to read, no wait";
  ASSERT_TRUE(WriteAll(b.Write(), "y"));
  EXPECT_EQ(WaitForInput({a.Read(), b.Read()}, 10000).to_ulong(), 0b10u);
  a.CloseWrite();
  EXPECT_EQ(WaitForInput({a.Read()}, 10000).to_ulong(), 0u) << "an end is no input to read";
}

// More than a pipe holds goes in several writes, all of it and in order.
TEST(FdIo, WriteAllWritesEverything) {
  Pipe pipe;
  std::string data;
  for (int i = 0; i < 300000; ++i) data.push_back(static_cast<char>('a' + i % 26));
  std::string got;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ReadSome(pipe.Read(), buffer, sizeof buffer)) > 0) got.append(buffer, n);
  });
  EXPECT_TRUE(WriteAll(pipe.Write(), data));
  pipe.CloseWrite();
  reader.join();
  EXPECT_EQ(got, data);
  EXPECT_FALSE(WriteAll(-1, "x"));
  EXPECT_EQ(errno, EBADF);
}

TEST(FdIo, Terminals) {
  Pipe pipe;
  EXPECT_FALSE(IsTerminal(pipe.Read()));
  int tty = ::open("/dev/ptmx", O_RDWR | O_NOCTTY);
  ASSERT_GE(tty, 0);
  EXPECT_TRUE(IsTerminal(tty));
  CloseDescriptor(tty);
  CloseDescriptor(-1);
}

}  // namespace
}  // namespace platform
