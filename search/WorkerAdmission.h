#pragma once
#include <cstdint>

// Decides, while a run goes on, how many of its workers take part (OrderedTaskRunner): each
// worker but the first asks before it joins, and again before each further task it claims.
// Calls come from several workers at once.
class WorkerAdmission {
 public:
  virtual ~WorkerAdmission() = default;
  // Whether a worker may join while `joined` workers (at least one) have; asked again every
  // poll while the answer is no.
  virtual bool Admits(uint32_t joined) = 0;
  // Whether a worker that joined goes on to claim another task; one that does not leaves
  // the run, and is then told so on its thread.
  virtual bool Keeps() = 0;
  virtual void Left(uint32_t /*worker*/) {}
};
