// The Space Oblique Mercator of the ellipsoid for a Landsat path. The one-letter names are Snyder's
// (chapter 27); `track` is his transformed longitude, the angle along the ground track.
#include "project/projections/families.h"

namespace zor::project {
namespace {

struct Orbit {
  double period;       ///< Minutes.
  double inclination;  ///< Degrees.
  // Paths number the ground tracks of a full cycle. Each one lies 360/paths degrees west of the
  // one before, so path 1 of the first orbit has its node at 128.87 - 360/251, about 127.44
  // degrees.
  double paths;
  double ascending_node;  ///< Longitude in degrees, for path 0.
};

constexpr Orbit landsat_1_to_3{103.2669323, 99.092, 251, 128.87};
constexpr Orbit landsat_4_and_5{98.8841202, 98.2, 233, 129.3};
constexpr double minutes_per_day = 1440;
constexpr double tolerance = 1e-7;

// The tolerance keeps a number stored just short of an integer from losing one: 2.99999995 gives
// 3, while 2.9 still gives 2.
double whole_number(double parameter) { return std::trunc(parameter + tolerance); }

// Zero counts as positive, so the result is never 0 and a half turn multiplied by it never drops
// out.
double sign_of(double x) { return x < 0 ? -1 : 1; }

/// The coefficients of the series for x and y, or their integrands at one point of the track.
struct TrackSeries {
  // The part of x that grows evenly with the track, in semi-major axes per radian. SOMINV divides
  // by it for its first guess and on each pass.
  double b = 0;
  double a2 = 0;
  double a4 = 0;
  double c1 = 0;
  double c3 = 0;

  [[nodiscard]] double along(double track) const {
    return a2 * std::sin(2 * track) + a4 * std::sin(4 * track);
  }
  [[nodiscard]] double across(double track) const {
    return c1 * std::sin(track) + c3 * std::sin(3 * track);
  }
};

class SpaceObliqueMercator final : public Projection {
 public:
  SpaceObliqueMercator(const Ellipsoid& ellipsoid, const Orbit& orbit, double path, Point shift)
      : a_(ellipsoid.a),
        es_(ellipsoid.es),
        origin_{PRJD2R(orbit.ascending_node) - two_pi / orbit.paths * path, 0, shift},
        sin_i_(std::sin(PRJD2R(orbit.inclination))),
        cos_i_(std::cos(PRJD2R(orbit.inclination))),
        p21_(orbit.period / minutes_per_day),
        w_(square((1 - es_ * square(cos_i_)) / (1 - es_)) - 1),
        q_(es_ * square(sin_i_) / (1 - es_)),
        t_(q_ * (2 - es_) / (1 - es_)),
        u_(es_ * square(cos_i_) / (1 - es_)),
        j_(std::pow(1 - es_, 3)),
        series_(SOMINI()) {}

 private:
  /// Where the satellite passes a point: along its track, and in longitude from the moving node.
  struct Passage {
    double track;
    double longitude;
  };

  // The cosine makes this 0 a quarter of the orbit from the node. There the cross terms in SOMFWD
  // and SOMINV vanish, and x depends on the track alone.
  double s_at(double track) const {
    const double sine2 = square(std::sin(track));
    return p21_ * sin_i_ * std::cos(track) *
           std::sqrt((1 + t_ * sine2) / ((1 + w_ * sine2) * (1 + q_ * sine2)));
  }

  // Fills a TrackSeries with integrands, not coefficients, so `along` and `across` mean nothing on
  // the result until SOMINI has summed and scaled it.
  TrackSeries SOMSER(double track) const {
    const double sine2 = square(std::sin(track));
    const double s = s_at(track);
    const double h = std::sqrt((1 + q_ * sine2) / (1 + w_ * sine2)) *
                     ((1 + w_ * sine2) / square(1 + q_ * sine2) - p21_ * cos_i_);
    const double r = std::hypot(j_, s);
    const double b = (h * j_ - s * s) / r;
    const double c = s * (h + j_) / r;
    return {b, b * std::cos(2 * track), b * std::cos(4 * track), c * std::cos(track),
            c * std::cos(3 * track)};
  }

