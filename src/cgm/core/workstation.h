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

/// The text attributes as the workstation receives them: resolved between bundle and individual
/// values, the colour mapped, height and vectors on the device. The up vector is a unit vector;
/// the base vector is divided by the up vector's length.
struct TextRecord {
  int mask = 0;  // 0x01 colour, 0x02 font, 0x04 expansion, 0x08 spacing, 0x10 precision, 0x20 path,
                 // 0x40 height, 0x80 orientation, 0x100 alignment, 0x200 character sets,
                 // 0x400 auxiliary colour, 0x800 transparency
  int colour_index = -1;
  Rgb colour{-1, -1, -1};
  bool transparency = false;
  int auxiliary_index = -1;
  Rgb auxiliary_colour{-1, -1, -1};
  int font_index = 0;
  std::string font_name;
  int precision = -1;
  float height = 0;
  float expansion = 1;
  float spacing = 0;
  int path = 0;
  int horizontal = 0;
  int vertical = 0;
  float continuous_horizontal = 0;
  float continuous_vertical = 0;
  std::array<float, 2> up{0, 1};
  std::array<float, 2> base{1, 0};
  int character_set = 0;
  int alternate_character_set = 0;
};

/// The metrics of a workstation font, in character heights above the base line (slot 52). The
/// defaults are those the interpreter assumes when the workstation gives none.
struct DeviceFontMetrics {
  int first = 32;
  int last = 126;
  float nominal_width = 0.6F;
  float top = 1.2F;
  float cap = 1.0F;
  float half = 0.5F;
  float base = 0;
  float bottom = -0.3F;
  std::vector<float> widths;     // per code from `first` for a proportional font; empty: monospaced
  bool fixed_expansion = false;  // the device cannot widen or narrow characters
  std::vector<float> heights;    // the device heights the font comes in, ascending; empty: any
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

/// What the workstation's text operation can do. The switches, by position: the text support
/// level (0 partial, 1 full), the paths right, left, up and down, character spacing, skewed
/// characters, rotation by multiples of 90 degrees and by any angle, horizontal and vertical
/// alignment; the rest are unused.
struct TextCapabilities {
  int count = 32;
  std::array<bool, 16> switches{true, true, true, true, true, true, true, true,
                                true, true, true, true, true, true, true, true};

  enum Switch {
    supports_text = 0,
    supports_all_text = 1,
    path_right = 2,
    can_space = 6,
    can_skew = 7,
    turns_quarters = 8,
    turns_freely = 9,
    aligns_horizontally = 10,
    aligns_vertically = 11,
  };
  /// 0 none, 1 partial, 2 full.
  [[nodiscard]] int support_level() const {
    return switches[supports_all_text] ? 2 : switches[supports_text] ? 1 : 0;
  }
  /// Whether the path (0 right, 1 left, 2 up, 3 down) is drawn.
  [[nodiscard]] bool supports_path(int path) const {
    const int position = path_right + path;
    return path >= 0 && path <= 3 && switches[static_cast<std::size_t>(position)];
  }
  /// 0 none, 1 multiples of 90 degrees, 2 any angle.
  [[nodiscard]] int rotation() const {
    return switches[turns_freely] ? 2 : switches[turns_quarters] ? 1 : 0;
  }
};

/// One batch of a CELL ARRAY for the workstation's cell-array operation: the device corners P, Q
/// and R of the whole array and of the batch, the array's dimensions, the rows in the batch and
/// their runs, each (count, device index) when the workstation keeps colour indices, else
/// (count, red, green, blue). No run crosses the end of a row.
struct CellArrayBatch {
  std::array<float, 6> array_corners{};
  std::array<float, 6> corners{};
  int nx = 0;
  int ny = 0;
  int rows = 0;
  std::span<const float> runs;
  int colour_precision = 0;
  bool axis_aligned = false;
  bool first = false;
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
  /// Answers 1 when the interpreter is to paint the batch's runs itself.
  std::function<int(Handle, const CellArrayBatch&, Status&)> cell_array;                  // 21
  std::function<Status(Handle, int element_count, int what, int zero, int kind)> notice;  // 20
  /// Answers 1 when the interpreter is to draw the visible edges itself.
  std::function<int(Handle, const EdgeRecord&, const FillRecord&, std::span<const Point>,
                    Status&)>
      fill;                                                                           // 23
  std::function<Status(Handle, const LineRecord&, std::span<const Point>)> polyline;  // 25
  std::function<Status(Handle, int identifier, const EdgeRecord&, const FillRecord&,
                       const LineRecord&, const MarkerRecord&, const TextRecord&,
                       std::span<const Point>, std::string_view data)>
      gdp;  // 22
  /// A chunk of Bézier points: continuity 1 discontinuous, 2 continuous; `first` for the first
  /// chunk, `last` for one shorter than the interpreter's buffer.
  std::function<Status(Handle, const LineRecord&, int continuity, std::span<const Point>,
                       bool first, bool last)>
      polybezier;  // 38
  /// Answers 0 when the workstation drew the text at the device position.
  std::function<int(Handle, const TextRecord&, Point at, std::string_view text, bool final,
                    Status&)>
      text;  // 27
  /// Answers 0 when the workstation drew the fragment after the text it drew before.
  std::function<int(Handle, const TextRecord&, std::string_view text, bool final, Status&)>
      append_text;  // 35
  /// Answers 0 when the workstation fitted the text into the device box itself.
  std::function<int(Handle, const TextRecord&, Point at, double width, double height,
                    std::string_view text, bool final, Status&)>
      restricted_text;  // 37
  /// The device width and height of `text`; zeros when the workstation cannot tell.
  std::function<Status(Handle, const TextRecord&, std::string_view text, float& width,
                       float& height)>
      text_extent;  // 41
  /// Answers 0 when it filled the metrics of the record's font.
  std::function<int(Handle, const TextRecord&, DeviceFontMetrics&, Status&)> font_metrics;  // 52
  std::function<Status(Handle, const TextRecord&)> text_attributes;                         // 60
  /// The name a metafile font resolved to, with the factors of its height and width.
  std::function<Status(Handle, std::string_view name, float height_factor, float width_factor)>
      font_mapping;  // 66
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
