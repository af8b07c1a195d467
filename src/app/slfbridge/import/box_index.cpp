#include "app/slfbridge/import/box_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "support/ordering.h"

namespace zor::slf {
namespace {

/// Edges and corners count.
bool meet(const Box& a, const Box& b) {
  return !(a.xmax < b.xmin || b.xmax < a.xmin || a.ymax < b.ymin || b.ymax < a.ymin);
}

/// A box's position with the bits of a key, as an unsigned number in the order of the keys. The
/// order only shapes the tree, so the key is kept in single precision, which takes half the
/// sorting.
struct Keyed {
  Keyed() = default;
  Keyed(double key, std::size_t position) : position(position) { set_key(key); }

  void set_key(double key) { ordered_key = ordered_bits(static_cast<float>(key)); }

  std::uint32_t ordered_key = 0;
  std::size_t position = 0;
};

/// Sorts by key, equal keys in the order they came (entries of one place stay in the order of the
/// list), with `spare` as room for the entries.
void sort_by_key(std::span<Keyed> entries, std::vector<Keyed>& spare) {
  stable_radix_sort<8>(
      entries, spare, [](const Keyed& entry) { return entry.ordered_key; }, 32);
}

/// `count` boxes sorted from west to east into upright slices, and each slice from south to north,
/// so that every run of `fan_out` of them lies close together.
template <class BoxAt>
std::vector<Keyed> tiled_order(std::size_t count, std::size_t fan_out, const BoxAt& box_at) {
  std::vector<Keyed> order(count);
  for (std::size_t position = 0; position < count; ++position) {
    const Box& box = box_at(position);
    order[position] = {(box.xmin + box.xmax) / 2, position};
  }
  std::vector<Keyed> spare;
  sort_by_key(order, spare);
  const std::size_t runs = (count + fan_out - 1) / fan_out;
  const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(runs))));
  const std::size_t slice_size = slices * fan_out;
  for (std::size_t first = 0; first < count; first += slice_size) {
    const std::span slice = std::span(order).subspan(first, std::min(slice_size, count - first));
    for (Keyed& entry : slice) {
      const Box& box = box_at(entry.position);
      entry.set_key((box.ymin + box.ymax) / 2);
    }
    sort_by_key(slice, spare);
  }
  return order;
}

}  // namespace

bool lies_within(const Box& inner, const Box& outer) {
  return outer.xmin <= inner.xmin && outer.ymin <= inner.ymin && inner.xmax <= outer.xmax &&
         inner.ymax <= outer.ymax;
}

BoxIndex::Level::Level(std::size_t count, bool is_entries)
    : xmin(count), ymin(count), xmax(count), ymax(count), least(count) {
  if (!is_entries) {
    inner_sides.resize(count);
    first_below.resize(count);
  }
}

void BoxIndex::Level::set(std::size_t i, const Box& box, std::size_t position) {
  xmin[i] = box.xmin;
  ymin[i] = box.ymin;
  xmax[i] = box.xmax;
  ymax[i] = box.ymax;
  least[i] = position;
}

void BoxIndex::Level::set(std::size_t i, const Level& below, std::size_t first, std::size_t end) {
  Box around;
  Box sides = below.inner(first);
  std::size_t lowest = below.least[first];
  for (std::size_t j = first; j < end; ++j) {
    around.add(below.box(j));
    const Box inner = below.inner(j);
    sides = {std::max(sides.xmin, inner.xmin), std::max(sides.ymin, inner.ymin),
             std::min(sides.xmax, inner.xmax), std::min(sides.ymax, inner.ymax)};
    lowest = std::min(lowest, below.least[j]);
  }
  set(i, around, lowest);
  inner_sides[i] = sides;
  first_below[i] = first;
}

void BoxIndex::Level::set_copy(std::size_t i, const Level& other, std::size_t j) {
  set(i, other.box(j), other.least[j]);
  inner_sides[i] = other.inner_sides[j];
  first_below[i] = other.first_below[j];
}

