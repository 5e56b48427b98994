/*
 * Runs PrintableText over a table of strings: control bytes must come back as escapes, while
 * backslashes and UTF-8 bytes stay unchanged.
 */
#include "support/PrintableText.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableText, EscapesControlCharactersOnly) {
  struct Case {
    // Carries its own length, so the nul case keeps all 9 bytes.
    std::string text;
    const char* printable;
  };
  const Case cases[] = {
      {"chess.dat", "chess.dat"},
      {"..\\data\\x y.dat", "..\\data\\x y.dat"},
      {"a\nminArea: 1\n", "a\\nminArea: 1\\n"},
      {"tab\tcr\r", "tab\\tcr\\r"},
      {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
      {"del\x7f", "del\\x7f"},
      {"w\xc3\xb6rd", "w\xc3\xb6rd"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintableText(c.text), c.printable) << c.printable;
}

}  // namespace
