/*
 * Makes a uniquely named directory, lets a test fill and list it, and removes it with the object.
 */
#include "TempDir.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "FileText.h"

namespace testcommon {

TempDir::TempDir() {
  // mkdtemp replaces the X characters in place, so the pattern must be writable and afterwards
  // holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "tiles-test-XXXXXX").string();
  // Thrown rather than noted: a test going on without its directory would write elsewhere.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code does not throw for a failed removal, and symbolic links are
  // removed without touching their targets.
  std::filesystem::remove_all(path, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  const std::filesystem::path file = File(name);
  std::filesystem::create_directories(file.parent_path());
  WriteText(file.string(), content);
  return file.string();
}

void TempDir::Link(const std::string& target, const std::string& name) const {
  std::filesystem::create_symlink(target, File(name));
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  // The iterator's order is unspecified, so comparisons need the sort.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testcommon
