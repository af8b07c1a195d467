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

/// The attribute records as the workstation receives them: resolved between bundle and individual
/// values, colours mapped, widths in device units. Each carries a mask of the fields that changed
/// since the records were reset; the unset values make the first application mark every field.
struct LineRecord {
  int mask = 0;           // 0x01 colour, 0x02 type, 0x04 width, 0x08 transparency,
  int colour_index = -1;  // 0x10 join, 0x20 auxiliary colour
  Rgb colour{-1, -1, -1};
  int type = 0;
  float scale = -1;
  float width = -1;
  bool transparency = false;
  int join = 0;
  int auxiliary_index = -1;
  Rgb auxiliary_colour{-1, -1, -1};
};
struct MarkerRecord {
  int mask = 0;           // 0x01 colour, 0x02 type, 0x04 size, 0x08 transparency,
  int colour_index = -1;  // 0x10 auxiliary colour
  Rgb colour{-1, -1, -1};
  int type = 0;
  float scale = -1;
  float size = -1;
  bool transparency = false;
  int auxiliary_index = -1;
  Rgb auxiliary_colour{-1, -1, -1};
};
struct FillRecord {
  int mask = 0;           // 0x01 colour, 0x02 style, 0x04 hatch, 0x08 pattern, 0x10 pattern size,
  int colour_index = -1;  // 0x20 reference point, 0x40 transparency, 0x80 auxiliary colour
  Rgb colour{-1, -1, -1};
  int interior_style = -1;
  int hatch = 0;
  int pattern = 0;
  std::array<float, 4> pattern_size{};  // height vector, width vector, device
  Point reference{};
  bool transparency = false;
  int auxiliary_index = -1;
  Rgb auxiliary_colour{-1, -1, -1};
};
struct EdgeRecord {
  int mask = 0;           // 0x01 visibility, 0x02 colour, 0x04 type, 0x08 width,
  int visibility = 0xFF;  // 0x10 transparency, 0x20 join, 0x40 auxiliary colour; 0xFF unset
  int colour_index = -1;
  Rgb colour{-1, -1, -1};
  int type = 0;
  float scale = -1;
  float width = -1;
  bool transparency = false;
  int join = 0;
  int auxiliary_index = -1;
  Rgb auxiliary_colour{-1, -1, -1};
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
  std::function<Status(Handle, const std::array<float, 4>& rectangle)> clip;            // 12
  std::function<Status(Handle, const std::array<float, 4>& window)> device_window;      // 13
  std::function<Status(Handle, int index, int mode, const Rgb&)> colour;                // 14
  std::function<Status(Handle, int type, double repeat, std::span<const int>)>
      line_type_definition;  // 15
  std::function<Status(Handle, int colour_selection, int line_width, int edge_width,
                       int marker_size)>
      picture_modes;  // 16
  /// Answers 1 when the interpreter is to paint the background itself.
  std::function<int(Handle, int type, const Rgb& background, const std::array<float, 4>& viewport,
                    bool at_begin, int clear_mode, Status&)>
      clear;                                                                               // 19
  std::function<Status(Handle, int type, const std::array<float, 4>& viewport)> viewport;  // 18
  std::function<Status(Handle, int element_count, int what, int zero, int kind)> notice;   // 20
  /// Answers 1 when the interpreter is to draw the visible edges itself.
  std::function<int(Handle, const EdgeRecord&, const FillRecord&, std::span<const Point>,
                    Status&)>
      fill;                                                                           // 23
  std::function<Status(Handle, const LineRecord&, std::span<const Point>)> polyline;  // 25
  /// Answers 1 when the interpreter is to draw the markers itself.
  std::function<int(Handle, const MarkerRecord&, std::span<const Point>, Status&)>
      polymarker;  // 26
  /// Answers 1 when the interpreter is to draw the segments itself.
  std::function<int(Handle, const LineRecord&, std::span<const Point>, Status&)> disjoint;  // 34
  /// Answers 0 when the rectangle was drawn.
  std::function<int(Handle, const EdgeRecord&, const FillRecord&, const std::array<float, 4>&,
                    Status&)>
      rectangle;                                                              // 36
  std::function<Status(Handle, std::array<float, 4>& extent)> device_extent;  // 40
  std::function<Status(Handle, WorkstationDescription&)> describe;            // 43
  std::function<Status(Handle, ColourCapabilities&)> colour_capabilities;     // 44
  std::function<Status(Handle, WidthCapabilities&)> line_widths;              // 45
  std::function<Status(Handle, WidthCapabilities&)> edge_widths;              // 46
  std::function<Status(Handle, WidthCapabilities&)> marker_sizes;             // 47
  std::function<Status(Handle, FillCapabilities&)> fill_capabilities;         // 48
  std::function<Status(Handle, TextCapabilities&)> text_capabilities;         // 49
  std::function<Status(Handle, ColourTable&)> colour_table;                   // 50
  std::function<Status(Handle, int index, const Rgb&)> colour_hook;           // 51
  std::function<Status(Handle, bool action, std::string_view text)> message;  // 53
  std::function<Status(Handle, const EdgeRecord&)> edge_attributes;           // 55
  std::function<Status(Handle, const FillRecord&)> fill_attributes;           // 56
  std::function<Status(Handle, const LineRecord&)> line_attributes;           // 57
  std::function<Status(Handle, const MarkerRecord&)> marker_attributes;       // 58
  std::function<Status(Handle, int index, int nx, int ny, std::span<const float> cells,
                       int form)>
      pattern;                                                                              // 59
  std::function<void(Handle, int& type)> line_type_hook;                                    // 62
  std::function<void(Handle, int& type)> edge_type_hook;                                    // 63
  std::function<void(Handle, int& style, int& hatch, int& pattern)> interior_style_hook;    // 64
  std::function<void(Handle, int& type)> marker_type_hook;                                  // 65
  std::function<Status(Handle, int what, int wait)> pause;                                  // 54
  std::function<Status(Handle, int identifier, std::string_view data)> application_data;    // 67
  std::function<Status(Handle, int id, std::span<const DescriptorValue>)> metafile_values;  // 68
  std::function<Status(Handle, int id, std::span<const DescriptorValue>)> picture_values;   // 69
  /// Answers 0 to have the workstation set-up run again.
  std::function<int(Handle, int scaling_mode, double metric_factor,
                    const std::array<float, 4>& extent, Status&)>
      vdc_extent;  // 72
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
