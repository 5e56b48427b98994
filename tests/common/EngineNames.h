#pragma once

// Every search engine by its `engine` setting; what holds for one engine is tested on each.
inline constexpr const char* kEngineNames[] = {"fast", "reference"};
