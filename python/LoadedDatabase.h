#pragma once
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <string>

class Database;

// A database as the module holds it, shared by tiles.Database and the tiles mined from it.
struct LoadedDatabase {
  std::shared_ptr<Database> database;
  // None, or the list a DataFrame's columns gave: the item of input value v is labels[v].
  pybind11::object labels = pybind11::none();
  // What the pattern file's "database:" line says, as the command line would have been given.
  std::string dbname;
  // The file it was read from; empty for rows from memory.
  std::string path;

  // The item as Python sees it: its input value, or its label.
  pybind11::object ItemOfValue(uint32_t value) const;
  // The item of internal code `code`, through the database's translator when it has one.
  pybind11::object ItemOfCode(uint32_t code) const;
};
