#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "db/TransactionRows.h"
#include "db/ValueTally.h"

// How a FIMI text is read. The defaults are the reader's; tests shrink the blocks, so that
// lines and numbers fall across block edges, and read line by line, so that the block scan
// can be held against the line parser that stands behind it.
struct FimiRowsOptions {
  uint64_t expectedBytes = 0;  // about how many bytes the text has, to reserve room for items
  size_t blockBytes = size_t{1} << 20;
  bool lineByLine = false;
};

// What reading a FIMI text gives: each line one row, item values in file order, bin sizes
// where the first line has one; the values counted as they were read; whether a row has no
// item.
struct FimiRead {
  TransactionRows rows;
  ValueTally values;
  bool emptyRow = false;
};

// Reads the FIMI text of `file` in blocks. Throws the reader's error text, with the line
// number for a faulty line.
FimiRead ReadFimiRows(FILE* file, const FimiRowsOptions& options);
