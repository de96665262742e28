#include "plot/Eigen.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "core/Vector.h"

namespace ovalyx {

namespace {

// Eigenvalues this close, absolutely or relative to the smaller, are one
// repeated value. Formed as the product it has always been, not the double
// nearest 5e-5, so that statuses stay as they were.
constexpr double CoincidenceThreshold = 100.0 * 5e-7;
constexpr int MaxRootSteps = 200;
constexpr double Epsilon = std::numeric_limits<double>::epsilon();

// p(y) = -y^3 + c2 y^2 + c1 y + c0.
struct Cubic {
    double c2, c1, c0;
    double value(double y) const { return y * (y * (c2 - y) + c1) + c0; }
    double slope(double y) const { return y * (2.0 * c2 - 3.0 * y) + c1; }
};

// The root of p between lo and hi, where p changes sign (or is 0 at an
// end): Newton steps kept inside the shrinking bracket, halving it
// whenever a step would leave it or gains too little. Stops when a step or
// the bracket is below `accuracy`. False when it has not settled after
// MaxRootSteps evaluations; `steps` counts them.
bool RootBetween(const Cubic& p, double lo, double hi, double accuracy, double& root, int& steps) {
    const double flo = p.value(lo), fhi = p.value(hi);
    steps = 0;
    if ((flo < 0.0) == (fhi < 0.0) && flo != 0.0 && fhi != 0.0) {
        // No change of sign (rounding at a bound): the nearer end.
        root = std::fabs(flo) < std::fabs(fhi) ? lo : hi;
        return true;
    }
    if (flo == 0.0) {
        root = lo;
        return true;
    }
    if (fhi == 0.0) {
        root = hi;
        return true;
    }
    // neg keeps p < 0, pos keeps p > 0.
    double neg = flo < 0.0 ? lo : hi;
    double pos = flo < 0.0 ? hi : lo;
    double x = 0.5 * (lo + hi);
    double dxOld = std::fabs(hi - lo), dx = dxOld;
    double f = p.value(x), df = p.slope(x);
    for (steps = 1; steps <= MaxRootSteps; ++steps) {
        if (f == 0.0) break;
        if (f < 0.0) neg = x;
        else pos = x;
        const double a = neg < pos ? neg : pos, b = neg < pos ? pos : neg;
        const double newton = df != 0.0 ? x - f / df : a - 1.0;
        if (!(newton > a && newton < b) || std::fabs(2.0 * f) > std::fabs(dxOld * df)) {
            dxOld = dx;
            dx = 0.5 * (b - a);
            x = a + dx;
        } else {
            dxOld = dx;
            dx = std::fabs(newton - x);
            x = newton;
        }
        if (dx <= accuracy || b - a <= accuracy) break;
        f = p.value(x);
        df = p.slope(x);
    }
    root = x;
    return steps <= MaxRootSteps;
}

// The eigenvalues of W in ascending order, in lambda[1..3]. Worked on
// W - sigma I with sigma the mean eigenvalue, so that near-equal
// eigenvalues are resolved from the differences of the matrix elements
// rather than lost in the cancellation of large coefficients, and equal
// ones come out equal. False (with `steps`) when a root did not settle.
bool Eigenvalues(const double w[4][4], double lambda[4], int& steps) {
    steps = 0;
    const double tr = w[1][1] + w[2][2] + w[3][3];
    const double det = w[2][1] * w[3][2] * w[1][3] + w[3][1] * w[2][3] * w[1][2] + w[3][3] * w[2][2] * w[1][1] -
                       w[2][2] * w[3][1] * w[1][3] - w[3][2] * w[2][3] * w[1][1] - w[3][3] * w[2][1] * w[1][2];
    if (det == 0.0) {
        // Singular: one eigenvalue is exactly 0 (atoms exactly in a plane
        // or on a line must not gain a spread from rounding); the others
        // solve x^2 - tr x - t = 0, taken in the form that does not cancel.
        const double t = (w[2][1] * w[1][2] + w[3][2] * w[2][3] + w[3][1] * w[1][3]) -
                         (w[2][2] * w[1][1] + w[3][3] * w[1][1] + w[3][3] * w[2][2]);
        double disc = tr * tr + 4.0 * t;
        if (disc < 0.0) disc = 0.0;
        const double big = 0.5 * (tr + std::copysign(std::sqrt(disc), tr));
        const double small = big != 0.0 ? -t / big + 0.0 : 0.0;  // + 0.0: never -0
        double v[3] = {0.0, small, big};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2 - i; ++j)
                if (v[j] > v[j + 1]) std::swap(v[j], v[j + 1]);
        for (int k = 1; k <= 3; ++k) lambda[k] = v[k - 1];
        return true;
    }

    const double sigma = tr / 3.0;
    double b[4][4];
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) b[i][j] = i == j ? w[i][j] - sigma : w[i][j];
    Cubic p;
    p.c2 = b[1][1] + b[2][2] + b[3][3];
    p.c1 = (b[2][1] * b[1][2] + b[3][2] * b[2][3] + b[3][1] * b[1][3]) -
           (b[2][2] * b[1][1] + b[3][3] * b[1][1] + b[3][3] * b[2][2]);
    p.c0 = b[2][1] * b[3][2] * b[1][3] + b[3][1] * b[2][3] * b[1][2] + b[3][3] * b[2][2] * b[1][1] -
           b[2][2] * b[3][1] * b[1][3] - b[3][2] * b[2][3] * b[1][1] - b[3][3] * b[2][1] * b[1][2];

