#pragma once
#include <cstdint>
#include <string>

class Config;

// The settings of one run, typed: one field per row of the settings table. ReadRunSettings
// fills every field, so the defaults live in the table alone.
struct RunSettings {
  std::string dbname;
  std::string inputFormat;
  uint32_t minArea = 0;
  uint32_t topk = 0;
  uint32_t minTileLength = 0;
  uint32_t maxTileLength = 0;  // the largest 32-bit value: no maximum
  bool closed = false;
  uint32_t tiling = 0;
  bool translate = false;
  std::string output;
  std::string format;
  std::string outFileType;
  std::string picture;
  uint32_t pictureTiles = 0;
  std::string pictureScope;
  std::string engine;
  uint32_t threads = 0;
  std::string iscStoreType;
  std::string iscChunkType;
};

// The settings of `config` once configuration file, options and their defaults are merged
// into it; an absent setting takes the table's default. Throws a std::string naming the
// setting and the value when a number does not read or a choice is none of its choices.
RunSettings ReadRunSettings(const Config& config);
