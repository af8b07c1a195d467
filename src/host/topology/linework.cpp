#include "host/topology/linework.h"

#include <algorithm>
#include <cmath>

#include "host/topology/orientation.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::topology {
namespace {

bool is_usable(Point point) {
  return std::abs(point.x) <= max_coordinate && std::abs(point.y) <= max_coordinate;
}

}  // namespace

Linework Linework::read(std::string_view cover) {
  const auto arcs = ARCOPN(cover);
  if (!arcs) ERROR("Unable to open the ARC file of %1%.", cover);
  Linework lines;
  for (const auto& [number, arc] : records(*arcs)) {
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
  heads_.push_back({arc.user_id, arc.from_node, arc.to_node, arc.left_polygon, arc.right_polygon});
  points_.insert(points_.end(), arc.points.begin(), arc.points.end());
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
  if (!written || arcs.close() != Status::ok) ERROR("Unable to write the arcs.");
}

Labels read_labels(std::string_view cover) {
  Labels labels;
  if (!LABEXI(cover)) return labels;
  const auto file = LABOPN(cover);
  if (!file) ERROR("Unable to open the LAB file of %1%.", cover);
  for (const auto& label : records(*file)) {
    if (!is_usable(label.record.point)) {
      ERROR("Label %1% has a coordinate that is out of range.", label.number);
    }
    labels.push_back(label);
  }
  return labels;
}

void write_labels(std::string_view cover, const Labels& labels) {
  auto file = LABCRE(cover);
  const auto written = [&](const Numbered<Label>& label) {
    return LABWTR(*file, label.number, label.record) == Status::ok;
  };
  if (!file || !std::ranges::all_of(labels, written) || file.close() != Status::ok) {
    ERROR("Unable to write the labels.");
  }
}

}  // namespace zor::topology
