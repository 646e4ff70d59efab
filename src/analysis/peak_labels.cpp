#include "analysis/element_analysis.h"

#include "core/spectra.h"
#include "elements/element.h"

void ElementAnalysis::LabelPeaks()
{
    if (Source == nullptr)
        return;
    for (Peak& peak : Source->PeakList)
        peak.elements.emplace();
    const int count = Source->GetPeakCount();
    for (const AnalysisPeak& p : Peaks) {
        if (p.Owner == nullptr || p.OwnerIon == nullptr || p.Index < 0 || p.Index >= count)
            continue;
        Element* e = p.Owner->Analyte;
        if (e == nullptr)
            continue;
        int position = -1;
        for (int i = 0; i < e->IonCount() && position < 0; ++i)
            if (e->Ions[static_cast<size_t>(i)].get() == p.OwnerIon)
                position = i;
        if (position < 0)
            continue;
        IndexedLine item;
        item.wl = static_cast<float>(p.WL);
        item.Int = static_cast<float>(p.Int);
        item.e = e;
        item.IonInd = position;
        Source->PeakList[static_cast<size_t>(p.Index)].elements->Add(item);
    }
}
