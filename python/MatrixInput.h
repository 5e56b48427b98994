#pragma once
#include <pybind11/pybind11.h>

#include "db/TransactionRows.h"

// Transactions of a 0/1 matrix: row r holds item j where cell (r, j) is 1 (or True). Read
// column by column, each in its own type, so that a large one-hot matrix is not copied whole.
// A cell that is neither 0 nor 1 (NaN, NA, None, text, 2) is a ValueError that names its
// column and row.

// A 2-dimensional numpy array; its items are the column indexes.
TransactionRows RowsOfMatrix(pybind11::handle array);
// A pandas DataFrame; its items are the column positions, which stand for the labels. Labels
// that repeat are a ValueError: each label is one item.
TransactionRows RowsOfFrame(pybind11::handle frame);
