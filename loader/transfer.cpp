#include "loader/transfer.h"

#include <algorithm>
#include <span>
#include <string>

#include "common/error_stop.h"

namespace loader {

void SendImage(const Devices& devices, const Options& options, const common::MemoryImage& image,
               bool announce) {
  if (announce) {
    // "..(" and "BYTES" also for one byte: kept as the original writes it.
    devices.console->Write("putting RAM data to EPROM-SIMULATOR ..(" +
                           std::to_string(image.UsedSize()) + " BYTES)");
  }
  for (std::size_t a = 0; a < image.UsedSize(); ++a) SendByte(devices, options, image.Bytes[a]);
  devices.port->Flush();
  if (announce) devices.console->Line(" written");
}

void SendByte(const Devices& devices, const Options& options, std::uint8_t value) {
  devices.port->WriteData(value);
  StrobePulse(devices, options);
}

void StrobePulse(const Devices& devices, const Options& options) {
  const auto wait = static_cast<std::int16_t>(options.WaitCount);
  devices.port->WriteControl(kStrobeActive);
  devices.clock->WaitLoop(wait);
  devices.port->WriteControl(kIdle);
  devices.clock->WaitLoop(wait);
}

void ResetSimulator(const Devices& devices, bool announce) {
  devices.port->WriteControl(kInitActive);
  if (announce) devices.console->Line("RESET");
  devices.port->Delay(kResetMilliseconds);
  devices.port->WriteControl(kIdle);
  devices.port->Flush();
}

namespace {

// Runs a step with the emulator; its failure is a fatal error.
template <typename Step>
void WithEmulator(const Devices& devices, Step step) {
  try {
    step(*devices.emulator);
  } catch (const EmulatorError& error) {
    common::FatalError(*devices.console, *devices.input, error.what());
  }
}

// The bytes that the emulator gets: the image up to its highest used
// address, in whole blocks.
std::size_t EmulatorBytes(const common::MemoryImage& image) {
  return (image.UsedSize() + kBlockSize - 1) / kBlockSize * kBlockSize;
}

std::string Progress(std::size_t done, std::size_t all) {
  std::string figure = std::to_string(done * 100 / all) + "%";
  return std::string(5 - figure.size(), ' ') + figure;
}

}  // namespace

void ConnectEmulator(const Devices& devices) {
  devices.console->Write("opening EPROM emulator on " + devices.emulator->Path() + " ..");
  bool banner = false;
  WithEmulator(devices, [&](EpromEmulator& emulator) { banner = emulator.AwaitBanner(); });
  devices.console->Line(banner ? " ready" : " ready (no banner came)");
}

void SendImageToEmulator(const Devices& devices, const Options& options,
                         const common::MemoryImage& image, bool announce) {
  const std::size_t bytes = EmulatorBytes(image);
  const std::size_t blocks = bytes / kBlockSize;
  const bool save = options.SaveInEmulator;
  const std::size_t frame = save ? kSavedFrame : kDirectFrame;
  const Chip& chip = *ChipOfType(options.Rom);
  common::Console& console = *devices.console;
  WithEmulator(devices, [&](EpromEmulator& emulator) {
    if (std::string hardware = emulator.StopEmulation(); !hardware.empty() && announce) {
      console.Line("EPROM emulator: " + hardware);
    }
    if (announce) {
      console.Write("putting RAM data to EPROM-EMULATOR ..(" + std::to_string(bytes) + " BYTES, " +
                    std::to_string(blocks) + " BLOCKS)");
    }
    emulator.SetSaving(save);
    const std::string back(5, '\b');
    const bool progress = announce && devices.console_is_terminal;
    if (progress) console.Write(Progress(0, bytes));
    for (std::size_t start = 0; start < bytes; start += frame) {
      std::size_t count = std::min(frame, bytes - start);
      emulator.StoreFrame(static_cast<std::uint32_t>(start),
                          std::span(image.Bytes).subspan(start, count), save);
      if (progress) console.Write(back + Progress(start + count, bytes));
    }
    emulator.StartEmulation(chip);
    if (progress) console.Write(back);
  });
  if (!announce) return;
  console.Line(" written");
  console.Line(std::to_string(chip.type) + " EMULATED, TARGET RUNNING");
}

void ResetEmulatedTarget(const Devices& devices, const Options& options, bool announce) {
  const Chip& chip = *ChipOfType(options.Rom);
  WithEmulator(devices, [&](EpromEmulator& emulator) {
    emulator.ResetTarget(chip, std::chrono::milliseconds(kResetMilliseconds));
  });
  if (announce) devices.console->Line("RESET");
}

std::size_t SendToTarget(const Devices& devices, const Options& options,
                         const common::MemoryImage& image, bool announce) {
  if (devices.emulator == nullptr) {
    SendImage(devices, options, image, announce);
    return image.UsedSize();
  }
  SendImageToEmulator(devices, options, image, announce);
  return EmulatorBytes(image);
}

void ResetTarget(const Devices& devices, const Options& options, bool announce) {
  if (devices.emulator != nullptr) {
    ResetEmulatedTarget(devices, options, announce);
  } else {
    ResetSimulator(devices, announce);
  }
}

}  // namespace loader
