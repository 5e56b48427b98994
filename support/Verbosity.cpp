/*
 * Gives each thread its own level, initialised at compile time.
 */
#include "support/Verbosity.h"

constinit thread_local uint8_t verbosity = 3;
