#pragma once
#include <string>
#include <vector>

namespace testcommon {

// A fresh directory of its own under the system's temporary directory, removed with
// everything in it when the object goes. mkdtemp gives every test its own names, so tests
// running in parallel never meet.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path; }
  // The directory with a trailing "/", ready to prefix file names.
  std::string Dir() const { return path + "/"; }
  std::string File(const std::string& name) const { return path + "/" + name; }
  // Writes `content` byte for byte to `name` (subdirectories are created) and returns its path.
  std::string Write(const std::string& name, const std::string& content) const;
  // A symbolic link `name` to `target`, so large inputs are not copied.
  void Link(const std::string& target, const std::string& name) const;
  // The names in the directory, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::string path;
};

}  // namespace testcommon
