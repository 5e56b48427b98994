#pragma once
#include <cstdint>
#include <string>

// Seeded FIMI files in the shapes the benchmarks need besides the public datasets. The same
// shape, size and seed give the same bytes on every machine: the generator draws from its own
// random number generator, not from the standard library's distributions.
namespace generated {

enum class Shape {
  // Web sessions: mostly short rows, a tail of long ones (up to 150 items), Zipf-skewed item
  // popularity and topics whose pages are visited together.
  ClickStream,
  // Rows from a few latent classes, each item present with a class-specific chance; about half
  // of the item-by-row table is filled.
  Dense,
  // Game positions as attribute values: every row holds one value of each attribute, one
  // value of each dominating, as in connect-4 data.
  ConnectLike,
};

struct ShapeSize {
  uint32_t rows;
  uint32_t items;  // for ConnectLike: attributes x 3 values
};

// The size the benchmarks use: ClickStream 77,000 x 3,300, Dense 3,000 x 80, ConnectLike
// 67,557 x 129.
ShapeSize DefaultSize(Shape shape);

// "clickstream", "dense" or "connectlike"; ParseShape is its inverse and false on other names.
const char* ShapeName(Shape shape);
bool ParseShape(const std::string& name, Shape& shape);

// Writes the rows to `path` as a FIMI file (items ascending, separated by one blank) and
// throws std::runtime_error when the file cannot be written.
void WriteFimi(Shape shape, ShapeSize size, uint64_t seed, const std::string& path);

// Writes the default size into `folder` as <name>-<seed>.dat and returns that path.
std::string WriteFimiInto(Shape shape, uint64_t seed, const std::string& folder);

}  // namespace generated
