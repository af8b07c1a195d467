/*
 * Finds the sign of a triangle's doubled area by splitting each product into a rounded part and
 * its error, then summing the parts without loss.
 */
#include "host/topology/orientation.h"

#include <array>
#include <cmath>

namespace zor::topology {
namespace {

int sign(double value) { return static_cast<int>(value > 0.0) - static_cast<int>(value < 0.0); }

/// A sum of up to six products without rounding, as terms of growing size whose bits do not
/// overlap.
class ExactSum {
 public:
  void add_product(double a, double b) {
    const double rounded = a * b;
    // The error goes in before the larger part, keeping the terms in growing order.
    add(std::fma(a, b, -rounded));
    add(rounded);
  }

  [[nodiscard]] int sign() const {
    for (std::size_t i = count_; i-- > 0;) {
      // The largest nonzero term outweighs all smaller ones together.
      if (terms_[i] != 0.0) return topology::sign(terms_[i]);
    }
    return 0;
  }

 private:
  void add(double value) {
    for (std::size_t i = 0; i < count_; ++i) {
      const double sum = value + terms_[i];
      const double term_taken = sum - value;
      // Keeps what rounding lost: adding 1 to a term of 2^-60 leaves 2^-60 here and carries 1 on.
      terms_[i] = (value - (sum - term_taken)) + (terms_[i] - term_taken);
      value = sum;
    }
    terms_[count_++] = value;
  }

  // Two terms for each of six products.
  std::array<double, 12> terms_{};
  std::size_t count_ = 0;
};

}  // namespace

int exact_orientation(Point a, Point b, Point c) {
  ExactSum twice_area;
  // Coordinates are multiplied unsubtracted, since differences could round.
  for (const auto& [from, to] : {std::array{a, b}, std::array{b, c}, std::array{c, a}}) {
    twice_area.add_product(from.x, to.y);
    twice_area.add_product(-from.y, to.x);
  }
  return twice_area.sign();
}

}  // namespace zor::topology
