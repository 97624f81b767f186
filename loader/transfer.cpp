#include "loader/transfer.h"

#include <algorithm>
#include <span>
#include <string>

#include "common/error_stop.h"

namespace loader {

void SendImage(const Devices& devices, const Options& options, const common::MemoryImage& image) {
  devices.console->Write("putting RAM data to EPROM-SIMULATOR ..(" +
                         std::to_string(image.UsedSize()) + " BYTES)");
  for (std::size_t a = 0; a < image.UsedSize(); ++a) SendByte(devices, options, image.Bytes[a]);
  devices.port->Flush();
  devices.console->Line(" written");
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

void ResetSimulator(const Devices& devices) {
  devices.port->WriteControl(kInitActive);
  devices.console->Line("RESET");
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
                         const common::MemoryImage& image) {
  const std::size_t blocks = (image.UsedSize() + kBlockSize - 1) / kBlockSize;
  const std::size_t bytes = blocks * kBlockSize;
  const bool save = options.SaveInEmulator;
  const std::size_t frame = save ? kSavedFrame : kDirectFrame;
  const Chip& chip = *ChipOfType(options.Rom);
  common::Console& console = *devices.console;
  WithEmulator(devices, [&](EpromEmulator& emulator) {
    if (std::string hardware = emulator.StopEmulation(); !hardware.empty()) {
      console.Line("EPROM emulator: " + hardware);
    }
    console.Write("putting RAM data to EPROM-EMULATOR ..(" + std::to_string(bytes) + " BYTES, " +
                  std::to_string(blocks) + " BLOCKS)");
    emulator.SetSaving(save);
    const std::string back(5, '\b');
    if (devices.console_is_terminal) console.Write(Progress(0, bytes));
    for (std::size_t start = 0; start < bytes; start += frame) {
      std::size_t count = std::min(frame, bytes - start);
      emulator.StoreFrame(static_cast<std::uint32_t>(start),
                          std::span(image.Bytes).subspan(start, count), save);
      if (devices.console_is_terminal) console.Write(back + Progress(start + count, bytes));
    }
    emulator.StartEmulation(chip);
    if (devices.console_is_terminal) console.Write(back);
  });
  console.Line(" written");
  console.Line(std::to_string(chip.type) + " EMULATED, TARGET RUNNING");
}

void ResetEmulatedTarget(const Devices& devices, const Options& options) {
  const Chip& chip = *ChipOfType(options.Rom);
  WithEmulator(devices, [&](EpromEmulator& emulator) {
    emulator.ResetTarget(chip, std::chrono::milliseconds(kResetMilliseconds));
  });
  devices.console->Line("RESET");
}

void SendToTarget(const Devices& devices, const Options& options,
                  const common::MemoryImage& image) {
  if (devices.emulator != nullptr) {
    SendImageToEmulator(devices, options, image);
  } else {
    SendImage(devices, options, image);
  }
}

void ResetTarget(const Devices& devices, const Options& options) {
  if (devices.emulator != nullptr) {
    ResetEmulatedTarget(devices, options);
  } else {
    ResetSimulator(devices);
  }
}

}  // namespace loader
