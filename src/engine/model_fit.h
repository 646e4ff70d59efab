#pragma once
#include "engine/results.h"

namespace orvessa {

struct Settings;

// Fits the line profiles of every tested ion of the plausible results (Possible and better) to the
// signal without negative weights: each result gets its fitted contribution Model and the ion of
// its largest fitted area FitIon. Returns the fitted sum on the grid (empty when nothing was fitted).
Vector FitModels(ResultList& results, const Vector& signal, double offset, const Settings& settings);

// The profile of an ion on the grid: its usable lines at their offset positions, only those that
// stand on a point where the signal is not zero, scaled as a part of the unit-norm profile of all
// its usable lines.
Vector IonModel(const Ion& ion, const Vector& signal, double offset, const Settings& settings);

}  // namespace orvessa
