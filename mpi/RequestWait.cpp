/*
 * Tests the request before the stop flag, so a request that has completed returns normally even
 * when a stop was requested meanwhile.
 */
#include "mpi/RequestWait.h"

#include <string>
#include <thread>

#include "mpi/IdleBackoff.h"
#include "mpi/MpiEngine.h"

void WaitPolling(MPI_Request& request, const SearchControl* control) {
  IdleBackoff backoff;
  for (int done = 0;;) {
    MPI_Test(&request, &done, MPI_STATUS_IGNORE);
    if (done) return;
    if (control != nullptr && control->stopRequested) throw std::string(kStoppedMessage);
    std::this_thread::sleep_for(backoff.After(false));
  }
}
