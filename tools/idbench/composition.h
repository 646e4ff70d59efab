#pragma once
// What a benchmark sample is made of: its main elements with their strengths, the trace elements
// that are to sit just above the noise, and the lines of the air around the plasma.
#include "instrument.h"
#include "sample_lines.h"

#include <string>
#include <vector>

namespace orvessa::idbench {

// The 22 elements the samples are made of, common in LIBS work; also the short candidate list.
const std::vector<std::string>& ElementPool();

// The elements of the ambient air (N, O, H, Ar): a plasma in air shows their lines whatever the
// sample, so the scores leave them aside.
bool IsAirElement(const std::string& symbol);

// A trace element: its strength follows from the noise once the instrument is known.
struct TraceElement {
    std::string Symbol;
    double IonRatio;
    double Snr;  // wanted height of its most prominent line over the noise under it
};

struct Composition {
    std::vector<synth::Component> Main;  // the first is the strongest (1), the others 0.01 to 1
    std::vector<TraceElement> Traces;    // in about half the samples, one or two, 3 to 8 times the noise
    std::vector<synth::Component> Air;   // in most samples, weak
};

Composition DrawComposition(synth::Noise& r);

}  // namespace orvessa::idbench
