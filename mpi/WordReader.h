/*
 * Steps through a span of words with a bounds check before each read.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Reads packed words front to back; a read past the end throws `truncated`.
class WordReader {
 public:
  WordReader(std::span<const uint32_t> words, const char* truncated)
      : words(words), truncated(truncated) {}
  uint32_t Next() {
    Need(1);
    return words[at++];
  }
  // Returns a view, so the underlying words must outlive it.
  std::span<const uint32_t> Next(uint32_t count) {
    Need(count);
    const auto part = words.subspan(at, count);
    at += count;
    return part;
  }
  uint64_t Next64() {
    // Read in its own statement because operands of | have no fixed evaluation order.
    const uint64_t low = Next();
    return low | static_cast<uint64_t>(Next()) << 32;
  }
  bool AtEnd() const { return at == words.size(); }

 private:
  // `at` never exceeds the size, so the subtraction cannot wrap.
  void Need(size_t count) const {
    if (words.size() - at < count) throw std::string(truncated);
  }
  std::span<const uint32_t> words;
  const char* truncated;
  size_t at = 0;
};
