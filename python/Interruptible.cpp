#include "Interruptible.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <future>

namespace py = pybind11;

namespace {

constexpr auto kSignalCheckInterval = std::chrono::milliseconds(20);

// Runs the pending signal handlers; false when one of them raised.
bool SignalHandlersPassed() {
  py::gil_scoped_acquire gil;
  return PyErr_CheckSignals() == 0;
}

}  // namespace

SearchOutcome RunInterruptibly(SearchControl& control,
                               const std::function<SearchOutcome()>& search) {
  bool interrupted = false;
  SearchOutcome outcome;
  {
    py::gil_scoped_release release;
    // The future's destructor waits for the worker, so no path leaves it running.
    std::future<SearchOutcome> done = std::async(std::launch::async, search);
    while (done.wait_for(kSignalCheckInterval) != std::future_status::ready) {
      if (!SignalHandlersPassed()) {
        interrupted = true;
        control.stopRequested = true;
        break;
      }
    }
    outcome = done.get();
  }
  // The handler's exception is still set for this thread.
  if (interrupted) throw py::error_already_set();
  return outcome;
}
