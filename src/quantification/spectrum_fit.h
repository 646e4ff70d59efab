#pragma once
// The plasma model fitted to the spectrum itself: around every line of the elements to quantify,
// the signal above the continuum is compared point by point with the model's lines (blends and lines the
// model expects but the spectrum lacks included), each drawn with the instrument's Gaussian profile.
// The amounts of the elements enter linearly and are solved without negative values at every step;
// the temperature, the electron density, the profile's width (and its change along the spectrum)
// and a small wavelength shift are found around them (Levenberg-Marquardt).
#include "base/vectors.h"
#include "plasma/lte_model.h"

#include <Eigen/Core>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace orvessa {

class Spectrum;

struct SpectrumFitParameters {
    double TemperatureK = 10000;
    double LogDensity = 0;       // ln of the electron density in cm^-3
    double Sigma = 0.05;         // the profile's standard deviation in nm at the middle of the data
    double SigmaSlope = 0;       // its change from one end of the data to the other, nm
    double Shift = 0;            // nm added to every line
    std::vector<double> Amount;  // per element: its atoms times the instrument's factor
};

struct SpectrumFitResult {
    SpectrumFitParameters At;
    bool Converged = false;
    double ChiSquare = 0;  // per degree of freedom
    int Points = 0;
    // Standard errors (scaled by the chi-square where it is above 1) of the temperature, ln ne and
    // each amount; and the covariance of the amounts.
    double TemperatureErr = 0;
    double LogDensityErr = 0;
    std::vector<std::vector<double>> AmountCovariance;
};

class SpectrumFit {
public:
    // A line of the model: its element (in the order given), species and data.
    struct FitLine {
        size_t Element = 0;
        const Species* From = nullptr;
        const AtomicLine* Line = nullptr;
    };

    // The lines of `elements` (both stages) inside minWl .. maxWl after `offset`.
    SpectrumFit(const Spectrum& spectrum, const AtomicData& atoms, const std::vector<std::string>& elements,
                double offset, double minWl, double maxWl);

    // Leaves the points within lo .. hi nm out of the fit (a self-absorbed or saturated line, a peak
    // of another element); the second form, those of every range at once.
    void Mask(double lo, double hi);
    void Mask(const std::vector<std::pair<double, double>>& ranges);
    // Leaves out the lines whose peak at `at` stays below `fraction` of the noise (of elements the
    // fit gave an amount; the others keep theirs): they add nothing to the fit but work.
    void KeepVisibleLines(const SpectrumFitParameters& at, double fraction);
    // Whether the lines in the fit hold both stages of one element: then their balance tells the density.
    bool ShowsTwoStages() const;
    // A first width of the profile from the strongest peaks' shapes.
    double MeasuredSigma() const;

    // The plasma's unknowns, then the profile's, then the plasma's again; without `withProfile` the
    // profile stays that of `start`.
    // The electron densities of a laser plasma while it shines, from its first to its last
    // microseconds (cm^-3): the fit's limits.
    static constexpr double kLeastDensity = 1e15;
    static constexpr double kMostDensity = 1e19;

    // Without `withErrors` the result's errors and covariance stay 0 (a Monte-Carlo draw needs only
    // the values).
    SpectrumFitResult Fit(const SpectrumFitParameters& start, bool fitDensity, double minT, double maxT,
                          int maxIterations = 40, bool withProfile = true, bool withErrors = true) const;
    // Adds normal noise of the points' noise width to the signal (a Monte-Carlo draw), or with
    // `seed` 0 takes the signal back as it was.
    void DrawNoise(unsigned seed);
    // Draws the continuum again under the lines of the model at `at`: the median of the raw
    // intensity less the model's lines around every point, so that the lines no longer lift it.
    void RefineContinuum(const SpectrumFitParameters& at);
    // The amounts for the other parameters of `at`, and the weighted sum of squared residuals.
    double SolveAmounts(SpectrumFitParameters& at) const;

    // The measured and the model's signal summed over the window of a line (2 profile widths to
    // either side), and the points summed, for the self-absorption check.
    void WindowSums(double lineWl, const SpectrumFitParameters& at, double& measured, double& model, int& points) const;
    // The area the model gives every line at the parameters, in the order of Lines().
    Vector LineAreas(const SpectrumFitParameters& at) const;
    // Per element, the model's signal summed within `halfWidth` nm of each wavelength of `wls`
    // (catalogue wavelengths): the parts of the elements near those lines.
    std::vector<std::vector<double>> PartsNear(const std::vector<double>& wls, double halfWidth,
                                               const SpectrumFitParameters& at) const;
    // The noise of one point of the signal.
    double Noise() const { return noise_; }
    // The signal less the model at `at`, at every point of the spectrum.
    Vector Residual(const SpectrumFitParameters& at) const;
    // Each element's model at unit amount (the amounts of `at` aside) against `signal` (one value per
    // point of the spectrum) over the points in use: {sum signal * model, sum model^2}. Each model is
    // drawn on its own lines' points only, one element at a time: a search over many elements then
    // holds one spectrum's worth of values, not one per element.
    std::vector<std::array<double, 2>> UnitModelProducts(const SpectrumFitParameters& at, const Vector& signal) const;
    // The points of the spectrum in use, ascending.
    const std::vector<size_t>& Points() const { return points_; }

