#pragma once
// The hex file watched (-WATCH) for a loader under test: each step is a new
// build, which it writes into the files before the loader is woken, a key,
// or the end of the watch; after the last step, keys.

#include <string>
#include <vector>

#include "loader/loader.h"
#include "testing/memory_file_system.h"

namespace loader {

struct WatchStep {
  Wake wake = Wake::kKey;
  std::string hex;  // for kNewBuild: what the file holds now
};

class ScriptedWatch : public ChangeWatch {
 public:
  ScriptedWatch(testing_support::MemoryFileSystem& files, std::string path,
                std::vector<WatchStep> steps)
      : files_(files), path_(std::move(path)), steps_(std::move(steps)) {}
  Wake Await() override {
    if (next_ == steps_.size()) return Wake::kKey;
    const WatchStep& step = steps_[next_++];
    if (step.wake == Wake::kNewBuild) files_.WriteFile(path_, step.hex);
    return step.wake;
  }

 private:
  testing_support::MemoryFileSystem& files_;
  std::string path_;
  std::vector<WatchStep> steps_;
  std::size_t next_ = 0;
};

}  // namespace loader
