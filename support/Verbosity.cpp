#include "support/Verbosity.h"

uint8_t verbosity = 3;
