#include "picture/TilePicture.h"

#include <cstdio>

#include "config/RunSettings.h"
#include "picture/DatabasePicture.h"
#include "picture/SvgPicture.h"
#include "support/AtomicOutputFile.h"

TilePicture::TilePicture(const RunSettings& settings)
    : path(settings.picture), best(settings.pictureTiles) {
  if (NamesStandardOutput(path) && NamesStandardOutput(settings.output))
    throw std::string("TilePicture - The picture and the tiles cannot both go to standard output");
}

void TilePicture::Write(const Database& database, bool translate,
                        const std::string& title) const {
  WritePictureFile(path,
                   RenderSvgPicture(MakePictureData(database, best.BestFirst(), translate, title)));
}

void WritePictureFile(const std::string& path, const std::string& text) {
  AtomicOutputFile out(path);
  const std::string failure = "TilePicture::Write - Unable to write picture '" + path + "': ";
  if (!out.IsOpen()) throw failure + out.ErrorText();
  std::fwrite(text.data(), 1, text.size(), out.Stream());
  if (!out.Commit()) throw failure + out.ErrorText();
}
