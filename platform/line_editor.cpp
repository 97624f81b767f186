#include "platform/line_editor.h"

#include <glob.h>
#include <histedit.h>
#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

#include "common/text_line.h"
#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace platform {
namespace {

constexpr unsigned char kCtrlC = 3;
constexpr int kHistorySize = 100;

// The control characters that reach the editor, and what they do there;
// every other control character is dropped (Ctrl-V, say, would let an ESC
// into the line). Some stand for the keys below.
struct Binding {
  unsigned char input;
  const char* function;
};
// clang-format off
constexpr Binding kBindings[] = {
    {.input = 1,  .function = "ed-move-to-beg"},       // Ctrl-A, Home
    {.input = 2,  .function = "ed-prev-char"},         // Ctrl-B, Left
    {.input = 4,  .function = "em-delete-or-list"},    // Ctrl-D: on an empty line, the end-of-file key
    {.input = 5,  .function = "ed-move-to-end"},       // Ctrl-E, End
    {.input = 6,  .function = "ed-next-char"},         // Ctrl-F, Right
    {.input = 8,  .function = "em-delete-prev-char"},  // Backspace
    {.input = 9,  .function = "complete-file-name"},   // Tab
    {.input = 10, .function = "ed-newline"},
    {.input = 11, .function = "ed-kill-line"},         // Ctrl-K
    {.input = 13, .function = "ed-newline"},           // Enter
    {.input = 14, .function = "ed-next-history"},      // Ctrl-N, Down
    {.input = 16, .function = "ed-prev-history"},      // Ctrl-P, Up
    {.input = 20, .function = "ed-transpose-chars"},   // Ctrl-T
    {.input = 21, .function = "em-kill-line"},         // Ctrl-U
    {.input = 23, .function = "ed-delete-prev-word"},  // Ctrl-W
    {.input = 25, .function = "em-yank"},              // Ctrl-Y
    {.input = 28, .function = "ed-prev-word"},         // Ctrl-Left
    {.input = 29, .function = "em-next-word"},         // Ctrl-Right
    {.input = 31, .function = "ed-delete-next-char"},  // Del
};

// The keys without a character code that edit, by the input character that
// stands for them.
struct EditingKey {
  PcKey key;
  unsigned modifiers;
  unsigned char input;
};
constexpr EditingKey kEditingKeys[] = {
    {.key = PcKey::kLeft,  .modifiers = 0,     .input = 2},
    {.key = PcKey::kRight, .modifiers = 0,     .input = 6},
    {.key = PcKey::kHome,  .modifiers = 0,     .input = 1},
    {.key = PcKey::kEnd,   .modifiers = 0,     .input = 5},
    {.key = PcKey::kUp,    .modifiers = 0,     .input = 16},
    {.key = PcKey::kDown,  .modifiers = 0,     .input = 14},
    {.key = PcKey::kDel,   .modifiers = 0,     .input = 31},
    {.key = PcKey::kLeft,  .modifiers = kCtrl, .input = 28},
    {.key = PcKey::kRight, .modifiers = kCtrl, .input = 29},
};
// clang-format on

bool IsBound(unsigned char c) {
  for (const Binding& b : kBindings) {
    if (b.input == c) return true;
  }
  return false;
}

int EditingInput(unsigned char scan_code) {
  for (const EditingKey& k : kEditingKeys) {
    if (ScanCode(k.key, k.modifiers) == scan_code) return k.input;
  }
  return -1;
}

// Characters beyond ASCII are read and shown as UTF-8, whatever the locale
// says, as the key decoder takes them.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A stream whose writes go to `output`'s screen; what stops the program on
// the way is kept in `output`.
template <typename Output>
FILE* ScreenStream(Output& output) {
  cookie_io_functions_t functions{};
  functions.write = [](void* cookie, const char* data, size_t size) -> ssize_t {
    auto& out = *static_cast<Output*>(cookie);
    if (out.stop) return -1;
    try {
      out.screen.Write(std::string_view(data, size));
    } catch (...) {
      out.stop = std::current_exception();
      return -1;
    }
    return static_cast<ssize_t>(size);
  };
  return ::fopencookie(&output, "w", functions);
}

int CloseStream(FILE* f) { return f != nullptr ? std::fclose(f) : 0; }

LineEditor* EditorOf(EditLine* el) {
  void* data = nullptr;
  el_get(el, EL_CLIENTDATA, &data);
  return static_cast<LineEditor*>(data);
}

// The file names that begin with `typed` (a path as typed, the directory
// part included), sorted; directories end with "/".
std::vector<std::string> FileNamesBeginningWith(const std::string& typed) {
  std::string pattern;
  for (char c : typed) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') pattern.push_back('\\');
    pattern.push_back(c);
  }
  pattern.push_back('*');
  std::vector<std::string> names;
  glob_t found{};
  if (::glob(pattern.c_str(), GLOB_MARK, nullptr, &found) == 0) {
    for (std::size_t i = 0; i < found.gl_pathc; ++i) names.emplace_back(found.gl_pathv[i]);
  }
  ::globfree(&found);
  return names;
}

