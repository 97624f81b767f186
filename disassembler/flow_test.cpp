#include "disassembler/flow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace disassembler {
namespace {

std::unique_ptr<common::MemoryImage> ImageOf(std::uint16_t address,
                                             const std::vector<std::uint8_t>& bytes) {
  auto image = std::make_unique<common::MemoryImage>();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    image->Store(static_cast<std::uint16_t>(address + i), bytes[i]);
  }
  return image;
}

// The first byte of every instruction reached from the entry points, with
// nothing known to be data: one run of a CodeFinder.
std::vector<std::uint16_t> CodeOf(const common::MemoryImage& image,
                                  const std::vector<std::uint16_t>& entries) {
  auto code = std::make_unique<common::AddressSet>();
  auto covered = std::make_unique<common::AddressSet>();
  auto routines = std::make_unique<common::AddressSet>();
  CodeFinder finder(image, image.Present, *code, *covered, *routines);
  for (std::uint16_t entry : entries) finder.Add(entry);
  std::vector<std::uint16_t> listed;
  finder.Run(CodeFinder::Opcodes{}, listed);
  std::vector<std::uint16_t> addresses;
  for (std::size_t a = 0; a < common::kAddressSpace; ++a) {
    if ((*code)[a]) addresses.push_back(static_cast<std::uint16_t>(a));
  }
  return addresses;
}

TEST(FollowCode, WhereTheFlowGoesAndWhereItEnds) {
  struct Case {
    const char* name;
    std::uint16_t address;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint16_t> code;
  } cases[] = {
      {"on to the next, ends at RET", 0, {0x00, 0xE4, 0x22, 0x00}, {0, 1, 2}},
      {"ends at RETI", 0, {0x32, 0x00}, {0}},
      {"ends at JMP @A+DPTR", 0, {0x73, 0x00}, {0}},
      {"LJMP goes to its target only", 0, {0x02, 0x00, 0x05, 0x00, 0x00, 0x22}, {0, 5}},
      {"AJMP goes to its target only", 0, {0x01, 0x04, 0x00, 0x00, 0x22}, {0, 4}},
      {"SJMP goes to its target only", 0, {0x80, 0x01, 0x00, 0x22}, {0, 3}},
      {"a conditional jump goes both ways", 0, {0x60, 0x01, 0x22, 0x22}, {0, 2, 3}},
      {"JB, CJNE and DJNZ go both ways",
       0,
       {0x20, 0x00, 0x01, 0x22, 0xB4, 0x05, 0x01, 0x22, 0xD8, 0x01, 0x22, 0x22},
       {0, 3, 4, 7, 8, 10, 11}},
      {"LCALL goes into and past", 0, {0x12, 0x00, 0x04, 0x22, 0x22}, {0, 3, 4}},
      {"ACALL goes into and past", 0, {0x11, 0x03, 0x22, 0x22}, {0, 2, 3}},
      {"A5 ends the flow", 0, {0x00, 0xA5, 0x00}, {0}},
      {"an instruction cut off by a gap ends it", 0, {0x00, 0x02, 0x00}, {0}},
      {"a target outside the image is not followed", 0, {0x12, 0x12, 0x34, 0x22}, {0, 3}},
      {"a jump into its own bytes", 0, {0x02, 0x00, 0x01, 0x22}, {0, 1, 2}},  // 0002: AJMP 0022
      {"the flow ends at FFFF", 0xFFFE, {0x00, 0x00}, {0xFFFE, 0xFFFF}},
      {"an instruction cut off at FFFF", 0xFFFE, {0x00, 0x74}, {0xFFFE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = ImageOf(c.address, c.bytes);
    if (c.address != 0) image->Store(0, 0x00);  // 0000 holds a NOP the flow must not reach
    EXPECT_EQ(CodeOf(*image, {c.address}), c.code);
  }
}

}  // namespace
}  // namespace disassembler
