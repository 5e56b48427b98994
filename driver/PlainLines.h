#pragma once
#include <string>

class Database;

// The option form's console lines about the dataset and the output, in words a newcomer
// reads without the configuration forms' abbreviations.
void PrintDatasetLines(const std::string& path, const Database& database);

// Where the tiles went: `output` as the run used it, or why nothing was kept (`dropped`: the
// writer dropped the file of an interrupted run).
void PrintOutputLine(const std::string& output, bool dropped);
