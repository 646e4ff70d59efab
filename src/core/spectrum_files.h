#pragma once
#include <string>
#include <string_view>
#include <vector>

// True when the name contains neither "spectrometer_1" nor "spectrometer_2" (letter case ignored).
bool IsSingleFile(const std::string& name);
// The partner file of a spectrometer pair, the key written in lower case; empty when no key.
std::string PartnerFileName(const std::string& name);

// Reads a SIF file through the SIF library calls; shows the library's failure messages.
bool ReadSif(const std::string& fname, std::vector<std::string>* props, std::vector<double>& calibration,
             std::vector<std::vector<float>>& frames);
// One property of the library's current file; raises EOrvessaError on failure.
std::string GetSifProperty(const std::string& name);

// The folder the open dialogs start in: "Main"/"DataDir" of the settings file.
std::string GetDataDir();
void SetDataDir(const std::string& path);

// Trims leading and trailing blanks and control characters of every string in place.
void TrimAll(std::vector<std::string>& fields);
// The same trimming for one field, without copying it.
std::string_view TrimField(std::string_view field);
