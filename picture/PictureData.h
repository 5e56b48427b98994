#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What a picture shows, in plain terms: the 0/1 matrix of rows by items and the tiles to mark
// over it. Items are column numbers 0 .. numItems-1.
struct PictureTile {
  std::vector<uint32_t> items;   // columns of the tile
  std::vector<uint32_t> rows;    // ascending row indexes of the tile
  std::vector<std::string> labels;  // the items as the pattern file writes them, for the legend
  uint32_t support = 0;
  uint64_t area = 0;
};

struct PictureData {
  std::string title;
  uint32_t numItems = 0;
  // Per item, what to call it above its column (as the pattern file writes items); empty
  // for no column labels.
  std::vector<std::string> itemLabels;
  std::vector<std::vector<uint32_t>> rows;  // the items of each row
  std::vector<PictureTile> tiles;           // best first; the legend numbers them from 1
};
