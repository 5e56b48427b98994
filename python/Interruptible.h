#pragma once
#include <functional>

#include "search/SearchEngine.h"

// Runs `search` on a worker thread while the calling thread, without the GIL, checks every
// few milliseconds for signals. When a signal handler raises (Ctrl-C: KeyboardInterrupt) the
// search is asked to stop through `control`, and once it has, that exception is raised.
// Expects to be called holding the GIL; an exception of the search is rethrown.
SearchOutcome RunInterruptibly(SearchControl& control,
                               const std::function<SearchOutcome()>& search);
