#pragma once
#include <string>

namespace testpaths {

// Root of the source tree, so tests can reach examples/ and the shared data beside it.
inline std::string SourceDir() { return TILES_SOURCE_DIR; }

// The shared benchmark datasets and reference files live beside the project, not in it.
inline std::string SharedDataset(const std::string& name) {
  return SourceDir() + "/../shared/datasets/" + name;
}
inline std::string SharedGolden(const std::string& name) {
  return SourceDir() + "/../shared/golden/" + name;
}

// The built `tiles` executable.
inline std::string TilesBinary() { return TILES_BINARY; }

}  // namespace testpaths
