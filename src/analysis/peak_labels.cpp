/*
 * Labels each entry of the source spectrum's peak list with the ion owning the matching analysis
 * peak, leaving null where none does; it returns empty without a source.
 */
#include "analysis/element_analysis.h"

#include "spectrum/spectrum.h"

std::vector<const Ion*> ElementAnalysis::LabelPeaks() const
{
    if (Source == nullptr)
        return {};
    std::vector<const Ion*> labels(Source->PeakList.size(), nullptr);
    for (const AnalysisPeak& p : Peaks)
        if (p.Owner != nullptr && p.OwnerIon != nullptr && p.Index >= 0 && static_cast<size_t>(p.Index) < labels.size())
            labels[static_cast<size_t>(p.Index)] = p.OwnerIon;
    return labels;
}
