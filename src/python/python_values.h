#pragma once
#include "base/vectors.h"
#include "config/settings.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace orvessa {

// A line of the JSON report as plain Python objects (dict in the JSON's order, list, str, int,
// float, bool, None), read by Python's own json module.
pybind11::object RecordOf(const std::string& jsonLine);

// A text of the core as Python text: bytes that are not UTF-8 (a Latin-1 file name) become the
// surrogate escapes that os.fsencode turns back into the same bytes.
pybind11::str Text(const std::string& s);
pybind11::list Texts(const std::vector<std::string>& texts);

// A vector as a new numpy array of float64.
pybind11::array_t<double> ToArray(const Vector& values);

// `settings` with the values of `values`, keyed by the settings file's names ("MaxAccuracy",
// "Verdicts", ...). Raises ValueError for an unknown name, a value outside its range, a word that
// names none of a choice's values, or a grid without a step.
Settings WithValues(Settings settings, const pybind11::dict& values);

// The table of settings for the package: one dict per setting (key, keyword, type, default, min,
// max, choices, unit, label, help), in the settings file's order.
pybind11::list SettingTableForPython();

}  // namespace orvessa
