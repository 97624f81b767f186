#include "terminal/download.h"

#include "common/file_names.h"
#include "common/io_error.h"
#include "common/record_format.h"
#include "common/text_line.h"
#include "platform/serial_port.h"
#include "terminal/reception.h"

namespace terminal {
namespace {

constexpr std::uint8_t kCommand = 'h';
constexpr std::uint8_t kLineEnd = ' ';
// What AwaitReply gives when ESC ended the wait.
constexpr int kStopped = -2;
// How much of a file sent raw goes out in one write (at most up to its next
// LF when there is a delay).
constexpr std::size_t kRawChunk = 4096;

// Opens the file to download; false when it cannot be read as a file (a
// directory counts as missing, as it did on the PC).
bool OpenDownload(common::FileSystem& files, common::TextReader& reader, const std::string& name) {
  return reader.Open(files, common::FindExistingFile(files, name));
}

// Once the bytes sent have left, the first byte that comes within the
// -TIMEOUT (0 to 255; logged, not shown), -1 when none came, kStopped when
// ESC came first.
int AwaitReply(Peltix& p) {
  p.devices.line->Drain();
  switch (AwaitByte(p, p.devices.clock->Now() + p.options.ReplyWait)) {
    case Arrival::kByte: {
      std::uint8_t reply = p.devices.line->SerialReceive();
      TakeReply(p, reply);
      return reply;
    }
    case Arrival::kTimeUp:
      return -1;
    case Arrival::kEsc:
      break;
  }
  return kStopped;
}

// Time for a slow monitor to deal with the line, counted from when it has
// left the port; what the board says meanwhile is shown. False when ESC
// ended it.
bool PauseAfterLine(Peltix& p) {
  if (p.options.LineDelay <= std::chrono::milliseconds::zero()) return true;
  p.devices.line->Drain();
  return ShowReceivedFor(p, p.options.LineDelay);
}

// How the board took a line.
enum class LineResult { kTaken, kRefused, kStopped };

// One line of the file.
LineResult SendLine(Peltix& p, const common::RecordFormat& format, const std::string& line) {
  SerialLine& serial = *p.devices.line;
  ShowReceived(p);
  if (!format.acknowledged) {
    serial.SendBytes(line);
    return LineResult::kTaken;
  }
  serial.SerialSend(kCommand);
  int reply = AwaitReply(p);
  if (reply == kStopped) return LineResult::kStopped;
  if (reply != kAck) return LineResult::kRefused;
  serial.SendBytes(line + static_cast<char>(kLineEnd));
  reply = AwaitReply(p);
  if (reply == kStopped) return LineResult::kStopped;
  return reply == kAck ? LineResult::kTaken : LineResult::kRefused;
}

// Sends the file's lines until one is not taken or ESC stops the download.
LineResult SendLines(Peltix& p, const common::RecordFormat& format, common::TextReader& file) {
  Screen& screen = *p.devices.screen;
  std::string line;
  while (file.ReadLine(line)) {
    if (line.empty()) continue;
    // The line is shown as the screen shows the board's bytes, so that a
    // file cannot send escape sequences to the terminal either.
    screen.Write("<<");
    for (char c : line) screen.ShowByte(static_cast<std::uint8_t>(c));
    screen.Line(">>");
    LineResult result = SendLine(p, format, line);
    if (result != LineResult::kTaken) return result;
    if (p.devices.keys->EscTyped() || !PauseAfterLine(p)) return LineResult::kStopped;
  }
  return LineResult::kTaken;
}

void DownloadFailed(Peltix& p) {
  // The blank before "!": kept as the original writes it.
  p.devices.screen->Line("ERROR IN FILE DOWNLOAD !");
  p.run.ExitCode = 1;
}

// ESC stopped the download: the keys typed during it go with it.
void DownloadStopped(Peltix& p) {
  p.devices.keys->DropKeys();
  p.devices.screen->Line("DOWNLOAD STOPPED BY ESC");
  p.run.ExitCode = 1;
}

}  // namespace

void DownloadFile(Peltix& p) {
  Screen& screen = *p.devices.screen;
  Options& options = p.options;
  while (options.DownloadName.empty() || p.run.AskDownloadName) {
    std::string name;
    // "FILENAME :" with a blank, unlike the dialog's prompt: kept as the
    // original writes it.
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
  // The one place that chooses how the lines go.
  const common::RecordFormat& format = common::RecordFormatFor(options.IntelFormat);
  if (!format.word.empty()) screen.Line(format.word);
  screen.Line("DOWNLOAD OF :" + options.DownloadName);  // "OF :": kept as the original writes it
  ShowReceived(p);
  common::TextReader file;
  if (!OpenDownload(*p.devices.files, file, options.DownloadName)) {
    screen.Line("ERROR: FILE " + options.DownloadName + " NOT FOUND");
    p.run.ExitCode = 2;
    return;
  }
  LineResult result = LineResult::kRefused;
  try {
    result = SendLines(p, format, file);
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
  switch (result) {
    case LineResult::kTaken:
      screen.Line("FILE TRANSFER COMPLETE");
      p.devices.line->SerialSend(kCr);
      // An ESC typed as the last line went needs nothing stopped any more.
      p.devices.keys->SettleKeys();
      if (p.devices.keys->EscTyped()) p.devices.keys->DropKeys();
      break;
    case LineResult::kRefused:
      DownloadFailed(p);
      break;
    case LineResult::kStopped:
      DownloadStopped(p);
      break;
  }
}

bool SendRawFile(Peltix& p) {
  Screen& screen = *p.devices.screen;
  const std::string& name = p.options.SendName;
  int error = 0;
  std::unique_ptr<common::ByteSource> file = p.devices.files->OpenForReading(name, error);
  if (!file) {
    screen.Line("ERROR: FILE " + name + " NOT FOUND");
    p.run.ExitCode = 2;
    return false;
  }
  std::string buffer(kRawChunk, '\0');
  for (;;) {
    std::ptrdiff_t got = file->Read(buffer.data(), buffer.size(), error);
    if (got < 0) common::IoErrorStop(name, error);
    if (got == 0) return true;
    std::string_view rest(buffer.data(), static_cast<std::size_t>(got));
    while (!rest.empty()) {
      // With a delay, each LF ends a piece, and the delay follows it.
      std::size_t lf = p.options.LineDelay > std::chrono::milliseconds::zero()
                           ? rest.find(static_cast<char>(kLf))
                           : std::string_view::npos;
      std::string_view piece = rest.substr(0, lf == std::string_view::npos ? rest.size() : lf + 1);
      rest.remove_prefix(piece.size());
      ShowReceived(p);
      p.devices.line->SendBytes(piece);
      bool stopped =
          p.devices.keys->EscTyped() || (lf != std::string_view::npos && !PauseAfterLine(p));
      if (stopped) {
        p.devices.keys->DropKeys();
        screen.EndLine();
        screen.Line("SENDING " + name + " STOPPED BY ESC");
        p.run.ExitCode = 1;
        return false;
      }
    }
  }
}

}  // namespace terminal
