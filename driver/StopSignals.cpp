#include "driver/StopSignals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

#include "search/SearchControl.h"
#include "support/AtomicOutputFile.h"

namespace {

// The handler can only reach process-wide state; both are lock-free atomics.
std::atomic<SearchControl*> stoppable{nullptr};
std::atomic<int> firstSignal{0};
struct sigaction savedInterrupt, savedTerminate;

void OnStopSignal(int signal) {
  int none = 0;
  if (!firstSignal.compare_exchange_strong(none, signal)) {
    // Asked twice: leave now. Anonymous temporaries vanish with the process; named ones
    // (file systems without them) are removed here.
    AtomicOutputFile::RemovePendingTemporaries();
    _exit(128 + signal);
  }
  SearchControl* control = stoppable.load();
  if (control != nullptr) control->stopRequested.store(true);
}

}  // namespace

StopSignals::StopSignals(SearchControl& control) {
  firstSignal.store(0);
  stoppable.store(&control);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &savedInterrupt);
  sigaction(SIGTERM, &action, &savedTerminate);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &savedInterrupt, nullptr);
  sigaction(SIGTERM, &savedTerminate, nullptr);
  stoppable.store(nullptr);
}

int StopSignals::Received() const { return firstSignal.load(); }
