#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/ending_signals.h"
#include "platform/fd_io.h"

namespace platform {

int FileEndCalls::Truncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int FileEndCalls::Close(int fd) { return ::close(fd); }

FileEndCalls& SystemFileEndCalls() {
  static FileEndCalls calls;
  return calls;
}

DescriptorSource::~DescriptorSource() {
  if (owned_) ::close(fd_);
}

std::ptrdiff_t DescriptorSource::Read(char* buffer, std::size_t size, int& error) {
  ssize_t n = ReadSome(fd_, buffer, size);
  if (n < 0) error = errno;
  return n;
}

DescriptorSink::~DescriptorSink() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool DescriptorSink::Write(std::string_view data, int& error) {
  if (WriteAll(fd_, data)) return true;
  error = errno;
  return false;
}

bool DescriptorSink::Close(int& error) {
  int fd = fd_;
  fd_ = -1;
  if (!owned_ || fd < 0 || calls_.Close(fd) == 0) return true;
  error = errno;
  return false;
}

bool DescriptorSink::Truncate(int& error) {
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || calls_.Truncate(fd_, 0) == 0) return true;
  error = errno;
  return false;
}

int DescriptorOf(const common::ByteSink& sink) {
  const auto* on_disk = dynamic_cast<const DescriptorSink*>(&sink);
  return on_disk != nullptr ? on_disk->Fd() : -1;
}

bool PosixFileSystem::Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool PosixFileSystem::ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  names.clear();
  while (struct dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      names.emplace_back(e->d_name);
    }
  }
  ::closedir(d);
  return true;
}

std::unique_ptr<common::ByteSource> PosixFileSystem::OpenForReading(const std::string& path,
                                                                    int& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  // A directory opens but cannot be read as a file.
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = EISDIR;
    return nullptr;
  }
  return std::make_unique<DescriptorSource>(fd, true);
}

std::unique_ptr<common::ByteSource> PosixFileSystem::OpenStandardInput() {
  return std::make_unique<DescriptorSource>(STDIN_FILENO);
}

namespace {

// The files being written over, by descriptor (-1: a free entry), so that a
// signal that ends the process cuts them at what was written: a fixed
// table, read by the signal handler without locks or allocation.
constexpr int kMostReplaced = 8;
std::atomic<int> g_replaced[kMostReplaced];

void CutReplacedFiles() {
  for (std::atomic<int>& entry : g_replaced) {
    const int fd = entry.load();
    if (fd < 0) continue;
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end >= 0) ::ftruncate(fd, end);
  }
}

// Enters `fd` in the table; false when it is full.
bool NoteReplaced(int fd) {
  static const bool installed = [] {
    for (std::atomic<int>& entry : g_replaced) entry.store(-1);
    AtEndingSignal(CutReplacedFiles);
    return true;
  }();
  (void)installed;
  for (std::atomic<int>& entry : g_replaced) {
    int free_entry = -1;
    if (entry.compare_exchange_strong(free_entry, fd)) return true;
  }
  return false;
}

void ForgetReplaced(int fd) {
  if (fd < 0) return;
  for (std::atomic<int>& entry : g_replaced) {
    int noted = fd;
    if (entry.compare_exchange_strong(noted, -1)) return;
  }
}

// A file that Create replaces. It is written over from its start instead of
// being emptied when it is opened: the system then reuses the pages of the
// old contents instead of freeing them all and taking new ones, which for a
// listing of some megabytes costs more than writing it. What is left of the
// old contents after the last byte written is cut off when the file is
// closed, released after a stop, or when a signal ends the process, so that
// no rest of the old contents ever stands behind the new: the file holds
// what was written and nothing else, as an emptied file would. Only a kill
// that no program can see (SIGKILL) leaves the old rest.
class ReplacingSink : public DescriptorSink {
 public:
  ReplacingSink(int fd, FileEndCalls& calls) : DescriptorSink(fd, true, calls) {}
  ~ReplacingSink() override {
    int error = 0;
    CutOldRest(error);
    ForgetReplaced(Fd());
  }
  ReplacingSink(const ReplacingSink&) = delete;
  ReplacingSink& operator=(const ReplacingSink&) = delete;

  bool Close(int& error) override {
    int cut_error = 0;
    const bool cut = CutOldRest(cut_error);
    ForgetReplaced(Fd());
    if (!DescriptorSink::Close(error)) return false;
    if (cut) return true;
    error = cut_error;
    return false;
  }

 private:
  // Cuts a regular file at the current position; other files (a FIFO, a
  // terminal, a device) have no old contents to cut.
  bool CutOldRest(int& error) {
    const int fd = Fd();
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < 0 || st.st_size <= end || Calls().Truncate(fd, end) == 0) return true;
    error = errno;
    return false;
  }
};

int OpenDescriptor(const std::string& path, int flags, int& error) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) error = errno;
  return fd;
}

std::unique_ptr<common::ByteSink> OpenWithFlags(const std::string& path, int flags,
                                                FileEndCalls& calls, int& error) {
  int fd = OpenDescriptor(path, flags, error);
  if (fd < 0) return nullptr;
  return std::make_unique<DescriptorSink>(fd, true, calls);
}

}  // namespace

std::unique_ptr<common::ByteSink> PosixFileSystem::Create(const std::string& path, int& error) {
  int fd = OpenDescriptor(path, O_WRONLY | O_CREAT, error);
  if (fd < 0) return nullptr;
  if (NoteReplaced(fd)) return std::make_unique<ReplacingSink>(fd, calls_);
  // No room to cut it at a signal: emptied now, as a new file is.
  auto sink = std::make_unique<DescriptorSink>(fd, true, calls_);
  if (!sink->Truncate(error)) return nullptr;
  return sink;
}

std::unique_ptr<common::ByteSink> PosixFileSystem::OpenForWriting(const std::string& path,
                                                                  int& error) {
  return OpenWithFlags(path, O_WRONLY | O_CREAT | O_NOCTTY, calls_, error);
}

std::unique_ptr<common::ByteSink> PosixFileSystem::OpenForAppending(const std::string& path,
                                                                    int& error) {
  return OpenWithFlags(path, O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY, calls_, error);
}

}  // namespace platform
