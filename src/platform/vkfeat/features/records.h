// What the feature files hold. Features are known by their record numbers, which count from 1.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/vkfeat/features/geometry.h"

namespace zor {

/// The polygon that lies outside all others.
inline constexpr std::int32_t universe_polygon = 1;

struct Arc {
  static constexpr std::size_t max_points = 500;

  std::int32_t user_id = 0;
  std::int32_t from_node = 0;
  std::int32_t to_node = 0;
  std::int32_t left_polygon = 0;
  std::int32_t right_polygon = 0;
  std::vector<Point> points{};  ///< 1 to `max_points`

  friend bool operator==(const Arc&, const Arc&) = default;
};

/// What an arc says of the nodes and polygons it joins, and where it begins and ends, without the
/// course between.
struct ArcEnds {
  std::int32_t user_id = 0;
  std::int32_t from_node = 0;
  std::int32_t to_node = 0;
  std::int32_t left_polygon = 0;
  std::int32_t right_polygon = 0;
  Point first{};
  Point last{};
};

/// A point feature, or the point that gives a polygon its identity.
struct Label {
  std::int32_t user_id = 0;
  std::int32_t polygon = 0;
  Point point{};
  std::array<double, 4> extent{};  ///< the writer's own, kept as given

  /// A label whose extent is its point.
  [[nodiscard]] static Label at(std::int32_t user_id, std::int32_t polygon, Point point) {
    return {user_id, polygon, point, {point.x, point.y, point.x, point.y}};
  }

  friend bool operator==(const Label&, const Label&) = default;
};

/// One step around a polygon, which lies to the right. A default entry separates two rings.
struct PolygonArc {
  std::int32_t arc = 0;       ///< negative when the ring runs against the arc
  std::int32_t node = 0;      ///< where the step begins
  std::int32_t adjacent = 0;  ///< the polygon on the other side

  [[nodiscard]] bool is_separator() const { return arc == 0; }

  friend bool operator==(const PolygonArc&, const PolygonArc&) = default;
};

/// The outline of a polygon or a region: the outer ring, then the other rings.
struct Polygon {
  /// How many entries `PALRDM` serves at a time.
  static constexpr std::size_t page_size = 10000;

  Box box{};
  std::vector<PolygonArc> arcs{};  ///< of any length

  friend bool operator==(const Polygon&, const Polygon&) = default;
};

struct Centroid {
  static constexpr std::size_t max_labels = 100;

  Point point{};
  std::vector<std::int32_t> labels{};  ///< the numbers of the polygon's labels

  friend bool operator==(const Centroid&, const Centroid&) = default;
};

/// A registration point.
struct Tic {
  std::int32_t id = 0;
  Point point{};

  friend bool operator==(const Tic&, const Tic&) = default;
};

/// A text placed on the map, in up to `max_parts` parts along its points.
struct Annotation {
  static constexpr std::size_t max_points = 520;
  static constexpr std::size_t max_parts = 20;
  static constexpr std::size_t max_arrow_points = 5;
  static constexpr std::size_t max_text = 320;
  /// The arrow's room goes to the text when there is no arrow.
  static constexpr std::size_t max_text_without_arrow = 400;

  std::int32_t id = 0;  ///< `ANNWT` stores the record number in place of 0
  std::int32_t level = 1;
  float gap = 0.0F;  ///< spacing of the characters
  std::int32_t symbol = 1;
  std::int32_t part_count = 0;  ///< entries of `part_starts` in use; 0 is one part on all points
  std::array<std::int16_t, max_parts> part_starts{};  ///< the skip values: each part's first point
  std::array<std::int16_t, max_parts> placements{1};  ///< the justification words
  double height = 1.0;
  double offset_x = 0.0;  ///< on a line: across it
  double offset_y = 0.0;  ///< on a line: along it
  std::string text{};
  std::vector<Point> arrow{};
  bool arrow_has_head = true;
  std::int32_t alignment = 0;  ///< 0 not set, 1 left, 2 right, 3 automatic
  std::int32_t spare = 0;
  std::vector<Point> points{};

  friend bool operator==(const Annotation&, const Annotation&) = default;
};

/// Whether a height, an offset or a coordinate of an annotation can be placed and drawn: finite,
/// and within the range of a single real, in which its text is sized and plotted. Any other is
/// damage.
[[nodiscard]] inline bool annotation_number_fits(double value) {
  return std::isfinite(value) && std::abs(value) <= std::numeric_limits<float>::max();
}
[[nodiscard]] inline bool annotation_point_fits(Point p) {
  return annotation_number_fits(p.x) && annotation_number_fits(p.y);
}

/// A displacement to be applied when the coverage is adjusted.
struct Link {
  Point from{};
  Point to{};

  friend bool operator==(const Link&, const Link&) = default;
};

/// Says that a polygon belongs to a region.
struct RegionMember {
  std::int32_t region = 0;
  std::int32_t polygon = 0;

  friend auto operator<=>(const RegionMember&, const RegionMember&) = default;
};

/// A record of the PRF file that polygon topology leaves for whoever writes the attribute table.
struct PolygonSummary {
  double area = 0.0;
  double perimeter = 0.0;
  std::int32_t polygon = 0;
  std::int32_t default_id = 0;
  std::int32_t label_id = 0;

  friend bool operator==(const PolygonSummary&, const PolygonSummary&) = default;
};

/// A record of the PRF file of a point coverage; record n belongs to label n.
struct PointSummary {
  Point point{};
  std::int32_t label = 0;
  std::int32_t user_id = 0;
  std::int32_t position = 0;  ///< the point's place in an export, from 1
  std::int32_t polygon = 0;

  friend bool operator==(const PointSummary&, const PointSummary&) = default;
};

/// An area that was edited since topology was last built.
struct EditMask {
  Box box{};
};

enum class ToleranceCode {
  fuzzy = 1,
  generalize,
  node_match,
  dangle,
  tic_match,
  edit,
  node_snap,
  weed,
  grain,
  snap,
  database,
  lock_id,
};

enum class ToleranceState { verified = 1, unverified = 2 };

struct Tolerance {
  static constexpr std::size_t code_count = 12;
  static constexpr double unset = -1.0;

  ToleranceCode code = ToleranceCode::fuzzy;
  ToleranceState state = ToleranceState::unverified;
  double value = unset;

  friend bool operator==(const Tolerance&, const Tolerance&) = default;
};

}  // namespace zor
