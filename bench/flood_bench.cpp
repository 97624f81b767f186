// flood_bench: the processor time a terminal program takes while a board
// floods its serial line, shown on a terminal.
//
//   flood_bench [--seconds N] [--rate BYTES_PER_SECOND] [--quit KEYS] NAME COMMAND [WORD...]
//
// The serial line is one pseudo-terminal ("@PORT@" in the words stands for
// its path), the program's terminal another, read as fast as the program
// writes it. Once the program has set the line up, lines of text go into it
// at the rate (1 MB/s by default) for the seconds asked (10 by default);
// the program's user and system time over the flood comes from
// /proc/PID/stat. Then, with the flood still on, KEYS (ESC by default; for
// picocom Ctrl-A Ctrl-X) are typed, and the time until the program has
// ended is taken. One line of results, led by NAME.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Pty {
  int master = -1;
  int slave = -1;
  std::string name;
};

Pty OpenPty() {
  Pty p;
  char name[256] = {};
  if (::openpty(&p.master, &p.slave, name, nullptr, nullptr) != 0) {
    std::perror("openpty");
    std::exit(2);
  }
  p.name = name;
  ::fcntl(p.master, F_SETFL, ::fcntl(p.master, F_GETFL) | O_NONBLOCK);
  return p;
}

// The user and system time of `pid`, in clock ticks.
struct Ticks {
  long user = 0;
  long system = 0;
};
Ticks CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t end = text.rfind(')');
  if (end == std::string::npos) return {};
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long utime = 0, stime = 0;
  // Fields 3 to 13 after the name, then utime (14) and stime (15).
  for (int i = 3; i <= 13; ++i) fields >> field;
  fields >> utime >> stime;
  return {.user = utime, .system = stime};
}

// Reads and drops what the program shows; gives how much there was.
std::size_t Drain(int fd) {
  char buffer[65536];
  std::size_t total = 0;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return total;
    total += static_cast<std::size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  double rate = 1e6;
  std::string quit = "\x1b";
  int at = 1;
  for (; at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0; at += 2) {
    std::string option = argv[at];
    if (option == "--seconds") {
      seconds = std::atof(argv[at + 1]);
    } else if (option == "--rate") {
      rate = std::atof(argv[at + 1]);
    } else if (option == "--quit") {
      quit = argv[at + 1];
    }
  }
  if (argc - at < 2) {
    std::fprintf(stderr,
                 "usage: flood_bench [--seconds N] [--rate B/s] [--quit KEYS] NAME COMMAND...\n");
    return 2;
  }
  std::string name = argv[at++];
  Pty port = OpenPty();
  Pty screen = OpenPty();
  struct winsize size {};
  size.ws_row = 50;
  size.ws_col = 132;
  ::ioctl(screen.master, TIOCSWINSZ, &size);

  std::vector<std::string> words(argv + at, argv + argc);
  for (std::string& word : words) {
    for (std::size_t p; (p = word.find("@PORT@")) != std::string::npos;)
      word.replace(p, 6, port.name);
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    ::ioctl(screen.slave, TIOCSCTTY, 0);
    for (int fd = 0; fd < 3; ++fd) ::dup2(screen.slave, fd);
    std::vector<char*> args;
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(screen.slave);

  // The program sets the line up (no line editing any more); until then
  // the line is held open here, else the pseudo-terminal would hang up.
  auto deadline = Clock::now() + std::chrono::seconds(10);
  for (;;) {
    termios t{};
    if (::tcgetattr(port.slave, &t) == 0 && (t.c_lflag & ICANON) == 0) break;
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "%s: the line was never set up\n", name.c_str());
      return 1;
    }
    Drain(screen.master);
    ::usleep(10000);
  }
  ::usleep(200000);
  Drain(screen.master);
  ::close(port.slave);

  std::string text;
  for (int i = 0; text.size() < (1 << 20); ++i) {
    text += "line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog\r\n";
  }
  const std::size_t chunk = 4096;
  const auto step = std::chrono::duration<double>(chunk / rate);
  std::size_t pos = 0, flooded = 0, shown = 0;
  auto flood_one = [&] {
    std::size_t n = std::min(chunk, text.size() - pos);
    ssize_t w = ::write(port.master, text.data() + pos, n);
    if (w > 0) {
      pos = (pos + static_cast<std::size_t>(w)) % text.size();
      flooded += static_cast<std::size_t>(w);
    }
  };
  Ticks before = CpuTicks(pid);
  auto start = Clock::now();
  auto next = start;
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
    flood_one();
    next += std::chrono::duration_cast<Clock::duration>(step);
    while (Clock::now() < next) {
      pollfd p{.fd = screen.master, .events = POLLIN, .revents = 0};
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
      ::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count())));
      shown += Drain(screen.master);
    }
  }
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  Ticks after = CpuTicks(pid);
  long user = after.user - before.user;
  long system = after.system - before.system;

  // The keys that end the program, typed while the flood goes on.
  auto typed = Clock::now();
  if (::write(screen.master, quit.data(), quit.size()) < 0) std::perror("write");
  int status = 0;
  bool ended = false;
  while (!ended && Clock::now() - typed < std::chrono::seconds(10)) {
    flood_one();
    shown += Drain(screen.master);
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) ::usleep(1000);
  }
  double to_end_ms = std::chrono::duration<double, std::milli>(Clock::now() - typed).count();
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  auto percent = [&](long ticks) {
    return 100.0 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK)) /
           elapsed;
  };
  std::printf(
      "%-8s %5.1f%% of a CPU (user %.1f%%, system %.1f%%) over %.1f s at %.2f MB/s (%zu bytes "
      "shown); %s %.0f ms\n",
      name.c_str(), percent(user + system), percent(user), percent(system), elapsed,
      static_cast<double>(flooded) / elapsed / 1e6, shown,
      ended ? "ended by its keys in" : "NOT ended by its keys after", to_end_ms);
  return ended ? 0 : 1;
}
