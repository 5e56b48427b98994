/*
 * Starts a child process with its output sent to files or a pipe, and lets a test follow, signal
 * and reap it. The constructor forks; Printed and Wait both add what they read from the pipe to
 * `piped`, so text already seen while watching is still in the final result.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "FileText.h"

namespace testcommon {

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& dir, Capture capture)
    : capture(capture) {
  const std::string outPath = captured.File("stdout");
  const std::string errPath = captured.File("stderr");
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of argvText, which must be complete before they are taken
  // and must not change until execv.
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2] = {-1, -1};
  // The child's own copies of both pipe ends close at execv, leaving it only descriptors 1 and 2.
  // Holding the reading end itself, it would not notice the test closing the other one.
  if (capture == Capture::kPipe && pipe2(fds, O_CLOEXEC) != 0) return;

  // Everything the child needs is prepared above: after fork it only makes system calls.
  pid = fork();
  if (pid == 0) {
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    const int out = capture == Capture::kPipe ? fds[1] : open(outPath.c_str(), flags, 0600);
    // Except with kSeparate both streams share one open file, and so one write position: neither
    // overwrites the other.
    const int err = capture == Capture::kSeparate ? open(errPath.c_str(), flags, 0600) : out;
    if (out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and buffered output copied from the parent, which would
    // otherwise run and print twice.
    _exit(127);
  }
  if (capture == Capture::kPipe) {
    // While the parent kept this writing end open, read would not report the end of the output
    // after the child has gone.
    close(fds[1]);
    pipeEnd = fds[0];
  }
}

StartedProgram::~StartedProgram() {
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (pipeEnd >= 0) close(pipeEnd);
}

std::string StartedProgram::Printed() {
  if (capture != Capture::kPipe) return ReadText(captured.File("stdout"));
  pollfd end{pipeEnd, POLLIN, 0};
  char block[4096];
  // A zero timeout takes only what is there now, so watching does not block on a silent program.
  while (pipeEnd >= 0 && poll(&end, 1, 0) > 0) {
    const ssize_t got = read(pipeEnd, block, sizeof(block));
    if (got <= 0) break;
    piped.append(block, static_cast<size_t>(got));
  }
  return piped;
}

bool StartedProgram::WaitForOutput(const std::string& text, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Printed().find(text) != std::string::npos) return true;
    if (pid <= 0 || waitpid(pid, nullptr, WNOHANG) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void StartedProgram::Signal(int signal) const {
  if (pid > 0) kill(pid, signal);
}

bool StartedProgram::Pause() const {
  int status = 0;
  // WUNTRACED reports a stop as well as an end, so true means the program really stands still, not
  // just that the signal was sent.
  return pid > 0 && kill(pid, SIGSTOP) == 0 && waitpid(pid, &status, WUNTRACED) == pid &&
         WIFSTOPPED(status);
}

void StartedProgram::Resume() const { Signal(SIGCONT); }

void StartedProgram::CloseConsole() {
  if (pipeEnd >= 0) close(pipeEnd);
  pipeEnd = -1;
}

RunResult StartedProgram::Wait() {
  RunResult result;
  int status = 0;
  if (pid <= 0) return result;
  if (capture == Capture::kPipe) {
    // Read to the end, or the program would block on a full pipe.
    char block[4096];
    ssize_t got;
    while (pipeEnd >= 0 && (got = read(pipeEnd, block, sizeof(block))) > 0)
      piped.append(block, static_cast<size_t>(got));
  }
  const bool ended = waitpid(pid, &status, 0) == pid;
  // The system may give a reaped number to another process, which the destructor must not kill.
  pid = -1;
  if (!ended) return result;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = capture == Capture::kPipe ? piped : ReadText(captured.File("stdout"));
  if (capture == Capture::kSeparate) result.err = ReadText(captured.File("stderr"));
  return result;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& dir, Capture capture) {
  return StartedProgram(program, args, dir, capture).Wait();
}

}  // namespace testcommon
