#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "TempDir.h"

namespace testcommon {

struct RunResult {
  std::string out;  // standard output, and standard error too when they were merged
  std::string err;
  int status = -1;  // exit status, or -1 when the process did not exit normally
};

enum class Capture {
  kSeparate,  // standard output and standard error apart
  kMerged,    // both into `out`, in the order they were written, as a console shows them
  kPipe,      // both into a pipe the test reads and may close, as `| head` would
};

// A program started in the background: the test can watch what it prints, signal it and
// wait for it. One that is still running when the object goes is killed.
class StartedProgram {
 public:
  StartedProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::string& dir, Capture capture);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Waits up to `seconds` until what it printed so far contains `text` (read from the pipe
  // with kPipe); false when it did not, or the program ended first.
  bool WaitForOutput(const std::string& text, double seconds);
  void Signal(int signal) const;
  // Stops the program until Resume, so that signals sent meanwhile arrive together.
  bool Pause() const;
  void Resume() const;
  // Closes the reading end of a kPipe capture: the console goes away.
  void CloseConsole();
  // Waits for the end; the result holds what was printed (with kPipe: what was read).
  RunResult Wait();

 private:
  std::string Printed();

  TempDir captured;
  Capture capture;
  pid_t pid = -1;
  int pipeEnd = -1;
  std::string piped;
};

// Runs `program` with `args` in the working directory `dir` and waits for it. What it prints is
// captured in files of a directory of their own, so they cannot be mistaken for its own files.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& dir, Capture capture = Capture::kSeparate);

}  // namespace testcommon
