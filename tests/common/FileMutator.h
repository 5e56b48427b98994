#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace testcommon {

// Seeded damage to a file's text, for tests that a reader either reads what it is given or
// refuses it with an error of its own; the same seed always gives the same files.
class FileMutator {
 public:
  explicit FileMutator(uint64_t seed) : rng(seed) {}

  // `text` after one to four edits: flipped or replaced bytes, inserted separators and
  // out-of-range numbers, deleted ranges and lines, a cut end, a doubled line, a long line.
  std::string Mutate(std::string text);
  // A value below `n` (0 when n is 0).
  uint64_t Pick(uint64_t n) { return n == 0 ? 0 : rng() % n; }

 private:
  std::mt19937_64 rng;
};

// The outcome of reading one damaged file: "" when it was read, else the thrown text. Any
// other exception escapes, so the test reports it.
std::string ReadOutcome(const std::function<void()>& read);

// Whether `error` has the "Class::Operation - message" form every reader error has.
bool IsReaderError(const std::string& error);

}  // namespace testcommon
