#pragma once
#include <mpi.h>

#include <memory>

#include "mpi/RankShare.h"
#include "search/EngineRegistry.h"
#include "search/SearchEngine.h"

// Rank 0's engine: sends the rows to every rank, deals the search's subtrees out to them and
// to its own workers, and hands their tiles on in search order. What cannot be split without changing the result
// (top-k, whose thresholds pass from subtree to subtree) and a job of one rank run on rank 0
// alone, with the engine it wraps.
class MpiEngine : public SearchEngine {
 public:
  // `share` outlives the engine: it holds rank 0's own workers, and tells the end of the
  // program whether a search did not end.
  MpiEngine(std::unique_ptr<SearchEngine> local, const std::string& localName, int numRanks,
            MPI_Comm dealing, RankShare& share);

  SearchOutcome Run(const Database& database, const SearchSettings& settings, TileSink& sink,
                    SearchControl& control) override;

 private:
  SearchOutcome RunLocally(const Database& database, const SearchSettings& settings,
                           TileSink& sink, SearchControl& control);
  bool Distributes(const SearchSettings& settings, const TileSink& sink) const;

  std::unique_ptr<SearchEngine> local;
  const EngineEntry& localEngine;
  int numRanks;
  MPI_Comm dealing;
  RankShare& share;
};

// The error of a run that a signal stopped: the job is being torn down.
extern const char* const kStoppedMessage;

// Tells the other ranks there is nothing more to do.
void SendQuit();
