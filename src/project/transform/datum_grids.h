// Datum shifts interpolated in grids, in the manner of NADCON. A family of grids is two files in
// the installation's data directory, NAME.def and NAME.dat; docs/projections.md has their layout.
// Points are longitude and latitude in degrees, east and north positive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vkfeat/features/geometry.h"
#include "support/status.h"

namespace zor::project {

/// A family opens itself at its first shift. If that fails, or the data file turns out too short,
/// it says so once, and from then on lets points pass as they are.
class DatumGrid {
 public:
  /// Whether a point on the edge of an area is inside it.
  enum class Edges { outside, inside };

  explicit DatumGrid(std::string_view name, Edges edges = Edges::outside)
      : name_(name), edges_(edges) {}

  /// Reads both files anew.
  Status open();
  /// Forgets them until the next shift.
  void close();

  /// From the older datum to the newer, by the first area that holds the point, if any does.
  Status shift(Point& point);
  /// The other way, by iteration.
  Status unshift(Point& point);

 private:
  struct Area {
    std::int64_t first_node;  ///< From 1.
    Box bounds;
    std::int32_t columns;
    std::int32_t rows;
    Point spacing;
  };

  /// In seconds of arc.
  struct NodeShift {
    double west;
    double north;
  };

  /// The cell of a point along one axis: its first node, and the fraction of the way to the next.
  struct Cell {
    std::int64_t node;
    double fraction;
  };

  [[nodiscard]] std::optional<std::string> DTUOPN();
  [[nodiscard]] bool DTUDEF(std::string_view records);
  [[nodiscard]] const Area* DTUDAT(Point point) const;
  [[nodiscard]] static Cell DTUSWP(double offset, double spacing, std::int32_t nodes);
  [[nodiscard]] std::optional<NodeShift> DTURDD(const Area& area, std::int64_t column,
                                                std::int64_t row) const;
  [[nodiscard]] Point nudged_off_edges(Point point) const;
  Status give_up();

  std::string_view name_;
  Edges edges_;
  bool was_opened_ = false;
  std::vector<Area> areas_;
  std::string nodes_;
};

inline DatumGrid nadcon_grid("nadcon");                      ///< NAD27 or Old Hawaiian to NAD83.
inline DatumGrid hpgn_grid("hpgn");                          ///< NAD83 to HPGN.
inline DatumGrid cnt_grid("cnt", DatumGrid::Edges::inside);  ///< NAD27 to NAD83 in Canada.
inline DatumGrid old_island_grid("oldisland");               ///< Alaskan islands to NAD83.

inline Status DTU(Point& point) { return nadcon_grid.shift(point); }
inline Status DTUINV(Point& point) { return nadcon_grid.unshift(point); }
inline Status DTU2(Point& point) { return hpgn_grid.shift(point); }
inline Status DTUIN2(Point& point) { return hpgn_grid.unshift(point); }
inline Status DTU3(Point& point) { return cnt_grid.shift(point); }
inline Status DTUIN3(Point& point) { return cnt_grid.unshift(point); }
inline Status DTU4(Point& point) { return old_island_grid.shift(point); }
inline Status DTUIN4(Point& point) { return old_island_grid.unshift(point); }

}  // namespace zor::project
