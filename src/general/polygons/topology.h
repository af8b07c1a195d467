// Polygon topology from the polygon numbers that a coverage's arcs and labels already carry.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "general/polygons/measures.h"
#include "general/polygons/rings.h"
#include "platform/vkfeat/features/geometry.h"
#include "support/grouping.h"

namespace zor::polygons {

/// An arc as the polygon files see it.
struct ArcOutline {
  std::int32_t from_node = 0;
  std::int32_t to_node = 0;
  std::int32_t left_polygon = 0;
  std::int32_t right_polygon = 0;
  std::span<const Point> points;
};

/// A label as the polygon files see it.
struct LabelPlace {
  std::int32_t number = 0;
  std::int32_t polygon = 0;
  std::int32_t user_id = 0;
};

/// Writes the coverage's PAL, CNT and PRF files, with a record for every number from 1 to the
/// highest that an arc names, and stores the box of the universe polygon as the boundary.
///
/// The numbers are trusted; no geometry is tested. An arc side or a label whose number is not
/// among them belongs to no polygon. Failures end the command (ERROR or FATAL) and leave the files
/// written so far.
void COVPAL(std::string_view cover);

/// A label as its polygon keeps it.
struct LabelRef {
  std::int32_t number;
  std::int32_t user_id;
};

/// The polygon information table: all that the arcs and labels say about each polygon. The arcs
/// are added in the order of their numbers, then the labels in the order of theirs.
struct Pit {
  /// Room for `arc_count` arcs, which is the number of the last.
  explicit Pit(std::int32_t arc_count);

  /// Announces the polygons of arc `number` before any arc is added. When every arc is announced
  /// and then `lay_out()` called, each side goes straight to its place as it is added.
  void expect_arc(std::int32_t number, std::int32_t left_polygon, std::int32_t right_polygon);
  /// Makes room for what the arcs announced.
  void lay_out();
  /// A polygon number that cannot exist is an ERROR.
  void add_arc(std::int32_t number, const ArcOutline& arc);
  void add_label(const LabelPlace& label);

  [[nodiscard]] std::int32_t highest() const { return static_cast<std::int32_t>(measures.size()); }
  /// The highest polygon number that an arc may name: more would be a damaged number, and would
  /// fill the disk with empty records.
  [[nodiscard]] std::int64_t highest_possible() const;

  std::int64_t side_count;                           ///< twice the number of arcs
  std::int32_t expected_highest = universe_polygon;  ///< of the polygons announced
  std::vector<Measures> measures;                    ///< of polygon n at n - 1
  Grouping<ArcSide> sides;
  Grouping<LabelRef> labels;
};

/// As `COVPAL`, from what the coverage's arcs and labels say, gathered while they were at hand, for
/// a caller that reads the PRF file only to delete it: its records come back instead, polygon n at
/// n - 1, as the file would have given them.
[[nodiscard]] std::vector<PolygonSummary> COVPAL(std::string_view cover, Pit pit);

inline void covpalC(std::string_view cover) { COVPAL(cover); }

}  // namespace zor::polygons
