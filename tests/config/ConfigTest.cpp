/*
 * Tests the configuration store from parsing to typed lookups and file errors. Most tests are
 * tables whose rows each fill a fresh Config, so no setting leaks from one row to the next. Syntax
 * is tested on strings through ReadStream; the ConfigFileTest cases go through ReadFile with files
 * in a temporary directory.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "config/Config.h"

namespace {

using std::nullopt;
using std::optional;
using std::string;

struct Expect {
  string key;
  optional<string> value;  // nullopt: the key must be absent
};

struct ReadCase {
  const char* name;
  string text;
  std::vector<Expect> expect;
};

// Reads one text and checks only the keys listed for it; other settings the text may yield go
// unnoticed.
void CheckRead(const ReadCase& c) {
  Config config;
  std::istringstream in(c.text);
  config.ReadStream(in);
  for (const Expect& e : c.expect) {
    if (e.value) {
      // The default stands in for a missing key, so a failure message tells an absent setting from
      // an empty one.
      EXPECT_EQ(config.Get(e.key, string("<absent>")), *e.value) << c.name << ": " << e.key;
    } else {
      EXPECT_FALSE(config.IsSet(e.key)) << c.name << ": " << e.key << " = "
                                        << config.Get(e.key, string());
    }
  }
}

// Pins down the exact text each form yields, blanks included, so a change in the order of cutting
// comments, joining lines and trimming shows here.
TEST(ConfigReadTest, Syntax) {
  const std::vector<ReadCase> cases = {
      {"keys are case-insensitive, lookups do not trim",
       "MinArea = 100\n",
       {{"minarea", "100"}, {"MINAREA", "100"}, {" minarea", nullopt}}},
      {"comment after a value", "dbname = chess # the data\n", {{"dbname", "chess"}}},
      {"comment marker starts the line", "# dbname = chess\n", {{"dbname", nullopt}}},
      {"inline block comment keeps inner blanks", "a = 1 /* c */ w\n", {{"a", "1  w"}}},
      {"open block comment hides the lines up to its close",
       "/* open\nb = 2\n*/ c = 3\n",
       {{"b", nullopt}, {"c", "3"}}},
      {"text after a closing marker is plain even with a new opener",
       "/* a\n b */ c = 1 /* d */\n",
       {{"c", "1 /* d */"}}},
      {"closing marker is searched from the line start",
       "a = 1 */ x /* y\n",
       {{"a", "1 */ x  x /* y"}}},
      {"only the first opener of a line counts", "a = 1 /* x */ 2 /* y */ 3\n",
       {{"a", "1  2 /* y */ 3"}}},
      {"continuation lines join with line feeds",
       "k = x\n  y\n  z\n\nother = 1\n",
       {{"k", "x\n  y\n  z"}, {"other", "1"}}},
      {"comment-only continuation adds its blanks but no line feed",
       "k = x\n  # note\n  y\n",
       {{"k", "x  \n  y"}}},
      {"continuation stops at the next assignment", "k = x\n y\nj = 2\n",
       {{"k", "x\n y"}, {"j", "2"}}},
      {"block comments are not seen in continuation lines", "a = 1\n /* x */\n",
       {{"a", "1\n /* x */"}}},
      {"end marker before an assignment", "EndConfig\na = 1\n", {{"a", nullopt}}},
      {"end marker ends a continuation and the reading", "a = 1\n more\nxx EndConfig xx\nb = 2\n",
       {{"a", "1\n more"}, {"b", nullopt}}},
      {"end marker inside a comment is ignored", "a = 1 # EndConfig\nb = 2\n",
       {{"a", "1"}, {"b", "2"}}},
      {"two separators: value keeps the second", "url = a=b\n", {{"url", "a=b"}}},
      {"later assignment overrides", "a = 1\n\nA = 2\n", {{"a", "2"}}},
      {"line without separator is ignored", "just words\nb = 2\n", {{"b", "2"}}},
      {"empty value", "flag =\n\n", {{"flag", ""}}},
      {"CRLF line ends", "a=1\r\nk = x\r\n  y\r\n\r\nb = 2\r\n",
       {{"a", "1"}, {"k", "x\n  y"}, {"b", "2"}}},
      {"no final line feed", "a = 1\nb = 2", {{"a", "1"}, {"b", "2"}}},
      {"no final line feed on a continuation", "a = 1\n 2", {{"a", "1\n 2"}}},
      {"empty input", "", {{"a", nullopt}}},
  };
  for (const ReadCase& c : cases) CheckRead(c);
}

