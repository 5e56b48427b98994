#pragma once
#include <mpi.h>

// The life of a rank other than 0: waits for rank 0's commands and runs the tasks it is
// dealt until told to quit. Returns the exit status.
int RunWorkerRank(MPI_Comm dealing);