    const std::vector<FitLine>& Lines() const { return lines_; }
    const std::vector<std::string>& Elements() const { return elements_; }

private:
    // The model's lines drawn for one profile (width, slope, shift): every line's Gaussian at the
    // points in use, its weighted product with the signal, and with every line it overlaps. The
    // temperature and the density only scale the lines, so the sums of a fit at one profile come
    // from these products without drawing a line again.
    struct Drawn {
        size_t First = 0;  // the line's first point, in points_
        Vector Values;     // the Gaussian (unit area) at points_[First ...]
    };
    struct Overlap {
        size_t A, B;  // lines, A < B
        double Product;
    };
    // The overlaps of the lines of one pair of elements, a run of overlaps_: summed apart, they add
    // to the normal equations once per pair instead of once per overlap.
    struct ElementPair {
        int A, B;
        size_t Begin, End;
    };
    void Draw(const SpectrumFitParameters& at) const;
    // Every drawn line's weighted product with the signal.
    void Project() const;
    // The normal equations of the amounts at the parameters: the weighted products of the elements'
    // model signals with each other (a) and with the measured signal (b).
    void NormalEquations(const SpectrumFitParameters& at, Eigen::MatrixXd& a, Eigen::VectorXd& b) const;
    // Every line's area per unit amount at T and ne.
    Vector LineFactors(const SpectrumFitParameters& at) const;
    // The model signal of each element at every point of `points` (ascending), at the parameters;
    // at the points in use when none are given.
    std::vector<Vector> Basis(const SpectrumFitParameters& at, const std::vector<size_t>* points = nullptr) const;
    // Hands add(i, value) line l's Gaussian of area `area` at each point use[i] within its reach.
    // `first` is where the search for its first point starts, and where the next line's starts:
    // the lines go in ascending order.
    template <typename Add>
    void DrawLine(size_t l, double area, const SpectrumFitParameters& at, const std::vector<size_t>& use, size_t& first,
                  Add add) const;
    double SigmaAt(double wl, const SpectrumFitParameters& at) const;
    double Weight(size_t point) const { return weight_[point]; }
    // The partition functions of an element's two stages at T (1 for a stage without data).
    std::array<double, 2> Partitions(size_t element, double temperatureK) const;
    void SelectPoints();

    const Spectrum& spectrum_;
    const AtomicData& atoms_;
    std::vector<std::string> elements_;
    double offset_;
    double minWl_, maxWl_, middle_, span_;
    std::vector<FitLine> lines_;
    Vector lineLogGa_;            // ln(g_k A_ki / 4 pi) of every line
    std::vector<bool> masked_;    // per point of the spectrum
    std::vector<size_t> points_;  // in use, ascending
    double noise_ = 1;
    mutable double measuredSigma_ = 0;  // MeasuredSigma's, once found: the spectrum's alone
    // The signal above the continuum at every point: the raw intensity less a continuum drawn under
    // the lines (not clipped at 0, so that the noise of weak lines averages out).
    Vector signal_;
    Vector plainSignal_;        // the signal without a Monte-Carlo draw's noise
    double signalSquares_ = 0;  // its weighted sum of squares over the points in use
    Vector weight_;             // per point: 1 / (noise^2 + (5 % of the signal)^2)

    // The partition functions of the last temperatures asked for, per element.
    struct Partition {
        double TemperatureK = -1;
        std::vector<std::array<double, 2>> Values;
    };
    mutable std::array<Partition, 8> partitions_;
    mutable size_t nextPartition_ = 0;
    // Every line's exp(ln(g A / 4 pi) - E_k / kT) at the last temperatures asked for.
    struct Boltzmann {
        double TemperatureK = -1;
        Vector Values;
    };
    mutable std::array<Boltzmann, 4> boltzmann_;
    mutable size_t nextBoltzmann_ = 0;
    const Vector& BoltzmannFactors(double temperatureK) const;

    mutable bool drawnValid_ = false;
    mutable double drawnSigma_ = 0, drawnSlope_ = 0, drawnShift_ = 0;
    mutable std::vector<Drawn> drawn_;
    mutable Vector projection_;              // per line: weighted product of its Gaussian with the signal
    mutable Vector selfProduct_;             // per line: with itself
    mutable std::vector<Overlap> overlaps_;  // grouped by pair of elements
    mutable std::vector<ElementPair> pairs_;
};

}  // namespace orvessa
