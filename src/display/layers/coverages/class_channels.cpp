/*
 * Opens the data channels of one feature class of a coverage and turns single feature records into
 * shapes. CoverLayer_OpenChannels picks the channel by feature type, takes the record count, and
 * then opens the attribute table. CoverLayer_BuildShape works on that same ClassChannels and makes
 * a point, line or polygon for types 1, 2 and 3; the other types have no shape. A polygon record
 * holds only arc numbers, so its outline is stitched together from the arc channel.
 */
#include "display/layers/coverages/class_channels.h"

#include <utility>
#include <vector>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"

namespace zor::layers {
namespace {

void open_feature_channel(ClassChannels& channels, std::string_view cover,
                          std::string_view subclass) {
  switch (channels.feature_type) {
    case 1:
      channels.labels = LABOPN(cover);
      if (channels.labels) channels.count = LABREC(*channels.labels);
      channels.opened = bool(channels.labels);
      break;
    case 2:
    case 4:
    case 7:
    case 8:
      channels.arcs = ARCOPN(cover);
      // Types 4, 7 and 8 share the arc channel but keep a count of 0 here; CoverLayer_OpenChannels
      // counts their table records instead.
      if (channels.arcs && channels.feature_type == 2) channels.count = ARCREC(*channels.arcs);
      channels.opened = bool(channels.arcs);
      break;
    case 3:
    case 11:
      channels.polygons = channels.feature_type == 3 ? PALOPN(cover) : PALOPN3(cover, subclass);
      if (channels.polygons) {
        channels.count = PALREC(*channels.polygons);
        // The rings name arcs by number, so polygon_shape needs this second channel. `opened`
        // depends on the polygon channel alone; without arcs, the first ring entry ends in FATAL.
        channels.arcs = ARCOPN(cover);
      }
      channels.opened = bool(channels.polygons);
      break;
    case 5:
      channels.tics = TICOPN(cover);
      if (channels.tics) channels.count = TICREC(*channels.tics);
      channels.opened = bool(channels.tics);
      break;
    case 6:
      channels.notes = ANNOPN(cover, subclass);
      if (channels.notes) channels.count = ANNREC(*channels.notes);
      channels.opened = bool(channels.notes);
      break;
    case 9:
      channels.links = LNKOPN(cover);
      if (channels.links) channels.count = LNKREC(*channels.links);
      channels.opened = bool(channels.links);
      break;
    default: break;
  }
}

/// Appends the arc's points in walking order, the first left out but for a ring's first arc.
void walk_arc(const Arc& arc, bool forward, bool ring_start, std::vector<Point>& points) {
  // Consecutive arcs share an end point, so leaving out the first point of a following arc keeps
  // the joint from appearing twice. Such an arc must hold at least one point.
  const std::size_t skip = ring_start ? 0 : 1;
  if (forward) {
    points.insert(points.end(), arc.points.begin() + static_cast<std::ptrdiff_t>(skip),
                  arc.points.end());
  } else {
    points.insert(points.end(), arc.points.rbegin() + static_cast<std::ptrdiff_t>(skip),
                  arc.points.rend());
  }
}

std::optional<LayerShape> polygon_shape(ClassChannels& channels, std::int32_t number) {
  LayerShape shape{.type = ShapeType::polygon};
  Polygon polygon;
  // An unreadable polygon still gives a shape, one without points, where types 1 and 2 give
  // nothing. Callers must therefore check for empty points.
  if (PALRDR(*channels.polygons, number, polygon) != FeatureRead::ok) return shape;
  shape.extent = polygon.box;
  std::vector<Point>& points = shape.points;
  points.reserve(100);
  std::optional<std::size_t> inner_start;
  bool ring_start = true;
  Arc arc;
  for (const PolygonArc& entry : polygon.arcs) {
    if (entry.is_separator()) {
      if (!points.empty() && inner_start && points.back() != points.front())
        points.push_back(points.front());
      // Only the first separator that follows some points sets the mark. With 5 points gathered by
      // then, inner_start is 5, which becomes first_ring_count and turns the shape into a donut.
      if (!points.empty() && !inner_start) inner_start = points.size();
      ring_start = true;
      continue;
    }
    // The sign gives the walking direction and the magnitude the arc number: -7 reads arc 7 and
    // appends its points from last to first.
    const std::int32_t which = entry.arc < 0 ? -entry.arc : entry.arc;
    if (!channels.arcs || ARCRDR(*channels.arcs, which, arc) != FeatureRead::ok)
      FATAL("Error in reading ARC");
    // An arc with the same polygon on both sides bounds nothing. It is passed over before
    // ring_start is cleared, so the next arc still brings its first point.
    if (arc.left_polygon == arc.right_polygon) continue;
    walk_arc(arc, entry.arc > 0, ring_start, points);
    ring_start = false;
  }
  if (!points.empty() && points.back() != points.front()) points.push_back(points.front());
  if (inner_start) {
    shape.type = ShapeType::donut;
    shape.first_ring_count = static_cast<std::int32_t>(*inner_start);
  }
  return shape;
}

}  // namespace

ClassChannels CoverLayer_OpenChannels(std::string_view cover, std::int32_t feature_type,
                                      std::string_view subclass) {
  ClassChannels channels{.feature_type = feature_type};
  open_feature_channel(channels, cover, subclass);
  if (!channels.opened) return channels;
  channels.table = DABOAT(cover, static_cast<FeatureClass>(feature_type), subclass);
  // The count limits what a cursor can visit, so without a table these types scan as empty.
  if (feature_type == 4 || feature_type == 7 || feature_type == 8)
    channels.count = channels.table ? record_count(*channels.table) : 0;
  return channels;
}

std::optional<LayerShape> CoverLayer_BuildShape(ClassChannels& channels, std::int32_t number) {
  std::optional<LayerShape> shape;
  switch (channels.feature_type) {
    case 1: {
      Label label;
      if (!channels.labels || LABRDR(*channels.labels, number, label) != FeatureRead::ok)
        return std::nullopt;
      shape = LayerShape{.type = ShapeType::point, .points = {label.point}};
      shape->extent = {label.point.x, label.point.y, label.point.x, label.point.y};
      break;
    }
    case 2: {
      Arc arc;
      if (!channels.arcs || ARCRDR(*channels.arcs, number, arc) != FeatureRead::ok)
        return std::nullopt;
      shape = LayerShape{.type = ShapeType::line, .points = std::move(arc.points)};
      shape->extent = BOXFD2(shape->points);
      break;
    }
    case 3:
      if (!channels.polygons) return std::nullopt;
      shape = polygon_shape(channels, number);
      break;
    default: return std::nullopt;
  }
  // The label is the middle of the extent: x from 2 to 6 gives 4.
  shape->label = {(shape->extent.xmin + shape->extent.xmax) / 2.0,
                  (shape->extent.ymin + shape->extent.ymax) / 2.0};
  return shape;
}

}  // namespace zor::layers
