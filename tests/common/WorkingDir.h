#pragma once
#include <filesystem>
#include <string>

namespace testcommon {

// Runs the test inside `dir` and returns to the earlier working directory after.
class WorkingDir {
 public:
  explicit WorkingDir(const std::string& dir) : saved(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDir() {
    std::error_code ignored;
    std::filesystem::current_path(saved, ignored);
  }
  WorkingDir(const WorkingDir&) = delete;
  WorkingDir& operator=(const WorkingDir&) = delete;

 private:
  std::filesystem::path saved;
};

}  // namespace testcommon
