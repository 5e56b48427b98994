#pragma once
#include <string>

class Database;
struct RunSettings;

// The option form's console lines about the dataset and the output, in words a newcomer
// reads without the configuration forms' abbreviations.
void PrintDatasetLines(const std::string& path, const Database& database);

// Where the tiles went: `output` as the run used it, or why nothing was kept.
void PrintOutputLine(const RunSettings& settings, const std::string& output, bool stopped);
