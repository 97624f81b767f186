#include "common/output_file.h"

#include <algorithm>
#include <cstring>

#include "common/io_error.h"

namespace common {

// Files are created once per run: cold, so that the optimiser leaves this
// out of the line loops that write them.
[[gnu::cold]] void OutputFile::Create(FileSystem& files, const std::string& path) {
  if (sink_) Close();
  int error = 0;
  std::unique_ptr<ByteSink> sink = files.Create(path, error);
  if (!sink) IoErrorStop(path, error);
  Adopt(std::move(sink), path);
}

[[gnu::cold]] void OutputFile::Adopt(std::unique_ptr<ByteSink> sink, std::string name) {
  if (sink_) Close();
  sink_ = std::move(sink);
  path_ = std::move(name);
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kCapacity);
  used_ = 0;
}

void OutputFile::Write(std::string_view data) {
  while (!data.empty()) {
    const std::size_t n = std::min(data.size(), kCapacity - used_);
    std::memcpy(buffer_.get() + used_, data.data(), n);
    used_ += n;
    data.remove_prefix(n);
    if (used_ >= kFlushSize) Flush();
  }
}

void OutputFile::Flush() {
  if (used_ == 0) return;
  int error = 0;
  if (!sink_->Write(std::string_view(buffer_.get(), used_), error)) IoErrorStop(path_, error);
  used_ = 0;
}

void OutputFile::Close() {
  if (!sink_) return;
  Flush();
  std::unique_ptr<ByteSink> sink = std::move(sink_);
  int error = 0;
  if (!sink->Close(error)) IoErrorStop(path_, error);
}

}  // namespace common
