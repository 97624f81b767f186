/*
 * Keeps a file tree in a map from normalised path to entry and serves it through byte sources and
 * sinks, with failures that can be arranged for each path. Key turns the spellings of a path into
 * one map key. A source reads a copy of the contents taken at opening, while a sink writes
 * straight into the map's entry. Failures arranged for a path without an entry wait in
 * pending_failures_ until a file is made there.
 */
#include "testing/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace testing_support {
namespace {

using Entry = MemoryFileSystem::Entry;

// Counts itself among the open files while it lives.
class OpenFile {
 public:
  // The counter is shared, so it can still be lowered if the file system object goes first.
  explicit OpenFile(std::shared_ptr<int> open) : open_(std::move(open)) { ++*open_; }
  ~OpenFile() { --*open_; }
  // A copy would lower the count twice after raising it once.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

 private:
  std::shared_ptr<int> open_;
};

// Owns its copy of the contents, so later writes to the file do not show in a source that is
// already open.
class MemorySource : public common::ByteSource {
 public:
  MemorySource(std::string contents, int error, std::size_t readable, std::shared_ptr<int> open)
      : contents_(std::move(contents)),
        error_(error),
        readable_(readable),
        open_(std::move(open)) {}

  // An error_ of 0 means plain reading. Otherwise readable_ bytes come first and then the failure:
  // "abcdef" with readable_ 4, read 3 at a time, gives 3, 1, then -1. Contents shorter than
  // readable_ end normally with 0.
  std::ptrdiff_t Read(char* buffer, std::size_t size, int& error) override {
    std::size_t end = contents_.size();
    if (error_ != 0) {
      if (pos_ >= readable_) {
        error = error_;
        return -1;
      }
      end = std::min(end, readable_);
    }
    // pos_ never passes end, so the subtraction cannot wrap.
    const std::size_t n = std::min(size, end - pos_);
    std::memcpy(buffer, contents_.data() + pos_, n);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string contents_;
  int error_;
  std::size_t readable_;
  std::size_t pos_ = 0;
  OpenFile open_;
};

// Writes into the entry's contents from their start on, as a file opened
// for writing is written; the map keeps its entries where they are.
class MemorySink : public common::ByteSink {
 public:
  // Refers to the map's entry itself, which must therefore outlive the sink.
  MemorySink(Entry& entry, std::shared_ptr<int> open, std::size_t pos = 0)
      : entry_(entry), pos_(pos), open_(std::move(open)) {}

  // Overwrites from pos_ and grows the contents past their end: "XYZ" at 4 in "abcdef" gives
  // "abcdXYZ". With a room of 5 only the "X" is stored and the call fails. The failures are read
  // from the entry each time, so one arranged after the opening still takes effect.
  bool Write(std::string_view data, int& error) override {
    const MemoryFileSystem::Failures& f = entry_.failures;
    const bool full = f.write != 0 && pos_ + data.size() > f.room;
    // An append may start beyond the room; nothing is stored then.
    if (full) data = data.substr(0, pos_ < f.room ? f.room - pos_ : 0);
    entry_.contents.replace(pos_, std::min(data.size(), entry_.contents.size() - pos_), data);
    pos_ += data.size();
    if (!full) return true;
    error = f.write;
    return false;
  }
  // A failing close leaves the written bytes in place. The open count drops when the sink is
  // destroyed, not here.
  bool Close(int& error) override {
    if (entry_.failures.close == 0) return true;
    error = entry_.failures.close;
    return false;
  }
  // pos_ must go back too, since replace throws for a position beyond the end of the contents.
  bool Truncate(int&) override {
    entry_.contents.clear();
    pos_ = 0;
    return true;
  }

