#pragma once
// The hex file watched (-WATCH) for a loader under test: each step is a new
// build, which it writes into the files before the loader is woken, a key,
// or the end of the watch; after the last step, keys.

#include <string>
#include <vector>

#include "loader/loader.h"
#include "testing/memory_file_system.h"

namespace testing_support {

struct WatchStep {
  loader::Wake wake = loader::Wake::kKey;
  std::string hex;  // for kNewBuild: what the file holds now
};

class ScriptedWatch : public loader::ChangeWatch {
 public:
  ScriptedWatch(testing_support::MemoryFileSystem& files, std::string path,
                std::vector<WatchStep> steps)
      : files_(files), path_(std::move(path)), steps_(std::move(steps)) {}
  loader::Wake Await() override {
    if (next_ == steps_.size()) return loader::Wake::kKey;
    const WatchStep& step = steps_[next_++];
    if (step.wake == loader::Wake::kNewBuild) files_.WriteFile(path_, step.hex);
    return step.wake;
  }

 private:
  testing_support::MemoryFileSystem& files_;
  std::string path_;
  std::vector<WatchStep> steps_;
  std::size_t next_ = 0;
};

}  // namespace testing_support
