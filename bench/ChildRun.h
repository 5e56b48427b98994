#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// What a run in a child process gave: its result (a plain struct with `bool ok`, false when
// the child failed) and the child's peak resident memory.
template <typename Result>
struct ChildRun {
  Result result;
  long peakKilobytes = 0;
};

// Runs `run` (returning Result) in a forked child, so that the peak memory is the run's own; a
// library error the run throws is printed and leaves the result not ok.
template <typename Result, typename Run>
ChildRun<Result> RunInChild(Run run) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    Result result;
    try {
      result = run();
    } catch (const std::string& e) {
      fprintf(stderr, "%s\n", e.c_str());
    }
    _exit(write(fds[1], &result, sizeof result) == sizeof result ? 0 : 1);
  }
  close(fds[1]);
  ChildRun<Result> measured;
  if (child < 0 || read(fds[0], &measured.result, sizeof measured.result) != sizeof measured.result)
    measured.result.ok = false;
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  if (child > 0 && wait4(child, &status, 0, &usage) == child) measured.peakKilobytes = usage.ru_maxrss;
  return measured;
}