 private:
  Entry& entry_;
  std::size_t pos_ = 0;
  OpenFile open_;
};

// "a/b" gives "a", "/a" gives "/", and "a" gives "", the current directory. Expects a key as Key
// makes it, without a trailing slash.
std::string Parent(const std::string& key) {
  std::size_t slash = key.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : key.substr(0, slash);
}

// The current directory ("") or the root ("/"): always there, and never an
// entry of its own.
bool IsTop(const std::string& key) { return key.empty() || key == "/"; }

}  // namespace

// Drops empty and "." parts but keeps a leading slash: "./a//b/" becomes "a/b" and "." becomes "".
// A ".." stays as an ordinary part. A finished key passes through unchanged, so callers may hand
// keys to functions that take paths.
std::string MemoryFileSystem::Key(const std::string& path) {
  std::string key;
  std::size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    key = "/";
    i = 1;
  }
  while (i <= path.size()) {
    std::size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(i, slash - i);
    if (!part.empty() && part != ".") {
      if (!key.empty() && key.back() != '/') key.push_back('/');
      key += part;
    }
    i = slash + 1;
  }
  return key;
}

// The top directories give null as well, so callers that accept them test IsTop separately.
MemoryFileSystem::Entry* MemoryFileSystem::Find(const std::string& path) {
  const std::string key = Key(path);
  if (IsTop(key)) return nullptr;
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

const MemoryFileSystem::Entry* MemoryFileSystem::Find(const std::string& path) const {
  auto it = entries_.find(Key(path));
  return it == entries_.end() ? nullptr : &it->second;
}

// Parents come first, down from the top: "a/b/c" makes "a", then "a/b", then itself.
void MemoryFileSystem::MakeDirectory(const std::string& path) {
  const std::string key = Key(path);
  if (IsTop(key)) return;
  MakeDirectory(Parent(key));
  Entry& entry = entries_[key];
  entry.directory = true;
}

// Makes missing parents and ignores an arranged create failure, unlike the opening calls below.
void MemoryFileSystem::WriteFile(const std::string& path, const std::string& contents) {
  const std::string key = Key(path);
  MakeDirectory(Parent(key));
  // Must be copied before entries_[key] makes the entry; after that FailuresOf would find the new
  // entry's own set and not the pending one.
  Failures failures = FailuresOf(key);
  Entry& entry = entries_[key];
  entry.directory = false;
  entry.contents = contents;
  entry.failures = failures;
}

// A missing file, a directory and an empty file all give an empty string; HasFile tells them
// apart.
std::string MemoryFileSystem::ReadFile(const std::string& path) const {
  const Entry* entry = Find(path);
  return entry != nullptr && !entry->directory ? entry->contents : std::string();
}

bool MemoryFileSystem::HasFile(const std::string& path) const {
  const Entry* entry = Find(path);
  return entry != nullptr && !entry->directory;
}

std::vector<std::string> MemoryFileSystem::Files() const {
  std::vector<std::string> files;
  for (const auto& [key, entry] : entries_) {
    if (!entry.directory) files.push_back(key);
  }
  return files;
}

// Gives the entry's own set if there is one, otherwise a pending set made on first use, so
// failures can be arranged before the file exists.
MemoryFileSystem::Failures& MemoryFileSystem::FailuresOf(const std::string& path) {
  const std::string key = Key(path);
  auto it = entries_.find(key);
  return it != entries_.end() ? it->second.failures : pending_failures_[key];
}

void MemoryFileSystem::FailCreate(const std::string& path, int error) {
  FailuresOf(path).create = error;
}

// The room is a position in the file, not an amount per opening: with room 10, appending 5 bytes
// to 8 stores 2 and fails.
void MemoryFileSystem::FailWrites(const std::string& path, int error, std::size_t room) {
  Failures& f = FailuresOf(path);
  f.write = error;
  f.room = room;
}

void MemoryFileSystem::FailClose(const std::string& path, int error) {
  FailuresOf(path).close = error;
}

// Sources copy these values when opened, so one already open is not affected.
void MemoryFileSystem::FailReads(const std::string& path, int error, std::size_t readable) {
  Failures& f = FailuresOf(path);
  f.read = error;
  f.readable = readable;
}

bool MemoryFileSystem::Exists(const std::string& path) {
  const std::string key = Key(path);
  return IsTop(key) || entries_.count(key) != 0;
}

// Lists direct children only, files and directories alike: for "a", the entry "a/b" gives "b" and
// "a/b/c" gives nothing. On failure names is left as it was.
bool MemoryFileSystem::ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  const std::string key = Key(dir);
  const Entry* entry = Find(key);
  if (!IsTop(key) && (entry == nullptr || !entry->directory)) return false;
  names.clear();
  for (const auto& [path, e] : entries_) {
    if (Parent(path) == key && path != key) {
      names.push_back(path.substr(path.rfind('/') + 1));
    }
  }
  return true;
}

