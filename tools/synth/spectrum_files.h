#pragma once
// The spectrum files the program reads, written from drawn counts: the text files of a
// spectrometer pair, CSV tables of several shots and Andor ASCII exports.
#include "instrument.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orvessa::synth {

// The wavelengths an instrument writes for its pixels: the true ones plus its wavelength error.
std::vector<double> WrittenWavelengths(const Instrument& instrument, const std::vector<double>& wavelengths);

// One spectrometer of a pair: a title line, the column header, then "wavelength,counts".
void WriteSpectrometerFile(const std::filesystem::path& file, const std::string& title,
                           const std::vector<double>& wavelengths, const std::vector<double>& counts);

// A CSV table: the wavelength column and one column of counts for each shot.
void WriteCsvTable(const std::filesystem::path& file, const std::vector<double>& wavelengths,
                   const std::vector<std::vector<double>>& shots);

// An Andor ASCII export: tab-separated rows, then a blank line and the acquisition footer.
void WriteAndorAscii(const std::filesystem::path& file, const std::vector<double>& wavelengths,
                     const std::vector<double>& counts);

}  // namespace orvessa::synth
