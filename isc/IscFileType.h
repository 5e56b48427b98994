#pragma once
#include <cstdint>
#include <string>

// Formats item set collections are stored in. The codes end up in settings and file names.
enum class IscFileType : int32_t { Fimi = 0, Qel = 1, BinaryQel = 2, Unknown = 3 };

// The extension of `type`, without a dot; throws for Unknown and out-of-range codes.
std::string IscFileTypeToExt(IscFileType type);
// From a bare type name or a file name: looks at the text after the last "." and also knows
// the temporary chunk extensions. Never throws; anything unknown gives Unknown.
IscFileType IscFileTypeFromString(const std::string& text);
// From an extension as a whole; the temporary chunk extensions are not recognised.
IscFileType IscFileTypeFromExt(const std::string& ext);