  /// Integrates over a quarter of the orbit by Simpson's rule.
  TrackSeries SOMINI() const {
    // Must stay even for Simpson's rule. The divisors in the return statement are worked out for
    // 10 steps and have to change with it.
    constexpr int steps = 10;
    TrackSeries sum;
    for (int step = 0; step <= steps; ++step) {
      // Gives 1, 4, 2, 4 and so on to 1: both ends have remainder 0 and weigh 1, odd steps weigh 4
      // and the even steps between them 2.
      const double weight = step % steps == 0 ? 1 : 2 + 2 * (step % 2);
      const TrackSeries term = SOMSER(half_pi * step / steps);
      sum.b += weight * term.b;
      sum.a2 += weight * term.a2;
      sum.a4 += weight * term.a4;
      sum.c1 += weight * term.c1;
      sum.c3 += weight * term.c3;
    }
    // Simpson's factor is a third of the step, pi/60. The mean over the quarter multiplies it by
    // 2/pi, which makes 1/30 for b. The nth harmonic takes 4/(n pi) instead: 1/15, 1/30, 1/45 and
    // 1/60 for n from 1 to 4.
    return {sum.b / 30, sum.a2 / 30, sum.a4 / 60, sum.c1 / 15, sum.c3 / 45};
  }

  /// The passage within a quarter of the orbit from `start`, a polar approach.
  Passage passage_near(double start, double turn, double tangent) const {
    constexpr int most_passes = 101;
    // The arctangent below covers only half a turn, so this picks the half turn it is added to.
    // From a start of 90 degrees the base is 0 where the cosine is positive and 180 degrees where
    // it is negative; from 270 degrees it is 360 or 180.
    const double base = start - std::sin(start) * sign_of(std::cos(p21_ * start + turn)) * half_pi;
    Passage passage{start, 0};
    for (int pass = 0; pass < most_passes; ++pass) {
      const double previous = passage.track;
      // Track and longitude depend on each other, because the earth turns while the satellite
      // moves. Each pass takes the longitude from the last track and then a new track from that
      // longitude.
      passage.longitude = p21_ * previous + turn;
      const double cosine = std::cos(passage.longitude);
      // The quotient below would blow up here, so the track of the previous pass stands.
      if (std::abs(cosine) < tolerance) break;
      const double rise = (1 - es_) * tangent * sin_i_ + std::sin(passage.longitude) * cos_i_;
      passage.track = std::atan(rise / cosine) + base;
      if (std::abs(std::abs(previous) - std::abs(passage.track)) < tolerance) break;
    }
    return passage;
  }

  /// The passage in the one revolution that the path covers.
  Passage passage_over(double turn, double latitude) const {
    // About 93.6 degrees along the track. Accepted tracks lie strictly between this and one full
    // turn later.
    constexpr double path_start = pi * (1.0 / 248 + 0.5161290322580645);
    constexpr int most_retries = 2;
    const double tangent = std::tan(latitude);
    Passage passage = passage_near(latitude >= 0 ? half_pi : 3 * half_pi, turn, tangent);
    for (int retry = 0; retry < most_retries; ++retry) {
      // A track of about 60 degrees is early, so the search starts again from 450 degrees and
      // finds the passage one turn on, near 420. A track past the end goes back to a start of 90
      // degrees.
      const bool early = passage.track <= path_start;
      if (!early && passage.track < path_start + two_pi) break;
      passage = passage_near(early ? 5 * half_pi : half_pi, turn, tangent);
    }
    return passage;
  }

