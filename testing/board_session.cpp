#include "testing/board_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/fd_io.h"
#include "testing/test_pty.h"

namespace testing_support {
namespace {

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::string Substituted(const std::string& word, const std::string& port) {
  std::string out = word;
  for (std::size_t at; (at = out.find("@PORT@")) != std::string::npos;) {
    out.replace(at, 6, port);
  }
  return out;
}

}  // namespace

bool BoardSession::OpenPort(const std::function<void(termios&)>& preset) {
  if (!testing_support::OpenPtyPair(master_, port_slave_, &port_name_)) return false;
  SetNonBlocking(master_);
  if (preset) {
    termios t{};
    ::tcgetattr(port_slave_, &t);
    preset(t);
    ::tcsetattr(port_slave_, TCSANOW, &t);
  }
  ::tcgetattr(port_slave_, &port_before_);
  if (watch_port_) port_watch_ = ::open(port_name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (port_link_.empty()) return true;
  return Link(port_name_);
}

bool BoardSession::Link(const std::string& target) {
  // The link is replaced in one step, so that it never points nowhere.
  std::string new_link = port_link_ + ".new";
  ::unlink(new_link.c_str());
  return ::symlink(target.c_str(), new_link.c_str()) == 0 &&
         ::rename(new_link.c_str(), port_link_.c_str()) == 0;
}

BoardSession::BoardSession(const SessionOptions& options, std::vector<std::string> argv)
    : monitor_(options.board),
      answer_delay_(options.answer_delay),
      port_link_(options.port_link),
      watch_port_(options.watch_port) {
  if (!port_link_.empty() && !options.directory.empty()) {
    port_link_ = options.directory + "/" + port_link_;
  }
  if (!OpenPort(options.preset_port)) return;
  if (options.port_later) PullPort();
  std::string port_word = port_link_.empty() ? port_name_ : options.port_link;
  for (std::string& word : argv) word = Substituted(word, port_word);

  int key_read = -1, out_write = -1, err_write = -1;
  if (options.keyboard == KeyboardKind::kPipe) {
    int keys[2], out[2];
    if (::pipe2(keys, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    key_read = keys[0];
    key_write_ = keys[1];
    out_read_ = out[0];
    out_write = out[1];
  } else if (options.keyboard == KeyboardKind::kTerminal) {
    if (!testing_support::OpenPtyPair(key_master_, key_slave_)) return;
    ::tcgetattr(key_slave_, &key_before_);
    key_write_ = key_master_;
    out_read_ = key_master_;
  }
  if (options.keyboard != KeyboardKind::kInherit) {
    int err[2];
    if (::pipe2(err, O_CLOEXEC) != 0) return;
    err_read_ = err[0];
    err_write = err[1];
  }

  std::vector<char*> args;
  for (std::string& word : argv) args.push_back(word.data());
  args.push_back(nullptr);
  std::vector<std::string> environment = options.environment;
  pid_ = ::fork();
  if (pid_ == 0) {
    for (std::string& entry : environment) ::putenv(entry.data());
    if (options.keyboard == KeyboardKind::kTerminal) {
      ::setsid();
      ::ioctl(key_slave_, TIOCSCTTY, 0);
      ::dup2(key_slave_, 0);
      ::dup2(key_slave_, 1);
      if (!options.stdin_file.empty()) {
        int in = ::open(options.stdin_file.c_str(), O_RDONLY);
        if (in < 0) ::_exit(125);
        ::dup2(in, 0);
      }
    } else if (options.keyboard == KeyboardKind::kPipe) {
      ::setsid();
      ::dup2(key_read, 0);
      ::dup2(out_write, 1);
    }
    if (err_write >= 0) ::dup2(err_write, 2);
    if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(126);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  for (int fd : {key_read, out_write, err_write}) {
    if (fd >= 0) ::close(fd);
  }
  if (out_read_ >= 0) SetNonBlocking(out_read_);
  if (err_read_ >= 0) SetNonBlocking(err_read_);
}

BoardSession::~BoardSession() {
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (holder_ > 0) {
    ::kill(holder_, SIGKILL);
    ::waitpid(holder_, nullptr, 0);
  }
  CloseFd(held_master_);
  if (key_write_ != key_master_) CloseFd(key_write_);
  if (out_read_ != key_master_) CloseFd(out_read_);
  CloseFd(key_master_);
  CloseFd(key_slave_);
  CloseFd(err_read_);
  CloseFd(port_slave_);
  CloseFd(port_watch_);
  CloseFd(master_);
  if (!port_link_.empty()) ::unlink(port_link_.c_str());
}

pid_t BoardSession::ForegroundGroup() const { return ::tcgetpgrp(key_master_); }

termios BoardSession::PortSettings() const {
  termios t{};
  ::tcgetattr(port_watch_, &t);
  return t;
}

void BoardSession::CheckEnded() {
  if (ended_ || pid_ <= 0) return;
  int status = 0;
  if (::wait4(pid_, &status, WNOHANG, &usage_) == pid_) {
    ended_ = true;
    status_ = status;
  }
}

void BoardSession::ReadInto(int& fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    ssize_t n = platform::ReadSome(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EAGAIN) return;
    // The end, or EIO from a terminal whose other side is closed.
    if (fd == key_master_) {
      if (fd == out_read_) out_read_ = -1;
      return;
    }
    CloseFd(fd);
    return;
  }
}

std::string BoardSession::ReceiveFromPort() {
  std::string bytes;
  ReadInto(master_, bytes);
  received_times_.insert(received_times_.end(), bytes.size(), std::chrono::steady_clock::now());
  return monitor_.Receive(bytes);
}

void BoardSession::Step(std::chrono::milliseconds wait) {
  // The program sets the line up first; until then the board holds the
  // port open and sends nothing, or the pseudo-terminal would still echo.
  if (port_slave_ >= 0) {
    termios t{};
    if (::tcgetattr(port_slave_, &t) == 0 && (t.c_lflag & ICANON) == 0) CloseFd(port_slave_);
  }
  pollfd fds[3] = {
      {.fd = master_, .events = POLLIN, .revents = 0},
      {.fd = out_read_, .events = POLLIN, .revents = 0},
      {.fd = err_read_, .events = POLLIN, .revents = 0},
  };
  int timeout = static_cast<int>(std::min<std::chrono::milliseconds::rep>(wait.count(), 10));
  if (!flood_.empty()) timeout = 0;
  ::poll(fds, 3, timeout);
  if (fds[0].revents & POLLIN) {
    std::string answer = ReceiveFromPort();
    if (!answer.empty()) {
      late_answers_.push_back(
          {.due = std::chrono::steady_clock::now() + answer_delay_, .bytes = std::move(answer)});
    }
  } else if (fds[0].revents & (POLLHUP | POLLERR)) {
    CloseFd(master_);  // the program has closed the port
  }
  SendDueAnswers();
  if (!flood_.empty() && master_ >= 0 && port_slave_ < 0 && !ended_) {
    ssize_t n = ::write(master_, flood_.data(), flood_.size());
    if (n > 0) {
      sent_.append(flood_, 0, static_cast<std::size_t>(n));
      flood_.erase(0, static_cast<std::size_t>(n));
    }
  }
  if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) ReadInto(out_read_, output_);
  if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) ReadInto(err_read_, errors_);
  if (!ended_) {
    CheckEnded();
    if (ended_) DrainOutput();
  }
}

void BoardSession::DrainOutput() {
  // What the program wrote just before it ended may still be on its way
  // through a pseudo-terminal: read until nothing more comes for a while.
  for (;;) {
    pollfd fds[3] = {
        {.fd = out_read_, .events = POLLIN, .revents = 0},
        {.fd = err_read_, .events = POLLIN, .revents = 0},
        {.fd = master_, .events = POLLIN, .revents = 0},
    };
    if (::poll(fds, 3, 100) <= 0) break;
    if (fds[0].revents != 0) ReadInto(out_read_, output_);
    if (fds[1].revents != 0) ReadInto(err_read_, errors_);
    if (fds[2].revents != 0) ReceiveFromPort();
    if (out_read_ < 0 && err_read_ < 0 && master_ < 0) break;
  }
  if (out_read_ == key_master_) out_read_ = -1;
}

bool BoardSession::WaitForOutput(std::string_view text, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (output_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (ended_ && out_read_ < 0) return false;
    Step(std::chrono::milliseconds(10));
  }
  return true;
}

bool BoardSession::WaitForReceived(std::size_t count, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (Received().size() < count) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (ended_ && out_read_ < 0) return false;
    Step(std::chrono::milliseconds(10));
  }
  return true;
}

bool BoardSession::WaitForKeysTaken(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (SameSettings(SettingsOf(key_slave_), key_before_)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (ended_ && out_read_ < 0) return false;
    Step(std::chrono::milliseconds(10));
  }
  return true;
}

void BoardSession::Serve(std::chrono::milliseconds how_long) {
  auto deadline = std::chrono::steady_clock::now() + how_long;
  while (std::chrono::steady_clock::now() < deadline) Step(std::chrono::milliseconds(10));
}

void BoardSession::Type(std::string_view keys) {
  if (key_write_ >= 0) platform::WriteAll(key_write_, keys);
}

void BoardSession::CloseKeyboard() {
  if (key_write_ == key_master_) {
    if (out_read_ == key_master_) out_read_ = -1;
    key_write_ = -1;
    CloseFd(key_master_);
  } else {
    CloseFd(key_write_);
  }
}

void BoardSession::BoardSends(std::string_view bytes) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (port_slave_ >= 0 && !ended_ && std::chrono::steady_clock::now() < deadline) {
    Step(std::chrono::milliseconds(10));
  }
  if (master_ >= 0) SendToProgram(bytes);
}

