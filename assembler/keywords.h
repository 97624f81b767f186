#pragma once
// The keyword dictionary: two character tries that map the mnemonics and the
// directives to their handler numbers, and the tables of handlers.

#include <cstdint>
#include <string_view>

#include "assembler/assembler_state.h"

namespace assembler {

// Inserts the word from its first character on, under the link (a trie's
// root or a node's next or child field), with its nodes in the dictionary.
void KeywordInsert(Dictionary& dictionary, std::string_view word, KeywordNode** link,
                   std::int32_t number);
bool KeywordFind(std::string_view word, const KeywordNode* link, std::int32_t& number);

void InitMnemonics(Dictionary& dictionary);
void InitDirectives(Dictionary& dictionary);

// Runs the handler of the mnemonic in TokenText, or reports "unknown opcode".
void MnemonicLookup(Assembler& as);
// Runs the handler of the directive in TokenText; false when it is none.
bool DirectiveLookup(Assembler& as);

}  // namespace assembler
