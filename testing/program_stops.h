#pragma once
// Tests of the ways a program ends early: the code under test throws a
// ProgramStop, which the test takes and looks at (its exit code and message)
// instead of letting it end the test program.

#include <gtest/gtest.h>

#include <utility>

#include "common/program_stop.h"

namespace testing_support {

// Runs `body`, which must end with a ProgramStop, and gives that stop. A body
// that returns fails the test, and gives a stop with exit code -1.
template <typename Body>
common::ProgramStop StopOf(Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const common::ProgramStop& stop) {
    return stop;
  }
  ADD_FAILURE() << "the program was to stop, and went on";
  return common::ProgramStop(-1, "(no stop)");
}

}  // namespace testing_support
