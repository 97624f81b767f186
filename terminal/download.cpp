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
bool SendLines(const Devices& devices, const Options& options, common::TextReader& file) {
  Screen& screen = *devices.screen;
  std::string line;
  while (file.ReadLine(line)) {
    if (line.empty()) continue;
    // The line is shown as the screen shows the board's bytes, so that a
    // file cannot send escape sequences to the terminal either.
    screen.Write("<<");
    for (char c : line) screen.ShowByte(static_cast<std::uint8_t>(c));
    screen.Line(">>");
    if (!SendLine(devices, options, line)) return false;
    // Time for a slow monitor to deal with the line; what it says meanwhile
    // is shown.
    if (options.LineDelay > std::chrono::milliseconds::zero())
      ShowReceivedFor(devices, options.LineDelay);
  }
  return true;
}

void DownloadFailed(Peltix& p) {
  p.devices.screen->Line("ERROR IN FILE DOWNLOAD !");
  p.run.ExitCode = 1;
}

}  // namespace

bool SendLine(const Devices& devices, const Options& options, const std::string& line) {
  SerialLine& serial = *devices.line;
  ShowReceived(devices);
  if (options.IntelFormat) {
    for (char c : line) {
      ShowReceived(devices);
      serial.SerialSend(static_cast<std::uint8_t>(c));
    }
    return true;
  }
  serial.SerialSend(kCommand);
  if (serial.AwaitReply(options.ReplyWait) != kAck) return false;
  for (char c : line) serial.SerialSend(static_cast<std::uint8_t>(c));
  serial.SerialSend(kLineEnd);
  return serial.AwaitReply(options.ReplyWait) == kAck;
}

void DownloadFile(Peltix& p) {
  Screen& screen = *p.devices.screen;
  Options& options = p.options;
  while (options.DownloadName.empty() || p.run.AskDownloadName) {
    std::string name;
    platform::Answer answer = p.devices.keys->ReadLine("ENTER FILENAME :", name);
    if (answer == platform::Answer::kEnded) {
      // The input has ended: nobody to name a file. No file was sent, so the
      // run must not end as if one had been.
      screen.Line();
      p.run.ExitCode = 2;
      return;
    }
    if (answer == platform::Answer::kCancelled) {
      // No download; in the dialog the session goes on, and a single
      // download has ended without sending a file.
      if (options.NoDialog) p.run.ExitCode = 2;
      return;
    }
    // An empty answer keeps a name that is set; without one, the prompt
    // comes again.
    if (!name.empty()) options.DownloadName = name;
    p.run.AskDownloadName = false;
  }
  if (options.IntelFormat) screen.Line("INTEL-");
  screen.Line("DOWNLOAD OF :" + options.DownloadName);
  ShowReceived(p.devices);
  common::TextReader file;
  if (!OpenDownload(*p.devices.files, file, options.DownloadName)) {
    screen.Line("ERROR: FILE " + options.DownloadName + " NOT FOUND");
    p.run.ExitCode = 2;
    return;
  }
  bool ok = false;
  try {
    ok = SendLines(p.devices, options, file);
  } catch (const platform::PortVanished&) {
    // In the dialog the session outlives the port, which may come back; this
    // download has failed.
    if (!options.NoDialog) {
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