// Adds a byte of a character beyond ASCII, as typed in UTF-8, to `utf8`;
// once the character is complete it goes to `input` (unless it is none, or a
// control character) and `utf8` is emptied.
void TranslateCharacterByte(unsigned char byte, std::string& utf8, std::wstring& input) {
  utf8.push_back(static_cast<char>(byte));
  std::mbstate_t state{};
  wchar_t c = 0;
  std::size_t n = std::mbrtowc(&c, utf8.data(), utf8.size(), &state);
  if (n == static_cast<std::size_t>(-2)) return;  // more bytes to come
  if (n != static_cast<std::size_t>(-1) && c >= 0x20) input.push_back(c);
  utf8.clear();
}

// Makes a key source give characters beyond ASCII as typed while it lives.
class CharactersAsTyped {
 public:
  explicit CharactersAsTyped(KeySource& keys)
      : keys_(keys), before_(keys.UseCharacters(KeyDecoder::Characters::kAsTyped)) {}
  ~CharactersAsTyped() { keys_.UseCharacters(before_); }
  CharactersAsTyped(const CharactersAsTyped&) = delete;
  CharactersAsTyped& operator=(const CharactersAsTyped&) = delete;

 private:
  KeySource& keys_;
  KeyDecoder::Characters before_;
};

std::string CommonBeginning(const std::vector<std::string>& names) {
  std::string common = names.front();
  for (const std::string& name : names) {
    std::size_t n = 0;
    while (n < common.size() && n < name.size() && common[n] == name[n]) ++n;
    common.resize(n);
  }
  return common;
}

}  // namespace

LineEditor::LineEditor(KeySource& keys, common::Console& screen)
    : keys_(keys),
      screen_output_{.screen = screen, .stop = nullptr},
      out_(ScreenStream(screen_output_), CloseStream) {
  UseUtf8Characters();
  const int fd = keys.Fd();
  el_ = el_init_fd("mcs51tools", stdin, out_.get(), out_.get(), fd, fd, fd);
  if (el_ == nullptr) return;
  history_ = history_init();
  HistEvent event;
  history(history_, &event, H_SETSIZE, kHistorySize);
  history(history_, &event, H_SETUNIQUE, 1);
  el_set(el_, EL_CLIENTDATA, this);
  el_set(el_, EL_EDITOR, "emacs");
  el_set(el_, EL_HIST, history, history_);
  el_set(el_, EL_PROMPT, &LineEditor::Prompt);
  el_set(el_, EL_GETCFN, &LineEditor::ReadCharacter);
  // Ctrl-C must reach the editor as a key, not end the program. The
  // settings that the editor leaves after each line keep the signal keys
  // and the echo off as well, so that keys typed before the program takes
  // them again in its own way are neither signals nor shown.
  el_set(el_, EL_SETTY, "-d", "-isig", nullptr);
  el_set(el_, EL_SETTY, "-x", "-isig", "-echo", nullptr);
  // Through the wide-character call, which keeps the names as given (the
  // narrow one copies them and never frees the copies).
  el_wset(el_, EL_ADDFN, L"complete-file-name", L"Complete a file name",
          &LineEditor::CompleteFileName);
  for (const Binding& b : kBindings) {
    char key[] = {'^', static_cast<char>('@' + b.input), '\0'};
    el_set(el_, EL_BIND, key, b.function, nullptr);
  }
}

LineEditor::~LineEditor() {
  if (el_ != nullptr) el_end(el_);
  if (history_ != nullptr) history_end(history_);
}

char* LineEditor::Prompt(EditLine* el) { return EditorOf(el)->prompt_.data(); }

int LineEditor::ReadCharacter(EditLine* el, wchar_t* c) { return EditorOf(el)->NextCharacter(c); }

