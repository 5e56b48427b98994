/*
 * Checks in-process how a command line becomes settings, an error or a text to show. Parse hands
 * the arguments to ParseOptionForm, which fills the caller's Config and returns a request; tests
 * of mining look at the Config, tests of help, version, manual page and completion look at the
 * request's text, mostly through ShownText. The listing tests walk AllSettings(), so a setting
 * added there must also turn up in the help, the manual page and the completion. HelpEntries and
 * EntryOf bring the wrapped help into a form that can be searched option by option.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/ThrownText.h"
#include "config/Config.h"
#include "config/Settings.h"
#include "driver/OptionForm.h"

namespace {

using Values = std::map<std::string, std::optional<std::string>>;  // nullopt: key absent

// `expected` need not be complete: keys it leaves out are not checked.
struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  Values expected;
};

// Settings are written into the caller's `config`, so a case that must not see another's values
// needs a fresh one.
OptionRequest Parse(const std::vector<std::string>& args, Config& config) {
  return ParseOptionForm("tiles", args, config);
}

TEST(OptionForm, CommandLinesGiveTheirSettings) {
  testcommon::TempDir dir;
  // The file's values differ from those given as options in the cases below, so the result shows
  // which source won: topk is 3 here and 5 on the command line, while minarea stays 7.
  const std::string conf =
      dir.Write("my.conf", "dbname = stored.dat\ntopk = 3\nminarea = 7\ntranslate = no\n");
  const std::vector<ParseCase> cases = {
      {"every setting of the usual run",
       {"--min-area", "20000", "--top-k", "10", "--min-length", "2", "--max-length", "8",
        "--no-translate", "-o", "out.txt", "path/to/data.dat"},
       {{"dbname", "path/to/data.dat"}, {"minarea", "20000"}, {"topk", "10"},
        {"mintilelength", "2"}, {"maxtilelength", "8"}, {"translate", "no"},
        {"output", "out.txt"}}},
      {"translation is on unless turned off, other settings stay unset",
       {"--min-area", "5", "/abs/data.db"},
       {{"dbname", "/abs/data.db"}, {"translate", "yes"}, {"topk", std::nullopt},
        {"output", std::nullopt}, {"maxtilelength", std::nullopt}}},
      {"options override the configuration file, the file overrides the defaults",
       {"--config", conf, "--top-k", "5"},
       {{"dbname", "stored.dat"}, {"topk", "5"}, {"minarea", "7"}, {"translate", "no"}}},
      {"a dataset on the command line overrides the file's",
       {"--config", conf, "other.dat.gz"}, {{"dbname", "other.dat.gz"}}},
      {"--name=value, -1 for no maximum, standard output",
       {"--max-length=-1", "--output=-", "d.dat"},
       {{"maxtilelength", "-1"}, {"output", "-"}}},
      {"-1 as a value of its own, not an option", {"--max-length", "-1", "d.dat"},
       {{"maxtilelength", "-1"}, {"dbname", "d.dat"}}},
      {"an option given twice takes the last value",
       {"--min-area", "1", "--min-area", "9", "--translate", "--no-translate", "d.dat"},
       {{"minarea", "9"}, {"translate", "no"}}},
      {"the dataset may come first", {"-q", "d.dat", "--top-k", "2"},
       {{"dbname", "d.dat"}, {"topk", "2"}}},
  };
  for (const ParseCase& c : cases) {
    Config config;
    const OptionRequest request = Parse(c.args, config);
    EXPECT_EQ(request.action, OptionRequest::Action::kMine) << c.name;
    for (const auto& [key, value] : c.expected) {
      // An unset key reads as "<absent>", which no case expects, so it fails with a readable
      // message and is not mistaken for an empty value.
      if (value) {
        EXPECT_EQ(config.Get(key, "<absent>"), *value) << c.name << ": " << key;
      } else {
        // IsSet is asked instead of Get because Get would return its fallback and could not show
        // that the key was left alone.
        EXPECT_FALSE(config.IsSet(key)) << c.name << ": " << key;
      }
    }
  }
}

// `expectedStart` is compared with the beginning of the error text; what follows it is free to
// change.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  std::string expectedStart;
};

TEST(OptionForm, BadCommandLinesAreErrorsNamingTheOption) {
  // 4294967296 is 2^32, one more than 32 bits can hold. In the case with "-o", "-q" the second
  // word is the value of the first, so the error must name "--bogus", the first word that really
  // is an unknown option.
  const std::vector<ErrorCase> cases = {
      {"letters", {"--min-area", "abc", "d.dat"},
       "Invalid value 'abc' for --min-area: not a whole number."},
      {"a trailing letter", {"--top-k", "10x", "d.dat"},
       "Invalid value '10x' for --top-k: not a whole number."},
      {"beyond 32 bits", {"--max-length", "4294967296", "d.dat"},
       "Invalid value '4294967296' for --max-length: out of range"},
      {"empty", {"d.dat", "--min-length", ""}, "Invalid value '' for --min-length:"},
      {"unknown engine", {"--engine", "quick", "d.dat"},
       "Invalid value 'quick' for --engine: not one of fast, reference"},
      {"unknown option", {"--bogus", "d.dat"}, "Unknown option '--bogus'.\n"},
      {"misspelt option, before the dataset", {"--min-aera", "4", "d.dat"},
       "Unknown option '--min-aera'; did you mean '--min-area'?\n"},
      {"misspelt option with its value", {"d.dat", "--top-k=3", "--max-lenght=4"},
       "Unknown option '--max-lenght'; did you mean '--max-length'?\n"},
      {"unknown short option", {"-x", "d.dat"}, "Unknown option '-x'; did you mean '-o'?\n"},
      {"a value that looks like an option is passed over", {"-o", "-q", "--bogus", "d.dat"},
       "Unknown option '--bogus'.\n"},
      {"missing value", {"d.dat", "--min-area"}, "--min-area"},
      {"two datasets", {"-q", "a.dat", "b.dat"}, "The following argument was not expected: b.dat"},
      {"missing configuration file", {"--config", "/nonexistent/my.conf"},
       "Unable to open the configuration file '/nonexistent/my.conf' (--config): No such file "
       "or directory."},
  };
  for (const ErrorCase& c : cases) {
    Config config;
    const std::string thrown = testcommon::ThrownText([&] { Parse(c.args, config); });
    // No expected start is empty, so an empty text fails here as well as a wrong one.
    EXPECT_EQ(thrown.rfind(c.expectedStart, 0), 0u) << c.name << ": " << thrown;
  }
}

// The help text's option entries, each on one line with its blanks collapsed.
std::vector<std::string> HelpEntries(const std::string& help) {
  std::vector<std::string> entries;
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t first = line.find_first_not_of(' ');
    // The pushed empty string collects whatever indented text follows a heading, so that text is
    // not added to the option before it.
    if (first == std::string::npos || first == 0) {
      entries.emplace_back();  // a heading or a blank line ends an entry
      continue;
    }
    // An option starts in column 2 with a hyphen; other indented lines continue the entry before
    // them. back() below needs an entry to exist, so the text must not open with an indented line
    // that is no option.
    if (first == 2 && line[2] == '-') entries.emplace_back();
    std::string& entry = entries.back();
    for (const char ch : line.substr(first)) {
      // A blank is kept only after a non-blank character, so the padding between an option and its
      // description shrinks to one blank.
      if (ch != ' ' || (!entry.empty() && entry.back() != ' ')) entry += ch;
    }
    // The closing blank separates wrapped lines and lets EntryOf find a name at the end of a line:
    // "  -q, --quiet" followed by an indented "No lines" becomes "-q, --quiet No lines ".
    entry += ' ';
  }
  return entries;
}

// Three layouts are matched: "--name " at the start, "--name, " where another spelling follows,
// and ", --name " after a short option. The blank or comma after the name keeps an option from
// matching a longer one that begins the same way. The result points into `entries` and is valid as
// long as that vector is unchanged; it is null when nothing matches.
const std::string* EntryOf(const std::vector<std::string>& entries, const Setting& s) {
  const std::string name = "--" + std::string(s.option) + " ";
  const std::string switchName = "--" + std::string(s.option) + ", ";
  for (const std::string& entry : entries) {
    if (entry.rfind(name, 0) == 0 || entry.rfind(switchName, 0) == 0 ||
        entry.find(", " + name) != std::string::npos) {
      return &entry;
    }
  }
  return nullptr;
}

// The checks are EXPECT because ASSERT returns without a value and so cannot stand in a function
// that returns a string. An unset dbname shows that no dataset is needed for these texts.
std::string ShownText(const std::vector<std::string>& args) {
  Config config;
  const OptionRequest request = Parse(args, config);
  EXPECT_EQ(request.action, OptionRequest::Action::kShowText);
  EXPECT_FALSE(config.IsSet("dbname"));
  return request.text;
}

TEST(OptionForm, HelpListsEveryOptionWithItsChoicesAndDefault) {
  const std::string help = ShownText({"--help-all"});
  EXPECT_EQ(ShownText({"-h"}), ShownText({"--help"}));
  const std::vector<std::string> entries = HelpEntries(help);
  for (const Setting& s : AllSettings()) {
    // A positional setting has no "--" name, so there is no option entry to look for.
    if (s.IsPositional()) continue;
    const std::string* entry = EntryOf(entries, s);
    // This must stop the test on failure, as the pointer is followed right after.
    ASSERT_NE(entry, nullptr) << s.option << " is not in the help:\n" << help;
    for (const std::string& choice : s.Choices())
      EXPECT_NE(entry->find(choice), std::string::npos) << *entry;
    if (!s.OptionFormDefault().empty()) {
      // The closing parenthesis pins the end of the value: a default of 1 would otherwise be found
      // in "default 10)".
      EXPECT_NE(entry->find("default " + std::string(s.OptionFormDefault()) + ")"),
                std::string::npos)
          << *entry;
    }
  }
  for (const char* other : {"--config FILE", "-q, --quiet", "--convert OUT.db", "--version"}) {
    EXPECT_NE(help.find(other), std::string::npos) << other;
  }
}

// Each option under its heading; the library's settings only with --help-all.
TEST(OptionForm, HelpIsGrouped) {
  const std::string help = ShownText({"--help"});
  const std::string all = ShownText({"--help-all"});
  struct Case {
    const char* option;
    const char* heading;
  };
  const Case cases[] = {
      {"--config FILE", "\nInput:\n"},       {"--min-area N", "\nSearch:\n"},
      {"--top-k K", "\nSearch:\n"},          {"-o, --output PATH", "\nOutput:\n"},
      {"--svg PATH", "\nPicture:\n"},        {"--threads N", "\nPerformance:\n"},
      {"--version", "\nProgram:\n"},
      {"--isc-store-type TYPE", "\nLibrary settings (mining into memory; the program does not "
                                "use them):\n"},
  };
  for (const Case& c : cases) {
    const size_t heading = all.find(c.heading);
    ASSERT_NE(heading, std::string::npos) << c.heading;
    // The search starts behind the heading's own ":\n", so it finds the next heading. Under the
    // last heading it gives npos, the largest size_t, and the test `option < next` still holds.
    const size_t next = all.find(":\n", heading + std::string(c.heading).size());
    // The two blanks are the indent of an option line, which keeps a mention inside a description
    // from counting.
    const size_t option = all.find("  " + std::string(c.option), heading);
    EXPECT_TRUE(option != std::string::npos && option < next) << c.option << " not under "
                                                              << c.heading;
  }
  for (const char* library : {"--isc-store-type", "--isc-chunk-type", "Library settings"})
    EXPECT_EQ(help.find(library), std::string::npos) << library;
  // The short help must really leave something out, not merely rename it.
  EXPECT_LT(help.size(), all.size());
}

// roff shows a hyphen as "\-".
std::string InRoff(std::string text) {
  // Going on from at + 2 skips the backslash and the hyphen just written; from at + 1 the same
  // hyphen would be found again without end. "--top-k" becomes "\-\-top\-k".
  for (size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 2))
    text.replace(at, 1, "\\-");
  return text;
}

TEST(OptionForm, ManPageAndCompletionListEverySetting) {
  const std::string page = ShownText({"--man-page"});
  const std::string completion = ShownText({"--bash-completion"});
  EXPECT_EQ(page.rfind(".TH TILES 1 ", 0), 0u) << page.substr(0, 80);
  for (const Setting& s : AllSettings()) {
    // The key is looked for before positional settings are skipped, because a configuration file
    // can set those too.
    EXPECT_NE(page.find("\\fB" + std::string(s.key) + "\\fR"), std::string::npos) << s.key;
    if (s.IsPositional()) continue;
    const std::string option = "--" + std::string(s.option);
    // The closing font change marks the end of the name, so "--min-area" is not satisfied by a
    // longer option.
    EXPECT_NE(page.find("\\fB" + InRoff(option) + "\\fR"), std::string::npos) << option;
    EXPECT_NE(completion.find(" " + option + " "), std::string::npos) << option;
    if (!s.Choices().empty()) {
      // The words are joined with single blanks and none in front: choices "a" and "b" must appear
      // as -W 'a b'.
      std::string words;
      for (const std::string& choice : s.Choices()) words += (words.empty() ? "" : " ") + choice;
      EXPECT_NE(completion.find("-W '" + words + "'"), std::string::npos) << option;
    }
  }
  // The hidden options that write these two stay out of both.
  for (const char* hidden : {"man-page", "bash-completion"}) {
    // The page writes its hyphens escaped, so a search for the plain name could miss an option
    // that is listed there.
    EXPECT_EQ(page.find(InRoff(hidden)), std::string::npos) << hidden;
    EXPECT_EQ(completion.find(hidden), std::string::npos) << hidden;
    EXPECT_EQ(ShownText({"--help-all"}).find(hidden), std::string::npos) << hidden;
  }
}

TEST(OptionForm, VersionIsTheBuildsVersion) {
  Config config;
  const OptionRequest request = Parse({"--version"}, config);
  EXPECT_EQ(request.action, OptionRequest::Action::kShowText);
  // The macro is not defined here but supplied from outside, and the whole text is compared, line
  // end included.
  EXPECT_EQ(request.text, std::string("tiles ") + TILES_TEST_VERSION + "\n");
}

}  // namespace
