#pragma once
// A set of addresses of the 8051's 64 KiB code memory, one flag for each,
// with searches for the next address whose flag is set or clear: which
// addresses an image was given a byte, and the disassembler's sets of what
// it found where.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace common {

inline constexpr std::size_t kAddressSpace = 0x10000;

// One flag for every address of the code memory, with a search for the next
// address whose flag is set.
class AddressSet {
 public:
  bool operator[](std::size_t address) const {
    return (words_[address / 64] >> (address % 64)) & 1;
  }
  void set(std::size_t address) { words_[address / 64] |= std::uint64_t{1} << (address % 64); }
  void reset(std::size_t address) { words_[address / 64] &= ~(std::uint64_t{1} << (address % 64)); }
  // Clears every flag.
  void reset() { words_.fill(0); }
  // Sets the flags of `n` addresses (1 to 3, an instruction's bytes) from
  // `from` on, in at most two words.
  void SetFew(std::size_t from, std::size_t n) {
    const std::size_t bit = from % 64;
    words_[from / 64] |= ((std::uint64_t{1} << n) - 1) << bit;
    if (bit + n > 64 && from / 64 + 1 < words_.size()) {
      words_[from / 64 + 1] |= (std::uint64_t{1} << (bit + n - 64)) - 1;
    }
  }
  // Sets the flags of the addresses from `from` up to (not including) `to`,
  // a word of them at a time.
  void SetRange(std::size_t from, std::size_t to) {
    while (from < to) {
      const std::size_t bit = from % 64;
      const std::size_t n = std::min<std::size_t>(64 - bit, to - from);
      const std::uint64_t ones = n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1) << bit;
      words_[from / 64] |= ones;
      from += n;
    }
  }
  bool none() const { return NextSet(0) == kAddressSpace; }
  AddressSet& operator|=(const AddressSet& other) {
    for (std::size_t w = 0; w < words_.size(); ++w) words_[w] |= other.words_[w];
    return *this;
  }
  bool all() const {
    for (std::uint64_t w : words_) {
      if (w != ~std::uint64_t{0}) return false;
    }
    return true;
  }
  // Calls visit(address) for each address whose flag is set, in increasing
  // order. The next address comes from the flags alone, not from what the
  // visit found, so the processor can go on to it before a visit is done.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (std::size_t word = 0; word < words_.size(); ++word) {
      for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1) {
        visit(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      }
    }
  }
  // The first address from `from` on whose flag is set here and clear in
  // `other`, and the first from `from` on where that does not hold;
  // kAddressSpace when there is none. (The gaps between two sets, without a
  // set of their own.)
  std::size_t NextSetWithout(const AddressSet& other, std::size_t from) const {
    return NextWhere(from, [&](std::size_t w) { return words_[w] & ~other.words_[w]; });
  }
  std::size_t NextClearWithout(const AddressSet& other, std::size_t from) const {
    return NextWhere(from, [&](std::size_t w) { return ~(words_[w] & ~other.words_[w]); });
  }
  // The first address from `from` on whose flag is set; kAddressSpace when
  // there is none.
  std::size_t NextSet(std::size_t from) const {
    if (from >= kAddressSpace) return kAddressSpace;
    // Most often `from` itself, as when the next line of the source starts
    // right after the last. Found by a test that the processor predicts, the
    // answer does not wait for the word of flags to be loaded.
    if ((*this)[from]) return from;
    return NextWhere(from, [&](std::size_t w) { return words_[w]; });
  }

 private:
  // The first address from `from` on whose bit is set in word(w), the words
  // that `word` gives.
  template <typename Word>
  std::size_t NextWhere(std::size_t from, Word word) const {
    if (from >= kAddressSpace) return kAddressSpace;
    std::size_t w = from / 64;
    std::uint64_t bits = word(w) & (~std::uint64_t{0} << (from % 64));
    while (bits == 0) {
      if (++w == words_.size()) return kAddressSpace;
      bits = word(w);
    }
    return w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
  }

  std::array<std::uint64_t, kAddressSpace / 64> words_{};
  // Not used: it makes a set 64 bytes longer than 8 KiB, so that sets that
  // stand one after another (the layout's four) keep the flags of an address
  // at different places within a 4 KiB page. At the same place, the
  // processor takes a load from one set after a store to another for a load
  // of the stored word and waits for the store: planning the layout took a
  // fifth longer.
  [[maybe_unused]] std::array<std::uint64_t, 8> spacing_{};
};

}  // namespace common
