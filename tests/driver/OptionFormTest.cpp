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

struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  Values expected;
};

OptionRequest Parse(const std::vector<std::string>& args, Config& config) {
  return ParseOptionForm("tiles", args, config);
}

TEST(OptionForm, CommandLinesGiveTheirSettings) {
  testcommon::TempDir dir;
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
      if (value) {
        EXPECT_EQ(config.Get(key, "<absent>"), *value) << c.name << ": " << key;
      } else {
        EXPECT_FALSE(config.IsSet(key)) << c.name << ": " << key;
      }
    }
  }
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  std::string expectedStart;
};

TEST(OptionForm, BadCommandLinesAreErrorsNamingTheOption) {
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
      {"unknown option", {"--bogus", "d.dat"}, "The following argument was not expected: --bogus"},
      {"missing value", {"d.dat", "--min-area"}, "--min-area"},
      {"two datasets", {"-q", "a.dat", "b.dat"}, "The following argument was not expected: b.dat"},
      {"missing configuration file", {"--config", "/nonexistent/my.conf"},
       "Unable to open the configuration file '/nonexistent/my.conf' (--config)."},
  };
  for (const ErrorCase& c : cases) {
    Config config;
    const std::string thrown = testcommon::ThrownText([&] { Parse(c.args, config); });
    EXPECT_EQ(thrown.rfind(c.expectedStart, 0), 0u) << c.name << ": " << thrown;
  }
}

// The help text's option entries, each on one line with its blanks collapsed.
std::vector<std::string> HelpEntries(const std::string& help) {
  std::vector<std::string> entries;
  std::istringstream lines(help.substr(help.find("\nOptions:\n") + 10));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    if (first == 2 && line[2] == '-') entries.emplace_back();
    if (entries.empty()) continue;
    std::string& entry = entries.back();
    for (const char ch : line.substr(first)) {
      if (ch != ' ' || (!entry.empty() && entry.back() != ' ')) entry += ch;
    }
    entry += ' ';
  }
  return entries;
}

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

TEST(OptionForm, HelpListsEveryOptionWithItsDefault) {
  Config config;
  const OptionRequest request = Parse({"--help"}, config);
  ASSERT_EQ(request.action, OptionRequest::Action::kShowText);
  Config other;
  EXPECT_EQ(Parse({"-h"}, other).text, request.text);
  const std::vector<std::string> entries = HelpEntries(request.text);
  for (const Setting& s : AllSettings()) {
    if (s.IsPositional()) continue;
    const std::string* entry = EntryOf(entries, s);
    ASSERT_NE(entry, nullptr) << s.option << " is not in the help:\n" << request.text;
    // "(default 2)", "(a|b)" or "(a|b; default a)"
    std::string note;
    if (s.kind == SettingKind::kChoice) note = std::string(s.choices);
    if (!s.OptionFormDefault().empty()) {
      note += (note.empty() ? "" : "; ") + ("default " + std::string(s.OptionFormDefault()));
    }
    if (note.empty()) continue;
    EXPECT_NE(entry->find("(" + note + ")"), std::string::npos) << *entry;
  }
  for (const char* other : {"--config FILE", "-q, --quiet", "--convert OUT.db", "--version"}) {
    EXPECT_NE(request.text.find(other), std::string::npos) << other;
  }
  EXPECT_FALSE(config.IsSet("dbname"));
}

TEST(OptionForm, VersionIsTheBuildsVersion) {
  Config config;
  const OptionRequest request = Parse({"--version"}, config);
  EXPECT_EQ(request.action, OptionRequest::Action::kShowText);
  EXPECT_EQ(request.text, std::string("tiles ") + TILES_TEST_VERSION + "\n");
}

}  // namespace
