/*
 * Tests the FileUtils helpers in two groups. The fixture tests work on real files in a temporary
 * directory: they move, delete, measure and read them, and replace a byte range in place, then
 * check the result on disk. The names tests touch no file and run tables of paths through the
 * split, shorten and join functions. Failures come back in two ways, as false from moving and
 * deleting and as a thrown std::string from reading, sizing and naming an open mode.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "common/FileText.h"
#include "common/TempDir.h"
#include "support/FileUtils.h"

namespace {

using testcommon::ReadText;

// GoogleTest builds a new fixture object for each test, so every test has its own TempDir and can
// reuse simple file names.
class FileUtilsTest : public ::testing::Test {
 protected:
  testcommon::TempDir dir;
};

// The steps build on each other: the refused move must leave a in place for the move to c, and
// that move must succeed before c can be deleted.
TEST_F(FileUtilsTest, ExistsDeleteAndMove) {
  const std::string a = dir.Write("a.txt", "first");
  const std::string b = dir.Write("b.txt", "second");
  const std::string c = dir.File("c.txt");
  EXPECT_TRUE(FileUtils::FileExists(a));
  EXPECT_FALSE(FileUtils::FileExists(c));

  // An existing target is never replaced.
  EXPECT_FALSE(FileUtils::MoveFile(a, b));
  EXPECT_EQ(ReadText(b), "second");
  EXPECT_TRUE(FileUtils::FileExists(a));

  EXPECT_TRUE(FileUtils::MoveFile(a, c));
  EXPECT_FALSE(FileUtils::FileExists(a));
  EXPECT_EQ(ReadText(c), "first");
  EXPECT_FALSE(FileUtils::MoveFile(a, c));

  EXPECT_TRUE(FileUtils::DeleteFile(c));
  EXPECT_FALSE(FileUtils::FileExists(c));
  // A second delete finds no file and reports it by returning false.
  EXPECT_FALSE(FileUtils::DeleteFile(c));
}

TEST_F(FileUtilsTest, ReadLineSplitsAtBufferSizeAndThrowsAtEnd) {
  FILE* file = fopen(dir.Write("lines.txt", "ab\ncdef\n").c_str(), "r");
  ASSERT_NE(file, nullptr);
  // Room for three characters and the terminator, so "cdef\n" arrives in two reads, "cde" and then
  // "f\n". The newline is kept and counts in the returned length.
  char buffer[4];
  const std::vector<std::string> expected = {"ab\n", "cde", "f\n"};
  for (const std::string& line : expected) {
    EXPECT_EQ(FileUtils::ReadLine(file, buffer, sizeof(buffer)), line.size());
    EXPECT_EQ(std::string(buffer), line);
  }
  try {
    FileUtils::ReadLine(file, buffer, sizeof(buffer));
    // ADD_FAILURE records the failure and goes on, where FAIL would return from the test and skip
    // the fclose below.
    ADD_FAILURE() << "reading past the end did not throw";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "FileUtils::ReadLine - Error while reading file");
  }
  fclose(file);
}

TEST_F(FileUtilsTest, GetFileSize) {
  FILE* file = fopen(dir.Write("sized.bin", std::string(1234, 'x')).c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(FileUtils::GetFileSize(file), 1234u);
  fclose(file);
  try {
    FileUtils::GetFileSize(nullptr);
    ADD_FAILURE() << "no file did not throw";
  } catch (const std::string& e) {
    EXPECT_EQ(e,
              "FileUtils::GetFileSize - Unable to retrieve file size - file error or not opened.");
  }
}

TEST(FileUtilsNamesTest, FileOpenTypeToString) {
  EXPECT_EQ(FileUtils::FileOpenTypeToString(FileReadText), "r");
  EXPECT_EQ(FileUtils::FileOpenTypeToString(FileWriteText), "w");
  EXPECT_EQ(FileUtils::FileOpenTypeToString(FileReadBinary), "rb");
  EXPECT_EQ(FileUtils::FileOpenTypeToString(FileWriteBinary), "wb");
  try {
    // The cast makes a value outside the four names checked above, which must throw and not yield
    // some mode string.
    FileUtils::FileOpenTypeToString((FileOpenType)4);
    ADD_FAILURE() << "code 4 did not throw";
  } catch (const std::string& e) {
    EXPECT_EQ(e, "FileUtils::FileOpenTypeToString - Unknown FileOpenType");
  }
}

// Both arguments are input and output. An empty directory is filled from the path, while a given
// one wins over it: "a/b/c.txt" with "given" yields "c.txt" and "given/". A separator is added
// just when the given directory does not already end in a slash or backslash.
TEST(FileUtilsNamesTest, SplitPath) {
  struct Case {
    std::string path, directory, expectedPath, expectedDirectory;
  };
  const std::vector<Case> cases = {
      {"file.txt", "", "file.txt", ""},
      {"file.txt", "out", "file.txt", "out/"},
      {"a/b/c.txt", "", "c.txt", "a/b/"},
      {"a\\b/c.txt", "", "c.txt", "a\\b/"},
      {"a/b\\c.txt", "", "c.txt", "a/b/"},
      {"a/b/c.txt", "given\\", "c.txt", "given\\"},
      {"a/b/c.txt", "given", "c.txt", "given/"},
      {"/c.txt", "", "c.txt", ""},
  };
  for (const Case& c : cases) {
    // SplitPath overwrites both strings, so it works on copies and the case stays whole for the
    // failure messages.
    std::string path = c.path;
    std::string directory = c.directory;
    FileUtils::SplitPath(path, directory);
    EXPECT_EQ(path, c.expectedPath) << c.path << " | " << c.directory;
    EXPECT_EQ(directory, c.expectedDirectory) << c.path << " | " << c.directory;
  }
}

// Leading folders are dropped first: with limit 12, "dir3/file.txt" has 13 characters, so
// "file.txt" remains. A last part that is still too long keeps four characters at each end around
// three dots. ShortenDirectory cuts the file name off before it shortens.
TEST(FileUtilsNamesTest, ShortenPathAndDirectory) {
  struct Case {
    bool directoryOnly;
    std::string path;
    uint32_t maxLength;
    bool backslashes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {false, "a/b.txt", 20, false, "a/b.txt"},
      {false, "a/b.txt", 20, true, "a\\b.txt"},
      {false, "dir1/dir2/dir3/file.txt", 12, false, "file.txt"},
      {false, "dir1\\dir2/dir3\\file.txt", 12, true, "file.txt"},
      {false, "ab/cd", 5, false, "cd"},  // the limit itself is too long
      {false, "abcdefghij/klmnopqrstuvwxyz", 10, false, "klmn...wxyz"},
      {false, "abcdefghijklmnop", 10, false, "abcd...mnop"},
      {true, "dir1/dir2/dir3/file.txt", 30, true, "dir1\\dir2\\dir3"},
      {true, "dir1/dir2/dir3/file.txt", 8, false, "dir2/dir3"},
      {true, "abcdefghijklmnop/qrstu/f", 10, false, "qrst...rstu"},
      {true, "abcdefghijklmnop/f.txt", 10, false, "abcd...mnop"},
      {true, "abc", 10, false, "abc"},
  };
  for (const Case& c : cases) {
    const std::string result = c.directoryOnly
                                   ? FileUtils::ShortenDirectory(c.path, c.maxLength, c.backslashes)
                                   : FileUtils::ShortenPath(c.path, c.maxLength, c.backslashes);
    EXPECT_EQ(result, c.expected) << (c.directoryOnly ? "dir " : "path ") << c.path << " "
                                  << c.maxLength;
  }
}

// A slash is inserted just when the directory is not empty and does not already end in either kind
// of separator.
TEST(FileUtilsNamesTest, JoinPath) {
  const std::vector<std::array<std::string, 3>> cases = {
      {"", "a.txt", "a.txt"},
      {"out", "a.txt", "out/a.txt"},
      {"out/", "a.txt", "out/a.txt"},
      {"out\\", "a.txt", "out\\a.txt"},
      {"/", "a.txt", "/a.txt"},
  };
  for (const auto& [directory, name, expected] : cases)
    EXPECT_EQ(FileUtils::JoinPath(directory, name), expected) << directory;
}

// Replacing a range keeps everything around it whatever the sizes, also across the block
// size of the move.
TEST_F(FileUtilsTest, ReplaceRangeMovesWhatFollows) {
  struct Case {
    const char* name;
    std::string before;
    // Byte offset and count of the range to replace: in "head: 12\n" position 6 and length 2
    // select "12".
    uint64_t position, length;
    std::string text;
  };
  // A tail of 3 MiB. Replacing one byte by four must shift it three bytes back, and replacing four
  // by one shifts it three bytes forward.
  const std::string big(3u << 20, 'b');
  const std::vector<Case> cases = {
      {"same size", "head: 12\nbody\n", 6, 2, "34"},
      {"longer", "head: 12\nbody\n", 6, 2, "12345"},
      {"shorter", "head: 12345\nbody\n", 6, 5, "9"},
      {"at the end", "head: 1", 6, 1, "22"},
      {"longer before a large tail", "n=1\n" + big, 2, 1, "1000"},
      {"shorter before a large tail", "n=1000\n" + big, 2, 4, "7"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("f.txt", c.before);
    // Mode "r+" allows reading and writing and keeps the content; "w+" would empty the file before
    // the range could be replaced.
    FILE* file = fopen(path.c_str(), "r+");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(FileUtils::ReplaceRange(file, c.position, c.length, c.text)) << c.name;
    // Closing flushes buffered writes, so it must come before ReadText opens the file by its path.
    fclose(file);
    std::string expected = c.before;
    // The same edit done in memory gives the reference for the whole file, not just for the
    // replaced range.
    expected.replace(c.position, c.length, c.text);
    // Comparing inside EXPECT_TRUE keeps a failure short, where EXPECT_EQ would print both strings
    // of up to 3 MiB.
    EXPECT_TRUE(ReadText(path) == expected) << c.name;
  }
}

}  // namespace
