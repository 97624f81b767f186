#pragma once
// What comes from the board, and what the screen shows of it: each read of
// the line is shown at once (in the view the options choose: code page 437
// characters with line ends as received or mapped, or hex; timestamps at the
// start of each line), logged, and looked through for the text that ends the
// session, all in one write to the screen and one to the log. Messages of
// the session stand on lines of their own, and the board's unended line is
// drawn again after them. The waits of a download for the board watch the
// keys for ESC.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/peltix.h"

namespace terminal {

// Shows (and logs) what one read of the line gives, nothing when no byte is
// waiting.
void ShowReceived(Peltix& p);
// A byte that the handshake took as its answer: logged, not shown.
void TakeReply(Peltix& p, std::uint8_t byte);
// A key sent to the board, shown as the board's bytes are (local echo).
void EchoKey(Peltix& p, std::uint8_t byte);

// Writes `lines` on lines of their own, then draws the board's unended line
// again, so that what the board sends next goes on where it was.
void ShowNotice(Peltix& p, const std::vector<std::string>& lines);
// After a change of view: the screen starts a fresh line of the new view.
void StartView(Peltix& p);

// What a wait for the board ended with.
enum class Arrival { kByte, kTimeUp, kEsc };
// Waits until `deadline` for a byte from the board, watching the keys: ESC
// typed meanwhile ends the wait (the keys typed stay, for the caller to
// drop).
Arrival AwaitByte(Peltix& p, std::chrono::steady_clock::time_point deadline);
// Shows what the board sends for `how_long`; false when ESC ended it.
bool ShowReceivedFor(Peltix& p, std::chrono::milliseconds how_long);

}  // namespace terminal
