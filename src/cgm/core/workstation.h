// The workstation of the CGM interpreter: a table of optional operations through which it draws
// and reports. Each slot keeps its number from the interface of 79; an empty slot means the
// operation is not provided, and the interpreter then does the work itself or nothing happens.
// Every call passes the workstation handle first.
//
//   WorkstationTable table;
//   table.names = [](Handle, int kind, std::string_view name) { ... return Status::ok; };
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cgm/core/status.h"

namespace zor::cgm {

/// The caller's own block, handed back unchanged as the first argument of every slot.
using Handle = void*;

struct Rgb {
  float red = 0;
  float green = 0;
  float blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// A point in device coordinates (the device extent is the unit square) or in VDC.
struct Point {
  float x = 0;
  float y = 0;
};

/// The attributes of a polyline as the workstation receives them.
struct LineRecord {
  int colour_index = 1;
  Rgb colour{-1, -1, -1};
  float width = 0;
  int type = 1;
};

/// The attributes of a filled area and of its edge.
struct FillRecord {
  int colour_index = 1;
  Rgb colour{-1, -1, -1};
  int interior_style = 0;
};
struct EdgeRecord {
  int colour_index = 1;
  Rgb colour{-1, -1, -1};
  float width = 0;
  bool visible = false;
};

/// One value of a metafile or picture descriptor element handed to slots 68 and 69.
using DescriptorValue = std::variant<int, double, std::string>;

/// What a workstation says of itself (slot 43 may change every field).
struct WorkstationDescription {
  int type = 0;
  std::string name = "DEFAULT_WORKSTATION_TYPE";
  int kind = 0;
  float device_width = 1024;
  float device_height = 1024;
  bool metric = false;
  float unit_width = 0.5;
  float unit_height = 0.5;
  int raster_width = 1024;
  int raster_height = 1024;
  std::array<float, 4> viewport{};
};

struct ColourCapabilities {
  std::array<float, 3> levels{1, 1, 1};
  std::array<int, 3> flags{};
  int device_colours = 256;
  bool keeps_colours = true;
  bool colour_device = true;
  float tolerance = 0.01F;
  bool own_colour_table = false;
};

/// Nominal, maximum and minimum width in device units.
struct WidthCapabilities {
  bool draws = false;  // edges only: the workstation draws visible edges itself
  float nominal = 0;
  float maximum = 0;
  float minimum = 0;
};

struct FillCapabilities {
  std::array<bool, 6> interior_styles{};
  int hatch_count = 0;
  int pattern_count = 0;
};

struct TextCapabilities {
  int count = 32;
  std::array<bool, 16> switches{true, true, true, true, true, true, true, true,
                                true, true, true, true, true, true, true, true};
};

/// The workstation's own colour table, 256 triples.
using ColourTable = std::array<Rgb, 256>;

/// The slots, numbered as in the workstation interface. Slots that no element of the interpreter
/// reaches yet are absent from the table.
struct WorkstationTable {
  std::function<std::optional<std::string>(Handle, Status)> status_text;  // 4
  std::function<int(Handle, Status)> status_grade;                        // 5
  /// Answers 0 when the workstation took the escape.
  std::function<int(Handle, int identifier, std::string_view record, Status&)> escape;  // 10
  std::function<Status(Handle, const Rgb&, int)> background;                            // 11
  std::function<Status(Handle, int index, int mode, const Rgb&)> colour;                // 14
  std::function<Status(Handle, int type, double repeat, std::span<const int>)>
      line_type_definition;  // 15
  std::function<Status(Handle, int colour_selection, int line_width, int edge_width,
                       int marker_size)>
      picture_modes;  // 16
  /// Answers 1 when the interpreter is to paint the background itself.
  std::function<int(Handle, int type, const Rgb& background, const std::array<float, 4>& viewport,
                    bool at_begin, int clear_mode, Status&)>
      clear;                                                                              // 19
  std::function<Status(Handle, int element_count, int what, int zero, int kind)> notice;  // 20
  /// Answers 1 when the interpreter is to draw the visible edges itself.
  std::function<int(Handle, const EdgeRecord&, const FillRecord&, std::span<const Point>,
                    Status&)>
      fill;                                                                                 // 23
  std::function<Status(Handle, const LineRecord&, std::span<const Point>)> polyline;        // 25
  std::function<Status(Handle, WorkstationDescription&)> describe;                          // 43
  std::function<Status(Handle, ColourCapabilities&)> colour_capabilities;                   // 44
  std::function<Status(Handle, WidthCapabilities&)> line_widths;                            // 45
  std::function<Status(Handle, WidthCapabilities&)> edge_widths;                            // 46
  std::function<Status(Handle, WidthCapabilities&)> marker_sizes;                           // 47
  std::function<Status(Handle, FillCapabilities&)> fill_capabilities;                       // 48
  std::function<Status(Handle, TextCapabilities&)> text_capabilities;                       // 49
  std::function<Status(Handle, ColourTable&)> colour_table;                                 // 50
  std::function<Status(Handle, int index, const Rgb&)> colour_hook;                         // 51
  std::function<Status(Handle, bool action, std::string_view text)> message;                // 53
  std::function<Status(Handle, int what, int wait)> pause;                                  // 54
  std::function<Status(Handle, int identifier, std::string_view data)> application_data;    // 67
  std::function<Status(Handle, int id, std::span<const DescriptorValue>)> metafile_values;  // 68
  std::function<Status(Handle, int id, std::span<const DescriptorValue>)> picture_values;   // 69
  /// Kind 1 the metafile name, 3 a picture name.
  std::function<Status(Handle, int kind, std::string_view name)> names;    // 70
  std::function<Status(Handle, int place, int identifier)> begin_segment;  // 73
  std::function<Status(Handle)> end_segment;                               // 74
  std::function<Status(Handle, int identifier, const std::array<float, 6>& transform,
                       int application)>
      copy_segment;  // 75
  std::function<Status(Handle, std::span<const int> selections, int setting)>
      inheritance_filter;  // 76
  std::function<Status(Handle, int identifier, const std::array<float, 6>& transform)>
      segment_transformation;  // 77
  std::function<void(Handle, Status, int element_class, int element_id, int offset,
                     int element_count)>
      report;  // 78
};

}  // namespace zor::cgm
