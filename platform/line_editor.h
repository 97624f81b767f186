#pragma once
// A line typed at a terminal with editing (libedit): Left, Right, Home, End,
// Delete and Backspace edit it (Ctrl-Left and Ctrl-Right go by words, and the
// usual Ctrl keys of a shell work as well), Tab completes file names, Up and
// Down recall the lines entered before. ESC and Ctrl-C cancel the line. The
// keys are read from the key source that the keyboard reads, so that no
// escape sequence ever becomes part of a line (a key that the editor has no
// use for is dropped) and an ESC typed before the line is the same ESC.
// The terminal is set up by the editor while a line is read; the caller
// gives it the terminal in its saved settings.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "common/console.h"
#include "platform/key_source.h"

struct editline;
struct history;

namespace platform {

// How a typed line ended.
enum class Answer {
  kLine,       // Enter, or the end-of-file key (an empty answer)
  kCancelled,  // ESC or Ctrl-C: no answer
  kEnded,      // nobody is left to type (the input has ended)
};

class LineEditor {
 public:
  // Reads keys from `keys`, a terminal's; the prompt and the line are drawn
  // on `screen`. Both must outlive the editor.
  LineEditor(KeySource& keys, common::Console& screen);
  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // Shows `prompt` and reads a line, which `typed_ahead` (PC key codes that
  // were read before) begins. Sets `line` only for Answer::kLine.
  Answer Read(std::string_view prompt, std::string_view typed_ahead, std::string& line);

 private:
  static int ReadCharacter(editline* el, wchar_t* c);
  static char* Prompt(editline* el);
  static unsigned char CompleteFileName(editline* el, int key);
  // The next character for the editor; 0 when the line is cancelled or the
  // input has ended.
  int NextCharacter(wchar_t* c);
  // Turns decoded keys into the editor's input characters.
  void Translate(std::string_view keys);

  // Where the editor's output goes (and the line ends that Read writes
  // itself): the screen, so that the screen knows where its cursor is. A
  // screen that fails stops the program, and that stop must not pass through
  // the editor's C code: it is kept here, the editor is told of a failed
  // write and gets no more keys, and Read throws the stop again once the
  // editor has returned.
  struct ScreenOutput {
    common::Console& screen;
    std::exception_ptr stop;
  };

  KeySource& keys_;
  ScreenOutput screen_output_;
  std::unique_ptr<FILE, int (*)(FILE*)> out_;
  editline* el_ = nullptr;
  history* history_ = nullptr;
  std::string prompt_;
  std::wstring input_;  // characters for the editor, not yet taken
  std::string utf8_;    // the bytes of a character not yet complete
  wchar_t last_ = 0;    // the character taken last, and the one before it
  wchar_t before_last_ = 0;
  bool cancelled_ = false;
};

}  // namespace platform
