// An edge cursor: one edge of one triangle, with what the Delaunay test and the edge swap need of
// the two triangles that share it. It is queued with only its triangle and edge set and must be
// loaded before anything else in it is read.
#pragma once

#include <array>
#include <cstdint>

namespace zor::tin {

struct TinEnvironment;

/// The kinds of edge, as the neighbour queries report them.
enum class EdgeKind { plain = 1, hard = 3, soft = 4 };

struct CursorPoint {
  double x = 0;
  double y = 0;
  float z = 0;
};

/// A triangle beside the two of an edge cursor, as the full load reads it.
struct CursorWing {
  std::int32_t triangle = 0;
  int shared = 0;  ///< Position of its edge toward the cursor's triangle.
  std::array<std::int32_t, 3> nodes{};
  std::array<std::int32_t, 3> edges{};
  std::int32_t back = 0;  ///< Its stored value toward the cursor's triangle.
};

struct EdgeCursor {
  TinEnvironment* tin = nullptr;
  std::int32_t t = 0;  ///< T, the requested triangle.
  int edge = 0;        ///< e, from 1.

  std::int32_t n = 0;         ///< Across edge e; 0 on the hull.
  CursorWing b;               ///< Across T's edge i1 + 1.
  CursorWing c;               ///< Across N's edge j1 + 1.
  std::int32_t beyond_t = 0;  ///< Across T's edge i2 + 1, by the full load.
  std::int32_t beyond_n = 0;  ///< Across N's edge j2 + 1, by the full load.

  std::array<CursorPoint, 4> points{};  ///< P1 (end of e), P2 (its start), P3 (T's apex), P4.
  std::array<std::int32_t, 4> point_nodes{};
  /// Apexes of the triangles across T's i1 and i2 edges and N's j1 and j2 edges (full load).
  std::array<CursorPoint, 4> outer_apexes{};

  std::array<std::int32_t, 3> t_nodes{};
  std::array<std::int32_t, 3> n_nodes{};
  std::array<std::int32_t, 3> t_edges{};
  std::array<std::int32_t, 3> n_edges{};
  int i0 = 0, i1 = 0, i2 = 0;  ///< Positions in T, from 0.
  int j0 = 0, j1 = 0, j2 = 0;  ///< Positions in N.
  std::int32_t shared = 0;     ///< s, T's stored value of edge e.

  std::uint32_t flag_word = 0;  ///< Bit 0: a constrained shared edge is of the hard kind.
  bool t_in_data = false;
  bool n_in_data = false;
  bool hard = false;
  bool convex = false;
  bool keep = false;
  bool reload = true;
};

}  // namespace zor::tin