// An arranged read failure does not stop the opening; it shows later, in Read.
std::unique_ptr<common::ByteSource> MemoryFileSystem::OpenForReading(const std::string& path,
                                                                     int& error) {
  const Entry* entry = Find(path);
  if (entry == nullptr) {
    error = ENOENT;
    return nullptr;
  }
  if (entry->directory) {
    error = EISDIR;
    return nullptr;
  }
  return std::make_unique<MemorySource>(entry->contents, entry->failures.read,
                                        entry->failures.readable, open_);
}

// Each call starts again from the beginning of standard_input. The error of 0 makes the readable
// count irrelevant.
std::unique_ptr<common::ByteSource> MemoryFileSystem::OpenStandardInput() {
  return std::make_unique<MemorySource>(standard_input, 0, 0, open_);
}

// The common start of the three writing calls. It leaves existing contents alone, so emptying them
// is up to the caller.
MemoryFileSystem::Entry* MemoryFileSystem::FileToWrite(const std::string& path, int& error) {
  const std::string key = Key(path);
  // Comes first, so it also applies to a file that already exists.
  if (Failures& f = FailuresOf(key); f.create != 0) {
    error = f.create;
    return nullptr;
  }
  const std::string parent = Parent(key);
  const Entry* dir = Find(parent);
  // With "a/b", a missing "a" gives ENOENT and a file "a" gives ENOTDIR.
  if (!IsTop(parent) && (dir == nullptr || !dir->directory)) {
    error = dir == nullptr ? ENOENT : ENOTDIR;
    return nullptr;
  }
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry entry;
    // The key has no entry yet, so this is the pending set.
    entry.failures = FailuresOf(key);
    it = entries_.emplace(key, std::move(entry)).first;
  } else if (it->second.directory) {
    error = EISDIR;
    return nullptr;
  }
  return &it->second;
}

// Empties the file at once, even if nothing is written afterwards.
std::unique_ptr<common::ByteSink> MemoryFileSystem::Create(const std::string& path, int& error) {
  Entry* entry = FileToWrite(path, error);
  if (entry == nullptr) return nullptr;
  entry->contents.clear();
  return std::make_unique<MemorySink>(*entry, open_);
}

// Old contents stay until overwritten: writing "XY" over "abcdef" leaves "XYcdef" unless the sink
// is truncated.
std::unique_ptr<common::ByteSink> MemoryFileSystem::OpenForWriting(const std::string& path,
                                                                   int& error) {
  Entry* entry = FileToWrite(path, error);
  if (entry == nullptr) return nullptr;
  return std::make_unique<MemorySink>(*entry, open_);
}

// The position is fixed at opening and does not follow growth through another sink.
std::unique_ptr<common::ByteSink> MemoryFileSystem::OpenForAppending(const std::string& path,
                                                                     int& error) {
  Entry* entry = FileToWrite(path, error);
  if (entry == nullptr) return nullptr;
  return std::make_unique<MemorySink>(*entry, open_, entry->contents.size());
}

}  // namespace testing_support
