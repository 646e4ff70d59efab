#include "elements/element_database.h"

#include "base/messages.h"
#include "config/settings.h"
#include "elements/element.h"

#include <cmath>

namespace {
double RoundTo4Decimals(double x)
{
    return std::round(x * 1e4) / 1e4;
}

// Until a spectrum gives the grid its range, the grid spans the lines of the database.
void TakeGridRangeFromIndex(const LineIndex& index)
{
    if (index.Count() < 2)
        return;
    const double minWl = RoundTo4Decimals(index[0].wl);
    const double maxWl = RoundTo4Decimals(index[index.Count() - 1].wl);
    // A database whose lines all round to one wavelength gives no grid with a step.
    if (!Settings::ValidGrid(Options.SpectrumDim, minWl, maxWl))
        return;
    DefaultOptions.MinWaveLength = minWl;
    DefaultOptions.MaxWaveLength = maxWl;
    Options.MinWaveLength = minWl;
    Options.MaxWaveLength = maxWl;
    Options.UpdateStep();
}
}  // namespace

bool StartElementDatabase(ElementTable& elements, PeriodicTable& layout, const IniFile* settings,
                          const std::function<void()>& afterLayout)
{
    if (afterLayout)
        afterLayout();
    for (int row = 1; row <= 9; ++row) {
        for (int col = 1; col <= 18; ++col) {
            Element* element = layout.At(col, row);
            if (element && !element->LoadFromFile()) {
                ShowMessage("NO DATABASE FOUND");
                return false;
            }
        }
    }
    if (settings)
        elements.LoadState(*settings);
    elements.CreateIndex();
    TakeGridRangeFromIndex(elements.Index);
    elements.CreatePseudoSpectra();
    return true;
}
