#pragma once
#include "config/settings.h"

namespace orvessa {

class IniFile;

// Section "Options" of the settings file, keys in the order WriteSettings writes them, and the
// section "Analysis" with "Verdicts" and "AmbientGas". A missing key or a value that does not
// convert (or names no mode or gas) gives the value of `defaults`. A grid of fewer than 2
// points or with MinWaveLength equal to MaxWaveLength has no step: it is refused and the three grid
// fields take the defaults' values.
Settings ReadSettings(const IniFile& ini, const Settings& defaults = {});
void WriteSettings(IniFile& ini, const Settings& settings);

}  // namespace orvessa
