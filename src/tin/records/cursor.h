// The cursors of point location and the battery of cursors laid over a TIN. A cursor remembers
// the triangle it stands in and where in it it stands, in barycentric weights of nodes 1, 2 and 3,
// so that the next walk starts there. The walk itself is the engine's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "tin/records/edge_cursor.h"

namespace zor::tin {

struct TinEnvironment;
struct TinCursor;

using Weights = std::array<double, 3>;  ///< Of nodes 1, 2, 3.
using CursorHook = std::function<void(TinCursor& cursor)>;
/// Called at each crossing and at the end of a walk with the weights of the point reached, in the
/// order node 1, node 3, node 2; may change `result`, and 0 ends the walk.
using EdgeHook =
    std::function<void(TinCursor& cursor, std::int32_t& result, std::array<double, 3>& weights,
                       int previous_vertex_hit, int& passed_node)>;

struct TinCursor {
  TinEnvironment* tin = nullptr;
  std::array<double, 4> box{-1e38, -1e38, 1e38, 1e38};  ///< The region the cursor serves.
  std::array<std::array<double, 2>, 3> xy{};            ///< Of the current triangle's nodes.
  std::array<double, 6> coefficients{};
  std::array<double, 2> home{};
  std::array<double, 2> target{};
  Weights target_weights{};
  Weights position{1.0 / 3, 1.0 / 3, 1.0 / 3};
  Weights tolerance{1e-8, 1e-8, 1e-8};
  double area = 0;  ///< Doubled.
  CursorHook pre_move;
  EdgeHook edge_hook;
  CursorHook post_move;
  std::array<float, 3> z{};
  float last_z = 0;
  std::int32_t previous = 0;
  std::int32_t current = -9;  ///< -9: none yet.
  std::array<std::int32_t, 3> nodes{};
  std::int32_t start_request = 1;  ///< The triangle to load at the next step; 0 for none.
  int exit_edge = 0;
  int vertex_hit = 0;
  int edge_hit = 0;
  int entry_edge = 0;
  EdgeKind last_kind = EdgeKind::plain;
  bool reload = false;
  bool masked = false;
  bool outside = false;
  bool loaded = false;
  bool no_data_node = false;
};

/// A grid of cells over a TIN's extent, each with a cursor walked once to its centre, and eight
/// cursors for points beyond the grid.
struct TinBattery {
  double x_origin = 0;
  double width = 0;
  double y_origin = 0;
  double height = 0;
  double x_scale = 0;  ///< Columns per unit of x.
  double y_scale = 0;
  std::vector<TinCursor> cells;  ///< Column by column, then the eight outer cursors.
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  [[nodiscard]] std::size_t outer(int which) const {
    return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) +
           static_cast<std::size_t>(which - 1);
  }
};

enum class LocateSlot { main, battery };

}  // namespace zor::tin
