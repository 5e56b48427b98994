#pragma once
#include <string>
#include <vector>

class Config;

// One line per key of `config` that no setting has, for a configuration read from `file`:
// such a key is ignored, so a misspelt one would leave its setting at the default unseen.
std::vector<std::string> UnknownSettingWarnings(const Config& config, const std::string& file);
