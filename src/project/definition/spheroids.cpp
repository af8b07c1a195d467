/*
 * Turns a spheroid code into axes, and the figure of a datum record back into a code. The parser's
 * axes are found by code in one table and worked out from a flattening, while those for projecting
 * are read by row from a second table and come from the first only for codes past its end.
 * Recognition walks a list of candidates that borrows its semi-major axes, and most flattenings,
 * from the first table. All the tables are constant, so calls may come in any order.
 */
#include "project/definition/spheroids.h"

#include <algorithm>
#include <array>

#include "project/definition/definition.h"

namespace zor::project {
namespace {

using enum Spheroid;

// The flattening is (semi-major - semi-minor) / semi-major, so 0 makes a sphere.
struct Figure {
  Spheroid code;
  double semi_major;
  double flattening;
};

// Searched by code, so the order of the rows is free, unlike that of `rounded_axes`.
constexpr auto keyword_figures = std::to_array<Figure>({
    {clarke1866, 6378206.4, 0.0033900753040885176},
    {clarke1880, 6378249.145, 0.003407561378699334},
    {bessel, 6377397.155, 0.003342773308289737},
    {international1967, 6378157.5, 0.003352896192983755},
    {international1909, 6378388.0, 0.003367003367003367},
    {wgs1972, 6378135.0, 0.003352779454167505},
    {everest, 6377276.345, 0.003324449296662885},
    {wgs1966, 6378145.0, 0.003352891869237217},
    {grs1980, 6378137.0, 0.003352810681182319},
    {airy, 6377563.396, 0.0033408506414970775},
    {modified_everest, 6377304.063, 0.003324449296662885},
    {modified_airy, 6377340.189, 0.0033408506414970775},
    {walbeck, 6376896.0, 0.003302728053372086},
    {southeast_asia, 6378155.0, 0.003352329869259135},
    {australian_national, 6378160.0, 0.003352891869237217},
    {krasovsky, 6378245.0, 0.003352329869259135},
    {hough, 6378270.0, 0.003367003367003367},
    {mercury1960, 6378166.0, 0.003352329869259135},
    {mercury1968, 6378150.0, 0.003352329869259135},
    {sphere, 6370997.2, 0},
    {sphere_volume, 6370997.2, 0},
    {sphere_radius, 6370997.2, 0},
    {fischer1960, 6378166.0, 0.003352329869259135},
    {fischer1968, 6378150.0, 0.003352329869259135},
    {helmert1906, 6378200.0, 0.003352329869259135},
    {modified_fischer1960, 6378155.0, 0.003352329869259135},
    {south_american1969, 6378160.0, 0.003352891869237217},
    {wgs84, 6378137.0, 0.0033528106647474805},
    {hpgn, 6378137.0, 0.0033528106647474805},
    {old_hawaiian, 6378206.4, 0.0033900753040885176},
    {alaskan_islands, 6378206.4, 0.0033900753040885176},
    {everest1956, 6377301.243, 0.0033244570330550763},
    {everest1969, 6377295.664, 0.0033244570330550763},
    {everest_ss, 6377298.556, 0.0033244570330550763},
});

/// The spheroids that a datum is recognised by: the keyword's figure, unless the datums file has
/// the published flattening where the keyword has another.
struct Recognised {
  Spheroid code;
  std::optional<double> flattening{};
};

// Each code here needs a row in `keyword_figures` too, because `recognise_spheroid` dereferences
// the result of the search. The order counts, since the first candidate that fits is returned.
// Spheroids that share a figure with one listed here, such as old_hawaiian with clarke1866, are
// left out and come back as the listed one.
constexpr auto recognised = std::to_array<Recognised>({
    {clarke1866},
    {clarke1880},
    {bessel, 0.003342773182174806},
    {international1909},
    {wgs1972},
    {everest},
    {grs1980},
    {airy},
    {modified_everest},
    {modified_airy},
    {krasovsky},
    {hough},
    {helmert1906},
    {modified_fischer1960},
    {south_american1969},
    {wgs84},
    {everest1956, 0.003324449332279563},
    {everest1969, 0.003324449332279563},
    {everest_ss, 0.003324449332279563},
});

/// Their spheroid has the figure of the South American one.
constexpr std::array<std::string_view, 3> australian_datums{"AUA", "AUG", "ANO"};

/// By spheroid code.
constexpr auto rounded_axes = std::to_array<Axes>({
    {6378206.4, 6356583.8},           // Clarke 1866
    {6378249.145, 6356514.86955},     // Clarke 1880
    {6377397.155, 6356078.96284},     // Bessel
    {6378157.5, 6356772.2},           // International 1967
    {6378388.0, 6356911.94613},       // International 1909
    {6378135.0, 6356750.519915},      // WGS 72
    {6377276.3452, 6356075.4133},     // Everest
    {6378145.0, 6356759.769356},      // WGS 66
    {6378137.0, 6356752.31414},       // GRS 80
    {6377563.396, 6356256.91},        // Airy
    {6377304.063, 6356103.039},       // Modified Everest
    {6377340.189, 6356034.44793853},  // Modified Airy
    {6376896.0, 6355834.8467},        // Walbeck
    {6378155.0, 6356773.3205},        // Southeast Asia
    {6378160.0, 6356774.719},         // Australian National
    {6378245.0, 6356863.0188},        // Krasovsky
    {6378270.0, 6356794.343479},      // Hough
    {6378166.0, 6356784.283666},      // Mercury 1960
    {6378150.0, 6356768.337303},      // Mercury 1968
    {6370997.0, 6370997.0},           // Sphere
    {6378206.4, 6356583.8},           // SPHERE=VOLUME: Clarke 1866
    {6378206.4, 6356583.8},           // SPHERE=RADIUS: Clarke 1866
    {6378166.0, 6356784.28},          // Fischer 1960
    {6378150.0, 6356768.33},          // Fischer 1968
    {6378200.0, 6356818.17},          // Helmert 1906
    {6378155.0, 6356773.32},          // Modified Fischer 1960
    {6378160.0, 6356774.72},          // South American 1969
    {6378137.0, 6356752.314245},      // WGS 84
});

// Points into the constant table, so the result stays valid; null when no row has the code.
const Figure* find_figure(Spheroid spheroid) {
  const auto* found = std::ranges::find(keyword_figures, magnitude(spheroid), &Figure::code);
  return found == keyword_figures.end() ? nullptr : found;
}

}  // namespace

// For GRS 80 this is (1 - 0.003352810681182319) * 6378137, or about 6356752.31414. A sphere has
// flattening 0, so both its axes are 6370997.2.
std::optional<Axes> keyword_axes(Spheroid spheroid) {
  const Figure* figure = find_figure(spheroid);
  if (figure == nullptr) return std::nullopt;
  return Axes{figure->semi_major, (1 - figure->flattening) * figure->semi_major};
}

// The code is itself the row, so a row inserted in the middle of `rounded_axes` would shift the
// axes of all later spheroids.
Axes projection_axes(Spheroid spheroid) {
  const auto row = static_cast<std::uint32_t>(magnitude(spheroid));
  // The table has rows 0 to 27. A higher code, such as that of everest1956, gets its axes from the
  // flattening instead, and Clarke 1866 is left for a code that neither table has.
  if (row < rounded_axes.size()) return rounded_axes[row];
  return keyword_axes(spheroid).value_or(rounded_axes.front());
}

std::optional<Spheroid> recognise_spheroid(std::string_view datum_name, double semi_major,
                                           double flattening) {
  // The name has to be tested before the figure: 6378160.0 with 0.003352891869237217 belongs to
  // both the Australian and the South American spheroid, and the loop below can only answer
  // south_american1969. The name must match exactly, without trailing blanks.
  if (std::ranges::count(australian_datums, datum_name) > 0) return australian_national;
  for (const Recognised& candidate : recognised) {
    const Figure& figure = *find_figure(candidate.code);
    // Both values have to agree. For bessel the flattening compared is 0.003342773182174806 from
    // the candidate, not the 0.003342773308289737 of the keyword.
    if (PRJEQL(semi_major, figure.semi_major) &&
        PRJEQL(flattening, candidate.flattening.value_or(figure.flattening))) {
      return candidate.code;
    }
  }
  return std::nullopt;
}

}  // namespace zor::project
