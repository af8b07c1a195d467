// The node-arc table: for every node of a coverage, its place and the arcs that meet there.
//
// A node's arcs form a list, the newest first. An entry of it is minus the number of an arc that
// leaves the node, plus the number of one that arrives, or 0 at the end.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/vkbase/units.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "support/result.h"
#include "support/status.h"

namespace zor::sdts {

enum class ArcEnd { from = 1, to = 2 };

enum class AddArcStatus { ok = 0, bad_arc = -1, bad_node = -2 };
enum class BuildStatus { ok = 0, cannot_open = -1, not_added = -2 };

/// The order in which the points of a point coverage become nodes.
enum class PointOrder { by_record = 0, by_position = 1 };

/// x' = scale * (x + shift.x) + offset.x, and y likewise.
struct NodeTransform {
  double scale = 1;
  Point offset = {};
  Point shift = {};
};

class NodeArcTable {
 public:
  /// Of nodes and of arcs. No transfer can number more, and the tables grow with the number.
  static constexpr std::int32_t highest_number = 9'999'999;

  /// The table of a coverage's arcs. Each point of `point_cover` is added behind them as an arc
  /// that begins and ends at a node of its own.
  static Result<NodeArcTable, BuildStatus> NATBLS(std::string_view cover,
                                                  std::string_view point_cover, PointOrder order);
  static Result<NodeArcTable, BuildStatus> NATBLD(std::string_view cover,
                                                  std::string_view point_cover = {}) {
    return NATBLS(cover, point_cover, PointOrder::by_record);
  }
  /// The same from an arc file that is open already, read from its first record.
  static Result<NodeArcTable, BuildStatus> NATBLS(ArcChannel arcs, std::string_view point_cover,
                                                  PointOrder order);

  [[nodiscard]] AddArcStatus NATADD(std::int32_t arc, std::int32_t from_node, std::int32_t to_node);

  /// The nodes that have arcs.
  [[nodiscard]] std::int32_t node_count() const { return node_count_; }
  [[nodiscard]] std::int32_t highest_node() const {
    return static_cast<std::int32_t>(heads_.size());
  }

  // What has never been put reads as 0.
  /// The first entry of the node's list.
  [[nodiscard]] std::int32_t NDAGET(std::int32_t node) const;
  /// The entry behind the arc in the list of the node at that end of it.
  [[nodiscard]] std::int32_t NXAGET(ArcEnd end, std::int32_t arc) const;
  [[nodiscard]] Point PTNGET(std::int32_t node) const;
  /// The entry behind `entry`.
  [[nodiscard]] std::int32_t NATNXT(std::int32_t entry) const;

  /// Whether the arc begins or ends at the node. Cost grows with the node's arcs.
  [[nodiscard]] bool meets(std::int32_t node, std::int32_t arc) const;
  /// Whether all the arcs that end at a node end at the same place. When they do not, the place of
  /// a node is where the last arc to reach it begins or ends.
  [[nodiscard]] bool ends_agree() const { return ends_agree_; }

  /// A node's arcs with the opposite signs: plus for one that leaves. Nothing, after a message,
  /// for a node beyond the highest.
  [[nodiscard]] std::optional<std::vector<std::int32_t>> NATLST(std::int32_t node) const;

  /// For checking: prints to standard output.
  void NATDMP() const;

  /// Writes each node with its arcs and the MAJOR and MINOR codes of its attribute record, in
  /// fixed columns. ERROR when an arc's number overflows its column.
  Status NATNOD(Unit unit, std::string_view cover, const NodeTransform& transform) const;

 private:
  // Inline, for every arc makes these calls.
  inline void NDAPUT(std::int32_t node, std::int32_t entry);
  inline void NXAPUT(ArcEnd end, std::int32_t arc, std::int32_t entry);
  inline void PTNPUT(std::int32_t node, Point point);
  /// Puts the place of an arc's end, and notes when it differs from what another arc put there.
  inline void put_end(std::int32_t node, Point point);
  BuildStatus add_points(std::string_view point_cover, PointOrder order);

  // By number, less 1.
  std::vector<std::int32_t> heads_;
  std::vector<std::array<std::int32_t, 2>> next_;
  std::vector<Point> points_;
  std::vector<bool> placed_;  // whether an arc has put the node's place
  std::int32_t node_count_ = 0;
  bool ends_agree_ = true;
};

}  // namespace zor::sdts
