// The composition tables: for each of 20 slots the page, the map, the graph and the map-to-page
// transformation of one canvas, and the canvas table that ties slot n to canvas n and its window.
// Page fields are single precision, map, graph and transformation fields double, as stored.
// Every routine of the map display works on the current slot of each table; making a canvas
// current makes its slots current together (`TRNKUR`).
//
//   PageSlot& page = current_page();
//   if (page.extent_kind == Kind::fixed) ...
#pragma once

#include <array>
#include <cstdint>

namespace zor::drawing::maps {

inline constexpr int slot_count = 20;
inline constexpr int class_count = 10;
/// The empty extent of a map or graph: "not defined".
inline constexpr double empty_low = 9.99e35;
inline constexpr double empty_high = -9.99e35;

/// Status of a set-up: 0 done, -1 failed; the canvas routines add -2, a free canvas.
enum class Status : std::int32_t { ok = 0, failed = -1, free_slot = -2 };

/// Whether a field follows its default (the device, the page) or was set explicitly.
enum class Kind : std::int32_t { follows = 1, fixed = 2 };

/// Units in which drawing coordinates come.
enum class Units : std::int32_t {
  page_clipped = -1,
  page = 1,
  projected_map = 2,
  map = 3,
  graph = 4,
  refused = -9999,
};

struct Rect {  ///< x1, y1, x2, y2.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct RectF {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct PageSlot {
  std::array<float, 2> size{};
  RectF extent;
  float units_factor = 1.0F;  ///< Page units per inch.
  float device_factor = 1.0F;
  std::array<float, 2> offset{};
  std::array<float, 2> device_limits{};
  RectF limits;
  Kind limits_kind = Kind::follows;
  bool extent_warned = false;
  Kind size_kind = Kind::follows;
  Kind extent_kind = Kind::follows;
  std::int32_t units_kind = 1;
};

inline constexpr Rect empty_extent{empty_low, empty_low, empty_high, empty_high};

struct MapSlot {
  Rect extent = empty_extent;
  double scale = 1.0;  ///< The N of 1:N.
  double units_factor = 0;
  std::array<double, 2> anchor{};
  std::array<double, 2> explicit_anchor{};
  double angle = 0;  ///< Degrees.
  std::array<double, 6> warp{1, 0, 0, 1, 0, 0};
  bool warp_on = false;
  Rect clip_limits;
  double scale_factor = 1.0;  ///< Page units per map unit.
  RectF limits;
  std::array<float, 2> page_anchor{};
  std::array<float, 2> explicit_page_anchor{};
  std::array<double, 2> x_shifts{};  ///< Page, map.
  std::array<double, 2> y_shifts{};
  Rect window;
  std::array<double, 2> offset{};
  Rect second_clip_limits;
  Kind scale_kind = Kind::follows;  ///< 1 automatic, 2 from the map scale.
  std::int32_t units_kind = 1;
  std::int32_t map_flag = 2;
  std::int32_t page_flag = 2;
  Units units = Units::page;
  Kind limits_kind = Kind::follows;
  Units previous_units{0};
  bool extent_warned = false;
  std::int32_t clip_switch = 1;
  std::int32_t image_switch = 0;
};

struct GraphSlot {
  Rect extent = empty_extent;
  std::array<double, 2> offset{};
  double scale_x = 0;
  double scale_y = 0;
  RectF limits;
  Kind limits_kind = Kind::follows;
  std::int32_t clip_switch = 1;
  bool extent_warned = false;
};

/// Map to page (a) and page to map (b): x' = c1·x + c2·y + c3, y' = c4·x + c5·y + c6.
struct Transformation {
  std::array<double, 6> forward{1, 0, 0, 0, 1, 0};
  std::array<double, 6> inverse{1, 0, 0, 0, 1, 0};
};

inline constexpr std::int32_t workstation_window = 9999;

struct CanvasTable {
  std::int32_t current = 1;
  bool drawing_loop = true;  ///< Drawing is repeated on every map canvas.
  std::int32_t in_use = 1;
  std::array<std::int32_t, slot_count + 1> canvas_class{};  ///< From 1; 0 free.
  std::array<std::int32_t, slot_count + 1> window{};
  std::array<std::int32_t, class_count + 1> units{};  ///< 1 page, 2 map.
  std::array<std::int32_t, class_count + 1> zoom{};
  std::array<std::int32_t, 4> loop{-1, -1, -1, -1};
  std::int32_t reference = 1;
  std::array<std::array<double, 4>, class_count + 1> bounds{};
};

struct Tables {
  std::array<PageSlot, slot_count + 1> pages{};  ///< From 1.
  std::array<MapSlot, slot_count + 1> maps{};
  std::array<GraphSlot, slot_count + 1> graphs{};
  std::array<Transformation, slot_count + 1> transformations{};
  std::int32_t page_slot = 1;
  std::int32_t map_slot = 1;
  std::int32_t graph_slot = 1;
  std::int32_t transformation_slot = 1;
  CanvasTable canvases;
};

[[nodiscard]] Tables& tables();
[[nodiscard]] inline PageSlot& current_page() { return tables().pages[tables().page_slot]; }
[[nodiscard]] inline MapSlot& current_map() { return tables().maps[tables().map_slot]; }
[[nodiscard]] inline GraphSlot& current_graph() { return tables().graphs[tables().graph_slot]; }
[[nodiscard]] inline Transformation& current_transformation() {
  return tables().transformations[tables().transformation_slot];
}
[[nodiscard]] constexpr bool is_slot(int n) { return n >= 1 && n <= slot_count; }
[[nodiscard]] constexpr bool is_class(int c) { return c >= 1 && c <= class_count; }

/// Back to the state at process start, for tests.
void reset_tables();

}  // namespace zor::drawing::maps
