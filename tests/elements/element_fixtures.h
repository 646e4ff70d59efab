#pragma once
#include "config/settings.h"
#include "elements/element.h"
#include "support/test_support.h"

#include <initializer_list>
#include <memory>

namespace orvessa {

// A fresh temporary folder for line files, named as the line files' folder is (with a separator).
class LineFolder {
public:
    std::string Path() const { return dir.path().string() + "/"; }
    std::filesystem::path File(const Element& e) const { return dir / (e.Name + ".db"); }
    TempDir dir;
};

struct LineSpec {
    float WL;
    float Value = 1;
    float Accuracy = 1;
};

// An ion of the given stage whose lines carry `value` in all three measures.
inline Ion& AddIon(Element& e, int stage, std::initializer_list<LineSpec> lines, bool checked = true)
{
    auto ion = std::make_unique<Ion>();
    ion->Owner = &e;
    ion->Number = stage;
    ion->Checked = checked;
    ion->SetCount(static_cast<int>(lines.size()));
    size_t k = 0;
    for (const LineSpec& l : lines) {
        ion->WL[k] = l.WL;
        ion->IntensityObserved[k] = l.Value;
        ion->Aki[k] = l.Value;
        ion->Strength[k] = l.Value;
        ion->Accuracy[k] = l.Accuracy;
        ++k;
    }
    e.Ions.push_back(std::move(ion));
    return *e.Ions.back();
}

// A grid of `dim` points from min with the given step.
inline void SetGrid(Settings& settings, double min, double step, int dim)
{
    settings.SetGrid(min, min + step * (dim - 1), dim);
}

}  // namespace orvessa