// Only a whole word counts as false, in upper or lower case: "nope", "offf" and "00" merely begin
// like one and read as true, and so does an empty value.
TEST(ConfigGetTest, TruthRule) {
  struct Case {
    string value;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"no", false},  {"Off", false}, {"0", false},    {"NONE", false}, {"false", false},
      {"f", false},   {"N", false},   {"yes", true},   {"1", true},     {"", true},
      {"nope", true}, {"00", true},   {"true", true},  {"offf", true},
  };
  for (const Case& c : cases) {
    Config config;
    config.Set("flag", c.value);
    EXPECT_EQ(config.GetBool("flag"), c.expected) << '"' << c.value << '"';
  }
}

TEST(ConfigGetTest, UnsignedReading) {
  // A value is wholly a number in range or an error naming the key and the value; only an
  // absent key gives the default (77).
  struct Case {
    string line;
    optional<uint32_t> expected;  // nullopt: the error below
    string error;
  };
  const string notANumber = "not a whole number.";
  const string outOfRange = "out of range (-1 to 4294967295).";
  // -1 is the one negative number accepted and reads as 4294967295, the largest uint32_t.
  // -4294967295 would wrap round to 1 in 32 bits, so its row proves that the range is checked
  // before the value is narrowed.
  const std::vector<Case> cases = {
      {"n = 100", 100, ""},
      {"n = -1", 4294967295u, ""},
      {"n =   7", 7, ""},
      {"n = +5", 5, ""},
      {"n = 4294967295", 4294967295u, ""},
      {"n = 0", 0, ""},
      {"other = 5", 77, ""},  // absent
      {"n = 12abc", nullopt, "'12abc' for setting 'N': " + notANumber},
      {"n = 1OO", nullopt, "'1OO' for setting 'N': " + notANumber},
      {"n = 20000x", nullopt, "'20000x' for setting 'N': " + notANumber},
      {"n = abc", nullopt, "'abc' for setting 'N': " + notANumber},
      {"n = - 1", nullopt, "'- 1' for setting 'N': " + notANumber},
      {"n = 1 2", nullopt, "'1 2' for setting 'N': " + notANumber},
      {"n = -2", nullopt, "'-2' for setting 'N': " + outOfRange},
      {"n = -4294967295", nullopt, "'-4294967295' for setting 'N': " + outOfRange},
      {"n = 4294967296", nullopt, "'4294967296' for setting 'N': " + outOfRange},
      {"n = 99999999999999999999999", nullopt,
       "'99999999999999999999999' for setting 'N': " + outOfRange},
      {"n =", nullopt, "'' for setting 'N': empty."},
  };
  for (const Case& c : cases) {
    Config config;
    std::istringstream in(c.line + "\n");
    config.ReadStream(in);
    if (c.expected) {
      EXPECT_EQ(config.Get("N", 77u), *c.expected) << c.line;
      continue;
    }
    // The text has "n" but the lookup asks for "N", and the error must name the key as the caller
    // spelled it.
    EXPECT_EQ(testcommon::ThrownText([&] { config.Get("N", 77u); }),
              "Config - Invalid value " + c.error)
        << c.line;
  }
}

