#pragma once
#include <cstdint>
#include <string>

#include "isc/IscOrderType.h"

class ItemSet;

// Whether a comes before b in `order`; orders without a comparison of their own rank as
// SupportDescLengthDesc.
bool ItemSetComesBefore(const ItemSet* a, const ItemSet* b, IscOrderType order);
// Merge sort in which item sets ranked equal come out in the reverse of their input order.
void MergeSortItemSets(ItemSet** itemSets, uint32_t count, IscOrderType order);
// Swaps `count` pairs drawn from the generator as it stands, so a seed replays a shuffle.
void SwapRandomPairs(ItemSet** itemSets, uint32_t count);
// Seeds the generator from the clock, swaps `count` random pairs and returns the seed.
uint32_t ShuffleItemSets(ItemSet** itemSets, uint32_t count);
// The text printed after sorting in `order`; empty for orders without one.
std::string IscOrderTypeDescription(IscOrderType order);
