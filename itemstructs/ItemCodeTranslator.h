#pragma once
#include <cstdint>

// Both directions between the input file's item values (language A) and the item codes a
// database uses (language B), as item sets need them to write themselves.
class ItemCodeTranslator {
 public:
  virtual uint32_t TranslateAtoB(uint32_t a) const = 0;
  virtual uint32_t TranslateBtoA(uint32_t b) const = 0;

 protected:
  ItemCodeTranslator() = default;
  ItemCodeTranslator(const ItemCodeTranslator&) = default;
  ItemCodeTranslator& operator=(const ItemCodeTranslator&) = default;
  ~ItemCodeTranslator() = default;
};