TEST(ConfigGetTest, MissingKeysAndDefaults) {
  Config config;
  // Set trims both the key and the value, while a lookup takes its key as it stands.
  config.Set("  DbName ", "  chess  ");
  config.Set("TopK", 10);
  EXPECT_EQ(config.Get("dbname"), "chess");
  EXPECT_EQ(config.Get("TOPK"), "10");
  EXPECT_TRUE(config.IsSet("DBNAME"));
  EXPECT_FALSE(config.IsSet("output"));
  EXPECT_EQ(config.Get("output", string("fallback")), "fallback");
  // An empty default is still a default: the call returns it instead of throwing as the form
  // without one does.
  EXPECT_EQ(config.Get("output", ""), "");

  config.Set("dbname", "mushroom");  // replaces
  EXPECT_EQ(config.Get("DbName"), "mushroom");

  try {
    config.Get(" Output");
    // Reached only when Get returns normally. An exception of another type is not caught here, and
    // GoogleTest reports it as a failure.
    FAIL() << "missing key did not throw";
  } catch (const Config::key_not_found& e) {
    EXPECT_EQ(e.key, " Output");  // as passed, not lower-cased
  }
  try {
    config.GetBool("Translate");
    FAIL() << "missing key did not throw";
  } catch (const Config::key_not_found& e) {
    EXPECT_EQ(e.key, "Translate");
  }
}

// GoogleTest builds a new fixture for each test, so each has its own directory and file names can
// repeat between tests.
class ConfigFileTest : public ::testing::Test {
 protected:
  testcommon::TempDir dir;
};

TEST_F(ConfigFileTest, MissingFileThrowsAndAddsNothing) {
  Config config;
  config.Set("kept", "1");
  const string path = dir.File("absent.conf");
  try {
    config.ReadFile(path);
    FAIL() << "missing file did not throw";
  } catch (const Config::file_not_found& e) {
    EXPECT_EQ(e.file, path);
  }
  EXPECT_EQ(config.Get("kept"), "1");
}

// On Linux a directory can be opened for reading and fails only at the read itself, so a check of
// the opening alone would take it for an empty file.
TEST_F(ConfigFileTest, DirectoryIsAReadFailureNotAnEmptyFile) {
  Config config;
  EXPECT_THROW(config.ReadFile(dir.Path()), Config::read_failed);
  EXPECT_FALSE(config.IsSet("dbname"));
}

// Reading a second file adds to the store: "b" is replaced, while "a", which the second file does
// not mention, stays.
TEST_F(ConfigFileTest, LaterFilesOverrideEarlierOnes) {
  Config config;
  config.ReadFile(dir.Write("first.conf", "a = 1\nb = 1\n"));
  config.ReadFile(dir.Write("second.conf", "b = 2\n"));
  EXPECT_EQ(config.Get("a"), "1");
  EXPECT_EQ(config.Get("b"), "2");
}

TEST_F(ConfigFileTest, HostileFilesDoNotBreakReading) {
  string binary;
  for (int round = 0; round < 64; round++) {
    for (int b = 0; b < 256; b++) binary += (char)((b * 37 + round) & 0xFF);
  }
  const string longValue(10 * 1024 * 1024, 'x');
  struct Case {
    const char* name;
    string content;
    string key;
    string expected;
  };
  // The strings with a NUL byte give their length, since a plain literal would end at that byte. A
  // lone carriage return does not end a line: "a = 1\r\rb = 2\r" is one assignment, and only the
  // final "\r" is trimmed from its value.
  const std::vector<Case> cases = {
      {"binary bytes before a setting", binary + "\n\nafter = 1\n", "after", "1"},
      {"NUL bytes inside a value", string("v = a\0b\n", 8), "v", string("a\0b", 3)},
      {"high bytes in a key", "K\xC4\xFF = 3\n", "k\xC4\xFF", "3"},
      {"ten megabyte line", "big = " + longValue + "\nafter = 2", "big", longValue},
      {"ten megabyte line, then", "big = " + longValue + "\n\nafter = 2", "after", "2"},
      {"lone carriage returns", "a = 1\r\rb = 2\r", "a", "1\r\rb = 2"},
  };
  for (const Case& c : cases) {
    Config config;
    config.ReadFile(dir.Write("hostile.conf", c.content));
    const string value = config.Get(c.key, string("<absent>"));
    EXPECT_EQ(value.size(), c.expected.size()) << c.name;
    // Compared as a plain truth value, so that a failure does not print ten megabytes; the size
    // check above gives the first hint.
    EXPECT_TRUE(value == c.expected) << c.name;
  }
}

}  // namespace
