/*
 * Compresses a text into a gzip file through zlib, checking each step.
 */
#include "GzipFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace testcommon {

void WriteGzip(const std::string& path, const std::string& text) {
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  EXPECT_EQ(gzwrite(file, text.data(), static_cast<unsigned>(text.size())),
            static_cast<int>(text.size()));
  // Closing writes out the remaining compressed data, so its result counts too.
  EXPECT_EQ(gzclose(file), Z_OK) << path;
}

}  // namespace testcommon
