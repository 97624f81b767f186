/*
 * Runs the one-key commands typed after the command key and words the session's status line.
 * RunCommand looks a key up in kCommands, whose entries work on the session passed in: its
 * options, its devices and its leaving flag. KeyMap prints the same table, so an entry added there
 * is both run and listed. Commands that change a setting store it in the options, which StatusLine
 * reads, so the status shows the present state and not the one at the start.
 */
#include "terminal/commands.h"

#include <chrono>
#include <string_view>

#include "terminal/options.h"
#include "terminal/reception.h"
#include "terminal/serial.h"

namespace terminal {
namespace {

using platform::ModemLine;

// How long a reset pulse holds DTR low: most boards and USB adapters reset
// on it.
constexpr std::chrono::milliseconds kResetPulse{100};

std::string OnOff(bool on) { return on ? "on" : "off"; }

std::string_view LineEndsText(LineEnds map) {
  switch (map) {
    case LineEnds::kAsReceived:
      return "line ends as received";
    case LineEnds::kLfAsCrLf:
      return "LF shown as CR LF";
    case LineEnds::kCrAsCrLf:
      return "CR shown as CR LF";
  }
  // Reached only when the value is none of the three handled above; without it the function would
  // end with no return value.
  return "";
}

// Text from the command line as the screen may show it: control characters
// as ^X.
std::string Printable(std::string_view text) {
  std::string shown;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below 0x20; as
    // unsigned they are kept as they are, so UTF-8 text stays whole.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += '^';
      // Flipping bit 0x40 gives the caret letter: 0x03 becomes 0x43, shown as ^C, and 0x7F becomes
      // 0x3F, shown as ^?.
      shown += static_cast<char>(byte ^ 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

// A modem line or BREAK that the device cannot give is told, and the
// session goes on; a port that went away is for the terminal loop.
template <typename Action>
void OnTheLine(Peltix& p, Action action) {
  try {
    action();
  } catch (const platform::PortVanished&) {
    // Handlers are tried in order, so this one stands first: a PortVanished that is also a
    // DeviceError would otherwise end as a notice.
    throw;
  } catch (const platform::DeviceError& e) {
    ShowNotice(p, {e.what()});
  }
}

void ToggleModemLine(Peltix& p, ModemLine which) {
  OnTheLine(p, [&] {
    std::optional<bool>& setting = which == ModemLine::kDtr ? p.options.Dtr : p.options.Rts;
    SerialLine& line = *p.devices.line;
    // A remembered setting is simply inverted; the line itself is asked only while none is
    // remembered. With no setting and the line on, the first press gives off.
    bool on = !(setting ? *setting : line.ModemLineIsOn(which));
    line.SetModemLine(which, on);
    // Stored only once the line has changed: if SetModemLine throws, the old setting stays and the
    // next press starts from it.
    setting = on;
    ShowNotice(p, {std::string(which == ModemLine::kDtr ? "DTR " : "RTS ") + OnOff(on)});
  });
}

// The key map: the keys of the dialog and the commands.
std::vector<std::string> KeyMap(const Options& options);

// `run` is a plain function pointer, so an entry's lambda can capture nothing and gets all it
// needs through `p`.
struct Command {
  char key;
  std::string_view what;
  void (*run)(Peltix& p);
};

// The order here is the order in the key map. Keys must differ, as the first match is the one run;
// case counts, so 'r' and 'R' are two commands.
const Command kCommands[] = {
    {.key = '?',
     .what = "this key map",
     .run = [](Peltix& p) { ShowNotice(p, KeyMap(p.options)); }},
    {.key = 'e',
     .what = "send ESC to the board",
     .run = [](Peltix& p) { p.devices.line->SerialSend(kEsc); }},
    {.key = 'b',
     .what = "send a BREAK",
     .run =
         [](Peltix& p) {
           OnTheLine(p, [&] {
             p.devices.line->SendBreak();
             // Comes after the BREAK, so that a device that refuses it gets only the error's
             // notice.
             ShowNotice(p, {"BREAK sent"});
           });
         }},
    {.key = 'd',
     .what = "DTR on or off",
     .run = [](Peltix& p) { ToggleModemLine(p, ModemLine::kDtr); }},
    {.key = 'r',
     .what = "RTS on or off",
     .run = [](Peltix& p) { ToggleModemLine(p, ModemLine::kRts); }},
    {.key = 'R',
     .what = "DTR low for 100 ms, then on (resets most boards)",
     .run =
         [](Peltix& p) {
           OnTheLine(p, [&] {
             SerialLine& line = *p.devices.line;
             line.SetModemLine(ModemLine::kDtr, false);
             // The wait sits between the two changes of DTR and sets the length of the low pulse;
             // this command does not return before it is over.
             p.devices.clock->Sleep(kResetPulse);
             line.SetModemLine(ModemLine::kDtr, true);
             // The pulse leaves DTR on whatever it was before, so the option follows; the next 'd'
             // then turns it off.
             p.options.Dtr = true;
             ShowNotice(p, {"DTR low for 100 ms, now on"});
           });
         }},
    {.key = 'h',
     .what = "hex view on or off",
     .run =
         [](Peltix& p) {
           p.options.HexView = !p.options.HexView;
           // Called after the flip, so that it finds the new value in the options.
           StartView(p);
           ShowNotice(p, {"hex view " + OnOff(p.options.HexView)});
         }},
    {.key = 't',
     .what = "timestamps on or off",
     .run =
         [](Peltix& p) {
           p.options.Timestamps = !p.options.Timestamps;
           ShowNotice(p, {"timestamps " + OnOff(p.options.Timestamps)});
         }},
    {.key = 'c',
     .what = "local echo on or off",
     .run =
         [](Peltix& p) {
           p.options.LocalEcho = !p.options.LocalEcho;
           ShowNotice(p, {"local echo " + OnOff(p.options.LocalEcho)});
         }},
    {.key = 'm',
     .what = "line ends: as received, LF as CR LF, CR as CR LF",
     .run =
         [](Peltix& p) {
           LineEnds& map = p.options.Map;
           // Steps round the three choices, so a third press is back at the first.
           map = map == LineEnds::kAsReceived ? LineEnds::kLfAsCrLf
                 : map == LineEnds::kLfAsCrLf ? LineEnds::kCrAsCrLf
                                              : LineEnds::kAsReceived;
           ShowNotice(p, {std::string(LineEndsText(map))});
         }},
    {.key = 's',
     .what = "the status line",
     .run = [](Peltix& p) { ShowNotice(p, {StatusLine(p.options)}); }},
    {.key = 'q', .what = "leave, as ESC does", .run = [](Peltix& p) { p.run.Leaving = true; }},
};

// Builds the text anew at each call, because the command key's name comes from the options. The
// table's '?' entry calls this function and this function reads the table, hence the declaration
// ahead of both.
std::vector<std::string> KeyMap(const Options& options) {
  std::string command_key = CommandKeyName(options.CommandKey);
  std::vector<std::string> lines = {
      "ESC: exit program   Ctrl-F: enter filename   Ctrl-D: start download",
      command_key + " and a key:"};
  for (const Command& c : kCommands) {
    lines.push_back("  " + std::string(1, c.key) + "  " + std::string(c.what));
  }
  // Added by hand, since RunCommand handles the doubled command key before it looks at the table.
  lines.push_back("  " + command_key + "  send " + command_key + " to the board");
  return lines;
}

}  // namespace

// Port, line settings, mode and dialog are given each time; the rest appears only where it is set
// or differs from its default, which keeps the usual line short.
std::string StatusLine(const Options& options) {
  std::string text = "port " + SerialDevicePath(options) + ", " + LineSettings(options) + ", " +
                     (options.IntelFormat ? "Intel mode" : "plain mode") +
                     (options.NoDialog ? ", one download" : ", dialog");
  if (options.LineDelay > std::chrono::milliseconds::zero()) {
    text += ", delay " + std::to_string(options.LineDelay.count()) + " ms";
  }
  if (options.ReplyWait != kDefaultReplyWait) {
    text += ", timeout " + std::to_string(options.ReplyWait.count()) + " ms";
  }
  if (!options.LogName.empty()) text += ", log " + options.LogName;
  // Tests whether a setting exists, not its value: a DTR set to off is shown as "DTR off", and one
  // never set is left out.
  if (options.Dtr) text += ", DTR " + OnOff(*options.Dtr);
  if (options.Rts) text += ", RTS " + OnOff(*options.Rts);
  if (!options.SendName.empty()) text += ", send " + options.SendName;
  if (!options.ExpectText.empty()) text += ", expect \"" + Printable(options.ExpectText) + "\"";
  if (options.ExitAfter > std::chrono::milliseconds::zero()) {
    text += ", exit after " + std::to_string(options.ExitAfter.count()) + " ms";
  }
  if (options.HexView) text += ", hex view";
  if (options.Timestamps) text += ", timestamps";
  if (options.LocalEcho) text += ", local echo";
  if (options.Map != LineEnds::kAsReceived) text += ", " + std::string(LineEndsText(options.Map));
  if (options.CommandKey != kCtrlT)
    text += ", commands after " + CommandKeyName(options.CommandKey);
  return text;
}

// Takes the key typed after the command key. The command key itself is tested first, so typing it
// twice sends it once to the board, even if a table entry had the same key.
void RunCommand(Peltix& p, const Key& key) {
  if (key.Is(p.options.CommandKey)) {
    p.devices.line->SerialSend(key.code);
    return;
  }
  for (const Command& c : kCommands) {
    if (key.Is(static_cast<std::uint8_t>(c.key))) {
      c.run(p);
      return;
    }
  }
  // A key that no entry names changes nothing and is answered with the bell alone.
  p.devices.screen->Bell();
}

}  // namespace terminal
