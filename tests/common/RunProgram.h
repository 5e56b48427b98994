#pragma once
#include <string>
#include <vector>

namespace testcommon {

struct RunResult {
  std::string out;  // standard output, and standard error too when they were merged
  std::string err;
  int status = -1;  // exit status, or -1 when the process did not exit normally
};

enum class Capture {
  kSeparate,  // standard output and standard error apart
  kMerged,    // both into `out`, in the order they were written, as a console shows them
};

// Runs `program` with `args` in the working directory `dir` and waits for it. What it prints is
// captured in files of a directory of their own, so they cannot be mistaken for its own files.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& dir, Capture capture = Capture::kSeparate);

}  // namespace testcommon
