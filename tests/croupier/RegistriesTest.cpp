#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/Settings.h"
#include "croupier/OutputFormats.h"
#include "search/EngineRegistry.h"

namespace {

template <class Entries>
std::vector<std::string> NamesOf(const Entries& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.emplace_back(entry.name);
  return names;
}

// The option form, --help and Python check and list the table's choices; both they and the
// registries are made from config/Registry.h and must offer the same names, in its order.
TEST(Registries, SettingsOfferExactlyTheRegisteredNames) {
  EXPECT_EQ(FindSetting("engine")->Choices(), NamesOf(RegisteredEngines()));
  EXPECT_EQ(FindSetting("format")->Choices(), NamesOf(OutputFormats()));
}

}  // namespace
