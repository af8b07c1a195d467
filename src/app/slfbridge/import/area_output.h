// Gives each polygon of the area features a number, a row of the attribute table and a label inside
// it. The topology is built from these labels and the arcs afterwards.
#pragma once

#include <string_view>
#include <vector>

#include "app/slfbridge/import/feature.h"
#include "app/slfbridge/import/label_points.h"
#include "app/slfbridge/import/runs.h"
#include "app/slfbridge/import/segment_pass.h"
#include "app/slfbridge/import/table_writer.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::slf {

class AreaOutput {
 public:
  /// Room is made for `expected_polygons`, which is only a hint.
  AreaOutput(std::string_view cover, const SegmentShapes& shapes, std::size_t expected_polygons);

  void slf_write_area_feature(const Feature& feature);

  /// Settles the labels, which depend on all the polygons, and writes them.
  void close();

 private:
  /// The polygon in hand has no parts and one ring.
  void begin_polygon();
  /// Numbers the polygon in hand and keeps it, with its rings.
  void add_polygon(std::int32_t feature);

  std::string_view cover_;
  const SegmentShapes& shapes_;
  TableWriter table_;
  Owned<LabelChannel> labels_;
  std::vector<LabelledPolygon> polygons_;
  Runs<RingPart> kept_parts_;
  Runs<Ring> kept_rings_;

  // The polygon in hand: its parts, ring after ring, and where each ring begins among them.
  std::vector<RingPart> parts_;
  std::vector<std::size_t> ring_starts_;
  std::vector<Ring> rings_;
};

}  // namespace zor::slf
