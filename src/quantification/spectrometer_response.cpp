/*
 * Reads a lab's two-column file of wavelength and sensitivity into a response and looks up the
 * sensitivity at any wavelength. Read checks every row before handing the columns to the
 * constructor, which itself checks nothing, so At relies on Read's rules: at least two points and
 * strictly rising wavelengths.
 */
#include "quantification/spectrometer_response.h"

#include "base/errors.h"
#include "base/input_file.h"
#include "base/number_format.h"
#include "base/text_file.h"
#include "readers/text_fields.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// Blanks, tabs, commas or semicolons between the columns (runs of them count as one).
constexpr CharSet kSeparators(" \t,;");

}  // namespace

SpectrometerResponse::SpectrometerResponse(std::vector<double> wavelengths, std::vector<double> sensitivity)
    : wl_(std::move(wavelengths)), sensitivity_(std::move(sensitivity))
{
}

SpectrometerResponse SpectrometerResponse::Read(const std::string& fileName)
{
    const std::string name = "the response " + fileName;
    const TextLines lines(DecodeText(ReadInputFile(fileName)));
    std::vector<double> wl, sensitivity;
    std::vector<std::string_view> fields;
    for (size_t i = 0; i < lines.size(); ++i) {
        SplitFields(lines[i], kSeparators, fields);
        std::erase_if(fields, [](std::string_view f) { return f.empty(); });
        // Empty fields are dropped first, so front() always has a character to read.
        if (fields.empty() || fields[0].front() == '#')
            continue;
        double x = 0, y = 0;
        // Rows that are not two numbers are skipped only before the first point; after that they
        // raise.
        if (fields.size() < 2 || !TryReadStoredFloat(fields[0], x) || !TryReadStoredFloat(fields[1], y)) {
            // A header line of words before the numbers.
            if (wl.empty())
                continue;
            throw FileError(name + ": line " + std::to_string(i + 1) + " is not two numbers");
        }
        // The negated test also rejects a NaN sensitivity.
        if (!std::isfinite(x) || !std::isfinite(y) || !(y > 0))
            throw FileError(name + ": line " + std::to_string(i + 1) + " has a sensitivity that is not above zero");
        // Equal wavelengths are refused too, so At never divides by a zero interval.
        if (!wl.empty() && !(x > wl.back()))
            throw FileError(name + ": the wavelength does not rise at line " + std::to_string(i + 1));
        wl.push_back(x);
        sensitivity.push_back(y);
    }
    if (wl.size() < 2)
        throw FileError(name + " holds fewer than two points of wavelength and sensitivity");
    return SpectrometerResponse(std::move(wl), std::move(sensitivity));
}

double SpectrometerResponse::At(double wl) const
{
    if (wl <= wl_.front())
        return sensitivity_.front();
    if (wl >= wl_.back())
        return sensitivity_.back();
    // Here wl lies strictly inside the range, so k is 1 to size-1. With points 400→1 and 500→3, wl
    // 450 gives k=1, f=0.5 and a sensitivity of 2.
    const size_t k = static_cast<size_t>(std::upper_bound(wl_.begin(), wl_.end(), wl) - wl_.begin());
    const double f = (wl - wl_[k - 1]) / (wl_[k] - wl_[k - 1]);
    return sensitivity_[k - 1] + f * (sensitivity_[k] - sensitivity_[k - 1]);
}

}  // namespace orvessa
