#include "app/slfbridge/import/area_output.h"

namespace zor::slf {
namespace {

constexpr std::int32_t first_polygon = universe_polygon + 1;

enum class Begins { nothing, polygon, island };

struct Meaning {
  Begins begins;
  bool is_reversed;
};

Meaning meaning_of(Direction direction) {
  switch (direction) {
    case Direction::forward: return {Begins::nothing, false};
    case Direction::reversed: return {Begins::nothing, true};
    case Direction::polygon_forward: return {Begins::polygon, false};
    case Direction::polygon_reversed: return {Begins::polygon, true};
    case Direction::island_forward: return {Begins::island, false};
    case Direction::island_reversed: return {Begins::island, true};
  }
  NONFTL("slf_write_area_feature: illegal segment direction");
  throw UnreadableFile{};
}

std::span<const Point> segment_segarc_array_position(const SegmentShapes& shapes, Id segment) {
  if (const auto points = shapes.find(segment)) return *points;
  INFORM("segment_segarc_array_position: segment id %1% not", segment);
  fail_stream("found in segment list");
}

}  // namespace

AreaOutput::AreaOutput(std::string_view cover, const SegmentShapes& shapes,
                       std::size_t expected_polygons)
    : cover_(cover),
      shapes_(shapes),
      table_(create_attribute_table(cover, TableKind::polygon)),
      labels_(LABCRE(cover)) {
  if (!labels_) fail("Unable to create LAB file in coverage < %1% >", cover);
  polygons_.reserve(expected_polygons);
  // The areas and perimeters stay 0 until the topology is built.
  table_.put(universe_polygon, unchanged, unchanged, universe_polygon, universe_polygon);
}

void AreaOutput::slf_write_area_feature(const Feature& feature) {
  begin_polygon();
  for (const auto& [direction, segment] : feature.segments) {
    const auto points = segment_segarc_array_position(shapes_, segment);
    const auto [begins, is_reversed] = meaning_of(direction);
    if (begins == Begins::polygon) {
      add_polygon(feature.id);
      begin_polygon();
    }
    if (begins == Begins::island) ring_starts_.push_back(parts_.size());
    if (!points.empty()) parts_.emplace_back(points, is_reversed);
    // The points lie wherever their segment came in the file, and the label is looked for in
    // them once the polygon is whole: asking for them now lets the reads of its segments overlap.
    __builtin_prefetch(points.data());
  }
  add_polygon(feature.id);
}

void AreaOutput::begin_polygon() {
  parts_.clear();
  ring_starts_.assign(1, 0);
}

void AreaOutput::add_polygon(std::int32_t feature) {
  if (ring_starts_.size() == 1 && parts_.empty()) return;
  const auto number = static_cast<std::int32_t>(first_polygon + polygons_.size());
  table_.put(number, unchanged, unchanged, number, feature);
  // A file may list the segments of a ring in any order and sense; the label is looked for in the
  // ring they make. A polygon without one would keep its row but lose its feature.
  for (std::size_t i = 0; i < ring_starts_.size(); ++i) {
    const std::size_t end = i + 1 < ring_starts_.size() ? ring_starts_[i + 1] : parts_.size();
    if (!close_ring(std::span(parts_).subspan(ring_starts_[i], end - ring_starts_[i]))) {
      fail("slf_write_area_feature: the segments of area feature < %1% > do not close a ring",
           feature);
    }
  }
  const std::span<const RingPart> parts = kept_parts_.add(parts_);
  rings_.clear();
  for (std::size_t i = 0; i < ring_starts_.size(); ++i) {
    const std::size_t end = i + 1 < ring_starts_.size() ? ring_starts_[i + 1] : parts.size();
    rings_.push_back(parts.subspan(ring_starts_[i], end - ring_starts_[i]));
  }
  const auto polygon = label_polygon(feature, kept_rings_.add(rings_));
  if (!polygon) {
    fail(rings_.front().empty()
             ? "slf_write_area_feature: polygon < %2% > of area feature < %1% > has islands and "
               "no outer ring"
             : "slf_write_area_feature: polygon < %2% > of area feature < %1% > encloses no area",
         feature, number);
  }
  polygons_.push_back(*polygon);
}

void AreaOutput::close() {
  table_.close();
  settle_labels(polygons_);
  std::int32_t number = first_polygon;
  bool written = true;
  for (const LabelledPolygon& polygon : polygons_) {
    written = written && LABWTR(*labels_, number,
                                Label::at(polygon.feature, number, polygon.label)) == Status::ok;
    ++number;
  }
  if (!written || labels_.close() != Status::ok) {
    fail("Unable to write LAB file in coverage < %1% >", cover_);
  }
}

}  // namespace zor::slf
