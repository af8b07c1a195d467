// What the coordinate-geometry utilities ask of the interactive editing module: its state (the
// edit coverage, the selected arcs, the arc channel, the display) and its operations for
// geometry, topology and prompting. The editing module is not part of this system: every
// operation is an empty entry point answering "absent" until a caller fills the table, as the
// tests do.
//
//   editing_module().operations.curve_centre = [](Point a, Point b, double delta) { ... };
//   editing_module().state.edit_cover = "parcels";
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"
#include "support/result.h"

namespace zor::drawing::cogo {

/// The direction (radians) and length of a line between two points.
struct Chord {
  double direction = 0;
  double length = 0;
};

/// The elements of a circular curve; a value of 0 stands for one not given.
struct CurveElements {
  double radius = 0;
  double delta = 0;
  double tangent = 0;
  double arc_length = 0;
  double chord_direction = -1.0;
  double chord_length = 0;
  std::int32_t side = 0;  ///< 1 left, -1 right
};

/// A selected arc's curve record.
struct CurveRecord {
  bool circular = false;
  Point centre{};
  double radius = 0;
};

/// A menu choice of the graphics input, and where it was made.
struct MenuChoice {
  std::int32_t choice = 9;
  Point at{};
};

/// The editing module's state that the utilities read and change.
struct EditingState {
  std::string edit_cover;  ///< blank: none
  std::string edit_feature = "ARC";
  std::string snap_cover;
  std::string point_cover;             ///< the COGO point coverage; blank: none
  std::int32_t arc_channel = 0;        ///< of the edit coverage
  std::int32_t point_channel = 0;      ///< of the COGO point coverage
  std::vector<std::int32_t> selected;  ///< the selected arcs, in selection order
  std::int32_t current_arc = 0;
  std::string current_attributes;  ///< the current edit arc's attribute record
  bool display_active = false;
  std::int32_t search_kind = 0;
  std::int32_t id_mode = 1;  ///< 1 the next id and its step, 2 the highest id plus 1
  std::int32_t next_id = 1;
  std::int32_t id_step = 1;
  std::int32_t next_point = 1;  ///< the next COGO point number
  bool points_changed = false;
  std::int32_t marker_colour = 1;
  float marker_size = 0.1F;
  double tolerance = 0;                  ///< of the edit coverage
  std::vector<std::int32_t> last_split;  ///< the arcs of the last split
};

/// The operations; each unset one answers "absent": nothing, 0 or false.
struct EditingOperations {
  std::function<std::optional<Chord>(Point from, Point to)> direction_and_distance;
  std::function<std::optional<Point>(Point start, Point end, double delta)> curve_centre;
  std::function<Point(Point from, double direction, double distance)> point_at;
  /// Adds the arc with its attribute record to the edit coverage; its number, 0 on failure.
  std::function<std::int32_t(const Arc& arc, std::string_view attributes)> add_arc;
  /// Adds a point with its id to the COGO point coverage.
  std::function<bool(Point at, std::int32_t id)> add_point;
  std::function<bool(std::int32_t arc)> select_arc;
  std::function<std::optional<CurveRecord>()> selected_curve;
  std::function<std::optional<CurveElements>(const CurveElements& given)> complete_curve;
  /// 1 feet, 2 meters, 0 none.
  std::function<std::int32_t()> working_units;
  std::function<std::string()> command_text;
  /// Whether the map is chosen for drawing.
  std::function<bool()> map_choice;
  /// Prepares the interactive gathering of arcs.
  std::function<void()> prepare_list;
  /// Whether the line interpreter has locator input.
  std::function<bool()> has_locator;
  /// The next token of the line read after the macro language's prompt (blank at the end of
  /// the line).
  std::function<std::string()> next_token;
  /// Puts a command on the macro language's command line.
  std::function<void(std::string_view command)> command_line;
  /// The graphics input's menu choice.
  std::function<MenuChoice(std::string_view menu)> menu_choice;
  /// The arc nearest a point, and the next candidate; 0 when there is none.
  std::function<std::int32_t(Point at)> nearest_arc;
  std::function<std::int32_t()> next_candidate;
  /// The arcs whose user id is `id`.
  std::function<std::vector<std::int32_t>(std::int32_t id)> arcs_with_id;
  /// The coverage's highest arc user id.
  std::function<std::int32_t()> highest_id;
};

struct EditingModule {
  EditingState state;
  EditingOperations operations;
};

/// The table in use; an empty state and every operation unset at start.
[[nodiscard]] EditingModule& editing_module();

}  // namespace zor::drawing::cogo
