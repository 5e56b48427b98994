#pragma once
#include <mpi.h>

#include "search/SearchControl.h"

// Waits for `request` by testing it, with pauses between tests that grow while nothing comes,
// so that a rank waiting for rank 0 (reading the dataset, finishing the file) does not spin
// a core as MPI_Wait does. With a `control`, a stop requested ends the wait by throwing the
// stopped-run error: a signal ends the run even while a rank no longer listens.
void WaitPolling(MPI_Request& request, const SearchControl* control = nullptr);
