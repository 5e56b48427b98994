// Words as items and standard input, through the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "RunDir.h"
#include "common/FileText.h"
#include "common/GzipFile.h"
#include "common/RunProgram.h"
#include "common/TestPaths.h"

namespace {

using e2etest::RunDir;
using testcommon::Lines;
using testcommon::ReadText;

// Words that need care in one output or another: quotes, a backslash, UTF-8, digits.
const std::vector<std::string> kWords = {
    "bread", "milk",  "\"eggs\"", "a\"b",     "back\\slash", "caf\xC3\xA9", "\xE6\x97\xA5", "7",
    "07",    "tea",   "jam",      "{brace}",  "[x]",         "x:y",         "(z)",          "'q'",
    "beer",  "wine",  "rice",     "oil",      "salt",        "corn"};

// The same random rows in two spellings. Mining either must give the same tiles in the same order
// once ranks are turned back into words through `wordOfRank`.
struct Twins {
  std::string basket;  // the rows as words, separators and line ends of every kind
  std::string fimi;    // the same rows, each word as its rank in byte order
  std::vector<std::string> wordOfRank;
};

// The same seed gives the same rows everywhere, because the output of std::mt19937 is fixed by the
// standard and no library distribution is used.
Twins MakeTwins(uint32_t seed) {
  std::mt19937 random(seed);
  Twins twins;
  twins.wordOfRank = kWords;
  // std::string compares bytes as unsigned values, so the quoted "eggs" gets rank 0, 'q' rank 1,
  // and the word starting with byte E6 comes last. "07" and "7" are different words, with ranks 3
  // and 4.
  std::sort(twins.wordOfRank.begin(), twins.wordOfRank.end());
  std::map<std::string, size_t> rankOf;
  for (size_t r = 0; r < twins.wordOfRank.size(); ++r) rankOf[twins.wordOfRank[r]] = r;
  const char* separators[] = {" ", "\t", ",", ", ", " ,\t"};
  // A UTF-8 byte order mark, which must not become part of the first word; the numbered twin has
  // none.
  twins.basket = "\xEF\xBB\xBF";
  for (int row = 0; row < 60; ++row) {
    // Skewed choices, so that some words are frequent and tiles are long.
    const int length = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i) {
      // The smaller of two draws favours the front of kWords: of the 22 * 22 pairs, 43 give
      // "bread" and one gives "corn". The order in which the two arguments are evaluated does not
      // matter, since min is symmetric. A row may hold a word twice, and then both twins do.
      const std::string& word = kWords[std::min(random() % kWords.size(), random() % kWords.size())];
      if (i > 0) {
        // A comma with blanks around it has to count as one separator, not as an empty item; the
        // numbered twin has a single blank in its place.
        twins.basket += separators[random() % 5];
        twins.fimi += ' ';
      }
      twins.basket += word;
      twins.fimi += std::to_string(rankOf[word]);
    }
    // About a quarter of the rows end in CR LF, and the CR must not stick to the last word.
    twins.basket += random() % 4 == 0 ? "\r\n" : "\n";
    if (random() % 10 == 0) twins.basket += "\n";  // a blank line is no row
    twins.fimi += '\n';
  }
  return twins;
}

// The tile lines of a pattern file, each item written as `name[item]`.
std::vector<std::string> TileLinesNamed(const std::string& text,
                                        const std::vector<std::string>& name) {
  std::vector<std::string> lines = Lines(text);
  // Drops everything up to and including the marker line, which `text` must contain.
  lines.erase(lines.begin(), std::find(lines.begin(), lines.end(), " -: patterns") + 1);
  for (std::string& line : lines) {
    // With the word ranks as names, "2: 5 6 (30)" has itemsAt 3 and areaAt 6. The loop reads 5 and
    // 6 and appends [x] and a"b, each followed by a blank.
    const size_t itemsAt = line.find(": ") + 2;
    const size_t areaAt = line.rfind(" (");
    std::string named = line.substr(0, itemsAt);
    size_t start = itemsAt;
    while (start < areaAt) {
      // No blank precedes areaAt after the last item starts, so the search ends there and the loop
      // stops.
      const size_t end = std::min(line.find(' ', start), areaAt);
      named += name[std::stoul(line.substr(start, end - start))] + ' ';
      start = end + 1;
    }
    // The last name already brought its blank, so the copy resumes at the bracket.
    line = named + line.substr(areaAt + 1);
  }
  return lines;
}

TEST(WordInput, WordFilesMineLikeTheirNumberedTwins) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    RunDir dir;
    const Twins twins = MakeTwins(seed);
    dir.Write("words.basket", twins.basket);
    dir.Write("numbers.dat", twins.fimi);
    // No input format is given in either run, so the program itself has to tell words from
    // numbers.
    ASSERT_EQ(dir.Run({"--min-area", "6", "-o", "words.txt", "words.basket"}), 0) << dir.console;
    ASSERT_EQ(dir.Run({"--min-area", "6", "-o", "numbers.txt", "numbers.dat"}), 0)
        << dir.console;
    const std::vector<std::string> words = Lines(ReadText(dir.File("words.txt")));
    const std::vector<std::string> numbers =
        TileLinesNamed(ReadText(dir.File("numbers.txt")), twins.wordOfRank);
    // Guards against a comparison of empty or nearly empty lists.
    ASSERT_GT(numbers.size(), 20u);
    // Only the trailing tile lines are compared, since the headers name different datasets.
    EXPECT_EQ(std::vector<std::string>(words.end() - numbers.size(), words.end()), numbers);
  }
}

