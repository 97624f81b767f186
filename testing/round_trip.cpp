#include "testing/round_trip.h"

#include <memory>

#include "common/hex_text.h"
#include "disassembler/driver.h"
#include "testing/console_doubles.h"
#include "testing/source_assembly.h"

namespace testing_support {
namespace {

using common::kAddressSpace;

std::string CleanTextProblem(const std::string& source) {
  for (std::size_t i = 0; i < source.size(); ++i) {
    const auto c = static_cast<unsigned char>(source[i]);
    if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') {
      ++i;
    } else if (c < 0x20 || c >= 0x7F) {
      return "character " + std::to_string(c) + " at offset " + std::to_string(i) +
             " of the source";
    }
  }
  if (!source.empty() && !source.ends_with("\r\n")) return "the source does not end with CR LF";
  return "";
}

}  // namespace

RoundTrip DisassembleAndAssemble(const common::MemoryImage& image, disassembler::InputFormat format,
                                 bool sfr_names, const std::vector<std::uint16_t>& entries,
                                 const RoundTripHints& hints) {
  RoundTrip result;
  auto ds = std::make_unique<disassembler::Disassembler>();
  testing_support::StringConsole out, errors;
  ds->output = &out;
  ds->errors = &errors;
  ds->options.SfrNames = sfr_names;
  ds->options.EntryPoints = entries;
  ds->options.Origin = hints.origin;
  ds->options.Vectors = hints.vectors;
  std::size_t from = 0;
  while (from < hints.control.size()) {
    std::size_t end = hints.control.find('\n', from);
    if (end == std::string::npos) end = hints.control.size();
    std::string error;
    if (!disassembler::ReadControlLine(hints.control.substr(from, end - from), ds->control,
                                       error)) {
      result.problem = "control file: " + error;
      return result;
    }
    from = end + 1;
  }
  ds->input.FileName = "IMAGE";
  ds->input.Format = format;
  ds->input.Bytes = image;
  disassembler::WriteDisassembly(*ds);
  result.source = out.Text();
  if (!errors.Text().empty()) {
    result.problem = "messages: " + errors.Text();
    return result;
  }
  result.problem = CleanTextProblem(result.source);
  if (!result.problem.empty()) return result;

  auto back = std::make_unique<AssembledImage>(AssembleSource(result.source));
  if (back->error_count != 0) {
    result.problem = "quarbo reported errors:\n" + back->console;
    return result;
  }
  if (back->overwritten != 0) {
    result.problem = "quarbo wrote " + std::to_string(back->overwritten) + " bytes twice";
    return result;
  }
  for (std::size_t a = 0; a < common::kAddressSpace; ++a) {
    const bool in = image.Present[a], came_back = back->image.Present[a];
    bool same = in == came_back && (!in || image.Bytes[a] == back->image.Bytes[a]);
    if (format == disassembler::InputFormat::kBinary && in && !came_back)
      same = image.Bytes[a] == 0xFF;
    if (!same) {
      auto describe = [](bool present, std::uint8_t byte) {
        return present ? common::HexByte(byte) : std::string("none");
      };
      result.problem = "at " + common::HexWord(static_cast<std::uint16_t>(a)) +
                       " the image holds " + describe(in, image.Bytes[a]) + ", quarbo gave " +
                       describe(came_back, back->image.Bytes[a]);
      return result;
    }
  }
  return result;
}

}  // namespace testing_support
