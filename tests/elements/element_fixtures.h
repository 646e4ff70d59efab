#pragma once
#include "config/settings.h"
#include "elements/element.h"
#include "support/test_support.h"

#include <initializer_list>
#include <memory>

// Restores this thread's settings record and its defaults when the test ends.
class OptionsGuard {
public:
    OptionsGuard() : options_(Options), defaults_(DefaultOptions) {}
    ~OptionsGuard()
    {
        Options = options_;
        DefaultOptions = defaults_;
    }

private:
    Settings options_;
    Settings defaults_;
};

// Points the line files at a fresh temporary folder while alive.
class LineFolder {
public:
    LineFolder() { SetLineFileFolder(dir.path().string()); }
    ~LineFolder() { SetLineFileFolder(""); }
    std::filesystem::path File(const Element& e) const { return dir / (e.Name + ".db"); }
    TempDir dir;
};

struct LineSpec {
    float wl;
    float value = 1;
    float accuracy = 1;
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
        ion->WL[k] = l.wl;
        ion->IntensityObserved[k] = l.value;
        ion->aki[k] = l.value;
        ion->strength[k] = l.value;
        ion->accuracy[k] = l.accuracy;
        ++k;
    }
    e.Ions.push_back(std::move(ion));
    return *e.Ions.back();
}

// A grid of `dim` points from min with the given step.
inline void SetGrid(double min, double step, int dim)
{
    Options.MinWaveLength = min;
    Options.SpectrumDim = dim;
    Options.MaxWaveLength = min + step * (dim - 1);
    Options.Step = step;
}
