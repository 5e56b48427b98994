#pragma once
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "LoadedDatabase.h"

// Reads a database file (.dat or .db, optionally gzip-compressed: .dat.gz, .db.gz) as the
// command line does. A missing file raises FileNotFoundError, one the library refuses (by its
// extension or its content) tiles.Error.
// `inputFormat` is the inputFormat setting's value: auto (by the extension), fimi, basket or
// native.
LoadedDatabase LoadPath(const std::string& path, bool verbose, const std::string& inputFormat);

// Builds a database from transactions in memory: an iterable of iterables of non-negative
// ints, or a 0/1 numpy array or pandas DataFrame whose columns are the items (a DataFrame's
// column labels become the items). The database is the one a .dat file of the same rows
// gives. Content that is not of that form raises ValueError.
LoadedDatabase LoadTransactions(pybind11::handle data, bool verbose);

// A path given as str or os.PathLike, as text.
std::string PathText(pybind11::handle path);

// mine()'s data: a tiles.Database, a path (str or os.PathLike) or transactions.
LoadedDatabase LoadData(pybind11::handle data, bool verbose, const std::string& inputFormat);
