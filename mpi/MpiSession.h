#pragma once

// MPI for the life of the process: initialised with only the main thread calling MPI (the
// compute threads never do), finalised when the session ends.
class MpiSession {
 public:
  MpiSession(int& argc, char**& argv);
  ~MpiSession();
  MpiSession(const MpiSession&) = delete;
  MpiSession& operator=(const MpiSession&) = delete;

  int Rank() const { return rank; }
  int Size() const { return size; }

 private:
  int rank = 0;
  int size = 1;
};
