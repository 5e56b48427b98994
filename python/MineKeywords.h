#pragma once
#include <pybind11/pybind11.h>

#include <string>

class Config;
struct Setting;

// mine()'s keyword arguments are the search's rows of the settings table, named like their
// options ("--min-area" is min_area), so the configuration file, the command line and Python
// cannot drift apart.

// Sets every search setting in `config`: the keyword's value where one was given, else the
// table's default for the option form. An unknown keyword raises TypeError, a value of the
// wrong type TypeError, one out of range or not among the choices ValueError.
void ApplyMineKeywords(const pybind11::dict& keywords, Config& config);

// The configuration text of `value` given for `setting` as keyword argument `name`; raises
// as ApplyMineKeywords does.
std::string SettingText(const Setting& setting, const std::string& name, pybind11::handle value);

// The keyword arguments with their defaults, "min_area=2, top_k=0, ...", for a signature.
std::string MineKeywordsSignature();
// The docstring lines for the keyword arguments, in the table's order.
std::string MineKeywordsDoc();
