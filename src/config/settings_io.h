#pragma once
#include "base/message_sink.h"
#include "config/settings.h"

namespace orvessa {

class IniFile;

// Section "Options" of the settings file, keys in the order WriteSettings writes them, and the
// section "Analysis" with "Verdicts" and "AmbientGas". A missing key or a value that does not
// convert (or names no mode or gas) gives the value of `defaults`. A value outside its range
// (SettingRange) is refused: the default stays and `refused` hears why, naming the file and the
// key. The three grid keys go together: when one is refused, or MaxWaveLength equals MinWaveLength
// (no step), all three take the defaults' values.
Settings ReadSettings(const IniFile& ini, const Settings& defaults = {}, const MessageSink& refused = {});
void WriteSettings(IniFile& ini, const Settings& settings);

}  // namespace orvessa
