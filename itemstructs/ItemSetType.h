#pragma once
#include <cstdint>
#include <string>

enum ItemSetType : int32_t {
  ItemSetTypeUnknown = 0,
  ItemSetTypeBAI32 = 1,
  ItemSetTypeUint = 2,  // a request: the smallest value array that fits
  ItemSetTypeUint8 = 3,
  ItemSetTypeUint16 = 4,
  ItemSetTypeUint32 = 5,
  ItemSetTypeBM64 = 6,
  ItemSetTypeBM128 = 7,
  ItemSetTypeBM256 = 8,
};

std::string ItemSetTypeToString(ItemSetType type);       // "ufo" when the code has no name
std::string ItemSetTypeToDescription(ItemSetType type);  // "aliens" when it has none
ItemSetType StringToItemSetType(const std::string& name);
// The representation for an alphabet of `alphabetSize` items when `preferred` was asked for.
ItemSetType ChooseItemSetType(uint32_t alphabetSize, ItemSetType preferred);
