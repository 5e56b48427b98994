/*
 * Checks how text maps to an IscFileType and back. Two tables feed the text lookups: one judges by
 * the part after the last dot and accepts a "-tmp" ending on it, the other wants the bare
 * extension and nothing else. The last test goes from type to extension and covers codes that have
 * none.
 */
#include "isc/IscFileType.h"

#include <gtest/gtest.h>

namespace {

TEST(IscFileType, FromStringUsesTheLastExtension) {
  const std::pair<const char*, IscFileType> cases[] = {
      {"bisc", IscFileType::BinaryQel},
      {"isc", IscFileType::Qel},
      {"dat", IscFileType::Fimi},
      {"fi", IscFileType::Fimi},
      {"fimi", IscFileType::Fimi},
      {"isc-tmp", IscFileType::Qel},
      {"chunks.bisc-tmp", IscFileType::BinaryQel},
      {"run.bisc-c3.isc-tmp", IscFileType::Qel},
      {"patterns.isc", IscFileType::Qel},
      {"isc.txt", IscFileType::Unknown},
      {"BISC", IscFileType::Unknown},
      {"", IscFileType::Unknown},
      {"name.", IscFileType::Unknown},
  };
  for (const auto& [text, type] : cases) EXPECT_EQ(IscFileTypeFromString(text), type) << text;
}

TEST(IscFileType, FromExtTakesTheWholeText) {
  const std::pair<const char*, IscFileType> cases[] = {
      {"bisc", IscFileType::BinaryQel}, {"isc", IscFileType::Qel},
      {"fimi", IscFileType::Fimi},      {"bisc-tmp", IscFileType::Unknown},
      {"isc-tmp", IscFileType::Unknown}, {"a.isc", IscFileType::Unknown},
  };
  for (const auto& [ext, type] : cases) EXPECT_EQ(IscFileTypeFromExt(ext), type) << ext;
}

TEST(IscFileType, Extensions) {
  EXPECT_EQ(IscFileTypeToExt(IscFileType::Fimi), "fi");
  EXPECT_EQ(IscFileTypeToExt(IscFileType::Qel), "isc");
  EXPECT_EQ(IscFileTypeToExt(IscFileType::BinaryQel), "bisc");
  // These codes have no extension and must raise a std::string. ADD_FAILURE is reached when the
  // call returns normally, so a missing throw cannot pass unnoticed.
  for (int32_t code : {3, 4, -1}) {
    try {
      IscFileTypeToExt(static_cast<IscFileType>(code));
      ADD_FAILURE() << "no error for " << code;
    } catch (const std::string& text) {
      EXPECT_EQ(text,
                "IscFile::TypeToExt - That's a pretty weird IscFileType you got there, dude...");
    }
  }
}

}  // namespace
