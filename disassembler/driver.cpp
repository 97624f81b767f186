#include "disassembler/driver.h"

#include "common/hex_text.h"
#include "disassembler/flow.h"
#include "disassembler/options.h"
#include "disassembler/source_writer.h"
#include "disassembler/text_output.h"

namespace disassembler {
namespace {

int Fail(Disassembler& ds, const std::string& message) {
  ds.errors->Line("qdis: " + message);
  return 1;
}

LayoutRules Rules(const Disassembler& ds) {
  return {.binary_image = ds.input.Format == InputFormat::kBinary,
          .sfr_names = ds.options.SfrNames};
}

}  // namespace

void WriteDisassembly(Disassembler& ds) {
  ds.analysis.Entries = EntryPoints(ds.input.Bytes, ds.options.EntryPoints);
  FollowCode(ds.input.Bytes, ds.analysis.Entries, ds.analysis.Code);
  const LayoutRules rules = Rules(ds);
  PlanLayout(ds.input.Bytes, ds.analysis.Code, rules, ds.layout);
  TextOutput out(*ds.output);
  WriteSource(ds.input.Bytes, ds.layout, rules,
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
  if (!ReadInput(*ds.files, ds.options.InputName, ds.input, error)) return Fail(ds, error);
  for (std::uint16_t entry : ds.options.EntryPoints) {
    if (!ds.input.Bytes.present[entry]) {
      return Fail(ds,
                  "entry point " + common::HexWord(entry) + " lies outside " + ds.input.FileName);
    }
  }
  WriteDisassembly(ds);
  return 0;
}

}  // namespace disassembler
