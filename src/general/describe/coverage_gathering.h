// Reading what a description tells about a coverage, step by step into one `GatheredCoverage`.
// Nothing here is kept or printed. A fact that was never stored is 0; a file that is there but
// cannot be read is damage, which a step reports by its name.
//
//   GatheredCoverage cover{name, path, precision};
//   gather_counts(cover, ArcCounting::quick);  gather_tables(cover);
//   if (gather_subclasses(cover, SubclassFamily::routes, cover.routes) == Reading::failed) ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/precision.h"
#include "support/status.h"

namespace zor::describe {

/// The most subclasses of one family that are read; a warning tells of the rest.
inline constexpr std::size_t most_subclasses = 500;

struct TableSize {
  bool exists = false;
  std::int32_t records = 0;
  std::int32_t record_length = 0;  ///< In bytes.
};

struct Subclass {
  std::string name;        ///< Cut to 15 characters, as reported.
  std::string entry_name;  ///< Whole, as the coverage lists it.
  std::int32_t count = 0;
  std::int32_t bytes = 0;  ///< Of an attribute record.
  bool indexed = false;
  RegionState topology = RegionState::absent;  ///< Of a region subclass.
};

/// Which spatial index a coverage has, in the order of `GatheredCoverage::indexes`.
enum class IndexedClass : std::size_t { points = 0, arcs = 1, polygons = 2, annotations = 3 };

struct GatheredCoverage {
  std::string name;  ///< As the user gave it.
  std::string path;
  Precision precision = Precision::single;
  ArcCounts arcs;
  std::int32_t labels = 0;
  Box box;
  Tolerance fuzzy;
  Tolerance dangle;
  std::int32_t arc_bytes = 0;
  std::int32_t polygon_or_point_bytes = 0;
  bool point_table_missing = true;
  double universe_area = 0;
  double universe_perimeter = 0;
  TableSize nodes;
  TableSize turntable;
  TableSize addresses;
  std::vector<Subclass> routes;
  std::vector<Subclass> sections;
  std::vector<Subclass> regions;
  std::vector<Subclass> annotations;
  std::int32_t tics = 0;
  std::int32_t links = 0;
  bool edited = false;
  int mask_share = 0;  ///< The percentage of the boundary box under edit masks.
  bool topology = true;
  bool preliminary = false;
  /// Whether the point or polygon table is that of polygons: whether there were polygons before
  /// an empty polygon file took their topology away.
  bool polygon_table = false;
  std::int32_t polygons = 0;
  std::array<bool, 4> indexes{};   ///< By `IndexedClass`.
  std::int32_t polygon_state = 0;  ///< 0 none, 1 preliminary or edited, 2 with topology.

  [[nodiscard]] bool indexed(IndexedClass kind) const {
    return indexes.at(static_cast<std::size_t>(kind));
  }
  [[nodiscard]] bool has_polygons() const { return topology || preliminary; }
  /// The record length of the polygon table, or of the point table when there are no polygons.
  [[nodiscard]] std::int32_t polygon_bytes() const {
    return polygon_table ? polygon_or_point_bytes : 0;
  }
  [[nodiscard]] std::int32_t point_bytes() const {
    return polygon_table ? 0 : polygon_or_point_bytes;
  }
};

/// Whether the arcs are read through for the highest node number, or only counted.
enum class ArcCounting { quick, full };

/// The arcs, labels, boundary box and tolerances. Fails, naming the file, when one of their files
/// is there but cannot be read.
[[nodiscard]] Status gather_counts(GatheredCoverage& cover, ArcCounting counting);

/// The sizes of the attribute tables, and the universe polygon's area and perimeter. Fails, after
/// naming the file, when a table is listed and cannot be read, or the table list itself cannot.
[[nodiscard]] Status gather_tables(GatheredCoverage& cover);

enum class SubclassFamily { routes, sections, regions, annotations };

/// How the reading of a family ended: with every subclass, or with `most_subclasses` of more.
enum class Reading { whole, cut, failed };

/// Appends the subclasses of one family to `kept`, at most `most_subclasses` of them, warning of
/// more only when `warns`. Fails, with a message, at the first that cannot be read, keeping those
/// before it.
[[nodiscard]] Reading gather_subclasses(const GatheredCoverage& cover, SubclassFamily family,
                                        std::vector<Subclass>& kept, bool warns = true);

/// The tics. Fails, naming the file, when it cannot be read; every coverage has one.
[[nodiscard]] Status gather_tics(GatheredCoverage& cover);

/// Whether there are edit masks, and how much of the boundary they cover. Fails, naming the file,
/// when the masks are there but cannot be read.
[[nodiscard]] Status gather_masks(GatheredCoverage& cover);

/// The polygons, links and spatial indexes, and from them the polygon state. Needs the masks.
/// Fails, naming the file, when a polygon file or the links are there but cannot be read.
[[nodiscard]] Status gather_polygons(GatheredCoverage& cover);

}  // namespace zor::describe