  Point SOMFWD(Geographic point) const {
    // The tangent of the latitude drives the search for the passage, so a pole is moved inward by
    // a ten-millionth of a quarter turn.
    constexpr double highest = (1 - tolerance) * half_pi;
    const double latitude = std::clamp(point.latitude, -highest, highest);
    const auto [track, longitude] = passage_over(point.longitude - origin_.longitude, latitude);
    const double aside = ASINCL(((1 - es_) * cos_i_ * std::sin(latitude) -
                                 std::cos(latitude) * std::sin(longitude) * sin_i_) /
                                CASWFN(es_, latitude));
    const double s = s_at(track);
    const double stretch = std::log(std::tan(aside / 2 + quarter_pi)) / std::hypot(j_, s);
    return origin_.place(a_ * (series_.b * track + series_.along(track) - s * stretch),
                         a_ * (series_.across(track) + j_ * stretch));
  }

  Geographic SOMINV(Point place) const {
    constexpr int most_passes = 100;
    const Point offset = origin_.offset(place);
    const double x = offset.x / a_;
    const double y = offset.y / a_;
    // Starts from the even part of x alone; the passes then put in the periodic terms, which
    // themselves depend on the track.
    double track = x / series_.b;
    double slant = 0;
    for (int pass = 0; pass < most_passes; ++pass) {
      const double previous = track;
      slant = s_at(track) / j_;
      // SOMFWD takes s * stretch from x and adds j_ * stretch to y. Multiplying what is left of y
      // by s / j_ therefore restores what x lost, without knowing the stretch.
      track = (x - series_.along(track) + slant * (y - series_.across(track))) / series_.b;
      if (std::abs(track - previous) < tolerance) break;
    }
    // The argument equals the logarithm of the tangent that SOMFWD formed from `aside`, and its
    // hyperbolic tangent is the sine of `aside`.
    return beside(track, std::tanh(std::hypot(1, slant) * (y - series_.across(track))));
  }

  /// The point beside `track` whose transformed latitude has the sine `k`.
  Geographic beside(double track, double k) const {
    const double sine2 = square(std::sin(track));
    // Keeps the tangent and the division by the cosine finite a quarter turn from the node.
    if (std::abs(std::cos(track)) < tolerance) track -= tolerance;
    const double k2 = k * k;
    const double root = std::sqrt((1 + q_ * sine2) * (1 - k2) - u_ * k2);
    double longitude = std::atan(
        ((1 - k2 / (1 - es_)) * std::tan(track) * cos_i_ - sin_i_ * k * root / std::cos(track)) /
        (1 - k2 * (1 + u_)));
    // The arctangent cannot tell opposite sides apart. On the far half of the track the longitude
    // moves by half a turn toward the other sign: 0.5 becomes about -2.64.
    if (std::cos(track) < 0) longitude -= pi * sign_of(longitude);
    // Subtracting p21_ * track takes out the earth's turning, which `passage_near` added. The
    // latitude solves that method's equation for the track the other way round.
    return {LONADJ(origin_.longitude + longitude - p21_ * track),
            std::atan((std::cos(longitude) * std::tan(track) - std::sin(longitude) * cos_i_) /
                      ((1 - es_) * sin_i_))};
  }

  Outcome<Point> to_map(Geographic point) const override { return SOMFWD(point); }
  Outcome<Geographic> to_earth(Point place) const override { return SOMINV(place); }

  double a_;
  double es_;
  Origin origin_;
  double sin_i_;
  double cos_i_;
  double p21_;  ///< The period of the satellite in days.
  double w_;
  double q_;
  double t_;
  double u_;
  double j_;
  // Must stay the last member: SOMINI runs while the object is being built and reads the orbit and
  // ellipsoid constants declared above.
  TrackSeries series_;
};

}  // namespace

// Vehicle numbers below 4 take the first orbit and all others the second. The axes come from the
// parameters alone, without the default spheroid.
ProjectionPtr PRJSOM(const Setup& setup) {
  const Parameters& p = setup.parameters;
  return std::make_unique<SpaceObliqueMercator>(
      axis_rule(p), whole_number(p[standard_slot::vehicle]) < 4 ? landsat_1_to_3 : landsat_4_and_5,
      whole_number(p[standard_slot::path]), standard_shift(setup));
}

}  // namespace zor::project