    // Every root lies within this bound (Fujiwara's).
    const double bound = 2.0 * std::fmax(std::fabs(p.c2), std::fmax(std::sqrt(std::fabs(p.c1)),
                                                                     std::cbrt(std::fabs(p.c0) / 2.0)));
    const double accuracy = 4.0 * Epsilon * bound;

    // The turning points of p separate its three roots: the smallest lies
    // below the local minimum, the middle one between the two, the largest
    // above the local maximum. A turning point that rounding puts on the
    // wrong side of 0 is where two roots meet.
    // Where p never turns (h <= 0), or both turning points touch 0, the
    // three roots coincide at their mean.
    double y[4] = {0.0, p.c2 / 3.0, p.c2 / 3.0, p.c2 / 3.0};
    const double h = p.c2 * p.c2 + 3.0 * p.c1;
    bool settled = true;
    auto solve = [&](double lo, double hi, double& root) {
        int used = 0;
        if (settled) settled = RootBetween(p, lo, hi, accuracy, root, used);
        steps += used;
    };
    if (h > 0.0) {
        const double q = std::sqrt(h);
        const double low = (p.c2 - q) / 3.0, high = (p.c2 + q) / 3.0;
        const bool lowPair = p.value(low) >= 0.0;    // y1 = y2 at the local minimum
        const bool highPair = p.value(high) <= 0.0;  // y2 = y3 at the local maximum
        if (!lowPair && !highPair) {
            solve(-bound, low, y[1]);
            solve(low, high, y[2]);
            solve(high, bound, y[3]);
        } else if (!highPair) {
            y[1] = y[2] = low;
            solve(high, bound, y[3]);
        } else if (!lowPair) {
            y[2] = y[3] = high;
            solve(-bound, low, y[1]);
        }
    }
    if (!settled) return false;
    for (int k = 1; k <= 3; ++k) lambda[k] = sigma + y[k];
    return true;
}

// Consecutive eigenvalues closer than the coincidence threshold, absolutely
// or relative to the smaller one, count as one repeated eigenvalue. Returns
// the status (0, -2, -4 or -6) and the count (1, 0, 0 or -1).
int classify(const double lambda[4], int& count) {
    int status = 0;
    count = 1;
    for (int k = 1; k <= 2; ++k) {
        const double gap = lambda[k + 1] - lambda[k];
        bool same = gap <= CoincidenceThreshold;
        if (!same && lambda[k] != 0.0) same = std::fabs(gap / lambda[k]) <= CoincidenceThreshold;
        if (same) {
            count -= 1;
            status -= 2 * k;
        }
    }
    return status;
}

}  // namespace

int SolveEigen3(Model& m) {
    const Matrix3& e = m.EllipseAxes;

    // 1. Copy and size. A zero matrix, or one with a NaN or infinite
    // element, has no usable eigenproblem.
    double w[4][4] = {};
    double s = 0.0;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
            w[i][j] = static_cast<double>(e(i, j));
            s = s + w[i][j] * w[i][j];
        }
    if (!(s > 0.0) || !std::isfinite(s)) return EigenFailed;

    // 2. The eigenvalues, ascending, to the precision of doubles.
    double lambda[4] = {};
    int steps = 0;
    if (!Eigenvalues(w, lambda, steps)) {
        m.messages().showMessage(std::to_string(steps) + " 6 Eigen did not converge.");
        return EigenFailed;
    }

    // 3. Which eigenvalues coincide decides which vectors are formed.
    int count = 0;
    const int status = classify(lambda, count);

    // 4. Eigenvectors from the cross products of the rows of W - lambda I.
    for (int x = 1; x <= 3; ++x) {
        const double lam = lambda[x];
        m.EllipsoidAxisLength(x) = static_cast<float>(lam);
        const bool formed = count == 1 || (count == 0 && x == status + 5);
        if (!formed) {
            for (int i = 1; i <= 3; ++i) m.EllipsoidSym(i, x) = 0.0f;
            continue;
        }
        for (int d = 1; d <= 3; ++d) w[d][d] = static_cast<double>(e(d, d)) - lam;

        double best[4] = {};
        double bestSq = 0.0;
        for (int c = 1; c <= 3; ++c) {
            const int n = c % 3 + 1;
            const double v1 = w[n][3] * w[c][2] - w[n][2] * w[c][3];
            const double v2 = w[n][1] * w[c][3] - w[n][3] * w[c][1];
            const double v3 = w[n][2] * w[c][1] - w[n][1] * w[c][2];
            const double sq = v1 * v1 + v2 * v2 + v3 * v3;
            if (sq > bestSq) {
                bestSq = sq;
                best[1] = v1;
                best[2] = v2;
                best[3] = v3;
            }
        }
        if (!(bestSq > 0.0)) continue;  // no vector: the column keeps what it held

        const double len = std::sqrt(bestSq);
        Vec3 v{0.0f, static_cast<float>(best[1] / len), static_cast<float>(best[2] / len),
               static_cast<float>(best[3] / len)};
        float big = std::fabs(v[1]);
        if (std::fabs(v[2]) > big) big = std::fabs(v[2]);
        if (std::fabs(v[3]) > big) big = std::fabs(v[3]);
        for (int i = 1; i <= 3; ++i)
            v[static_cast<std::size_t>(i)] =
                static_cast<float>(static_cast<double>(v[static_cast<std::size_t>(i)]) / static_cast<double>(big));
        NormalizeVector(m, v, v, 1);
        for (int i = 1; i <= 3; ++i) m.EllipsoidSym(i, x) = v[static_cast<std::size_t>(i)];
    }
    return status;
}

}  // namespace ovalyx
