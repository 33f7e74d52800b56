#pragma once
// Smooth functions of one variable tabulated once as piecewise Chebyshev expansions, so that the
// library evaluates a curve that would otherwise be solved at every call.

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace helium::solvers {

// Several functions of x sampled together (one sample gives all of them), on pieces that
// subdivide until every function's expansion has converged to about 1e-15 of its scale.
template <std::size_t N>
class ChebyshevTable {
 public:
  using Values = std::array<double, N>;
  static constexpr int degree = 24;

  ChebyshevTable() = default;
  // Tabulates f on [a, b], pieces never crossing a break point (where f may have a kink).
  // `ok` is false where a sample had no finite value.
  ChebyshevTable(const std::function<Values(double)>& f, double a, double b,
                 const std::vector<double>& breaks);

  bool ok() const { return ok_; }
  double lowest() const { return pieces_.empty() ? 0.0 : pieces_.front().a; }
  double highest() const { return pieces_.empty() ? 0.0 : pieces_.back().b; }
  std::size_t pieceCount() const { return pieces_.size(); }
  // The lower end of piece i.
  double pieceStart(std::size_t i) const { return pieces_[i].a; }

  // Every function at x, within [lowest(), highest()].
  Values at(double x) const;
  // Functions `first` to N - 1 at x (the entries before `first` are 0), the same bits as at().
  Values at(double x, std::size_t first) const;
  // Function i and its slope at x.
  std::array<double, 2> valueAndSlope(std::size_t i, double x) const;
  // Function i at x alone: the same bits as valueAndSlope's value, without the slope's work.
  double valueAt(std::size_t i, double x) const;

 private:
  struct Piece {
    double a = 0.0, b = 0.0;
    std::array<std::array<double, degree + 1>, N> c{};
  };
  const Piece& pieceAt(double x) const;
  std::vector<Piece> pieces_;
  bool ok_ = false;
};

}  // namespace helium::solvers
