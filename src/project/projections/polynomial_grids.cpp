// Two national grids that bend a conformal map with a complex polynomial.
#include <array>
#include <complex>

#include "project/projections/families.h"

namespace zor::project {
namespace {

using Complex = std::complex<double>;

/// A polynomial without a constant term: its coefficients from the first power up.
template <class Number, std::size_t Degree>
struct Polynomial {
  // Entry 0 belongs to the first power, so the coefficient of power p stands at index p - 1.
  std::array<Number, Degree> coefficients;

  // Works inward from the highest power. The multiplication comes after the addition, so the
  // lowest coefficient is multiplied by x as well and the value at zero is zero. With coefficients
  // {2, 3} and x = 2 the sum goes 3 * 2 = 6, then (6 + 2) * 2 = 16, which is 2 * 2 + 3 * 4.
  [[nodiscard]] Number operator()(Number x) const {
    Number sum = 0;
    for (std::size_t power = Degree; power > 0; --power) {
      sum = (sum + coefficients[power - 1]) * x;
    }
    return sum;
  }

  /// The Newton-Raphson correction that takes `x` toward the argument of `value`.
  [[nodiscard]] Number correction(Number x, Number value) const {
    // The derivative does have a constant term, the first coefficient, so here the multiplication
    // comes before the addition. For {2, 3} at x = 2 the slope goes 6, then 6 * 2 + 2 = 14.
    Number slope = 0;
    for (std::size_t power = Degree; power > 0; --power) {
      // The power is cast because std::complex<double> has no product with an integer type.
      slope = slope * x + static_cast<double>(power) * coefficients[power - 1];
    }
    return (value - (*this)(x)) / slope;
  }
};

// In this grid's complex numbers the real part points north and the imaginary part east, so both
// formulas swap the axes between a Point and a Complex.
class NewZealandGrid final : public Projection {
  static constexpr double a = 6378388;
  static constexpr double degrees_per_radian = 57.295779515;
  static constexpr Origin origin{
      173 / degrees_per_radian, -41 / degrees_per_radian, {2510000, 6023150}};
  /// The series reckon latitude in units of 100,000 seconds of arc.
  static constexpr double units_per_radian = degrees_per_radian * 3600 / 100000;

  // Takes the latitude difference from the origin in the series' units, where one degree is 0.036,
  // and yields the real part that to_grid expects.
  static constexpr Polynomial<double, 10> to_isometric{{0.6399175073, -0.1358797613, 0.063294409,
                                                        -0.02526853, 0.0117879, -0.0055161,
                                                        0.0026906, -0.001333, 0.00067, -0.00034}};
  // An approximate reverse of to_isometric, not an exact one: the product of the two leading
  // coefficients is 1 to about nine digits.
  static constexpr Polynomial<double, 9> from_isometric{{1.5627014243, 0.5185406398, -0.03333098,
                                                         -0.1052906, -0.0368594, 0.007317, 0.01220,
                                                         0.00394, -0.0013}};
  static constexpr Polynomial<Complex, 6> to_grid{{{{0.7557853228, 0},
                                                    {0.249204646, 0.003371507},
                                                    {-0.001541739, 0.041058560},
                                                    {-0.10162907, 0.01727609},
                                                    {-0.26623489, -0.36249218},
                                                    {-0.6870983, -1.1651967}}}};
  // Supplies the first guess for the inverse; to_grid remains the definition of the map.
  static constexpr Polynomial<Complex, 6> from_grid{{{{1.3231270439, 0},
                                                      {-0.577245789, -0.007809598},
                                                      {0.508307513, -0.112208952},
                                                      {-0.15094762, 0.18200602},
                                                      {1.01418179, 1.64497696},
                                                      {1.9660549, 2.5127645}}}};

  Outcome<Point> to_map(Geographic point) const override {
    const Complex z = to_grid({to_isometric((point.latitude - origin.latitude) * units_per_radian),
                               LONADJ(point.longitude - origin.longitude)});
    return origin.place(a * z.imag(), a * z.real());
  }

