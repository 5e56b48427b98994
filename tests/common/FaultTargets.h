#pragma once
#include <string>

namespace testcommon {

// Creates at `path` a character device with the numbers of the full device, which refuses
// every write with "No space left on device", so tests never touch a system device. False
// where device nodes cannot be made (not root, or a file system mounted without devices).
bool MakeFullDevice(const std::string& path);

// Whether files made in `folder` can stay nameless until complete, so that a killed writer
// leaves nothing behind; elsewhere a named temporary is left.
bool HoldsAnonymousFiles(const std::string& folder);

}  // namespace testcommon
