#include "RunProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileText.h"
#include "TempDir.h"

namespace testcommon {

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& dir, Capture capture) {
  const TempDir captured;
  const std::string outPath = captured.File("stdout");
  const std::string errPath = captured.File("stderr");
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  const bool merged = capture == Capture::kMerged;

  // Everything the child needs is prepared above: after fork it only makes system calls.
  const pid_t pid = fork();
  if (pid == 0) {
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    const int out = open(outPath.c_str(), flags, 0600);
    const int err = merged ? out : open(errPath.c_str(), flags, 0600);
    if (out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  RunResult result;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = ReadText(outPath);
  if (!merged) result.err = ReadText(errPath);
  return result;
}

}  // namespace testcommon
