// The electron density from the Stark width of H-alpha: a Voigt profile of a known Stark width,
// drawn through an instrument's Gaussian on a baseline with noise, gives back its density; a line
// that does not stand out, or lies outside the data, gives none.
#include "quantification/stark_density.h"
#include "spectrum/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace orvessa {

namespace {

// H-alpha of `starkWidth` nm (Lorentzian FWHM) and `height` counts at its top, seen through a
// Gaussian of `sigma` nm, on a sloping baseline, every 0.02 nm from `from` to `to`.
void DrawHAlpha(Spectrum& s, double starkWidth, double sigma, double height, double noise, double from = 640,
                double to = 672)
{
    const double gamma = starkWidth / 2;
    const auto voigt = [&](double x) {
        double sum = 0;
        const double du = sigma / 20;
        for (double u = -6 * sigma; u <= 6 * sigma; u += du)
            sum += gamma / std::numbers::pi / ((x - u) * (x - u) + gamma * gamma) *
                   std::exp(-0.5 * u * u / (sigma * sigma)) / (sigma * std::sqrt(2 * std::numbers::pi)) * du;
        return sum;
    };
    const double top = voigt(0);
    std::mt19937_64 random(7);
    std::normal_distribution<double> normal(0, noise);
    for (double wl = from; wl <= to; wl += 0.02) {
        s.WL.push_back(wl);
        s.Int.push_back(200 + 2 * (wl - from) + height * voigt(wl - 656.28) / top + normal(random));
    }
}

TEST(HAlphaStarkDensity, AVoigtProfileGivesBackItsDensity)
{
    for (const double density : {3e16, 1e17, 4e17}) {
        const double starkWidth = 0.549 * std::pow(density / 1e17, 0.67965);
        Spectrum s;
        DrawHAlpha(s, starkWidth, 0.05, 5000, 10);
        const std::optional<StarkDensity> d = HAlphaDensity(s, 0, 0.05, 10);
        ASSERT_TRUE(d.has_value()) << density;
        EXPECT_NEAR(d->ElectronDensity, density, 0.1 * density);
        EXPECT_NEAR(d->StarkWidthNm, starkWidth, 0.05 * starkWidth);
        EXPECT_GT(d->ElectronDensityErr, 0.09 * d->ElectronDensity);  // the fit's own 10 % at least
        EXPECT_LT(d->ElectronDensityErr, 0.3 * d->ElectronDensity);
    }
}

TEST(HAlphaStarkDensity, NoneWhereTheLineDoesNotStandOutOrIsNotThere)
{
    struct Case {
        const char* What;
        double Height, Sigma, From, To;
    };
    for (const Case& c :
         {Case{"within the noise", 60, 0.05, 640, 672}, Case{"no wider than the instrument", 5000, 0.5, 640, 672},
          Case{"outside the data", 5000, 0.05, 600, 650}}) {
        Spectrum s;
        DrawHAlpha(s, 0.2, c.Sigma, c.Height, 10, c.From, c.To);
        EXPECT_FALSE(HAlphaDensity(s, 0, c.Sigma, 10).has_value()) << c.What;
    }
}

}  // namespace

}  // namespace orvessa