// An answer that the program does not take in is lost, as on a line without
// flow control. Once the program has ended nobody answers: the port, back in
// its first settings, would echo it.
void BoardSession::SendDueAnswers() {
  auto now = std::chrono::steady_clock::now();
  while (!late_answers_.empty() && late_answers_.front().due <= now) {
    if (master_ >= 0 && !ended_) SendToProgram(late_answers_.front().bytes);
    late_answers_.pop_front();
  }
}

void BoardSession::SendToProgram(std::string_view bytes) {
  if (platform::WriteAll(master_, bytes)) sent_.append(bytes);
}

void BoardSession::Signal(int sig) {
  if (pid_ > 0 && !ended_) ::kill(pid_, sig);
}

void BoardSession::BoardFloods(std::string_view bytes) { flood_.append(bytes); }

pid_t BoardSession::NameTakenByAnotherSession() {
  PullPort();
  int slave = -1;
  std::string name;
  if (!testing_support::OpenPtyPair(held_master_, slave, &name)) return -1;
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  holder_ = ::fork();
  if (holder_ == 0) {
    ::setsid();
    char c = ::ioctl(slave, TIOCSCTTY, 0) == 0 ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(slave);
  char c = 0;
  bool held = ::read(ready[0], &c, 1) == 1 && c == 'y';
  ::close(ready[0]);
  ::close(ready[1]);
  return held && Link(name) ? holder_ : -1;
}

bool BoardSession::NameTakenBy(const std::string& device) {
  PullPort();
  return Link(device);
}

void BoardSession::PullPort() {
  CloseFd(port_slave_);
  CloseFd(port_watch_);
  CloseFd(master_);
  if (!port_link_.empty()) ::unlink(port_link_.c_str());
}

bool BoardSession::PlugPortIn() {
  PullPort();
  return OpenPort(nullptr);
}

int BoardSession::Finish(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ended_ || out_read_ >= 0 || err_read_ >= 0) {
    if (std::chrono::steady_clock::now() >= deadline && !ended_) {
      ::kill(pid_, SIGKILL);
      ::wait4(pid_, &status_, 0, &usage_);
      ended_ = true;
    }
    if (pid_ <= 0) break;
    Step(std::chrono::milliseconds(10));
    if (ended_ && std::chrono::steady_clock::now() >= deadline) break;
  }
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -1;
}

std::chrono::microseconds BoardSession::CpuTime() const {
  auto us = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  return us(usage_.ru_utime) + us(usage_.ru_stime);
}

}  // namespace testing_support
