#include "analysis/element_analysis.h"

#include "core/spectra.h"
#include "elements/element.h"

void TElementAnalysis::LabelPeaks()
{
    if (Spectrum == nullptr)
        return;
    for (TPeak& peak : Spectrum->PeakList)
        peak.elements.emplace();
    const int count = Spectrum->GetPeakCount();
    for (const TAnalysisPeak& p : Peaks) {
        if (p.Owner == nullptr || p.OwnerIon == nullptr || p.Index < 0 || p.Index >= count)
            continue;
        TElement* e = p.Owner->Element;
        if (e == nullptr)
            continue;
        int position = -1;
        for (int i = 0; i < e->IonCount() && position < 0; ++i)
            if (e->Ions[static_cast<size_t>(i)].get() == p.OwnerIon)
                position = i;
        if (position < 0)
            continue;
        TIndexItem item;
        item.wl = static_cast<float>(p.WL);
        item.Int = static_cast<float>(p.Int);
        item.e = e;
        item.IonInd = position;
        Spectrum->PeakList[static_cast<size_t>(p.Index)].elements->Add(item);
    }
}
