// Readies linework for a polygon build without moving a point. Exchange formats that store every
// polygon as a whole ring deliver each shared border twice, and rings that meet at corners that are
// not their ends; the build wants arcs that meet only at their ends. So an arc is split at every
// vertex that it shares with another arc or with itself, a vertex of one arc where it runs along a
// segment of another is added to that segment, and of two arcs that join the same two points in a
// straight line only the first is kept. Coordinates are compared exactly: arcs that cross or touch
// away from a vertex stay as they are, for the build to refuse.
//
// The cost is n log n in the number of points, plus the segments whose boxes hold each vertex.
//
//   Cleaned cleaned = clean(std::move(lines));
//   if (cleaned.changed()) carry_rows(cleaned.sources);
//   const auto faces = find_faces(cleaned.lines, places);
#pragma once

#include <cstdint>
#include <vector>

#include "host/topology/linework.h"

namespace zor::topology {

struct Cleaned {
  [[nodiscard]] bool changed() const { return !sources.empty(); }

  Linework lines;
  /// For each arc of `lines`, the index of the arc that it is a piece of; empty when no arc
  /// changed.
  std::vector<std::uint32_t> sources;
};

/// A piece keeps the head of its arc. An arc that needs nothing keeps its points as they are, and
/// the arcs keep their order. Arcs without length are left alone.
[[nodiscard]] Cleaned clean(Linework lines);

}  // namespace zor::topology