unsigned char LineEditor::CompleteFileName(EditLine* el, int) {
  const LineInfo* line = el_line(el);
  std::string typed(line->buffer, line->cursor);
  std::vector<std::string> names = FileNamesBeginningWith(typed);
  if (names.empty()) return CC_ERROR;
  std::string common = CommonBeginning(names);
  if (common.size() > typed.size()) {
    el_insertstr(el, common.c_str() + typed.size());
    return CC_REFRESH;
  }
  if (names.size() == 1) return CC_NORM;
  // Several names and nothing in common to add: a bell, and at the second
  // Tab in a row they are listed under the line, which is then drawn again.
  if (EditorOf(el)->before_last_ != '\t') return CC_ERROR;
  FILE* out = nullptr;
  el_get(el, EL_GETFP, 1, &out);
  if (out == nullptr) return CC_ERROR;
  std::fputs("\n", out);
  for (const std::string& name : names) {
    std::size_t slash = name.find_last_of('/', name.size() >= 2 ? name.size() - 2 : 0);
    std::fputs(name.c_str() + (slash == std::string::npos ? 0 : slash + 1), out);
    std::fputs("  ", out);
  }
  std::fputs("\n", out);
  return CC_REDISPLAY;
}

void LineEditor::Translate(std::string_view keys) {
  for (std::size_t i = 0; i < keys.size() && !cancelled_; ++i) {
    auto c = static_cast<unsigned char>(keys[i]);
    if (c == 0) {
      if (++i < keys.size()) {
        int input = EditingInput(static_cast<unsigned char>(keys[i]));
        if (input >= 0) input_.push_back(static_cast<wchar_t>(input));
      }
    } else if (c == kEsc || c == kCtrlC) {
      // The cursor goes to the end of what was typed, and the line ends
      // there without an answer.
      cancelled_ = true;
      input_.push_back(5);
    } else if (c >= 0x80) {
      TranslateCharacterByte(c, utf8_, input_);
    } else if (c >= 0x20 || IsBound(c)) {
      utf8_.clear();
      input_.push_back(c == 0x7F ? 8 : c);
    }
  }
}

int LineEditor::NextCharacter(wchar_t* c) {
  for (;;) {
    if (!input_.empty()) {
      *c = input_.front();
      input_.erase(0, 1);
      before_last_ = last_;
      last_ = *c;
      return 1;
    }
    if (cancelled_ || keys_.Ended() || screen_output_.stop) return 0;
    // One key's bytes at a time, so that what is typed after the line's end
    // stays for whoever reads next; a lone ESC once its wait is over, and
    // what is left once the input has ended.
    std::string keys;
    if (!keys_.DecodeByte(keys)) {
      keys_.ExpireWhenDue(keys);
      if (keys.empty() && !keys_.Ended()) keys_.Await(keys_.DecodeWaitMs());
    }
    Translate(keys);
  }
}

Answer LineEditor::Read(std::string_view prompt, std::string_view typed_ahead, std::string& line) {
  if (el_ == nullptr) return Answer::kEnded;
  CharactersAsTyped as_typed(keys_);
  prompt_ = prompt;
  last_ = before_last_ = 0;
  cancelled_ = false;
  input_.clear();
  utf8_.clear();
  // Keys read before the line was asked for are PC key codes: characters
  // beyond ASCII are code page 437 bytes there.
  std::string ahead;
  for (std::size_t i = 0; i < typed_ahead.size(); ++i) {
    auto c = static_cast<unsigned char>(typed_ahead[i]);
    if (c == 0 && i + 1 < typed_ahead.size()) {
      ahead.append(typed_ahead.substr(i, 2));
      ++i;
    } else if (c >= 0x80) {
      ahead += Cp437Glyph(c);
    } else {
      ahead.push_back(static_cast<char>(c));
    }
  }
  Translate(ahead);
  int count = 0;
  const char* typed = el_gets(el_, &count);
  if (screen_output_.stop) std::rethrow_exception(std::exchange(screen_output_.stop, nullptr));
  if (cancelled_) {
    screen_output_.screen.Write("\n");
    return Answer::kCancelled;
  }
  std::string text;
  if (typed != nullptr && count > 0) {
    text.assign(typed, static_cast<std::size_t>(count));
    if (!text.empty() && text.back() == '\n') text.pop_back();
  } else if (keys_.Ended()) {
    // The input ended in the middle of a line: what was typed counts, as a
    // last line without a line end does.
    const LineInfo* info = el_line(el_);
    text.assign(info->buffer, info->lastchar);
    if (text.empty()) return Answer::kEnded;
  } else {
    // The end-of-file key on an empty line: an empty answer, which the
    // editor has not ended with a line end.
    screen_output_.screen.Write("\n");
  }
  if (!text.empty()) {
    HistEvent event;
    history(history_, &event, H_ENTER, text.c_str());
  }
  if (text.size() > common::kMaxLineLength) text.resize(common::kMaxLineLength);
  line = text;
  return Answer::kLine;
}

}  // namespace platform
