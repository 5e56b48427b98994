#pragma once
#include <pybind11/pybind11.h>

#include "db/TransactionRows.h"

// Transactions as an iterable of iterables of items: lists, sets, tuples, a pandas Series of
// lists. Where every item is a non-negative int below 2**32 the rows are those values, as a
// FIMI file of the same lines gives. Other hashable items (words, for example) are labels:
// each distinct one gets a value, in sorted order where the items sort, else in order of
// first appearance, and `labels[value]` is the item. A transaction that is text or no
// iterable, or an item that is not hashable, is a TypeError.
struct ItemRows {
  TransactionRows rows;
  pybind11::object labels = pybind11::none();  // None: the values are the items
};

ItemRows RowsOfItems(pybind11::handle transactions);
