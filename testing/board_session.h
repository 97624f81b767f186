#pragma once
// A target board for tests: its serial port is the far side of a
// pseudo-terminal, and a monitor program of a chosen kind (board_monitor.h)
// answers what peltix sends. A BoardSession runs a program against it
// (peltix, with "@PORT@" in its words replaced by the port's name) in a
// process of its own, types keys into it, collects its output, and records
// every byte that the board received.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/board_monitor.h"

namespace testing_support {

enum class KeyboardKind {
  kInherit,   // the program keeps this process's standard input and output
  kPipe,      // keys through a pipe; output collected through a pipe
  kTerminal,  // keys and output through a pseudo-terminal of their own
};

struct SessionOptions {
  BoardKind board = BoardKind::kMonitor;
  KeyboardKind keyboard = KeyboardKind::kPipe;
  std::string directory;  // where the program runs; empty: here
  std::string port_link;  // a symbolic link to the port, named in "@PORT@"
  // kTerminal: the standard input comes from this file instead; the
  // terminal stays the controlling one and the standard output.
  std::string stdin_file;
  // Changes the port's settings before the program starts, as another
  // program may have left them.
  std::function<void(termios&)> preset_port;
  // Keeps a descriptor of the port, so that its settings can be read while
  // and after the program runs.
  bool watch_port = false;
  // Extra environment entries for the program ("NAME=value").
  std::vector<std::string> environment;
  // A slow monitor: each answer goes out this long after the bytes that it
  // answers came.
  std::chrono::milliseconds answer_delay{0};
  // The port is not there when the program starts (port_link names it);
  // PlugPortIn brings it.
  bool port_later = false;
};

class BoardSession {
 public:
  BoardSession(const SessionOptions& options, std::vector<std::string> argv);
  ~BoardSession();
  BoardSession(const BoardSession&) = delete;
  BoardSession& operator=(const BoardSession&) = delete;

  bool Started() const { return pid_ > 0; }
  const std::string& PortName() const { return port_name_; }

  // Serves the board until `text` has appeared in the program's output (true)
  // or the program has ended or the time is up (false).
  bool WaitForOutput(std::string_view text,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Serves the board until it has received `count` bytes in all (true) or
  // the program has ended or the time is up (false).
  bool WaitForReceived(std::size_t count,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Serves the board until the program has taken the keyboard terminal over
  // (its settings are no longer the ones before the start: true), or the
  // program has ended or the time is up (false). peltix takes the keys raw
  // at its first look for a key, after its banner.
  bool WaitForKeysTaken(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Serves the board for a while.
  void Serve(std::chrono::milliseconds how_long);
  void Type(std::string_view keys);
  void CloseKeyboard();
  // The board sends bytes of its own.
  void BoardSends(std::string_view bytes);
  // The board sends bytes as fast as the program takes them, while the
  // session is served (all at once would stop the serving).
  void BoardFloods(std::string_view bytes);
  bool Flooding() const { return !flood_.empty(); }
  // The port disappears, as a USB adapter that is pulled out (the link to
  // it goes as well).
  void PullPort();
  // The port is pulled out and plugged in again: a new pseudo-terminal, on
  // the same link (port_link); true when it is there.
  bool PlugPortIn();
  // The port's name is taken by another session's terminal: a
  // pseudo-terminal that a process of a session of its own holds as its
  // controlling terminal (a shell's, say). Gives that process.
  pid_t NameTakenByAnotherSession();
  // The port's name is taken by another kind of device.
  bool NameTakenBy(const std::string& device);
  void Signal(int sig);
  // Serves until the program ends (it is killed after `limit`), and gives
  // its exit code (128 + the signal when a signal ended it).
  int Finish(std::chrono::milliseconds limit = std::chrono::seconds(20));

  const std::string& Output() const { return output_; }
  const std::string& Errors() const { return errors_; }
  const std::string& Received() const { return monitor_.Received(); }
  // When each byte of Received() came.
  const std::vector<std::chrono::steady_clock::time_point>& ReceivedTimes() const {
    return received_times_;
  }
  // Every byte the board sent: its answers and BoardSends.
  const std::string& Sent() const { return sent_; }
  // Processor time the program used, known after Finish.
  std::chrono::microseconds CpuTime() const;
  // The settings of the keyboard's terminal (kTerminal), for checks that
  // they came back; and those it had before the program started.
  int KeyboardTerminal() const { return key_slave_; }
  // The foreground process group of the keyboard's terminal (kTerminal):
  // under a shell with job control, the job that runs.
  pid_t ForegroundGroup() const;
  const termios& KeyboardBefore() const { return key_before_; }
  // The port's settings now (with watch_port) and before the program
  // started.
  termios PortSettings() const;
  // The descriptor that watches the port (watch_port).
  int PortWatch() const { return port_watch_; }
  const termios& PortBefore() const { return port_before_; }

 private:
  // Makes the pseudo-terminal of the port (and the link to it).
  bool OpenPort(const std::function<void(termios&)>& preset);
  void SendToProgram(std::string_view bytes);
  // One round of serving: waits up to `wait` for something to happen.
  void Step(std::chrono::milliseconds wait);
  void ReadInto(int& fd, std::string& text);
  // Reads what the program sent on the port, which the monitor receives;
  // gives the monitor's answer.
  std::string ReceiveFromPort();
  void CheckEnded();
  void DrainOutput();
  // Points the link at `target`, in one step.
  bool Link(const std::string& target);

  // Sends the answers whose time has come.
  void SendDueAnswers();

  BoardMonitor monitor_;
  std::chrono::milliseconds answer_delay_;
  struct LateAnswer {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
  };
  std::deque<LateAnswer> late_answers_;
  int master_ = -1;
  int port_slave_ = -1;  // held until the program has set the line up
  std::string port_name_;
  std::string port_link_;
  bool watch_port_ = false;
  int port_watch_ = -1;
  termios port_before_{};
  int key_master_ = -1;
  int key_slave_ = -1;
  termios key_before_{};
  int key_write_ = -1;
  int out_read_ = -1;
  int err_read_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  rusage usage_{};
  std::string output_;
  std::string errors_;
  std::vector<std::chrono::steady_clock::time_point> received_times_;
  std::string sent_;
  std::string flood_;  // bytes of BoardFloods not yet taken
  // The process that holds another session's terminal, and that terminal.
  pid_t holder_ = -1;
  int held_master_ = -1;
};

}  // namespace testing_support
