#pragma once
// Keys for a program under test, given in advance; after them the end of the
// keys, which reads as ESC (as the keyboard gives it once nobody is left to
// type).

#include <cstddef>
#include <string>

#include "platform/key_decoder.h"
#include "platform/keys.h"

namespace testing_support {

class ScriptedKeys : public platform::Keys {
 public:
  explicit ScriptedKeys(std::string keys) : keys_(std::move(keys)) {}
  bool KeyPressed() override { return true; }
  unsigned char ReadKey() override {
    if (pos_ >= keys_.size()) return platform::kEsc;
    return static_cast<unsigned char>(keys_[pos_++]);
  }

 private:
  std::string keys_;
  std::size_t pos_ = 0;
};

}  // namespace testing_support
