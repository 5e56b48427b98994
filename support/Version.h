#pragma once

// The release of this build, as "major.minor.patch".
const char* TilesVersion();
