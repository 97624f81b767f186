#pragma once
// Watching a file for new versions: inotify on the folder that holds it, so
// that a file replaced by a rename (as make and editors do) is seen as well
// as one written over in place (as quarbo does), and a file that is not
// there yet when the watch begins. QuietPeriod then tells when a new version
// is complete: written, and quiet since for a while.

#include <chrono>
#include <string>

namespace platform {

// What happened to the watched name since the last look.
struct FileChanges {
  bool written = false;        // closed after writing, moved in, or created
  bool being_written = false;  // written to (more is on its way)
  bool folder_gone = false;    // the folder went away: nothing more is seen
};

class FolderWatch {
 public:
  FolderWatch() = default;
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches the folder of `path` for entries named as its last part (in any
  // case, as the programs find their files); false, with the reason in
  // `error`, when it cannot.
  bool Start(const std::string& path, std::string& error);
  // A descriptor to poll for reading: readable when Take has news.
  int Fd() const { return fd_; }
  // The changes waiting, read without waiting.
  FileChanges Take();

 private:
  int fd_ = -1;
  std::string name_;
};

// When a new version of a file is there to be read: after it was written
// anew (closed, moved in or created) and then nothing happened to it for
// `quiet`. A write after the close holds it back until the next one.
class QuietPeriod {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  explicit QuietPeriod(std::chrono::milliseconds quiet = std::chrono::milliseconds(200))
      : quiet_(quiet) {}

  void Note(const FileChanges& changes, TimePoint now);
  // True when a new version is complete; it then counts as taken.
  bool Take(TimePoint now);
  // How long until Take may give true: -1 when nothing is on its way.
  int WaitMs(TimePoint now) const;

 private:
  std::chrono::milliseconds quiet_;
  bool complete_ = false;  // written anew, and not written to since
  bool pending_ = false;   // something happened that is not taken yet
  TimePoint last_{};
};

}  // namespace platform
