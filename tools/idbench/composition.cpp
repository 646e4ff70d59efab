/*
 * Draws a random sample composition from a noise generator: main elements from the element pool,
 * sometimes one or two trace elements from the pool's remaining elements, and usually the air's
 * elements. Every draw takes values from r in a fixed order, so the same generator state gives the
 * same composition and reordering the draws changes all later ones.
 */
#include "composition.h"

#include "elements/element_presets.h"

#include "random_draws.h"

#include <algorithm>

namespace orvessa::idbench {

namespace {

constexpr size_t kMostMain = 8;
constexpr double kWeakest = 0.01;  // of the strongest element
constexpr double kTraceShare = 0.5;
constexpr double kTraceLeastSnr = 3;
constexpr double kTraceMostSnr = 8;
constexpr double kAirShare = 0.85;
constexpr double kArgonShare = 0.5;  // of the samples with air lines

double IonRatio(synth::Noise& r)
{
    return Between(r, 0.2, 1.0);
}

}  // namespace

const std::vector<std::string>& ElementPool()
{
    return CommonElements();
}

bool IsAirElement(const std::string& symbol)
{
    return symbol == "N" || symbol == "O" || symbol == "H" || symbol == "Ar";
}

Composition DrawComposition(synth::Noise& r)
{
    Composition c;
    // The first picked element is the reference at strength 1; the others take a strength between
    // kWeakest and 1 from LogBetween.
    const std::vector<std::string> main = Pick(r, 1 + Index(r, kMostMain), ElementPool());
    for (size_t i = 0; i < main.size(); ++i)
        c.Main.push_back({main[i], i == 0 ? 1.0 : LogBetween(r, kWeakest, 1.0), IonRatio(r)});

    if (r.Uniform() < kTraceShare) {
        // Traces come only from pool elements not already main, so no element is both.
        std::vector<std::string> rest;
        for (const std::string& s : ElementPool())
            if (std::find(main.begin(), main.end(), s) == main.end())
                rest.push_back(s);
        for (const std::string& s : Pick(r, 1 + Index(r, 2), rest))
            c.Traces.push_back({s, IonRatio(r), Between(r, kTraceLeastSnr, kTraceMostSnr)});
    }

    if (r.Uniform() < kAirShare) {
        const bool argon = r.Uniform() < kArgonShare;
        // N, O and H always go in; Ar only when the argon draw succeeded.
        for (const char* s : {"N", "O", "H", "Ar"})
            if (argon || std::string(s) != "Ar")
                c.Air.push_back({s, LogBetween(r, 0.003, 0.03), IonRatio(r)});
    }
    return c;
}

}  // namespace orvessa::idbench
