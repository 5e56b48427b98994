#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "picture/BestTiles.h"

class Database;
struct RunSettings;

// The picture a run writes besides its pattern file when the setting `picture` names a file:
// the best `pictureTiles` tiles over the database, as SVG.
class TilePicture {
 public:
  // Throws a message when the settings send the picture where the tiles go as well.
  explicit TilePicture(const RunSettings& settings);

  bool IsWanted() const { return !path.empty(); }
  const std::string& GetPath() const { return path; }
  // Where the search hands its tiles to be kept for the picture.
  BestTiles& Collector() { return best; }
  // Writes the picture of the collected tiles; throws a message when the file can't be made.
  void Write(const Database& database, bool translate, const std::string& title) const;

 private:
  std::string path;
  std::string scope;
  BestTiles best;
};

// What a picture of a run with these settings shows: a tiling's picks, the best closed tiles,
// or the best tiles none of which holds another.
BestTiles PictureCollector(const RunSettings& settings);
// The picture of `tiles` (best first) over `database` as SVG, in `scope` (pictureScope).
std::string PictureSvg(const Database& database, const std::vector<Tile>& tiles,
                       bool translate, const std::string& scope, const std::string& title);

// Writes `text` to `path` whole or not at all; throws a message naming the file otherwise.
void WritePictureFile(const std::string& path, const std::string& text);
