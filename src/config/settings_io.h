#pragma once
#include "base/message_sink.h"
#include "config/settings.h"

namespace orvessa {

class IniFile;

// The settings record in the settings file: the keys and sections of the table of settings
// (setting_table.h), in its order. A missing key or a number that does not convert gives the value of
// `defaults`. A value outside its range, or a word that names none of a choice's values, is refused:
// the default stays and `refused` hears why, naming the file and the key. The three grid keys go
// together: when one is refused, or MaxWaveLength equals MinWaveLength (no step), all three take the
// defaults' values.
Settings ReadSettings(const IniFile& ini, const Settings& defaults = {}, const MessageSink& refused = {});
void WriteSettings(IniFile& ini, const Settings& settings);

}  // namespace orvessa
