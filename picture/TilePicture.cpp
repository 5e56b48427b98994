/*
 * Keeps the tiles worth drawing during a search and writes them as an SVG file afterwards. The
 * settings fix which tiles the collector retains, and the search fills it before the picture is
 * written. The retained tiles then become picture data, the data become SVG text, and the text
 * goes to a file that is committed at the end.
 */
#include "picture/TilePicture.h"

#include <cstdio>

#include "config/RunSettings.h"
#include "picture/DatabasePicture.h"
#include "picture/PictureScope.h"
#include "picture/SvgPicture.h"
#include "support/AtomicOutputFile.h"

BestTiles PictureCollector(const RunSettings& settings) {
  // A nonzero `tiling` is tested first, so `closed` then has no effect on the choice.
  const BestTiles::Choice choice = settings.tiling != 0 ? BestTiles::Choice::kInOrder
                                   : settings.closed    ? BestTiles::Choice::kBest
                                                        : BestTiles::Choice::kNotNested;
  return BestTiles(settings.pictureTiles, choice);
}

std::string PictureSvg(const Database& database, const std::vector<Tile>& tiles, bool translate,
                       const std::string& scope, const std::string& title) {
  PictureData data = MakePictureData(database, tiles, translate, title);
  // The scope is judged on the finished data, and the cut has to come before rendering, which
  // draws whatever the data still hold.
  if (ShowsTilesOnly(data, scope)) KeepTilesOnly(data);
  return RenderSvgPicture(data);
}

TilePicture::TilePicture(const RunSettings& settings)
    : path(settings.picture), scope(settings.pictureScope), best(PictureCollector(settings)) {
  if (NamesStandardOutput(path) && NamesStandardOutput(settings.output))
    throw std::string("TilePicture - The picture and the tiles cannot both go to standard output");
}

void TilePicture::Write(const Database& database, bool translate,
                        const std::string& title) const {
  WritePictureFile(path, PictureSvg(database, best.BestFirst(), translate, scope, title));
}

void WritePictureFile(const std::string& path, const std::string& text) {
  AtomicOutputFile out(path);
  const std::string failure = "TilePicture::Write - Unable to write picture '" + path + "': ";
  if (!out.IsOpen()) throw failure + out.ErrorText();
  std::fwrite(text.data(), 1, text.size(), out.Stream());
  if (!out.Commit()) throw failure + out.ErrorText();
}
