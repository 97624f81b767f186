#include "assembler/keywords.h"

#include <vector>

#include "assembler/instructions.h"
#include "testing/assembler_fixture.h"

namespace assembler {
namespace {

using testing_support::AssemblerTest;

// Number of trie nodes reachable from a root, over both links.
int CountKeywordNodes(const KeywordNode* root) {
  int count = 0;
  std::vector<const KeywordNode*> pending;
  if (root != nullptr) pending.push_back(root);
  while (!pending.empty()) {
    const KeywordNode* node = pending.back();
    pending.pop_back();
    ++count;
    if (node->next != nullptr) pending.push_back(node->next);
    if (node->child != nullptr) pending.push_back(node->child);
  }
  return count;
}

using KeywordsTest = AssemblerTest;

TEST_F(KeywordsTest, TriesHaveTheirNodeCounts) {
  EXPECT_EQ(CountKeywordNodes(as.dictionary.MnemonicTrie), 98);
  EXPECT_EQ(CountKeywordNodes(as.dictionary.DirectiveTrie), 13);
  EXPECT_EQ(as.dictionary.KeywordNodes.size(), 111u);
}

TEST_F(KeywordsTest, WordsAreFoundOnlyWhole) {
  struct Case {
    const char* word;
    std::int32_t number;  // -1: not found
  } cases[] = {
      {"ACALL", 0},  {"ADD", 1},  {"ADDC", 2},  {"RET", 31},  {"RETI", 32},
      {"XRL", 43},   {"MOV", 23}, {"MOVC", 24}, {"JMP", 16},  {"DJNZ", 11},
      {"AD", -1},    {"RE", -1},  {"D", -1},    {"ADDX", -1}, {"NOPE", -1},
      {"MOVCX", -1}, {"mov", -1}, {"Mov", -1},  {"CLRA", -1}, {"MOV_", -1},
  };
  for (const Case& c : cases) {
    std::int32_t n = -7;
    EXPECT_EQ(KeywordFind(c.word, as.dictionary.MnemonicTrie, n), c.number >= 0) << c.word;
    if (c.number >= 0) {
      EXPECT_EQ(n, c.number) << c.word;
    }
  }
  std::int32_t n;
  EXPECT_TRUE(KeywordFind("DI", as.dictionary.DirectiveTrie, n));
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(KeywordFind("DA", as.dictionary.DirectiveTrie, n));
  EXPECT_FALSE(KeywordFind("org", as.dictionary.DirectiveTrie, n));
}

TEST_F(KeywordsTest, HandlersStandUnderTheirMnemonicsNumbers) {
  for (int n = 0; n < 44; ++n) {
    std::int32_t found = -1;
    EXPECT_TRUE(KeywordFind(InstructionMnemonic(n), as.dictionary.MnemonicTrie, found)) << n;
    EXPECT_EQ(found, n) << InstructionMnemonic(n);
  }
}

TEST_F(KeywordsTest, InsertingAWordAgainKeepsOnePathAndTheLaterNumber) {
  KeywordNode* trie = nullptr;
  KeywordInsert(as.dictionary, "AB", &trie, 1);
  KeywordInsert(as.dictionary, "AC", &trie, 2);
  KeywordInsert(as.dictionary, "AB", &trie, 3);
  EXPECT_EQ(CountKeywordNodes(trie), 3);
  std::int32_t n;
  ASSERT_TRUE(KeywordFind("AB", trie, n));
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(KeywordFind("A", trie, n)) << "a prefix carries no number";
  EXPECT_EQ(n, -1);
}

TEST_F(KeywordsTest, UnknownAndLowerCaseWordsGiveUnknownOpcode) {
  for (const char* text : {"  mov A,R0", "  org 100H", "  AD", "  NOPE"}) {
    Line(text);
    EXPECT_EQ(Error(), "unknown opcode") << text;
  }
  Line("  JMP@A+DPTR", 1);
  EXPECT_EQ(Error(), "");
}

}  // namespace
}  // namespace assembler
