/*
 * Brackets the process with MPI: environment defaults are set before initialisation reads them,
 * and the duplicated communicator is freed before finalising.
 */
#include "mpi/MpiSession.h"

#include "mpi/JobStart.h"

MpiSession::MpiSession(int& argc, char**& argv) {
  SetStartDefaults();
  int provided = 0;
  MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
  UnbatchLauncherLink();
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  MPI_Comm_dup(MPI_COMM_WORLD, &dealing);
}

MpiSession::~MpiSession() {
  MPI_Comm_free(&dealing);
  MPI_Finalize();
}
