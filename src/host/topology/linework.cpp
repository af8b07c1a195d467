/*
 * Holds arcs as one flat run of points with an index of where each arc starts, and moves arcs and
 * labels between that form and the coverage's files. Reading stops at the first unusable record,
 * so arcs that were read have bounded coordinates. Writing stops at the first failure, which is
 * reported once after the loop.
 */
#include "host/topology/linework.h"

#include <algorithm>
#include <cmath>

#include "host/topology/orientation.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::topology {
namespace {

// Comparisons with NaN are false, so NaN is refused just as infinity is.
bool is_usable(Point point) {
  return std::abs(point.x) <= max_coordinate && std::abs(point.y) <= max_coordinate;
}

}  // namespace

Linework Linework::read(std::string_view cover) {
  const auto arcs = ARCOPN(cover);
  if (!arcs) ERROR("Unable to open the ARC file of %1%.", cover);
  Linework lines;
  const std::size_t count = ARCREC(*arcs);
  lines.heads_.reserve(count);
  lines.starts_.reserve(count + 1);
  lines.points_.reserve(2 * count);
  for (const auto& [number, arc] : records(*arcs)) {
    // An arc's index must be its number less one. If arc 3 follows arc 1, number - 1 is 2 but
    // size() is 1, and arc 2 is reported.
    if (std::cmp_not_equal(number - 1, lines.size()))
      ERROR("Arc %1% is missing.", lines.size() + 1);
    if (!std::ranges::all_of(arc.points, is_usable)) {
      ERROR("Arc %1% has a coordinate that is out of range.", number);
    }
    lines.add(arc);
  }
  return lines;
}

void Linework::add(const Arc& arc) {
  add({arc.user_id, arc.from_node, arc.to_node, arc.left_polygon, arc.right_polygon}, arc.points);
}

void Linework::add(const ArcHead& head, std::span<const Point> points) {
  heads_.push_back(head);
  points_.insert(points_.end(), points.begin(), points.end());
  // This end is also the next arc's start: after the leading 0, arcs of 2 and 3 points give 0, 2,
  // 5.
  starts_.push_back(points_.size());
}

void Linework::write(std::string_view cover) const {
  auto arcs = ARCCRE(cover);
  bool written = static_cast<bool>(arcs);
  Arc arc;
  for (std::size_t index = 0; written && index < size(); ++index) {
    const auto [user_id, from_node, to_node, left, right] = heads_[index];
    arc = {user_id, from_node, to_node, left, right, std::move(arc.points)};
    arc.points.assign(points(index).begin(), points(index).end());
    written = ARCWT(*arcs, arc).has_value();
  }
  // If creation failed, the short circuit skips close().
  if (!written || arcs.close() != Status::ok) ERROR("Unable to write the arcs.");
}

Labels read_labels(std::string_view cover) {
  Labels labels;
  if (!LABEXI(cover)) return labels;
  const auto file = LABOPN(cover);
  if (!file) ERROR("Unable to open the LAB file of %1%.", cover);
  labels.reserve(LABREC(*file));
  for (const auto& label : records(*file)) {
    if (!is_usable(label.record.point)) {
      ERROR("Label %1% has a coordinate that is out of range.", label.number);
    }
    labels.push_back(label);
  }
  return labels;
}

void write_labels(std::string_view cover, const Labels& labels,
                  std::span<const std::int32_t> polygons) {
  auto file = LABCRE(cover);
  bool written = static_cast<bool>(file);
  for (std::size_t i = 0; written && i < labels.size(); ++i) {
    // A copy, because write_pat still needs the old polygons in `labels` afterwards.
    auto [number, label] = labels[i];
    label.polygon = polygons[i];
    written = LABWTR(*file, number, label) == Status::ok;
  }
  if (!written || file.close() != Status::ok) ERROR("Unable to write the labels.");
}

}  // namespace zor::topology