// A CSV and a JSON reader take the words back: Python's own csv and json modules compare the
// word files' items with the numbered twins' items mapped to their words.
TEST(WordInput, CsvAndJsonReadersTakeTheWordsBack) {
  // The shell's `command -v` exits with 0 only if it finds the program.
  if (testcommon::RunProgram("/bin/sh", {"-c", "command -v python3"}, "/").status != 0)
    GTEST_SKIP() << "no python3";
  RunDir dir;
  const Twins twins = MakeTwins(4);
  dir.Write("words.csv", twins.basket);
  dir.Write("numbers.dat", twins.fimi);
  std::string names;
  // Line i of names.txt, counted from 0, is the word of rank i, which lets the script use the
  // ranks as list indices.
  for (const std::string& word : twins.wordOfRank) names += word + '\n';
  dir.Write("names.txt", names);
  for (const char* format : {"csv", "jsonl"}) {
    SCOPED_TRACE(format);
    const std::string f = format;
    ASSERT_EQ(dir.Run({"--min-area", "6", "--format", f, "-o", "w." + f, "words.csv"}), 0)
        << dir.console;
    ASSERT_EQ(dir.Run({"--min-area", "6", "--format", f, "-o", "n." + f, "numbers.dat"}), 0)
        << dir.console;
  }
  // The script drops the empty piece after the last newline of names.txt. CSV items arrive as text
  // and go through int(), while JSON items of the numbered file are numbers already. A failed
  // assertion ends the script before it prints "same", and the two size checks keep empty files
  // from passing.
  dir.Write("check.py", R"(import csv, json
names = open("names.txt", encoding="utf-8").read().split("\n")[:-1]
def rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return [r["items"].split(" ") for r in csv.DictReader(f)]
words, numbers = rows("w.csv"), rows("n.csv")
assert len(words) > 20 and words == [[names[int(i)] for i in r] for r in numbers], "csv"
words = [json.loads(l)["items"] for l in open("w.jsonl", encoding="utf-8")]
numbers = [json.loads(l)["items"] for l in open("n.jsonl", encoding="utf-8")]
assert len(words) > 20 and words == [[names[i] for i in r] for r in numbers], "jsonl"
print("same")
)");
  // Run in the test directory because the script opens its files by relative names.
  const testcommon::RunResult checked =
      testcommon::RunProgram("/bin/sh", {"-c", "python3 check.py"}, dir.Path());
  EXPECT_EQ(checked.out, "same\n") << checked.err;
}

// Mines each input once by its path and once through a pipe, where there is no file name to go by;
// hence the word cases state their format.
TEST(WordInput, StandardInputGivesTheFileOfThePath) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> options;  // besides the area and the output
  };
  const Twins twins = MakeTwins(5);
  const Case cases[] = {
      {"FIMI, the default", "rows.dat", {}},
      {"FIMI, gzip-compressed", "rows.dat.gz", {}},
      {"words", "words.basket", {"--input-format", "basket"}},
      {"words, gzip-compressed", "words.basket.gz", {"--input-format", "basket"}},
  };
  // The cases share one directory, so path.txt and piped.txt are written anew for each.
  RunDir dir;
  dir.Write("rows.dat", twins.fimi);
  testcommon::WriteGzip(dir.File("rows.dat.gz"), twins.fimi);
  dir.Write("words.basket", twins.basket);
  testcommon::WriteGzip(dir.File("words.basket.gz"), twins.basket);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--min-area", "6", "-o", "path.txt"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.file);
    ASSERT_EQ(dir.Run(args), 0) << dir.console;
    // The words of this command go to the shell unquoted, so file names and options must stay free
    // of blanks and special characters. The status of a pipeline is that of its last command, here
    // the program and not `cat`.
    std::string command = "cat " + c.file + " | " + testpaths::TilesBinary() +
                          " --min-area 6 -o piped.txt";
    for (const std::string& option : c.options) command += " " + option;
    // The final "-" stands for standard input.
    const testcommon::RunResult piped =
        testcommon::RunProgram("/bin/sh", {"-c", command + " -"}, dir.Path());
    ASSERT_EQ(piped.status, 0) << piped.out << piped.err;
    std::vector<std::string> fromPath = Lines(ReadText(dir.File("path.txt")));
    std::vector<std::string> fromPipe = Lines(ReadText(dir.File("piped.txt")));
    ASSERT_GT(fromPath.size(), 20u);
    // The database line names the dataset as given.
    EXPECT_EQ(fromPath[2], "database: " + c.file);
    EXPECT_EQ(fromPipe[2], "database: -");
    // With the dataset name checked, the line is taken out so that the rest of both files must be
    // equal.
    fromPath.erase(fromPath.begin() + 2);
    fromPipe.erase(fromPipe.begin() + 2);
    EXPECT_EQ(fromPipe, fromPath);
  }
}

}  // namespace
