#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

enum FileOpenType {
  FileReadText = 0,
  FileWriteText = 1,
  FileReadBinary = 2,
  FileWriteBinary = 3,
};

namespace FileUtils {

bool FileExists(const std::string& path);
bool DeleteFile(const std::string& path);
// Renames without replacing an existing target.
bool MoveFile(const std::string& from, const std::string& to);
// Reads one line (at most size-1 characters, line feed included when it fits), NUL-terminated.
// Throws at end of file or on a read error.
uint32_t ReadLine(FILE* file, char* buffer, uint32_t size);
std::string FileOpenTypeToString(FileOpenType type);
uint64_t GetFileSize(FILE* file);
// `name` inside `directory`: an empty directory means the working directory, and a separator
// is put between the two only when the directory does not end in one.
std::string JoinPath(const std::string& directory, const std::string& name);
// Replaces `length` bytes at `position` of a file open for reading and writing with `text`,
// moving what follows so nothing is lost or left over; for headers whose numbers are known
// only at the end. False when a read, write or the truncation failed (errno tells).
bool ReplaceRange(FILE* file, uint64_t position, uint64_t length, std::string_view text);
// Splits `path` into its file name (left in `path`) and `directory` (see the implementation).
void SplitPath(std::string& path, std::string& directory);
std::string ShortenPath(const std::string& path, uint32_t maxLength, bool useBackslashes);
std::string ShortenDirectory(const std::string& path, uint32_t maxLength, bool useBackslashes);

}  // namespace FileUtils
