/*
 * Helpers for path text and for open files. Splitting, joining and shortening accept both kinds of
 * slash as separators, while ReplaceRange edits a byte range in place by shifting the tail with
 * MoveBytes. ReplaceRange, DeleteFile and MoveFile return false on failure, but ReadLine,
 * GetFileSize and FileOpenTypeToString throw a std::string, which a handler for std::exception
 * does not catch.
 */
#include "support/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

const char* const kSeparators = "/\\";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string WithSeparators(const std::string& path, bool useBackslashes) {
  std::string result = path;
  if (useBackslashes) {
    for (char& c : result) {
      if (c == '/') c = '\\';
    }
  }
  return result;
}

// The fallback display form when no separator gives a short enough tail: a piece from the
// front (of the last component, when there is one), "..." and the last characters.
std::string Ellipsize(const std::string& path, uint32_t maxLength) {
  // A maxLength of 20 gives 9 characters on either side of the dots. Below 2 the unsigned
  // subtraction would wrap around, so both pieces are then empty.
  const size_t e = maxLength < 2 ? 0 : (maxLength - 2) / 2;
  const size_t last = path.find_last_of(kSeparators);
  const size_t headStart = last == std::string::npos ? 0 : last + 1;
  const size_t tailStart = path.size() > e ? path.size() - e : 0;
  return path.substr(headStart, e) + "..." + path.substr(tailStart);
}

// The seek is needed even when the position is already right: the C library requires one when a
// stream changes from writing to reading. A short read counts as failure.
bool ReadAt(FILE* file, uint64_t position, char* to, size_t count) {
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0 &&
         fread(to, 1, count, file) == count;
}

bool WriteAt(FILE* file, uint64_t position, const char* from, size_t count) {
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0 &&
         fwrite(from, 1, count, file) == count;
}

// Moves the bytes [from, end) to start at `to`, block by block in the order that never
// overwrites bytes still to be moved.
bool MoveBytes(FILE* file, uint64_t from, uint64_t end, uint64_t to) {
  std::vector<char> block(size_t{1} << 20);
  // The range must not end before it starts, as the unsigned difference would wrap to a huge
  // count.
  const uint64_t total = end - from;
  // With 1 MiB blocks, 2.5 MiB going to a later place is copied from offsets 1.5, 0.5 and 0 MiB;
  // going to an earlier place, from 0, 1 and 2 MiB.
  for (uint64_t done = 0; done < total;) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(block.size(), total - done));
    // Moving back (to a later place) starts at the end, moving forward at the start.
    const uint64_t offset = to > from ? total - done - count : done;
    if (!ReadAt(file, from + offset, block.data(), count) ||
        !WriteAt(file, to + offset, block.data(), count))
      return false;
    done += count;
  }
  return true;
}

}  // namespace

namespace FileUtils {

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return IsSeparator(directory.back()) ? directory + name : directory + "/" + name;
}

bool ReplaceRange(FILE* file, uint64_t position, uint64_t length, std::string_view text) {
  if (fflush(file) != 0 || fseeko(file, 0, SEEK_END) != 0) return false;
  const off_t size = ftello(file);
  if (size < 0) return false;
  const uint64_t end = static_cast<uint64_t>(size);
  const uint64_t tail = position + length;
  const uint64_t newTail = position + text.size();
  // The tail moves before the text is written, because a longer text would overwrite its first
  // bytes. Replacing 2 bytes at position 10 with 5 moves the tail from 12 to 15.
  if (newTail != tail && !MoveBytes(file, tail, end, newTail)) return false;
  if (!WriteAt(file, position, text.data(), text.size()) || fflush(file) != 0) return false;
  // A shorter text leaves stale bytes at the end: 5 bytes replaced by 2 cut the file by 3. The
  // flush has to come first, as ftruncate works on the descriptor and knows nothing of bytes still
  // in the stream's buffer.
  if (newTail < tail && ftruncate(fileno(file), static_cast<off_t>(end - (tail - newTail))) != 0)
    return false;
  return fseeko(file, 0, SEEK_END) == 0;
}


bool FileExists(const std::string& path) {
  // Opening for reading is the test, so a file the process may not read counts as missing.
  FILE* file = fopen(path.c_str(), "r");
  if (file == nullptr) return false;
  fclose(file);
  return true;
}

bool DeleteFile(const std::string& path) { return remove(path.c_str()) == 0; }

bool MoveFile(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two errors mean that the flag is not supported. Others, such as EEXIST for a name
  // already taken, are final and must not reach the plain rename, which replaces its target.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without no-replace renames: check first, accepting the small race.
  struct stat target;
  if (stat(to.c_str(), &target) == 0) return false;
  return rename(from.c_str(), to.c_str()) == 0;
}

uint32_t ReadLine(FILE* file, char* buffer, uint32_t size) {
  if (fgets(buffer, (int)size, file) == nullptr) {
    throw std::string("FileUtils::ReadLine - Error while reading file");
  }
  return (uint32_t)strlen(buffer);
}

std::string FileOpenTypeToString(FileOpenType type) {
  switch (type) {
    case FileReadText:
      return "r";
    case FileWriteText:
      return "w";
    case FileReadBinary:
      return "rb";
    case FileWriteBinary:
      return "wb";
  }
  throw std::string("FileUtils::FileOpenTypeToString - Unknown FileOpenType");
}

uint64_t GetFileSize(FILE* file) {
  struct stat status;
  // fstat reports the size the kernel knows, so written bytes still in the stream's buffer are not
  // counted until a flush.
  if (file == nullptr || ferror(file) || fstat(fileno(file), &status) != 0) {
    throw std::string(
        "FileUtils::GetFileSize - Unable to retrieve file size - file error or not opened.");
  }
  return (uint64_t)status.st_size;
}

// A directory passed in takes precedence over the one in the path: a/b.txt gives a/ and b.txt when
// the directory is empty, but out/ and b.txt when it is out.
void SplitPath(std::string& path, std::string& directory) {
  const size_t s = path.find_last_of(kSeparators);
  if (directory.empty() && s != std::string::npos) directory = path.substr(0, s);
  if (!directory.empty() && !IsSeparator(directory.back())) directory += "/";
  if (s != std::string::npos) path = path.substr(s + 1);
}

std::string ShortenPath(const std::string& path, uint32_t maxLength, bool useBackslashes) {
  const std::string p = WithSeparators(path, useBackslashes);
  if (p.size() < maxLength) return p;
  // Starting the search this far in makes the tail after the separator shorter than maxLength. For
  // a/bcd/ef.txt (12 characters) and 10, the search starts at index 2, finds the slash at 5 and
  // returns ef.txt.
  const size_t d = p.find_first_of(kSeparators, p.size() - maxLength);
  if (d != std::string::npos) return p.substr(d + 1);
  return Ellipsize(p, maxLength);
}

std::string ShortenDirectory(const std::string& path, uint32_t maxLength, bool useBackslashes) {
  const std::string p = WithSeparators(path, useBackslashes);
  const size_t last = p.find_last_of(kSeparators);
  const std::string dir = last == std::string::npos ? p : p.substr(0, last);
  if (dir.size() < maxLength) return dir;
  const size_t d = dir.find_last_of(kSeparators, dir.size() - maxLength);
  if (d != std::string::npos) return dir.substr(d + 1);
  return Ellipsize(dir, maxLength);
}

}  // namespace FileUtils
