#include "disassembler/driver.h"

#include "common/file_names.h"
#include "common/hex_text.h"
#include "disassembler/analysis.h"
#include "disassembler/options.h"
#include "disassembler/source_writer.h"
#include "disassembler/text_output.h"

namespace disassembler {
namespace {

int Fail(Disassembler& ds, const std::string& message) {
  ds.errors->Line("qdis: " + message);
  return 1;
}

LayoutRules Rules(const Disassembler& ds) { return {.sfr_names = ds.options.SfrNames}; }

// The control file beside the input: its name with .CTL for .HEX or .BIN,
// or with .CTL added.
std::string ControlFileBeside(const std::string& input) {
  std::string base = input;
  if (base.ends_with(".HEX") || base.ends_with(".BIN")) base.resize(base.size() - 4);
  return base + ".CTL";
}

// Reads the control file that -CTL= names, or the one beside the input when
// it is there.
bool ReadControl(Disassembler& ds, std::string& error) {
  std::string name = ds.options.ControlFile;
  if (name.empty()) {
    name = ControlFileBeside(ds.input.FileName);
    if (!ds.files->Exists(common::FindExistingFile(*ds.files, name))) return true;
  }
  return ReadControlFile(*ds.files, name, ds.control, error);
}

}  // namespace

void WriteDisassembly(Disassembler& ds) {
  const AnalysisRules analysis_rules = {.binary_image = ds.input.Format == InputFormat::kBinary,
                                        .origin = ds.options.Origin,
                                        .entries = ds.options.EntryPoints,
                                        .vectors = ds.options.Vectors,
                                        .control = &ds.control};
  Analyze(ds.input.Bytes, analysis_rules, ds.analysis);
  const LayoutRules rules = Rules(ds);
  PlanLayout(ds.input.Bytes, ds.analysis, rules, ds.layout);
  TextOutput out(*ds.output);
  WriteSource(ds.input.Bytes, ds.analysis, ds.layout, rules,
              {.file_name = ds.input.FileName,
               .format = FormatName(ds.input.Format),
               .entries = ds.analysis.Entries},
              out);
}

int RunQdis(Disassembler& ds, const std::vector<std::string>& words) {
  std::string error;
  if (!ParseCommandLine(ds.options, words, error)) return Fail(ds, error);
  if (ds.options.InputName.empty()) {
    ds.errors->Write(UsageText());
    return 1;
  }
  if (!ReadInput(*ds.files, ds.options.InputName, ds.input, error, ds.options.Origin.value_or(0))) {
    return Fail(ds, error);
  }
  for (std::uint16_t entry : ds.options.EntryPoints) {
    if (!ds.input.Bytes.Present[entry]) {
      return Fail(ds,
                  "entry point " + common::HexWord(entry) + " lies outside " + ds.input.FileName);
    }
  }
  if (!ReadControl(ds, error)) return Fail(ds, error);
  WriteDisassembly(ds);
  return 0;
}

}  // namespace disassembler
