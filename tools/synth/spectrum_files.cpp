/*
 * Writes drawn counts out in the text formats the program reads. Each writer opens its file
 * through Create, which throws when the file cannot be opened and closes it when the writer
 * returns or throws.
 */
#include "spectrum_files.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;

namespace orvessa::synth {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The deleter closes the file whenever the handle goes out of scope.
File Create(const fs::path& file)
{
    File f(std::fopen(file.c_str(), "w"), &std::fclose);
    if (!f)
        throw std::runtime_error("cannot write " + file.string());
    return f;
}

}  // namespace

std::vector<double> WrittenWavelengths(const Instrument& instrument, const std::vector<double>& wavelengths)
{
    // Example: an error of -0.18 nm writes a true 500.00 nm as 499.82.
    std::vector<double> written(wavelengths);
    for (double& w : written)
        w += instrument.WavelengthError;
    return written;
}

void WriteSpectrometerFile(const fs::path& file, const std::string& title, const std::vector<double>& wavelengths,
                           const std::vector<double>& counts)
{
    auto f = Create(file);
    std::fprintf(f.get(), "%s\nWavelength [nm],Intensity [counts]\n", title.c_str());
    // counts is indexed with the wavelengths' positions, so it must hold at least as many values.
    for (size_t i = 0; i < wavelengths.size(); ++i)
        std::fprintf(f.get(), "%.4f,%.1f\n", wavelengths[i], counts[i]);
}

void WriteCsvTable(const fs::path& file, const std::vector<double>& wavelengths,
                   const std::vector<std::vector<double>>& shots)
{
    auto f = Create(file);
    std::fprintf(f.get(), "Wavelength (nm)");
    for (size_t s = 0; s < shots.size(); ++s)
        std::fprintf(f.get(), ",Shot %zu", s + 1);
    std::fprintf(f.get(), "\n");
    for (size_t i = 0; i < wavelengths.size(); ++i) {
        std::fprintf(f.get(), "%.4f", wavelengths[i]);
        // Each shot must hold a value for every wavelength.
        for (const auto& shot : shots)
            std::fprintf(f.get(), ",%.1f", shot[i]);
        std::fprintf(f.get(), "\n");
    }
}

void WriteAndorAscii(const fs::path& file, const std::vector<double>& wavelengths, const std::vector<double>& counts)
{
    auto f = Create(file);
    // Each row ends with a tab after the counts.
    for (size_t i = 0; i < wavelengths.size(); ++i)
        std::fprintf(f.get(), "%.4f\t%.1f\t\n", wavelengths[i], counts[i]);
    std::fprintf(f.get(), "\nDate and Time: Synthetic\nExposure Time (secs): 0.01\nNumber of Accumulations: 1\n");
}

}  // namespace orvessa::synth
