#include "loader/watch.h"

#include <ctime>
#include <memory>

#include "loader/hex_reader.h"
#include "loader/transfer.h"

namespace loader {

std::string LocalTimeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = {};
  if (::localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%H:%M:%S", &local);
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
    error = "DATA FITS NOT INTO SIZE";
  }
  const std::string time = d.time_of_day();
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