  Outcome<Geographic> to_earth(Point place) const override {
    const Point offset = origin.offset(place);
    const Complex z{offset.y / a, offset.x / a};
    // The approximate reverse series comes first, then exactly two Newton steps against to_grid,
    // with no test of convergence. The steps tie the answer to the polynomial that to_map uses, so
    // dropping them would loosen the round trip.
    Complex zeta = from_grid(z);
    zeta += to_grid.correction(zeta, z);
    zeta += to_grid.correction(zeta, z);
    return Geographic{LONADJ(origin.longitude + zeta.imag()),
                      origin.latitude + from_isometric(zeta.real()) / units_per_radian};
  }
};

/// The modified stereographic projection for Alaska (Snyder, chapter 26).
class AlaskaGrid final : public Projection {
 public:
  // Members are built in the order of their declaration, and aspect_ calls to_conformal_, so
  // to_conformal_ must stay declared before it.
  explicit AlaskaGrid(const Ellipsoid& ellipsoid)
      : a_(ellipsoid.a),
        to_conformal_(ASKCNF(ellipsoid.es)),
        from_conformal_(ASKGEO(ellipsoid.es)),
        aspect_({centre.longitude, to_conformal_(centre.latitude)}) {}

 private:
  static constexpr Geographic centre{PRJD2R(-152), PRJD2R(64)};
  // Serves both as the size of the last Newton correction and as the distance from the centre that
  // counts as zero.
  static constexpr double tolerance = 1e-8;
  static constexpr Polynomial<Complex, 6> to_grid{{{{0.9945303, 0},
                                                    {0.0052083, -0.0027404},
                                                    {0.0072721, 0.0048181},
                                                    {-0.0151089, -0.1932526},
                                                    {0.0642675, -0.1381226},
                                                    {0.3582802, -0.2884586}}}};

  Outcome<Point> to_map(Geographic point) const override {
    const auto [cos_distance, offset] =
        aspect_.view({point.longitude, to_conformal_(point.latitude)});
    // The factor turns the view into a stereographic one: at 90 degrees from the centre
    // cos_distance is 0 and the factor 2. If cos_distance is exactly -1 the division yields no
    // finite place, and Projection::forward answers off_map(). Here the real part is east, unlike
    // in the New Zealand grid.
    const Complex z = to_grid(2 / (1 + cos_distance) * Complex{offset.x, offset.y});
    return Point{a_ * z.real(), a_ * z.imag()};
  }

  Outcome<Geographic> to_earth(Point place) const override {
    constexpr int most_passes = 50;
    const Complex z{place.x / a_, place.y / a_};
    // The leading coefficient of to_grid is close to 1, so the map place itself is a fair first
    // guess.
    Complex zeta = z;
    for (int pass = 0; pass < most_passes; ++pass) {
      const Complex correction = to_grid.correction(zeta, z);
      // The correction is tested before it is added, so the accepted zeta is the one it was
      // measured at. A correction that is not a number never passes, and the loop then ends in
      // off_map().
      if (std::abs(correction) <= tolerance) return from_stereographic(zeta);
      zeta += correction;
    }
    return off_map();
  }

  Geographic from_stereographic(Complex zeta) const {
    const double distance = std::abs(zeta);
    // The direction is found by dividing by the distance, which must not be zero.
    if (distance <= tolerance) return centre;
    // The angle reverses the stereographic distance 2 * tan(angle / 2): a distance of 2 gives 2 *
    // atan(1), a right angle. The latitude that comes back is conformal and still has to pass
    // through from_conformal_.
    const Geographic conformal = aspect_.locate({zeta.real() / distance, zeta.imag() / distance},
                                                2 * std::atan(distance / 2));
    return {LONWRP(conformal.longitude), from_conformal_(conformal.latitude)};
  }

  double a_;
  SineSeries to_conformal_;
  SineSeries from_conformal_;
  Aspect aspect_;
};

}  // namespace

ProjectionPtr PRJNZG(const Setup& /*setup*/) { return std::make_unique<NewZealandGrid>(); }

ProjectionPtr PRJASK(const Setup& setup) {
  return std::make_unique<AlaskaGrid>(axis_rule(setup.parameters));
}

}  // namespace zor::project
