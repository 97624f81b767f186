#include "platform/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/file_names.h"
#include "platform/fd_io.h"

namespace platform {
namespace {

// Names that the programs take for one: the same letters in any case.
bool SameName(const char* event_name, const std::string& name) {
  return common::UpperCaseWord(event_name) == common::UpperCaseWord(name);
}

}  // namespace

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool FolderWatch::Start(const std::string& path, std::string& error) {
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(),
                                     IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
    error = "cant watch " + folder + ": " + std::strerror(errno);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

FileChanges FolderWatch::Take() {
  FileChanges changes;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return changes;  // nothing more waiting (EAGAIN)
    for (char* at = buffer; at < buffer + n;) {
      auto* event = reinterpret_cast<inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) {
        changes.folder_gone = true;
      } else if ((event->mask & IN_Q_OVERFLOW) != 0) {
        changes.written = true;  // events were lost: look at the file anew
      } else if (event->len > 0 && SameName(event->name, name_)) {
        if ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE)) != 0) {
          changes.written = true;
          changes.being_written = false;
        }
        if ((event->mask & IN_MODIFY) != 0) changes.being_written = true;
      }
    }
  }
}

void QuietPeriod::Note(const FileChanges& changes, TimePoint now) {
  if (!changes.written && !changes.being_written) return;
  // A write that follows the last close in the same look holds the version
  // back, as a write after it does.
  if (changes.written) complete_ = true;
  if (changes.being_written) complete_ = false;
  pending_ = true;
  last_ = now;
}

bool QuietPeriod::Take(TimePoint now) {
  if (!pending_ || !complete_ || now - last_ < quiet_) return false;
  pending_ = complete_ = false;
  return true;
}

int QuietPeriod::WaitMs(TimePoint now) const {
  if (!pending_) return -1;
  const int left = MillisecondsUntil(last_ + quiet_, now);
  if (left == 0) return complete_ ? 0 : -1;
  return left;
}

}  // namespace platform
