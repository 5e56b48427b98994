#include "MiningResult.h"

#include "DataInput.h"
#include "Interruptible.h"
#include "ItemObjects.h"
#include "MineKeywords.h"
#include "PythonConsole.h"
#include "croupier/OutputFormats.h"
#include "picture/BestTiles.h"
#include "picture/TilePicture.h"
#include "picture/TilePicture.h"
#include "support/OutputClashes.h"

namespace py = pybind11;

py::tuple MiningResult::ItemsOf(size_t i) const {
  const std::span<const uint32_t> items = tiles.Items(i);
  return ItemObjects(source, miner->GetTranslate()).Tuple(items.data(), items.size());
}

py::object MiningResult::RowsOf(size_t i) const {
  if (!rows) return py::none();
  const std::span<const uint32_t> tileRows = rows->Rows(i);
  py::tuple result(tileRows.size());
  for (size_t k = 0; k < tileRows.size(); ++k)
    PyTuple_SET_ITEM(result.ptr(), k, PyLong_FromUnsignedLong(tileRows[k]));
  return result;
}

namespace {

// Writing over the dataset the tiles came from would lose it, as the command line refuses to.
void RefuseToOverwriteTheDataset(const LoadedDatabase& source, const std::string& role,
                                 const std::string& path) {
  if (!source.path.empty()) RefuseClashingOutputs({{"the dataset", source.path}}, {{role, path}});
}

}  // namespace

void MiningResult::WriteFile(const std::string& path, const std::string& format) const {
  RefuseToOverwriteTheDataset(source, "the pattern file", path);
  py::gil_scoped_release release;
  const std::unique_ptr<TileOutput> out = OpenTileOutput(format, path, miner->GetRunHeader());
  out->SetItemWords(miner->ItemWordsFor(*source.database));
  tiles.WriteTo(*out);
  out->Finish();
}

void MiningResult::WritePicture(const std::string& path) const {
  RefuseToOverwriteTheDataset(source, "the picture", path);
  // Rows for every tile would cost the search most of its speed on several threads, so the
  // picture's tiles are found again, with their rows, only when a picture is asked for.
  TileSearchMiner search(miner->GetSettings());
  BestTiles best = PictureCollector(miner->GetSettings());
  SearchControl control;
  RunInterruptibly(control, [&] { return search.MineInto(*source.database, best, control); });
  py::gil_scoped_release release;
  WritePictureFile(path, PictureSvg(*source.database, best.BestFirst(), miner->GetTranslate(),
                                    miner->GetSettings().pictureScope, source.dbname));
}

namespace {

// A keyword argument of mine() that is not a setting of the miner: a bool, default False.
bool TakeFlag(py::dict& keywords, const char* name) {
  const py::object value = keywords.attr("pop")(name, false);
  if (!py::isinstance<py::bool_>(value))
    throw py::type_error(std::string("tiles: ") + name + " must be True or False, not " +
                         py::repr(value).cast<std::string>());
  return value.cast<bool>();
}

}  // namespace

std::shared_ptr<MiningResult> Mine(py::handle data, const py::kwargs& keywords) {
  py::dict settings = keywords.attr("copy")();
  const bool verbose = TakeFlag(settings, "verbose");
  const bool keepRows = TakeFlag(settings, "keep_rows");
  auto result = std::make_shared<MiningResult>();
  ApplyMineKeywords(settings, *result->config);
  result->source = LoadData(data, verbose, result->config->Get("inputFormat"));
  // The command line refuses them too: supports would count rows, not transactions.
  if (result->source.database->HasBinSizes())
    throw std::string("tiles.mine - Cant do binsizes yet...");
  result->config->Set("dbname", result->source.dbname);
  result->miner = std::make_unique<TileSearchMiner>(result->config.get());
  if (keepRows) {
    result->rows = std::make_unique<KeptRows>();
    result->miner->SetTileWatcher(result->rows.get());
  }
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
