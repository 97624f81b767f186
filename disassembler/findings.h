#pragma once
// What the analysis found in the image, which the layout and the writer
// turn into the source: the code reached from the entry points and the code
// that nothing reaches, the tables of code addresses, text, the immediates
// that are addresses, the unprogrammed EPROM, and what the control file
// says.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/address_set.h"
#include "common/memory_image.h"
#include "disassembler/value_trace.h"

namespace disassembler {

// A run of at least this many unreached FF bytes of a binary image is
// unprogrammed EPROM: it is never code, and the source leaves it to an ORG.
inline constexpr std::size_t kMinimumGap = 16;

// How the source writes a byte that is no instruction.
enum class DataForm : std::uint8_t {
  kBytes,           // DB lines of numbers
  kText,            // DB 'text', with the bytes a string cannot hold as numbers
  kLowBytes,        // the low bytes of a table of code addresses
  kHighBytes,       // their high bytes
  kWordsLowFirst,   // DI lines: 16-bit words, low byte first
  kWordsHighFirst,  // DW lines: high byte first
  kPointers,        // a compiler's pointers to the code memory: low byte, high byte, 80H
};

// How each byte is written, where it is data: kBytes unless set otherwise.
// The table is made only once a byte is set to another form, so that an
// image without tables and text needs none.
class DataForms {
 public:
  DataForm operator[](std::size_t address) const {
    return forms_ ? (*forms_)[address] : DataForm::kBytes;
  }
  void Set(std::size_t address, DataForm form) {
    if (!forms_) {
      if (form == DataForm::kBytes) return;
      forms_ = std::make_unique<std::array<DataForm, common::kAddressSpace>>();
    }
    (*forms_)[address] = form;
  }

 private:
  std::unique_ptr<std::array<DataForm, common::kAddressSpace>> forms_;
};

// A table whose entries are addresses: a jump table, a table of code
// pointers, or words the control file names.
struct Table {
  enum class Use : std::uint8_t {
    kWords,  // the control file's words
    kJumps,  // the targets of an indirect jump
    kCalls,  // code called through a pointer
    kData,   // pointers to text or tables
  };
  DataForm form = DataForm::kBytes;
  std::uint16_t start = 0;
  std::uint16_t count = 0;    // entries
  std::uint16_t partner = 0;  // kLowBytes and kHighBytes: the other half's start
  Use use = Use::kWords;
};

struct Findings {
  std::vector<std::uint16_t> Entries;     // where code was followed from: the title's list
  common::AddressSet Code;                // the first byte of each instruction reached
  common::AddressSet Covered;             // every byte of those instructions
  common::AddressSet Routines;            // the targets of their calls and long jumps
  common::AddressSet Unreached;           // the first byte of each instruction that nothing reaches
  common::AddressSet RunStarts;           // the first instruction of each run of those
  common::AddressSet Data;                // bytes that are data, never code: tables, text, ranges
  common::AddressSet Usable;              // the bytes the flow may take as code
  common::AddressSet Blank;               // unprogrammed EPROM, left to an ORG (kMinimumGap)
  DataForms Form;                         // how each data byte is written
  std::map<std::uint16_t, Table> Tables;  // by their start
  common::AddressSet JumpTables;          // the first entry of each table of jump instructions
  common::AddressSet CodeRefs;            // where tables and code pointers lead: code
  common::AddressSet DataRefs;            // where the code reads the code memory, or points to data
  // The instructions whose immediate operand is (a part of) an address.
  std::unordered_map<std::uint16_t, AddressUse> Uses;
  // From the control file: the names of lines and the comments before them.
  std::map<std::uint16_t, std::string> Names;
  std::multimap<std::uint16_t, std::string> Comments;
};

// Whether the byte at `address` is neither code nor data yet: one the flow
// may take as code that no instruction found covers.
inline bool IsFree(const Findings& f, std::size_t address) {
  return address < common::kAddressSpace && f.Usable[address] && !f.Covered[address];
}

// The 16-bit word at `at` of the image: high byte first (DW) or low byte
// first (DI, and the pointers compilers write).
inline std::uint16_t WordAt(const common::MemoryImage& image, std::size_t at, bool high_first) {
  const std::uint8_t first = image.Bytes[at], second = image.Bytes[at + 1];
  return static_cast<std::uint16_t>(high_first ? first << 8 | second : second << 8 | first);
}

// Whether a routine starts at `address`: a call or a long jump leads there,
// a table or a code pointer does, code was followed from there, or a run of
// the code that nothing reaches begins there.
inline bool StartsRoutine(const Findings& f, std::uint16_t address) {
  return f.Routines[address] || f.CodeRefs[address] || f.RunStarts[address] ||
         std::find(f.Entries.begin(), f.Entries.end(), address) != f.Entries.end();
}

}  // namespace disassembler
