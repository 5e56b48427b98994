/*
 * Writes the same content through WriteBuffer and into a string, once per block capacity, then
 * compares the file with the string. Appended text and numbers come first, then a reserved stretch
 * filled by hand. Flush and fclose must both precede the read.
 */
#include "support/WriteBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/FileText.h"
#include "common/TempDir.h"

namespace {

using testcommon::ReadText;
using testcommon::TempDir;

// Text, numbers at their extremes and a reserved line longer than the whole block, through
// blocks far smaller than the pieces, against the same text built with std::to_string.
TEST(WriteBuffer, TinyBlocksKeepEveryByteInOrder) {
  TempDir dir;
  const std::string path = dir.File("out.txt");
  std::string expected;
  // The longest numbers here take 20 characters: 21 just holds one, while 1 cannot.
  for (size_t capacity : {size_t{1}, size_t{21}, size_t{64}, size_t{1} << 20}) {
    SCOPED_TRACE(capacity);
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    expected.clear();
    {
      WriteBuffer buffer(file, capacity);
      buffer.Append("a piece of text longer than a small block\n");
      expected += "a piece of text longer than a small block\n";
      for (int round = 0; round < 3; ++round) {
        buffer.AppendNumber(std::numeric_limits<uint64_t>::max());
        buffer.Append(' ');
        buffer.AppendNumber(std::numeric_limits<int64_t>::min());
        buffer.Append(' ');
        buffer.AppendNumber(int32_t{-7});
        buffer.Append('\n');
        expected += std::to_string(std::numeric_limits<uint64_t>::max()) + " " +
                    std::to_string(std::numeric_limits<int64_t>::min()) + " -7\n";
      }
      EXPECT_EQ(buffer.Position(), expected.size());
      // Fifteen 10-digit numbers with a space each, plus the newline, take 166 of the 200 bytes.
      char* at = buffer.Reserve(200);
      for (uint32_t i = 0; i < 15; ++i) {
        at = WriteBuffer::PutNumber(at, 4000000000u + i);
        *at++ = ' ';
        expected += std::to_string(4000000000u + i) + " ";
      }
      *at++ = '\n';
      expected += "\n";
      // Passes back the end of what was written, so the unused rest of the reservation does not
      // count towards Position.
      buffer.Advance(at);
      EXPECT_EQ(buffer.Position(), expected.size());
      buffer.Flush();
    }
    ASSERT_EQ(fclose(file), 0);
    EXPECT_EQ(ReadText(path), expected);
  }
}

}  // namespace
