// Gives nodes and polygons their numbers. Tables, regions and turns refer to them by number, so
// numbers that are in use and still hold are kept.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/topology/linework.h"

namespace zor::topology {

/// Gives the arc ends at each position one node number. Nodes are numbered from 1 in the order of
/// the arcs, unless something in `cover`, where the arcs come from, refers to the old numbers.
void number_nodes(Linework& lines, std::string_view cover);

struct PolygonNumbers {
  bool kept = false;  ///< The arcs enclose the same polygons as when topology was last built.
  std::vector<std::int32_t> of_labels;
  /// When the arcs were cleaned, the index of the arc that each is now a piece of; else empty.
  std::vector<std::uint32_t> sources;
};

enum class Cleaning {
  none,
  /// Arcs that do not meet only at their ends are cleaned first, as cleaning.h tells.
  at_vertices,
};

/// Sets the left and right polygons of the arcs and finds the polygon of each label. Polygons that
/// cannot keep their numbers are numbered in the order of their labels; those without come last.
/// Arcs that meet away from their ends, after any cleaning, are an ERROR that names them by their
/// numbers before it.
[[nodiscard]] PolygonNumbers number_polygons(Linework& lines, const Labels& labels,
                                             std::string_view cover,
                                             Cleaning cleaning = Cleaning::none);

}  // namespace zor::topology
