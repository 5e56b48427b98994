#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

struct SearchControl;

// Shows a running search to a person: a status line with the elapsed time, the tiles found
// and how far the top level of the search has come. On a terminal it is drawn at once and
// redrawn in place every second, and cleared when the reporter goes; elsewhere it is written
// as a plain line every ten seconds, so a log of a short run stays empty.
class ProgressReporter {
 public:
  // `interval` 0 takes the pace of the kind of output.
  ProgressReporter(const SearchControl& control, FILE* out, bool terminal,
                   std::chrono::milliseconds interval = std::chrono::milliseconds(0));
  ~ProgressReporter();
  ProgressReporter(const ProgressReporter&) = delete;
  ProgressReporter& operator=(const ProgressReporter&) = delete;

  // The status text after `elapsed` seconds, without line ends.
  static std::string StatusText(const SearchControl& control, double elapsed);

 private:
  void Report(std::stop_token stop);
  void Draw(double elapsed) const;

  const SearchControl& control;
  FILE* out;
  const bool terminal;
  const std::chrono::milliseconds interval;
  const double start;
  std::mutex mutex;
  std::condition_variable_any wake;
  // Last, so the thread stops and joins before the members it uses go.
  std::jthread thread;
};
