// The least-squares fit of acquisitions on a basis, and the vector list arithmetic under it.
#include "unmix/decomposition.h"
#include "spectrum/spectrum.h"
#include "unmix/vector_list_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace orvessa {

namespace {

VectorList ListOf(const std::vector<Vector>& vectors)
{
    VectorList list;
    for (const Vector& v : vectors)
        list.Add(v);
    return list;
}

// A spectrum whose background-free frames are the given acquisitions: with more than one, the mean
// first, as a multi-column file gives them.
std::unique_ptr<Spectrum> WithAcquisitions(const std::vector<Vector>& acquisitions)
{
    // With one acquisition only that frame is added and no mean, as a single-column file gives it;
    // with none the list stays empty.
    auto s = std::make_unique<Spectrum>();
    if (acquisitions.size() > 1) {
        Vector mean(acquisitions.front().size(), 0.0);
        for (const Vector& a : acquisitions)
            for (size_t k = 0; k < mean.size(); ++k)
                mean[k] += a[k] / static_cast<double>(acquisitions.size());
        s->BackgroundFreeFrames.Add(mean);
    }
    for (const Vector& a : acquisitions)
        s->BackgroundFreeFrames.Add(a);
    return s;
}

Vector Scaled(const Vector& v, double k)
{
    Vector r = v;
    for (double& x : r)
        x *= k;
    return r;
}

TEST(VectorListMath, ProductsAndCopiesLeaveTheListAlone)
{
    // Dotted with {1, 1, 1}, the items give 1+2+3 = 6, then 1, then 3.
    const VectorList list = ListOf({{1, 2, 3}, {0, 1, 0}, {2, 0, 1}});
    const Vector v = {1, 1, 1};
    EXPECT_EQ(DotProduct(list, v), (Vector{6, 1, 3}));
    // The Gram matrix of the items: entry (0,0) is 1+4+9 = 14 and entry (0,2) is 1*2+2*0+3*1 = 5.
    const Eigen::MatrixXd g = CrossProduct(list);
    EXPECT_TRUE(g.isApprox(g.transpose()));
    EXPECT_EQ(g(0, 0), 14);
    EXPECT_EQ(g(0, 2), 5);
    EXPECT_EQ(g(2, 0), 5);
    // Subtract returns a new list with v taken from each item; the original keeps {1, 2, 3}.
    const VectorList difference = Subtract(list, v);
    EXPECT_EQ(difference[0], (Vector{0, 1, 2}));
    EXPECT_EQ(list[0], (Vector{1, 2, 3}));
    // Clon copies deeply: writing into the copy leaves the source unchanged, and the copy owns its
    // items.
    VectorList copy = Clon(list);
    copy[1][0] = 9;
    EXPECT_EQ(list[1], (Vector{0, 1, 0}));
    EXPECT_TRUE(copy.OwnsItems());
    // A vector whose length differs from the items' length throws RangeError.
    EXPECT_THROW(DotProduct(list, Vector{1, 1}), RangeError);
}

TEST(Decompose, MeanAndSpreadOverTheAcquisitions)
{
    const Vector b = {1, 2, 0, -1};
    struct Case {
        std::vector<double> weights;  // of each acquisition
        double mean;
        double spread;
        bool result;
    };
    // For {1, 2, 3}: the mean is 2, the squares sum to 1+0+1 = 2, and sqrt(2) / (3 - 1) = 0.707.
    // One acquisition or none gives false. Two equal acquisitions give true with spread 0.
    const std::vector<Case> cases = {
        {{2.5}, 2.5, 0, false},
        {{1, 2, 3}, 2, std::sqrt(2.0) / 2, true},  // the root before the division by n - 1
        {{4, 4}, 4, 0, true},
        {{}, 0, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<Vector> acquisitions;
        for (double w : c.weights)
            acquisitions.push_back(Scaled(b, w));
        const auto s = WithAcquisitions(acquisitions);
        Vector mean, spread;
        // Even when the result is false, mean and spread are sized to the basis, as the assertion
        // below needs.
        EXPECT_EQ(Decompose(*s, ListOf({b}), mean, spread), c.result) << c.weights.size();
        ASSERT_EQ(mean.size(), 1u);
        EXPECT_NEAR(mean[0], c.mean, 1e-12);
        EXPECT_NEAR(spread[0], c.spread, 1e-12);
        EXPECT_EQ(AcquisitionCount(*s), static_cast<int>(c.weights.size()));
    }
}

TEST(Decompose, RecoversTheWeightsOfSeveralBasisVectors)
{
    // The scales of the basis vectors differ by about nine orders of magnitude, yet each weight
    // must come back to a relative 1e-9.
    const VectorList basis = ListOf({{1, 0, 0, 1, 2}, {0, 1e6, 0, 3e6, 0}, {1e-3, 0, 2e-3, 0, 0}});
    const Vector weights = {0.5, -2e-6, 300};
    Vector y(5, 0.0);
    for (int i = 0; i < 3; ++i)
        for (size_t k = 0; k < y.size(); ++k)
            y[k] += weights[static_cast<size_t>(i)] * basis[i][k];
    const Vector c = FitCoefficients(y, basis);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(c[i], weights[i], 1e-9 * std::abs(weights[i]));
}

TEST(Decompose, DependentBasisCannotBeSolved)
{
    const Vector b = {1, 2, 3, 4};
    Vector nearly = b;
    // A change of 1e-13 on a value of 4 lies within rounding, so this pair must count as dependent
    // too.
    nearly[3] += 1e-13;
    const std::vector<VectorList> singular = {
        ListOf({b, b}),                           // two identical standards
        ListOf({b, {0, 0, 0, 0}}),                // a standard equal to the medium: its difference vanishes
        ListOf({b, nearly}),                      // the same up to rounding
        ListOf({b, {2, 4, 6, 8}, {1, 0, 0, 0}}),  // one a multiple of another
    };
    for (const VectorList& basis : singular) {
        try {
            FitCoefficients(b, basis);
            ADD_FAILURE() << "solved a singular system of " << basis.Count() << " vectors";
        } catch (const SolveError& e) {
            EXPECT_STREQ(e.what(), "Can not solve this system");
        }
    }
    // Decompose lets the SolveError out rather than returning false.
    const auto s = WithAcquisitions({b, b});
    Vector mean, spread;
    EXPECT_THROW(Decompose(*s, singular.front(), mean, spread), SolveError);
}

}  // namespace

}  // namespace orvessa
