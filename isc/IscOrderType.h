#pragma once
#include <cstdint>
#include <string>

class ItemSet;

// Orders an item set collection can stand in; codes appear in tags and file headers.
enum IscOrderType : int32_t {
  NoOrder = 0,
  UnknownOrder = 1,
  SupportDescLengthDesc = 2,
  SupportDescLengthAsc = 3,
  AreaDescLengthDesc = 4,
  AreaDescSupportDesc = 5,
  AreaDescSquareness = 6,
  RandomOrder = 7,
  LengthAscSupportDesc = 8,
  LengthDescSupportDesc = 9,
  LengthAscSupportAsc = 10,
  WeightAsc = 11,
  WeightDesc = 12,
  ItemOrderAsc = 13,
  ItemOrderDesc = 14,
  IdAsc = 15,
};

std::string IscOrderTypeToCode(IscOrderType order);
IscOrderType IscOrderTypeFromCode(const std::string& code);

// Sorts (or, for RandomOrder, shuffles) a caller's array of item set pointers, silently.
void SortItemSetArray(ItemSet** itemSets, uint32_t count, IscOrderType order);
