/*
 * Damages text with random edits drawn from one seeded generator, and judges how a reader took the
 * result. Mutate makes the damaged text, ReadOutcome turns a read into an error text or "", and
 * IsReaderError checks the form of that text.
 */
#include "FileMutator.h"

#include <cctype>
#include <regex>
#include <vector>

namespace testcommon {

namespace {

const char* const kInsertions[] = {
    "0", "1", " ", "  ", "\t", "\r", "\n", "\r\n", "(", ")", "[", "]", ":", "-", ".", ",", "#",
    "=", "/*", "*/", "4294967296", "4294967295", "99999999999999999999", "-1", "-2147483648",
    "2147483648", "65535", "65536", "128", "256", "18446744073709551616"};

const char* const kNumbers[] = {"0", "1", "2", "4294967296", "4294967295", "99999999999999999999",
                                "-1", "2147483647", "2147483648", "65535", "65536", "127",
                                "128", "255", "256", "1000000000"};

template <size_t N>
const char* PickFrom(FileMutator& mutator, const char* const (&table)[N]) {
  return table[mutator.Pick(N)];
}

// Start and end (line feed included) of a random line.
std::pair<size_t, size_t> PickLine(FileMutator& mutator, const std::string& text) {
  // A line feed that ends the text opens no further line: "a\nb\n" has starts 0 and 2. Empty text
  // keeps the single start 0 and yields the empty range 0 to 0.
  std::vector<size_t> starts{0};
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  const size_t begin = starts[mutator.Pick(starts.size())];
  const size_t feed = text.find('\n', begin);
  return {begin, feed == std::string::npos ? text.size() : feed + 1};
}

}  // namespace

// Edits build on one another, each working on the text the last one left. Those that need a byte,
// or a digit, do nothing when there is none, so the text may come back unchanged.
std::string FileMutator::Mutate(std::string text) {
  const uint64_t edits = 1 + Pick(4);
  for (uint64_t e = 0; e < edits; ++e) {
    switch (Pick(10)) {
      case 0:
        // Flips a single bit of one byte.
        if (!text.empty()) text[Pick(text.size())] ^= static_cast<char>(1 << Pick(8));
        break;
      case 1:
        if (!text.empty()) text[Pick(text.size())] = static_cast<char>(Pick(256));
        break;
      // Two of the ten cases, so insertions come up twice as often as any other edit.
      case 2:
      case 3:
        text.insert(Pick(text.size() + 1), PickFrom(*this, kInsertions));
        break;
      case 4:
        // A length reaching past the end is cut off there by erase.
        if (!text.empty()) text.erase(Pick(text.size()), 1 + Pick(16));
        break;
      case 5:
        text.resize(Pick(text.size() + 1));
        break;
      case 6: {
        // Starts of whole digit runs, so a number is replaced entire: "a12 7" has starts 1 and 4.
        std::vector<size_t> starts;
        for (size_t i = 0; i < text.size(); ++i)
          if (isdigit(static_cast<unsigned char>(text[i])) &&
              (i == 0 || !isdigit(static_cast<unsigned char>(text[i - 1]))))
            starts.push_back(i);
        if (starts.empty()) break;
        const size_t at = starts[Pick(starts.size())];
        size_t end = at;
        while (end < text.size() && isdigit(static_cast<unsigned char>(text[end]))) ++end;
        text.replace(at, end - at, PickFrom(*this, kNumbers));
        break;
      }
      case 7: {
        const auto [begin, end] = PickLine(*this, text);
        // A last line without a line feed is doubled in place: "a\nb" becomes "a\nbb".
        text.insert(begin, text.substr(begin, end - begin));
        break;
      }
      case 8: {
        const auto [begin, end] = PickLine(*this, text);
        text.erase(begin, end - begin);
        break;
      }
      case 9: {
        // Past the readers' line buffers (200000 and 500000 bytes) or just long.
        std::string run;
        if (Pick(2) == 0) {
          // Either 200000 to 599999 digits or 1000 to 4999, forming one huge number.
          run.assign(Pick(2) == 0 ? 200000 + Pick(400000) : 1000 + Pick(4000), '7');
        } else {
          for (uint64_t i = 0, n = 500 + Pick(3000); i < n; ++i) run += "1 ";
        }
        text.insert(Pick(text.size() + 1), run);
        break;
      }
    }
  }
  return text;
}

std::string ReadOutcome(const std::function<void()>& read) {
  try {
    read();
  } catch (const std::string& error) {
    // An empty error gets a text of its own, since "" means the read succeeded.
    return error.empty() ? "(empty error text)" : error;
  } catch (const char* error) {
    return error == nullptr || *error == '\0' ? "(empty error text)" : error;
  }
  return "";
}

bool IsReaderError(const std::string& error) {
  // [^] also matches line feeds, so a message may span lines.
  static const std::regex form(R"(^[A-Za-z0-9_]+(<[0-9]+>)?::[A-Za-z0-9_]+ - [^]+$)");
  return std::regex_match(error, form);
}

}  // namespace testcommon
