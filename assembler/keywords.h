#pragma once
// The keyword dictionary: two character tries that map the mnemonics and the
// directives to their handler numbers, and the tables of handlers.

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

#include "assembler/directives.h"
#include "assembler/instructions.h"

namespace assembler {

struct KeywordNode {
  KeywordNode* next = nullptr;
  KeywordNode* child = nullptr;
  char ch = 0;
  std::int32_t number = -1;
};

// The keyword tries and the handlers under their numbers.
struct Dictionary {
  KeywordNode* MnemonicTrie = nullptr;
  KeywordNode* DirectiveTrie = nullptr;
  std::array<InstructionHandler, kMnemonicCount> MnemonicHandlers{};
  std::array<DirectiveHandler, kDirectiveCount> DirectiveHandlers{};
  std::deque<KeywordNode> KeywordNodes;  // storage of both tries' nodes
};

// Inserts the word from its first character on, under the link (a trie's
// root or a node's next or child field), with its nodes in the dictionary.
void KeywordInsert(Dictionary& dictionary, std::string_view word, KeywordNode** link,
                   std::int32_t number);
bool KeywordFind(std::string_view word, const KeywordNode* link, std::int32_t& number);

void InitMnemonics(Dictionary& dictionary);
void InitDirectives(Dictionary& dictionary);

// Runs the handler of the mnemonic in TokenText, or reports "unknown opcode".
void MnemonicLookup(const Dictionary& dictionary, StatementContext& ctx);
// Runs the handler of the directive in TokenText; false when it is none.
bool DirectiveLookup(const Dictionary& dictionary, StatementContext& ctx);

}  // namespace assembler
