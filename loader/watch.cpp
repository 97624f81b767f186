#include "loader/watch.h"

#include <chrono>
#include <memory>

#include "loader/hex_reader.h"
#include "loader/transfer.h"

namespace loader {

std::string WatchTime(const Devices& devices) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(devices.clock->TimeOfDay()).count();
  std::string text;
  for (long long part : {seconds / 3600 % 24, seconds / 60 % 60, seconds % 60}) {
    if (!text.empty()) text += ':';
    text += static_cast<char>('0' + part / 10);
    text += static_cast<char>('0' + part % 10);
  }
  return text;
}

void SendNewBuild(Loader& ld) {
  const Devices& d = ld.devices;
  const Options& o = ld.options;
  auto image = std::make_unique<common::MemoryImage>();
  image->Clear();
  image->Top = ld.data.Image.Top;
  std::string error = ReadHexFileQuietly(d, o, *image);
  if (error.empty() && o.SizeLimit != 0 && image->HighestAddress > o.SizeLimit) {
    error = "DATA FITS NOT INTO SIZE";  // kept as the original writes it
  }
  const std::string time = WatchTime(d);
  if (!error.empty()) {
    d.console->Line(time + " ERROR: " + o.HexFileName + ": " + error +
                    "; nothing sent, the last good image stays");
    return;
  }
  if (o.SizeLimit > image->HighestAddress) image->HighestAddress = o.SizeLimit;
  ld.data.Image = *image;
  std::size_t sent = SendToTarget(d, o, ld.data.Image, false);
  if (d.emulator == nullptr) ResetTarget(d, o, false);
  d.console->Line(time + " " + o.HexFileName + ": new build sent (" + std::to_string(sent) +
                  " BYTES), target reset");
}

}  // namespace loader
