#pragma once
#include <string>
#include <vector>

#include "common/RunProgram.h"
#include "common/TempDir.h"
#include "common/TestPaths.h"

namespace e2etest {

// A working directory of its own for runs of the `tiles` program.
class RunDir : public testcommon::TempDir {
 public:
  // Runs the program with `args` and returns its exit status; `console` then holds what it
  // printed, both streams as a terminal would show them.
  int Run(const std::vector<std::string>& args) {
    const testcommon::RunResult result = testcommon::RunProgram(
        testpaths::TilesBinary(), args, Path(), testcommon::Capture::kMerged);
    console = result.out;
    return result.status;
  }

  std::string console;
};

}  // namespace e2etest
