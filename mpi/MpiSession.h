#pragma once
#include <mpi.h>

// MPI for the life of the process: initialised with only the main thread calling MPI (the
// compute threads never do), finalised when the session ends. Rank 0's replies to the slots
// go on a communicator of their own, `Dealing()`, so that rank 0, which mines too, never
// finds its own replies among the messages it takes.
class MpiSession {
 public:
  MpiSession(int& argc, char**& argv);
  ~MpiSession();
  MpiSession(const MpiSession&) = delete;
  MpiSession& operator=(const MpiSession&) = delete;

  int Rank() const { return rank; }
  int Size() const { return size; }
  MPI_Comm Dealing() const { return dealing; }

 private:
  int rank = 0;
  int size = 1;
  MPI_Comm dealing = MPI_COMM_NULL;
};
