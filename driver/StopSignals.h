#pragma once

struct SearchControl;

// While it lives, SIGINT and SIGTERM ask the search to stop: it ends at its next node and the
// pattern file is finished with what was found. A second signal ends the process at once
// (status 128 + signal) without touching the output's target. Restores the earlier handlers.
class StopSignals {
 public:
  explicit StopSignals(SearchControl& control);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked for the stop, 0 when none came.
  int Received() const;
};
