/*
 * Names, writes and opens the files that hold item set collections, including the temporary chunks
 * of a merge. SaveChunk stores a chunk under the name ChunkFileName gives it, and MergeChunks
 * finds it again by building the same name from base name and index. OpenItemSetCollection settles
 * name, directory and encoding before a format reader touches the file.
 */
#include <memory>

#include "db/Database.h"
#include "isc/IscFile.h"
#include "isc/ItemSetCollection.h"
#include "support/FileUtils.h"

std::string ItemSetCollection::ChunkFileName(const std::string& baseName, uint32_t index) {
  return baseName + "-c" + std::to_string(index) + ".isc-tmp";
}

// Differs from ChunkFileName in one letter, so a merge can write beside chunks of the same index:
// "db" and 3 give db-d3.isc-tmp next to db-c3.isc-tmp.
std::string ItemSetCollection::IntermediateFileName(const std::string& baseName,
                                                    uint32_t index) {
  return baseName + "-d" + std::to_string(index) + ".isc-tmp";
}

void ItemSetCollection::SaveChunk(ItemSetCollection* collection, const std::string& baseName,
                                  uint32_t chunkIndex, IscFileType chunkType) {
  // Both values must be known already; they are not worked out here as in WriteItemSetCollection.
  // A merge writes the largest maximum length among its chunks into the output header.
  if (!collection->HasMaxSetLength())
    throw std::string(
        "ItemSetCollection::SaveChunk - Original ItemSetCollection does not have required "
        "MaxSetLength.");
  if (!collection->HasMinSup())
    throw std::string(
        "ItemSetCollection::SaveChunk - Original ItemSetCollection does not have required "
        "MinSup.");
  std::unique_ptr<IscFile> file(IscFile::Create(chunkType));
  file->WriteLoadedItemSetCollection(collection, ChunkFileName(baseName, chunkIndex));
}

ItemSetCollection* ItemSetCollection::OpenItemSetCollection(const std::string& name,
                                                            const std::string& directory,
                                                            Database* database, bool loadAll,
                                                            IscFileType type) {
  std::string fileName = name;
  std::string dir = directory;
  FileUtils::SplitPath(fileName, dir);
  std::string extension;
  if (IscFile::StringToType(fileName) == IscFileType::Unknown) {
    extension = type == IscFileType::Unknown ? "isc" : IscFile::TypeToExt(type);
    fileName += "." + extension;
  } else {
    extension = fileName.substr(fileName.rfind('.') + 1);
  }
  const std::string path = FileUtils::JoinPath(dir, fileName);
  if (!FileUtils::FileExists(path))
    throw std::string(
        "ItemSetCollection::OpenItemSetCollection - Item Set Collection file does not seem to "
        "exist: ") +
        path;
  // An explicit type wins over the extension. Chunk files need that, since they all end in
  // .isc-tmp whatever their encoding.
  if (type == IscFileType::Unknown) {
    type = IscFile::ExtToType(extension);
    if (type == IscFileType::Unknown)
      throw std::string(
          "ItemSetCollection::OpenItemSetCollection - Unknown itemset collection encoding.");
  }
  std::unique_ptr<IscFile> file(IscFile::Create(type));
  file->SetDataType(database != nullptr ? database->GetItemSetType() : ItemSetTypeUnknown);
  // Read brings every item set into memory, Open leaves them in the file to be fetched later. The
  // caller owns the result.
  ItemSetCollection* collection = loadAll ? file->Read(path) : file->Open(path);
  if (collection == nullptr)
    throw std::string(
        "ItemSetCollection::OpenItemSetCollection - Could not read input item set "
        "collection: ") +
        path;
  return collection;
}
