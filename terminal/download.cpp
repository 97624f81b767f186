#include "terminal/download.h"

#include "common/file_names.h"
#include "common/text_line.h"
#include "platform/serial_port.h"
#include "terminal/serial.h"

namespace terminal {
namespace {

constexpr std::uint8_t kCommand = 'h';
constexpr std::uint8_t kLineEnd = ' ';

// Opens the file to download; false when it cannot be read as a file (a
// directory counts as missing, as it did on the PC).
bool OpenDownload(common::FileSystem& files, common::TextReader& reader, const std::string& name) {
  return reader.Open(files, common::FindExistingFile(files, name));
}

// Sends the file's lines until one is not taken; false when one was not.
bool SendLines(Peltix& p, common::TextReader& file) {
  Screen& screen = *p.devices.screen;
  std::string line;
  while (file.ReadLine(line)) {
    if (line.empty()) continue;
    // The line is shown as the screen shows the board's bytes, so that a
    // file cannot send escape sequences to the terminal either.
    screen.Write("<<");
    for (char c : line) screen.ShowByte(static_cast<std::uint8_t>(c));
    screen.Line(">>");
    if (!SendLine(p, line)) return false;
    // Time for a slow monitor to deal with the line; what it says meanwhile
    // is shown.
    if (p.LineDelay > std::chrono::milliseconds::zero()) ShowReceivedFor(p, p.LineDelay);
  }
  return true;
}

void DownloadFailed(Peltix& p) {
  p.devices.screen->Line("ERROR IN FILE DOWNLOAD !");
  p.ExitCode = 1;
}

}  // namespace

bool SendLine(Peltix& p, const std::string& line) {
  SerialLine& serial = *p.devices.line;
  ShowReceived(p);
  if (p.IntelFormat) {
    for (char c : line) {
      ShowReceived(p);
      serial.SerialSend(static_cast<std::uint8_t>(c));
    }
    return true;
  }
  serial.SerialSend(kCommand);
  if (serial.AwaitReply() != kAck) return false;
  for (char c : line) serial.SerialSend(static_cast<std::uint8_t>(c));
  serial.SerialSend(kLineEnd);
  return serial.AwaitReply() == kAck;
}

void DownloadFile(Peltix& p) {
  Screen& screen = *p.devices.screen;
  while (p.DownloadName.empty() || p.AskDownloadName) {
    std::string name;
    platform::Answer answer = p.devices.keys->ReadLine("ENTER FILENAME :", name);
    if (answer == platform::Answer::kEnded) {
      // The input has ended: nobody to name a file. No file was sent, so the
      // run must not end as if one had been.
      screen.Line();
      p.ExitCode = 2;
      return;
    }
    if (answer == platform::Answer::kCancelled) {
      // No download; in the dialog the session goes on, and a single
      // download has ended without sending a file.
      if (p.NoDialog) p.ExitCode = 2;
      return;
    }
    // An empty answer keeps a name that is set; without one, the prompt
    // comes again.
    if (!name.empty()) p.DownloadName = name;
    p.AskDownloadName = false;
  }
  if (p.IntelFormat) screen.Line("INTEL-");
  screen.Line("DOWNLOAD OF :" + p.DownloadName);
  ShowReceived(p);
  common::TextReader file;
  if (!OpenDownload(*p.devices.files, file, p.DownloadName)) {
    screen.Line("ERROR: FILE " + p.DownloadName + " NOT FOUND");
    p.ExitCode = 2;
    return;
  }
  bool ok = false;
  try {
    ok = SendLines(p, file);
  } catch (const platform::PortVanished&) {
    // In the dialog the session outlives the port, which may come back; this
    // download has failed.
    if (!p.NoDialog) {
      screen.EndLine();
      DownloadFailed(p);
    }
    throw;
  }
  file.Close();
  if (ok) {
    screen.Line("FILE TRANSFER COMPLETE");
    p.devices.line->SerialSend(kCr);
  } else {
    DownloadFailed(p);
  }
}

}  // namespace terminal
