#pragma once

#include "search/SearchEngine.h"

// The whole program: settings, database, mining and reporting. Returns the exit status:
// 0 after a normal run, 1 after a reported error, 2 after printing the usage text.
// `wrapEngine`, when set, puts the settings' engine inside another (tiles-mpi).
int RunTiles(int argc, char** argv, const EngineWrapper& wrapEngine = {});