// Each level is put in tiled order before the runs of `fan_out` of its entries become those of the
// level above; an entry takes its runs of the level below along.
BoxIndex::BoxIndex(std::size_t count, const std::function<const Box&(std::size_t)>& box_at) {
  if (count == 0) return;
  {
    const std::vector<Keyed> order = tiled_order(count, fan_out, box_at);
    Level& entries = levels_.emplace_back(count, true);
    for (std::size_t i = 0; i < count; ++i)
      entries.set(i, box_at(order[i].position), order[i].position);
  }
  while (levels_.back().least.size() > fan_out) {
    const std::size_t below_count = levels_.back().least.size();
    if (levels_.size() > 1) {
      const Level& unordered = levels_.back();
      const std::vector<Keyed> order =
          tiled_order(below_count, fan_out, [&](std::size_t i) -> Box { return unordered.box(i); });
      Level tiled(below_count, false);
      for (std::size_t i = 0; i < below_count; ++i)
        tiled.set_copy(i, unordered, order[i].position);
      levels_.back() = std::move(tiled);
    }
    const Level& below = levels_.back();
    Level nodes((below_count + fan_out - 1) / fan_out, false);
    for (std::size_t first = 0; first < below_count; first += fan_out)
      nodes.set(first / fan_out, below, first, std::min(first + fan_out, below_count));
    levels_.push_back(std::move(nodes));
  }
}

void BoxIndex::find(const Box& box, std::size_t count, std::vector<std::size_t>& found) const {
  find_where(count, found,
             [&](const Level& level, std::size_t i) { return meet(level.box(i), box); });
}

void BoxIndex::find_nested(const Box& box, std::size_t count,
                           std::vector<std::size_t>& found) const {
  find_where(count, found, [&](const Level& level, std::size_t i) {
    const Box around = level.box(i);
    return lies_within(box, around) || (meet(around, box) && lies_within(level.inner(i), box));
  });
}

std::optional<std::vector<Nesting>> BoxIndex::find_all_nested(std::size_t most) const {
  std::vector<Nesting> nestings;
  if (levels_.empty()) return nestings;
  std::vector<RunPair> pending{{levels_.size() - 1, 0, 0}};
  while (!pending.empty()) {
    const RunPair runs = pending.back();
    pending.pop_back();
    if (runs.level > 0) {
      descend(runs, pending);
    } else if (!add_nestings(runs, most, nestings)) {
      return std::nullopt;
    }
  }
  std::ranges::sort(nestings, [](const Nesting& a, const Nesting& b) {
    return std::pair(a.later, a.earlier) < std::pair(b.later, b.earlier);
  });
  return nestings;
}

void BoxIndex::descend(const RunPair& runs, std::vector<RunPair>& pending) const {
  const Level& at = levels_[runs.level];
  const std::size_t end = std::min(runs.first + fan_out, at.least.size());
  const std::size_t other_end = std::min(runs.other + fan_out, at.least.size());
  const bool alone = runs.first == runs.other;
  for (std::size_t i = runs.first; i < end; ++i) {
    for (std::size_t k = alone ? i : runs.other; k < other_end; ++k) {
      // Only a box that holds the inner sides of the boxes below an entry can hold one.
      if (i == k || lies_within(at.inner(i), at.box(k)) || lies_within(at.inner(k), at.box(i))) {
        pending.push_back({runs.level - 1, at.first_below[i], at.first_below[k]});
      }
    }
  }
}

bool BoxIndex::add_nestings(const RunPair& runs, std::size_t most,
                            std::vector<Nesting>& nestings) const {
  const Level& at = levels_[0];
  const std::size_t end = std::min(runs.first + fan_out, at.least.size());
  const std::size_t other_end = std::min(runs.other + fan_out, at.least.size());
  const bool alone = runs.first == runs.other;
  for (std::size_t i = runs.first; i < end; ++i) {
    const Box a = at.box(i);
    for (std::size_t k = alone ? i + 1 : runs.other; k < other_end; ++k) {
      const Box b = at.box(k);
      if (!lies_within(a, b) && !lies_within(b, a)) continue;
      if (nestings.size() == most) return false;
      nestings.push_back({std::min(at.least[i], at.least[k]), std::max(at.least[i], at.least[k])});
    }
  }
  return true;
}

/// Takes the boxes below the entries that `admits`, and those of level 0 that it admits.
template <class Admits>
void BoxIndex::find_where(std::size_t count, std::vector<std::size_t>& found, Admits admits) const {
  found.clear();
  if (levels_.empty()) return;
  // The runs of entries still to look at, each taken before those it adds from the level below.
  struct Run {
    std::size_t level;
    std::size_t first;
  };
  std::array<Run, fan_out * most_levels> runs;
  std::size_t pending = 0;
  runs[pending++] = {levels_.size() - 1, 0};
  while (pending > 0) {
    const auto [level, first] = runs[--pending];
    const Level& at = levels_[level];
    const std::size_t end = std::min(first + fan_out, at.least.size());
    for (std::size_t i = first; i < end; ++i) {
      if (at.least[i] >= count || !admits(at, i)) continue;
      if (level == 0) {
        found.push_back(at.least[i]);
      } else {
        runs[pending++] = {level - 1, at.first_below[i]};
      }
    }
  }
}

}  // namespace zor::slf
