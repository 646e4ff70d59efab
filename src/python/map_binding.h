#pragma once
// Maps of imaging runs for the package orvessa: a map analysed a block of rows at a time into numpy
// arrays, the result file orvessa-cli map writes, and such a file read back.
#include <pybind11/pybind11.h>

namespace orvessa {

void AddMapBindings(pybind11::module_& m);

}  // namespace orvessa
