// Command lines that used to write an output over an input or over another output, with
// exit status 0: each must now stop with one line naming both files and touch nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/FileText.h"
#include "common/TestPaths.h"
#include "e2e/RunDir.h"

namespace {

using e2etest::RunDir;
using testcommon::ReadText;

// The test expands "@" in `args` and, after an opening quote, in `line` as well, because the
// folder's path is known only at run time.
struct ClashCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the run folder's absolute path
  const char* line;               // the start of the error line
};

void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.name; }

// The clashes are reached by the same name, a symbolic link, a hard link, another spelling of the
// path and a name taken from a configuration file. Comparing the names as text would miss several
// of them: hard.dat and demo.dat have nothing in common but the file itself.
const ClashCase kClashes[] = {
    {"OutputIsTheDataset",
     {"--min-area", "20", "-o", "demo.dat", "demo.dat"},
     "!! Refusing to write the pattern file 'demo.dat': it is the dataset 'demo.dat'."},
    {"OutputThroughALinkToTheDataset",
     {"--min-area", "20", "-o", "link.dat", "demo.dat"},
     "!! Refusing to write the pattern file 'link.dat': it is the dataset 'demo.dat'."},
    {"OutputIsAHardLinkToTheDataset",
     {"--min-area", "20", "-o", "hard.dat", "demo.dat"},
     "!! Refusing to write the pattern file 'hard.dat': it is the dataset 'demo.dat'."},
    {"OutputIsAnotherSpellingOfTheDataset",
     {"--min-area", "20", "-o", "./demo.dat", "@/demo.dat"},
     "!! Refusing to write the pattern file './demo.dat': it is the dataset '@/demo.dat'."},
    {"PictureIsTheDataset",
     {"--min-area", "20", "-o", "out.txt", "--svg", "demo.dat", "demo.dat"},
     "!! Refusing to write the picture 'demo.dat': it is the dataset 'demo.dat'."},
    {"PictureIsThePatternFile",
     {"--min-area", "20", "-o", "out.txt", "--svg", "out.txt", "demo.dat"},
     "!! Refusing to write the picture 'out.txt': it is the pattern file 'out.txt'."},
    {"ConvertOntoALinkToTheDataset",
     {"--convert", "link.db", "demo.dat"},
     "!! Refusing to write the converted database 'link.db': it is the dataset 'demo.dat'."},
    {"OutputIsTheConfigurationFile",
     {"--config", "run.conf", "--min-area", "20", "-o", "run.conf", "demo.dat"},
     "!! Refusing to write the pattern file 'run.conf': it is the configuration file "
     "'run.conf'."},
    {"ConfigurationFormOutputIsItsOwnName", {"own.conf"},
     "!! Refusing to write the pattern file 'own.conf': it is the configuration file "
     "'own.conf'."},
    {"ConfigurationFormOutputIsTheDataset", {"data.conf"},
     "!! Refusing to write the pattern file 'demo.dat': it is the dataset 'demo.dat'."},
    // A bare name is looked up with its input format's extension.
    {"LookedUpBasketFileIsTheOutput", {"words.conf"},
     "!! Refusing to write the pattern file 'words.basket': it is the dataset 'words.basket'."},
};

// Builds the same folder for each case, including files that a given case does not use, so the
// list of entries can be compared as a whole.
class OutputClash : public testing::TestWithParam<ClashCase> {
 protected:
  void SetUp() override {
    dir.Write("demo.dat", ReadText(testpaths::SourceDir() + "/examples/demo.dat"));
    // The link target is relative and resolves against the folder that holds the link, not the
    // test's working directory.
    ASSERT_EQ(symlink("demo.dat", dir.File("link.dat").c_str()), 0);
    ASSERT_EQ(symlink("demo.dat", dir.File("link.db").c_str()), 0);
    // A hard link is a second name for the same file, with no target path to follow.
    ASSERT_EQ(link(dir.File("demo.dat").c_str(), dir.File("hard.dat").c_str()), 0);
    // Names no dataset: the case that uses it gives demo.dat on the command line.
    dir.Write("run.conf", "minarea = 20\n");
    dir.Write("own.conf", "dbname = demo.dat\nminarea = 20\noutput = own.conf\n");
    dir.Write("data.conf", "dbname = demo.dat\nminarea = 20\noutput = demo.dat\n");
    dir.Write("words.basket", "bread milk\nbread eggs\nbread milk eggs\n");
    // The dataset is the bare name "words", which becomes words.basket through inputFormat. The
    // clash with `output` shows only after that lookup.
    dir.Write("words.conf",
              "dbname = words\ninputFormat = basket\nminarea = 2\noutput = words.basket\n");
  }

  RunDir dir;
};

TEST_P(OutputClash, StopsBeforeAnythingIsTouched) {
  const ClashCase& c = GetParam();
  // The contents and the folder listing are taken before the run, as the checks at the end compare
  // against them.
  const std::string before = ReadText(dir.File("demo.dat"));
  const std::string words = ReadText(dir.File("words.basket"));
  const std::vector<std::string> entries = dir.Entries();
  std::vector<std::string> args;
  // Each argument is copied, so expanding "@" leaves the shared table unchanged. front() needs a
  // non-empty string, so the table must not hold an empty argument.
  for (std::string arg : c.args) {
    if (arg.front() == '@') arg = dir.Path() + arg.substr(1);
    args.push_back(arg);
  }
  std::string line = c.line;
  // Replaces only the "@" and keeps the quote before it: '@/demo.dat' becomes the quoted absolute
  // path. The loop ends because the inserted path starts with a slash, so the same place does not
  // match again.
  for (size_t at; (at = line.find("'@")) != std::string::npos;)
    line.replace(at + 1, 1, dir.Path());
  EXPECT_EQ(dir.Run(args), 1) << dir.console;
  EXPECT_NE(dir.console.find(line), std::string::npos) << dir.console;
  // This text would show that a database had been read, so its absence places the refusal before
  // that work.
  EXPECT_EQ(dir.console.find("** Database"), std::string::npos) << "read anyway";
  // Covers link.dat, link.db and hard.dat too, since writing through any of them would change this
  // file.
  EXPECT_EQ(ReadText(dir.File("demo.dat")), before);
  EXPECT_EQ(ReadText(dir.File("words.basket")), words);
  // Compares names only. It catches a new file, such as an out.txt left by a picture case whose
  // pattern file was written before the clash was noticed.
  EXPECT_EQ(dir.Entries(), entries);
}

// The case names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(CommandLines, OutputClash, testing::ValuesIn(kClashes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
