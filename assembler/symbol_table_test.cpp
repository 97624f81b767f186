#include "assembler/symbol_table.h"

#include <gtest/gtest.h>

namespace assembler {
namespace {

// The table is the same for every value type; the names are what it is
// about.
using Table = BasicSymbolTable<int>;

TEST(SymbolTable, NamesAreSignificantToEightCharactersAndCaseSensitive) {
  Table t;
  int a = t.Add("TABLESTART");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(t.At(a).name, "TABLESTA");
  EXPECT_EQ(t.Find("TABLESTAR"), a);
  EXPECT_EQ(t.Find("TABLESTA"), a);
  EXPECT_EQ(t.Find("TABLEST"), -1);
  int l1 = t.Add("Loop");
  int l2 = t.Add("LOOP");
  EXPECT_NE(l1, l2);
  EXPECT_EQ(t.Find("Loop"), l1);
  EXPECT_EQ(t.Find("LOOP"), l2);
}

TEST(SymbolTable, HoldsThousandsOfSymbolsInOrder) {
  Table t;
  for (int i = 0; i < 20000; ++i) t.Add("L" + std::to_string(i));
  EXPECT_EQ(t.Count(), 20000u);
  EXPECT_EQ(t.Find("L501"), 502);
  EXPECT_EQ(t.Find("L19999"), 20000);
  EXPECT_EQ(t.At(20000).name, "L19999");
}

TEST(SymbolTable, TheFirstEntryOfANameStaysTheOneFoundAsTheIndexGrows) {
  // The same names are entered a second time while the index is still small,
  // and the index then grows three times (1024, 2048, 4096 and 8192 slots):
  // each growth enters every entry again, duplicates included.
  Table t;
  for (int i = 0; i < 300; ++i) t.Add("S" + std::to_string(i));
  for (int i = 0; i < 300; i += 7) t.Add("S" + std::to_string(i));  // the same names again
  const int first_new = static_cast<int>(t.Count()) + 1;
  for (int i = 300; i < 3000; ++i) t.Add("S" + std::to_string(i));
  EXPECT_EQ(t.Count(), 3043u);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(t.Find("S" + std::to_string(i)), i + 1) << i;
  }
  for (int i = 300; i < 3000; ++i) {
    EXPECT_EQ(t.Find("S" + std::to_string(i)), first_new + i - 300) << i;
  }
  EXPECT_EQ(t.Find("S3000"), -1);
  t.Clear();
  EXPECT_EQ(t.Find("S1"), -1);
  EXPECT_EQ(t.Add("S1"), 1);
  EXPECT_EQ(t.Find("S1"), 1);
}

}  // namespace
}  // namespace assembler
