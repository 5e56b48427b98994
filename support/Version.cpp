/*
 * Wraps TILES_VERSION in a function, so callers need only the declaration.
 */
#include "support/Version.h"

const char* TilesVersion() { return TILES_VERSION; }
