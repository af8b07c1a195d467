// The arcs and labels of a coverage, held in memory while topology is worked out. Failures to read
// or write them end the command with an ERROR.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/vkfeat/features/channels.h"

namespace zor::topology {

/// An arc apart from its points.
struct ArcHead {
  std::int32_t user_id = 0;
  std::int32_t from_node = 0;
  std::int32_t to_node = 0;
  std::int32_t left_polygon = 0;
  std::int32_t right_polygon = 0;
};

/// Arc n of the coverage has the index n - 1.
class Linework {
 public:
  /// Refuses coordinates that are not numbers or are beyond `max_coordinate`.
  [[nodiscard]] static Linework read(std::string_view cover);
  /// Replaces the arc file of `cover`.
  void write(std::string_view cover) const;

  void add(const Arc& arc);
  void add(const ArcHead& head, std::span<const Point> points);

  [[nodiscard]] std::size_t size() const { return heads_.size(); }
  [[nodiscard]] std::size_t point_count() const { return points_.size(); }
  [[nodiscard]] std::span<ArcHead> heads() { return heads_; }
  [[nodiscard]] std::span<const ArcHead> heads() const { return heads_; }
  [[nodiscard]] std::span<const Point> points(std::size_t index) const {
    return {points_.data() + starts_[index], points_.data() + starts_[index + 1]};
  }
  /// Those of every arc, arc after arc.
  [[nodiscard]] std::span<const Point> all_points() const { return points_; }
  /// The box around every point of every arc.
  [[nodiscard]] Box extent() const { return BOXFD2(points_); }

 private:
  std::vector<ArcHead> heads_;
  std::vector<Point> points_;
  std::vector<std::size_t> starts_{0};
};

using Labels = std::vector<Numbered<Label>>;

/// In the order of their numbers; none when the coverage has no label file.
[[nodiscard]] Labels read_labels(std::string_view cover);
/// Replaces the label file of `cover`. Every label keeps its number, and gets the polygon that
/// stands at its place in `polygons`.
void write_labels(std::string_view cover, const Labels& labels,
                  std::span<const std::int32_t> polygons);

}  // namespace zor::topology
