// A fixed list of boxes, packed once into a tree that finds those that meet a box or nest with it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/vkfeat/features/geometry.h"

namespace zor::slf {

/// Edges may touch.
[[nodiscard]] bool lies_within(const Box& inner, const Box& outer);

/// Two positions whose boxes nest: one holds the other, edges included.
struct Nesting {
  std::size_t earlier;
  std::size_t later;

  friend bool operator==(const Nesting&, const Nesting&) = default;
};

class BoxIndex {
 public:
  /// The boxes are `box_at(0)` to `box_at(count - 1)`.
  BoxIndex(std::size_t count, const std::function<const Box&(std::size_t)>& box_at);

  /// The positions, among the first `count`, of the boxes that meet `box` (edges and corners
  /// count); in no order.
  void find(const Box& box, std::size_t count, std::vector<std::size_t>& found) const;
  /// As `find`, for the boxes that hold `box` or lie within it, edges included.
  void find_nested(const Box& box, std::size_t count, std::vector<std::size_t>& found) const;
  /// Every pair of positions whose boxes nest, ordered by the later position and then the earlier;
  /// nothing if there are more than `most`. Each run of entries is looked at beside itself and
  /// beside the runs whose boxes could nest with it, so boxes that lie side by side cost little.
  [[nodiscard]] std::optional<std::vector<Nesting>> find_all_nested(std::size_t most) const;

 private:
  static constexpr std::size_t fan_out = 16;
  /// More than memory can hold.
  static constexpr std::size_t most_levels = 16;

  /// Boxes side by side, each with the lowest position of the list at or below it. Level 0 holds
  /// the boxes of the list; an entry of a level above stands for the run of at most `fan_out`
  /// entries of the level below that begins at `first_below`. The top level has at most
  /// `fan_out`.
  ///
  /// Above level 0, `inner_sides` holds for each entry the largest west and south sides and the
  /// smallest east and north sides of the boxes of the list below it: of those, only a box that
  /// holds these sides can lie within another.
  struct Level {
    /// `count` entries, each to be set once.
    Level(std::size_t count, bool is_entries);

    void set(std::size_t i, const Box& box, std::size_t position);
    /// Entry `i` for the entries from `first` to `end` of `below`.
    void set(std::size_t i, const Level& below, std::size_t first, std::size_t end);
    /// Entry `i` as entry `j` of `other`, of the same level.
    void set_copy(std::size_t i, const Level& other, std::size_t j);

    [[nodiscard]] Box box(std::size_t i) const { return {xmin[i], ymin[i], xmax[i], ymax[i]}; }
    [[nodiscard]] Box inner(std::size_t i) const {
      return inner_sides.empty() ? box(i) : inner_sides[i];
    }

    std::vector<double> xmin;
    std::vector<double> ymin;
    std::vector<double> xmax;
    std::vector<double> ymax;
    std::vector<std::size_t> least;
    std::vector<Box> inner_sides;
    std::vector<std::size_t> first_below;
  };

  /// Two runs of `fan_out` entries of a level, or one run and itself when both are the same.
  struct RunPair {
    std::size_t level;
    std::size_t first;
    std::size_t other;
  };
  /// Adds the pairs of runs of the level below whose boxes could nest.
  void descend(const RunPair& runs, std::vector<RunPair>& pending) const;
  /// Adds the pairs of boxes of level 0's runs that nest; false once there would be more than
  /// `most`.
  bool add_nestings(const RunPair& runs, std::size_t most, std::vector<Nesting>& nestings) const;

  template <class Admits>
  void find_where(std::size_t count, std::vector<std::size_t>& found, Admits admits) const;

  std::vector<Level> levels_;
};

}  // namespace zor::slf
