#include "search/SearchEngine.h"

#include "search/ReferenceEngine.h"

std::unique_ptr<SearchEngine> MakeSearchEngine(const std::string& name) {
  if (name == "reference") return std::make_unique<ReferenceEngine>();
  throw std::string("Unknown search engine '") + name + "'; known: reference";
}
