#include "assembler/keywords.h"

#include "assembler/diagnostics.h"
#include "assembler/directives.h"
#include "assembler/instructions.h"

namespace assembler {
namespace {

// The directives in the order of their handler numbers.
constexpr std::string_view kDirectives[kDirectiveCount] = {"DS", "ORG", "EQU", "DB",
                                                           "DW", "DI",  "END"};

KeywordNode* NewNode(Dictionary& dictionary, char c) {
  KeywordNode& node = dictionary.KeywordNodes.emplace_back();
  node.ch = c;
  return &node;
}

}  // namespace

// Walks the word's characters down the trie: along each sibling chain to the
// node of the character (appending one when it is missing), then to its
// children for the next character.
void KeywordInsert(Dictionary& dictionary, std::string_view word, KeywordNode** link,
                   std::int32_t number) {
  if (word.empty()) return;
  for (std::size_t depth = 0;; ++depth) {
    char c = word[depth];
    while (*link != nullptr && (*link)->ch != c) link = &(*link)->next;
    if (*link == nullptr) *link = NewNode(dictionary, c);
    KeywordNode* node = *link;
    if (depth + 1 == word.size()) {
      node->number = number;
      return;
    }
    link = &node->child;
  }
}

bool KeywordFind(std::string_view word, const KeywordNode* link, std::int32_t& number) {
  if (word.empty()) return false;
  for (std::size_t depth = 0;; ++depth) {
    char c = word[depth];
    while (link != nullptr && link->ch != c) link = link->next;
    if (link == nullptr) return false;
    if (depth + 1 == word.size()) {
      number = link->number;
      return number >= 0;
    }
    link = link->child;
  }
}

namespace {

// Builds one trie from the words of the handler numbers 0 to N-1 and fills
// the table of handlers under the same numbers.
template <typename Handler, std::size_t N, typename WordOf>
void BuildDictionary(Dictionary& dictionary, KeywordNode*& trie, WordOf word_of,
                     const std::array<Handler, N>& handlers, std::array<Handler, N>& table) {
  trie = nullptr;
  for (std::size_t n = 0; n < N; ++n) {
    KeywordInsert(dictionary, word_of(n), &trie, static_cast<std::int32_t>(n));
    table[n] = handlers[n];
  }
}

}  // namespace

// The mnemonics come from the instruction set itself, so a word and its
// handler cannot drift apart.
void InitMnemonics(Dictionary& dictionary) {
  BuildDictionary(
      dictionary, dictionary.MnemonicTrie,
      [](std::size_t n) { return InstructionMnemonic(static_cast<int>(n)); },
      InstructionHandlerTable(), dictionary.MnemonicHandlers);
}

void InitDirectives(Dictionary& dictionary) {
  BuildDictionary(
      dictionary, dictionary.DirectiveTrie, [](std::size_t n) { return kDirectives[n]; },
      DirectiveHandlerTable(), dictionary.DirectiveHandlers);
}

void MnemonicLookup(const Dictionary& dictionary, StatementContext& ctx) {
  std::int32_t n = -1;
  if (KeywordFind(ctx.scanner.TokenText, dictionary.MnemonicTrie, n)) {
    dictionary.MnemonicHandlers[static_cast<std::size_t>(n)](ctx);
  } else {
    ReportError(ctx, 1, "unknown opcode");
  }
}

bool DirectiveLookup(const Dictionary& dictionary, StatementContext& ctx) {
  std::int32_t n = -1;
  if (!KeywordFind(ctx.scanner.TokenText, dictionary.DirectiveTrie, n)) return false;
  dictionary.DirectiveHandlers[static_cast<std::size_t>(n)](ctx);
  return true;
}

}  // namespace assembler
