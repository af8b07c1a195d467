/*
 * Writes the projection, tics and extents of a coverage from a header that has already been
 * checked. The ellipsoid and datum codes go through small tables, with WGS84 for a code that is
 * not listed. A projection or an extent that cannot be stored is only announced and the import
 * goes on, whereas tics that cannot be written end it.
 */
#include "app/slfbridge/import/header_products.h"

#include <algorithm>
#include <array>

#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "project/files/projection_file.h"

namespace zor::slf {
namespace {

using project::Datum;
using project::Spheroid;

template <class Meaning>
using Coded = std::pair<std::string_view, Meaning>;

constexpr auto ellipsoids = std::to_array<Coded<Spheroid>>({
    {"AAY", Spheroid::airy},
    {"AUN", Spheroid::australian_national},
    {"BES", Spheroid::bessel},
    {"CLK", Spheroid::clarke1866},
    {"CLJ", Spheroid::clarke1880},
    {"EVE", Spheroid::everest},
    {"FIS", Spheroid::fischer1960},
    {"GRS", Spheroid::grs1980},
    {"INT", Spheroid::international1967},
    {"AAM", Spheroid::modified_airy},
    {"EVM", Spheroid::modified_everest},
    {"WAL", Spheroid::walbeck},
    {"WGB", Spheroid::wgs1966},
    {"WGC", Spheroid::wgs1972},
    {"WGE", Spheroid::wgs84},
    {"KRA", Spheroid::krasovsky},
});

// Some codes are in both tables with a meaning of their own: "WGC" is `wgs1972` as an ellipsoid
// and `wgs72` as a datum.
constexpr auto datums = std::to_array<Coded<Datum>>({
    {"NAS", Datum::nad27},
    {"NAX", Datum::nad83},
    {"OHA", Datum::old_hawaiian},
    {"WGC", Datum::wgs72},
    {"WGE", Datum::wgs84},
});

// Callers name `Meaning` themselves, because it cannot be deduced from an array passed as a span.
// Each `Meaning` needs an enumerator `wgs84`, and `if_unknown` has a place for the code.
template <class Meaning>
Meaning decoded(std::span<const Coded<Meaning>> table, std::string_view code,
                std::string_view if_unknown) {
  const auto entry = std::ranges::find(table, code, &Coded<Meaning>::first);
  if (entry != table.end()) return entry->second;
  INFORM(if_unknown, code);
  return Meaning::wgs84;
}

void store_extent(std::string_view cover, const std::optional<Box>& extent) {
  // No extent is a normal outcome here, announced like a failed store, and whatever box was there
  // before is left alone.
  if (!extent) return INFORM("Error getting coverage extent");
  if (BOXSET(cover, *extent) != Status::ok) INFORM("Error creating bnd");
}

}  // namespace

void write_projection(std::string_view cover, const Header& header) {
  const project::Definition definition{
      .projection = project::ProjectionCode::geographic,
      .units = project::Units::decimal_degrees,
      .spheroid = decoded<Spheroid>(ellipsoids, header[field::ellipsoid],
                                    "Ellipsoid <%1%> not supported.  Defaulting to WGS84"),
      .datum = decoded<Datum>(datums, header[field::datum],
                              "Datum <%1%> not supported.  Defaulting to WGS84")};
  if (project::prjcrsC(cover, project::DatasetKind::coverage, definition) != Status::ok) {
    INFORM("Error creating projection file for <%1%>", cover);
  }
}

void write_tics(std::string_view cover, const Header& header) {
  auto file = TICOPN(cover, FeatureAccess::update);
  if (!file) FATAL("Unable to open TIC file in coverage < %1% >", cover);
  const auto [west, south, east, north] = header.corners();
  // Tics 1 and 2 are the northern corners and 3 and 4 the southern ones, each pair from west to
  // east.
  const auto tics = std::to_array<Tic>(
      {{1, {west, north}}, {2, {east, north}}, {3, {west, south}}, {4, {east, south}}});
  // Stops at the first tic that fails. The test below then reports the failure without trying to
  // close the file.
  const bool written =
      std::ranges::all_of(tics, [&](const Tic& tic) { return TICWT(*file, tic).has_value(); });
  if (!written || file.close() != Status::ok) {
    fail("Unable to write TIC file in coverage < %1% >", cover);
  }
}

void write_extents(const Covers& covers, const Box& arc_extent) {
  // The table is made and closed without a row being added here. A failure does not keep the
  // extents below from being stored.
  if (auto table = DABCAT(covers.main, FeatureClass::boundary);
      !table || table.close() != Status::ok) {
    INFORM("Error creating coverage attribute file BND");
  }
  store_extent(covers.main, arc_extent);
  // `covers.points` is empty when the header counts no points, as no point coverage was made then.
  if (!covers.points.empty()) store_extent(covers.points, BOXLB(covers.points));
}

}  // namespace zor::slf
