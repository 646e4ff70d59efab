#pragma once
#include "base/sparse_vector.h"
#include "base/vectors.h"
#include "spectrum/wavelength_grid.h"

#include <cstdint>
#include <memory>

namespace orvessa {

class ByteReader;
class ByteWriter;
class Element;
struct Settings;

// One ionisation stage of an element with its line list. The five line arrays always have the
// same length; they hold the values as stored in the line file (normalised per ion), the
// unnormalised magnitude is the stored value times the matching scale.
class Ion {
public:
    Element* Owner = nullptr;  // owning element (not owned)
    int32_t Number = 0;        // stage: 1 neutral, 2 singly ionised, ...
    bool Checked = false;      // takes part in look-up, overlays and identification
    FloatVector WL;            // line wavelengths in nm
    FloatVector IntensityObserved;
    FloatVector Aki;
    FloatVector Strength;
    FloatVector Accuracy;  // larger is poorer
    double ScaleInt = 0;
    double ScaleAki = 0;
    double ScaleStrength = 0;

    // The positions of the lines by falling value of the measure StrengthOrderType (equal values by
    // position), as the last build of the line index left them: the engine looks for an ion's
    // strongest lines in every run. Empty when not built (or when a value is not a number).
    std::vector<uint32_t> StrengthOrder;
    LineMeasure StrengthOrderType = LineMeasure::Intensity;
    // Whether WL was ascending when StrengthOrder was built: then the lines near a wavelength range
    // can be found by search.
    bool StrengthOrderAscending = false;
    // Builds StrengthOrder for one measure.
    void OrderByStrength(LineMeasure spectrumType);

    int Count() const { return static_cast<int>(WL.size()); }
    void SetCount(int n);  // resizes all five arrays, new entries zero

    // The measure of a settings record's SpectrumType (0 intensity, 1 transition probability,
    // 2 line strength; anything else intensity) and its scale.
    const FloatVector& Value(LineMeasure spectrumType) const;
    double Scale(LineMeasure spectrumType) const;

    // One ion record of a line file: SaveToStream writes version 2; LoadFromStream reads version 1
    // (extended-precision scales) or 2 (double scales). A record that is cut short or has a
    // negative line count leaves the ion unchanged and gives false.
    void SaveToStream(ByteWriter& st) const;
    bool LoadFromStream(ByteReader& st);

    void NormAll();
    // Rebuilds the pseudo-spectrum on the grid of `settings` with its line width, accuracy limit and
    // measure, now; returns the norm of the unmasked pseudo-spectrum. A null or empty mask means no
    // mask; a mask shorter than the grid raises RangeError.
    double CreatePseudoSpectra(const Settings& settings, const BoolVector* mask = nullptr);
    // The same rebuild, drawn when Pseudo is next read: only the chart's overlays read it, so a run
    // that shows none (the command line, a batch) never pays for it. The lines are those of the
    // ion when it is read; line files load only before a rebuild.
    void SchedulePseudoSpectra(const Settings& settings, std::shared_ptr<const BoolVector> mask);
    // The theoretical spectrum on the common grid of the last rebuild: unit norm without a mask,
    // the part of the lines inside the mask with one.
    const SparseVector& Pseudo() const;
    // A pseudo-spectrum made elsewhere; it stays until the next rebuild.
    void SetPseudo(SparseVector pseudo);

    // What a rebuild draws.
    struct PseudoRecipe {
        WavelengthGrid Grid;
        double LineSigma = 0;
        double MaxAccuracy = 0;
        LineMeasure SpectrumType = LineMeasure::Intensity;
    };

private:
    double DrawPseudo(const PseudoRecipe& recipe, const BoolVector* mask) const;

    mutable SparseVector pseudo_;
    mutable bool pending_ = false;  // pseudo_ is still to be drawn from the two below
    PseudoRecipe recipe_;
    std::shared_ptr<const BoolVector> mask_;
};

}  // namespace orvessa
