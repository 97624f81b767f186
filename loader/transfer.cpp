#include "loader/transfer.h"

#include <algorithm>
#include <span>
#include <string>

#include "common/error_stop.h"

namespace loader {
namespace {

// Control register values: bit 0 drives STROBE (active when set), bit 2 INIT
// (active when clear); every other bit stays 0.
constexpr std::uint8_t kStrobeActive = 0x05;
constexpr std::uint8_t kIdle = 0x04;
constexpr std::uint8_t kInitActive = 0x00;
constexpr unsigned kResetMilliseconds = 100;

// STROBE active, the wait loop over WaitCount (taken as signed), STROBE
// inactive, the wait loop again.
void StrobePulse(const Devices& devices, const Options& options) {
  const auto wait = static_cast<std::int16_t>(options.WaitCount);
  devices.port->WriteControl(kStrobeActive);
  devices.clock->WaitLoop(wait);
  devices.port->WriteControl(kIdle);
  devices.clock->WaitLoop(wait);
}

void SendByte(const Devices& devices, const Options& options, std::uint8_t value) {
  devices.port->WriteData(value);
  StrobePulse(devices, options);
}

// Sends the image from address 0 to its highest used address, each byte
// with the strobe pulse of the options' WaitCount. The console line goes
// only with `announce`.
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

void ResetSimulator(const Devices& devices, bool announce) {
  devices.port->WriteControl(kInitActive);
  if (announce) devices.console->Line("RESET");
  devices.port->Delay(kResetMilliseconds);
  devices.port->WriteControl(kIdle);
  devices.port->Flush();
}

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

// The image from address 0 to its highest used address, in whole blocks
// (FF where nothing was loaded): :EMUOFF, the saving switched off (on with
// -SAVE), the frames, the chip and :EMUON. On a terminal the console line
// shows how far it has got.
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

// :EMUOFF, 100 ms, the chip and :EMUON.
void ResetEmulatedTarget(const Devices& devices, const Options& options, bool announce) {
  const Chip& chip = *ChipOfType(options.Rom);
  WithEmulator(devices, [&](EpromEmulator& emulator) {
    emulator.ResetTarget(chip, std::chrono::milliseconds(kResetMilliseconds));
  });
  if (announce) devices.console->Line("RESET");
}

}  // namespace

void ConnectEmulator(const Devices& devices) {
  devices.console->Write("opening EPROM emulator on " + devices.emulator->Path() + " ..");
  bool banner = false;
  WithEmulator(devices, [&](EpromEmulator& emulator) { banner = emulator.AwaitBanner(); });
  devices.console->Line(banner ? " ready" : " ready (no banner came)");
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
