#include "search/SearchEngine.h"

#include "search/FastEngine.h"
#include "search/ReferenceEngine.h"

std::unique_ptr<SearchEngine> MakeSearchEngine(const std::string& name) {
  if (name == "fast") return std::make_unique<FastEngine>();
  if (name == "reference") return std::make_unique<ReferenceEngine>();
  throw std::string("Unknown search engine '") + name + "'; known: fast, reference";
}
