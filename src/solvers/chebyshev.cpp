#include "solvers/chebyshev.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace helium::solvers {

namespace {

// Of the function's largest value on the piece: a little above the noise of the saturated
// entries themselves (the liquid's density scatters by about 1e-13 where the pressure equation
// cancels).
constexpr double convergedShare = 3e-13;
constexpr int depthLimit = 14;
// Pieces narrower than this share of the whole range are not halved again: where the samples'
// own scatter exceeds the share above (the compressible liquid next to the critical point), a
// narrower piece would only follow the scatter.
constexpr double narrowestShare = 1.0 / 512.0;

}  // namespace

template <std::size_t N>
ChebyshevTable<N>::ChebyshevTable(const std::function<Values(double)>& f, double a, double b,
                                  const std::vector<double>& breaks) {
  constexpr int n = degree + 1;
  ok_ = true;
  // cos(pi j (k + 1/2) / n), the same for every piece and column.
  std::array<std::array<double, n>, n> cosines{};
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < n; ++k) cosines[j][k] = std::cos(std::numbers::pi * j * (k + 0.5) / n);
  }
  // Each piece from n samples at the Chebyshev points of its interval, coefficients by the
  // discrete cosine sums; a piece whose last coefficients have not fallen off is halved.
  const auto build = [&](auto&& self, double lo, double hi, int depth) -> void {
    std::array<Values, n> samples{};
    for (int k = 0; k < n; ++k) {
      samples[k] = f(0.5 * (lo + hi) + 0.5 * (hi - lo) * cosines[1][k]);
    }
    Piece piece;
    piece.a = lo;
    piece.b = hi;
    bool converged = true;
    for (std::size_t i = 0; i < N; ++i) {
      double scale = 0.0;
      for (int k = 0; k < n; ++k) {
        if (!std::isfinite(samples[k][i])) ok_ = false;
        scale = std::max(scale, std::abs(samples[k][i]));
      }
      for (int j = 0; j < n; ++j) {
        double sum = 0.0;
        for (int k = 0; k < n; ++k) {
          sum += samples[k][i] * cosines[j][k];
        }
        piece.c[i][j] = (j == 0 ? 1.0 : 2.0) * sum / n;
      }
      const double tail =
          std::abs(piece.c[i][n - 1]) + std::abs(piece.c[i][n - 2]) + std::abs(piece.c[i][n - 3]);
      if (!(tail <= convergedShare * scale)) converged = false;
    }
    if (!converged && depth < depthLimit && ok_ && hi - lo > narrowestShare * (b - a)) {
      const double middle = 0.5 * (lo + hi);
      self(self, lo, middle, depth + 1);
      self(self, middle, hi, depth + 1);
      return;
    }
    pieces_.push_back(piece);
  };
  std::vector<double> ends{a};
  for (double x : breaks) {
    if (x > a && x < b) ends.push_back(x);
  }
  ends.push_back(b);
  std::sort(ends.begin(), ends.end());
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) build(build, ends[i], ends[i + 1], 0);
}

template <std::size_t N>
const typename ChebyshevTable<N>::Piece& ChebyshevTable<N>::pieceAt(double x) const {
  const auto it = std::lower_bound(pieces_.begin(), pieces_.end(), x,
                                   [](const Piece& p, double v) { return p.b < v; });
  return it == pieces_.end() ? pieces_.back() : *it;
}

template <std::size_t N>
typename ChebyshevTable<N>::Values ChebyshevTable<N>::at(double x) const {
  return at(x, 0);
}

template <std::size_t N>
typename ChebyshevTable<N>::Values ChebyshevTable<N>::at(double x, std::size_t first) const {
  const Piece& p = pieceAt(x);
  const double u = (2.0 * x - (p.a + p.b)) / (p.b - p.a);
  Values out{};
  for (std::size_t i = first; i < N; ++i) {
    // Clenshaw's recurrence.
    double b1 = 0.0, b2 = 0.0;
    for (int j = degree; j >= 1; --j) {
      const double b0 = 2.0 * u * b1 - b2 + p.c[i][j];
      b2 = b1;
      b1 = b0;
    }
    out[i] = u * b1 - b2 + p.c[i][0];
  }
  return out;
}

template <std::size_t N>
std::array<double, 2> ChebyshevTable<N>::valueAndSlope(std::size_t i, double x) const {
  const Piece& p = pieceAt(x);
  const double u = (2.0 * x - (p.a + p.b)) / (p.b - p.a);
  // T_j and T_j' by their recurrences.
  double t0 = 1.0, t1 = u, d0 = 0.0, d1 = 1.0;
  double value = p.c[i][0] + p.c[i][1] * u, slope = p.c[i][1];
  for (int j = 2; j <= degree; ++j) {
    const double t2 = 2.0 * u * t1 - t0;
    const double d2 = 2.0 * t1 + 2.0 * u * d1 - d0;
    value += p.c[i][j] * t2;
    slope += p.c[i][j] * d2;
    t0 = t1;
    t1 = t2;
    d0 = d1;
    d1 = d2;
  }
  return {value, slope * 2.0 / (p.b - p.a)};
}

template <std::size_t N>
double ChebyshevTable<N>::valueAt(std::size_t i, double x) const {
  const Piece& p = pieceAt(x);
  const double u = (2.0 * x - (p.a + p.b)) / (p.b - p.a);
  // The recurrence and the sum in valueAndSlope's order.
  double t0 = 1.0, t1 = u;
  double value = p.c[i][0] + p.c[i][1] * u;
  for (int j = 2; j <= degree; ++j) {
    const double t2 = 2.0 * u * t1 - t0;
    value += p.c[i][j] * t2;
    t0 = t1;
    t1 = t2;
  }
  return value;
}

template class ChebyshevTable<3>;

}  // namespace helium::solvers
