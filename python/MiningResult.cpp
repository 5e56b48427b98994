#include "MiningResult.h"

#include "DataInput.h"
#include "Interruptible.h"
#include "MineKeywords.h"
#include "PythonConsole.h"
#include "croupier/TileFileOut.h"
#include "croupier/TileRecordOut.h"
#include "picture/DatabasePicture.h"
#include "picture/SvgPicture.h"
#include "picture/TilePicture.h"

namespace py = pybind11;

py::tuple MiningResult::ItemsOf(size_t i) const {
  const std::span<const uint32_t> items = tiles.Items(i);
  py::tuple result(items.size());
  // Untranslated tiles hold internal codes, as their pattern file does; labels name values.
  const bool labelledCodes = !miner->GetTranslate() && !source.labels.is_none();
  for (size_t k = 0; k < items.size(); ++k)
    result[k] = labelledCodes ? source.ItemOfCode(items[k]) : source.ItemOfValue(items[k]);
  return result;
}

void MiningResult::WriteFile(const std::string& path, const std::string& format) const {
  py::gil_scoped_release release;
  std::unique_ptr<TileOutput> out;
  if (format == "txt")
    out = std::make_unique<TileFileOut>(path, miner.get(), true, true);
  else
    out = MakeTileRecordOut(format, path);
  tiles.WriteTo(*out);
  out->Finish();
}

void MiningResult::WritePicture(const std::string& path) const {
  py::gil_scoped_release release;
  const PictureData data = MakePictureData(*source.database, pictureTiles->BestFirst(),
                                           miner->GetTranslate(), source.dbname);
  WritePictureFile(path, RenderSvgPicture(data));
}

std::shared_ptr<MiningResult> Mine(py::handle data, const py::kwargs& keywords) {
  py::dict settings = keywords.attr("copy")();
  const bool verbose = py::bool_(settings.attr("pop")("verbose", false));
  auto result = std::make_shared<MiningResult>();
  ApplyMineKeywords(settings, *result->config);
  result->source = LoadData(data, verbose);
  // The command line refuses them too: supports would count rows, not transactions.
  if (result->source.database->HasBinSizes())
    throw std::string("tiles.mine - Cant do binsizes yet...");
  result->config->Set("dbname", result->source.dbname);
  result->miner = std::make_unique<TileMiner>(result->config.get());
  result->pictureTiles = std::make_unique<BestTiles>(result->miner->GetSettings().pictureTiles);
  result->miner->SetTileWatcher(result->pictureTiles.get());
  SearchControl control;
  RunInterruptibly(control, [&] {
    // The console is the searching thread's own.
    const LibraryConsole console(verbose);
    return result->miner->MineInto(*result->source.database, result->tiles, control);
  });
  // The tiles outlive the search; its scratch need not.
  result->miner->ReleaseSearchState();
  return result;
}
