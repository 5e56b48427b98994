#pragma once
#include <string>

class Config;

// The option form mines only with a threshold given: at the smallest area a dense dataset
// has tens of millions of tiles, enough to fill a disk. One of these settings is required.
bool SetsThreshold(const Config& config);

// Their options, as "--min-area, --top-k or --tiling".
std::string ThresholdOptions();

// The error line for a run without one, showing how to give one for `dataset`.
std::string ThresholdMissing(const std::string& program, const std::string& dataset);
