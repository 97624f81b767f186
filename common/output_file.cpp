#include "common/output_file.h"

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
  buffer_.clear();
  buffer_.reserve(kFlushSize + 512);
}

void OutputFile::Write(std::string_view data) {
  buffer_.append(data);
  if (buffer_.size() >= kFlushSize) Flush();
}

void OutputFile::Flush() {
  if (buffer_.empty()) return;
  int error = 0;
  if (!sink_->Write(buffer_, error)) IoErrorStop(path_, error);
  buffer_.clear();
}

void OutputFile::Close() {
  if (!sink_) return;
  Flush();
  std::unique_ptr<ByteSink> sink = std::move(sink_);
  int error = 0;
  if (!sink->Close(error)) IoErrorStop(path_, error);
}

}  // namespace common
