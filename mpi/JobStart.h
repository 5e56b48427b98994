#pragma once

// What tiles-mpi sets around MPI_Init so that a job spends less of its start and its end on
// what the program does not use. Settings the user gives keep their values.

// Before MPI_Init: process environment defaults for Open MPI and hwloc.
void SetStartDefaults();

// After MPI_Init: the rank's connection to the local process manager sends at once.
void UnbatchLauncherLink();
