#pragma once
// A plasma in local thermodynamic equilibrium: the populations of the levels follow Boltzmann's law
// at one temperature, the ionisation balance of each element Saha's law at that temperature and
// electron density, and every line emits in proportion to the population of its upper level. The
// plasma is taken as optically thin and of two ionisation stages (neutral and singly ionised); the
// lines are drawn with the instrument's Gaussian profile. Intensities are photon counts in relative
// units: what a spectrometer's detector counts before its response.
#include "base/vectors.h"
#include "plasma/atomic_data.h"

#include <string>
#include <vector>

namespace orvessa {

inline constexpr double kBoltzmannEv = 8.617333262e-5;  // eV/K
// 2 (2 pi m_e k / h^2)^(3/2): the Saha equation's factor, cm^-3 K^-3/2.
inline constexpr double kSahaFactor = 4.829355e15;

struct PlasmaConditions {
    double TemperatureK = 10000;
    double ElectronDensity = 1e17;  // cm^-3
};

// The partition function sum of g exp(-E / kT) over the species' levels below its ionisation
// energy. A species without known levels (Na II, Li II) takes the weight of its ground level: the
// lower weight of its resonance lines, else 1 (both closed-shell ions have 1).
double PartitionFunction(const Species& species, double temperatureK);

// n(II) / n(I) of an element by Saha's equation; 0 when the element's neutral species is unknown.
// An unknown ion takes the partition function 1.
double IonRatio(const AtomicData& data, const std::string& symbol, const PlasmaConditions& plasma);

// The photons a line emits per unit time and volume (over 4 pi) from a species of number density
// `density` with the partition function `partition`.
double LineEmission(const AtomicLine& line, double density, double partition, double temperatureK);

// An element of a plasma and its share of the atoms.
struct ElementAmount {
    std::string Symbol;
    double AtomFraction = 0;
};

// A line of the plasma with its emission for a plasma of unit atom density.
struct EmittedLine {
    double WL = 0;
    double Emission = 0;
    const Species* From = nullptr;
    const AtomicLine* Line = nullptr;
};

// Every line of the elements of the plasma between minWl and maxWl nm, both stages, each with its
// emission; elements the data does not know emit nothing.
std::vector<EmittedLine> PlasmaLines(const AtomicData& data, const std::vector<ElementAmount>& elements,
                                     const PlasmaConditions& plasma, double minWl, double maxWl);

// The lines on the wavelengths, each a Gaussian of standard deviation `sigma` nm whose area is the
// line's emission times `scale` (counts per nm).
Vector DrawLines(const std::vector<EmittedLine>& lines, const Vector& wavelengths, double sigma, double scale = 1);

// Atom fractions of mass fractions (or back): each amount divided (multiplied) by the element's mass,
// the whole closed to 1. Elements the data does not know keep their share of the other unit.
std::vector<ElementAmount> AtomFractions(const AtomicData& data, const std::vector<ElementAmount>& massFractions);
std::vector<ElementAmount> MassFractions(const AtomicData& data, const std::vector<ElementAmount>& atomFractions);

}  // namespace orvessa
