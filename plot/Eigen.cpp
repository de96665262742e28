#include "plot/Eigen.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/Vector.h"

namespace ovalyx {

namespace {

constexpr double Tolerance = 5e-7;
constexpr int MaxBisectionSteps = 40;

// Consecutive eigenvalues closer than the coincidence threshold, absolutely
// or relative to the smaller one, count as one repeated eigenvalue. Returns
// the status (0, -2, -4 or -6) and the count (1, 0, 0 or -1).
int classify(const double lambda[4], int& count) {
    const double coincidence = 100.0 * Tolerance;
    int status = 0;
    count = 1;
    for (int k = 1; k <= 2; ++k) {
        const double gap = lambda[k + 1] - lambda[k];
        bool same = gap <= coincidence;
        if (!same && lambda[k] != 0.0) same = std::fabs(gap / lambda[k]) <= coincidence;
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

    // 2. Invariants of the characteristic polynomial
    // p(x) = det(W - xI) = -x^3 + tr x^2 + t x + det.
    const double f = std::sqrt(s);  // no eigenvalue exceeds it in magnitude
    const double tr = w[3][3] + w[2][2] + w[1][1];
    const double t = (w[2][1] * w[1][2] + w[3][2] * w[2][3] + w[3][1] * w[1][3]) -
                     (w[2][2] * w[1][1] + w[3][3] * w[1][1] + w[3][3] * w[2][2]);
    const double det = w[2][1] * w[3][2] * w[1][3] + w[3][1] * w[2][3] * w[1][2] + w[3][3] * w[2][2] * w[1][1] -
                       w[2][2] * w[3][1] * w[1][3] - w[3][2] * w[2][3] * w[1][1] - w[3][3] * w[2][1] * w[1][2];
    auto p = [&](double x) { return x * (x * (tr - x) + t) + det; };

    // 3. First root by bisection between 0 and +-f, keeping p(neg) < 0 < p(pos).
    double root = 0.0;
    if (det != 0.0 && !std::isnan(det)) {
        const double pf = p(f);
        double neg, pos;
        if (det > 0.0) {
            pos = 0.0;
            neg = pf > 0.0 ? -f : f;
        } else {
            neg = 0.0;
            pos = pf > 0.0 ? f : -f;
        }
        double mid = (neg + pos) / 2.0;
        int step = 1;
        bool found = false;
        for (; step <= MaxBisectionSteps; ++step) {
            const double y = p(mid);
            if (y < 0.0) neg = mid;
            if (y > 0.0) pos = mid;
            if (y == 0.0) {
                root = mid;
                found = true;
                break;
            }
            const double next = (neg + pos) / 2.0;
            const double d = std::fabs(mid - next);
            if (d < Tolerance || (mid != 0.0 && std::fabs(d / mid) <= Tolerance)) {
                root = next;
                found = true;
                break;
            }
            mid = next;
        }
        if (!found || step == MaxBisectionSteps) {
            m.messages().showMessage(std::to_string(step) + " 6 Eigen did not converge.");
            return EigenFailed;
        }
    }

    // 4. The other two roots from the remaining quadratic.
    const double rest = tr - root;
    double disc = rest * rest + 4.0 * (root * rest + t);
    if (disc < 0.0) disc = 0.0;
    const double q = std::sqrt(disc);
    double lambda[4] = {0.0, (rest - q) / 2.0, (rest + q) / 2.0, root};

    // 5. Ascending order.
    for (int k = 1; k <= 2; ++k)
        if (lambda[k] > lambda[3]) std::swap(lambda[k], lambda[3]);

    // 6. Which eigenvalues coincide decides which vectors are formed.
    int count = 0;
    const int firstStatus = classify(lambda, count);

    // 7. Eigenvectors from the cross products of the rows of W - lambda I,
    // each eigenvalue refined with its vector.
    for (int x = 1; x <= 3; ++x) {
        const double lam = lambda[x];
        const bool formed = count == 1 || (count == 0 && x == firstStatus + 5);
        if (!formed) {
            for (int i = 1; i <= 3; ++i) m.EllipsoidSym(i, x) = 0.0f;
            m.EllipsoidAxisLength(x) = static_cast<float>(lam);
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
        if (!(bestSq > 0.0)) {
            // No vector: the column keeps what it held.
            m.EllipsoidAxisLength(x) = static_cast<float>(lam);
            continue;
        }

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

        double refined = 0.0;
        for (int k = 1; k <= 3; ++k) {
            const float row = v[static_cast<std::size_t>(k)] * (e(k, 1) * v[1] + e(k, 2) * v[2] + e(k, 3) * v[3]);
            refined = refined + static_cast<double>(row);
        }
        lambda[x] = refined;
        for (int i = 1; i <= 3; ++i) m.EllipsoidSym(i, x) = v[static_cast<std::size_t>(i)];
        m.EllipsoidAxisLength(x) = static_cast<float>(refined);
    }

    // 8. The refined values decide the status; the columns stay as written.
    return classify(lambda, count);
}

}  // namespace ovalyx
