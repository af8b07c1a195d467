// What the kernel and the map display ask of the symbol library above them: the plot file's colour
// allocation, the colour table of the output drivers, the pattern table of fill tiles, the
// kinds of line symbols' layers, the dicing of polygons too large for a device and the
// recorders of the shade picture buffer. The
// display start-up installs the symbol library's routines; a call left unset does what a program
// without that library would, as each says.
//
//   symbol_calls().patterns.allocate = [](int count) { symbols::PATALC(count); };
//   define_pattern(5, 16, 8, words);   // the tile a device was given
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace zor::drawing {

/// The plot-file writer's colour allocation; unset, the writer keeps no palette and a record's pen
/// is its device index.
struct PlotFileColours {
  std::function<void()> open;
  std::function<void(std::int32_t entry, const std::array<std::int32_t, 3>& record)> set;
  std::function<std::int32_t(const std::array<std::int32_t, 3>& record)> index;
};

/// The device colour table that an output driver opens for its picture; unset, no table is kept.
struct DeviceColourTable {
  /// Model 1 a palette, 2 packed CMYK; the counts of device colours, of the colour cube and of
  /// free entries asked for.
  std::function<void(int model, int device_colours, int cube, int free)> open;
  std::function<void(std::int32_t entry, const std::array<std::int32_t, 3>& record)> set;
};

/// The numbered pattern bitmaps; unset, there is no table and nothing is stored.
struct PatternTable {
  std::function<void(int count)> allocate;
  /// Slot n from rows padded to 4 bytes, the leftmost pixel in the high bit; 0 when stored.
  std::function<int(int n, int width, int height, std::span<const std::uint8_t> bits)> define;
};

/// The routine that draws a line-symbol layer of a kind.
enum class LineRoutine { double_line, hazard, dots, markers, hard };

/// A layer's drawing as `CLNDRW` hands it on: the routine's parameter vector, the device dash
/// code (the hard line's only), the 16 characters of the pattern, the pen width and the points.
struct LineKindCall {
  LineRoutine routine = LineRoutine::hard;
  std::vector<double> parameters;
  std::int32_t dash_code = 0;
  std::string_view pattern;
  double pen = 0;
  std::span<const double> points;  ///< x, y pairs in page units
};

/// The polygon dicer: it collects a polygon's vertices and fills it in panels of at most a
/// number of points. Each answers its status, 0 when done; unset, nothing is collected or filled.
struct PolygonDicer {
  std::function<int()> start;
  std::function<int(float x, float y)> add;
  /// Closes the ring in hand on its first point.
  std::function<int()> close;
  /// Fills what was collected with at most `limit` points a panel (0 or less: 5000).
  std::function<int(std::int32_t limit)> fill;
  std::function<void()> release;
};

/// The recorders of the shade picture buffer, which the marker capture device feeds in page
/// units; unset, nothing is recorded.
struct ShadePictureRecorders {
  std::function<void(std::span<const float> xy)> line;     ///< interleaved points
  std::function<void(std::span<const float> xy)> polygon;  ///< interleaved points
  std::function<void(const std::array<std::int32_t, 3>& record)> fill_colour;
  std::function<void(const std::array<std::int32_t, 3>& record)> line_colour;
  std::function<void(std::int32_t value)> fill_panel;
  std::function<void(float value)> pen_first;
  std::function<void(float value)> pen_second;
  std::function<void(std::int32_t value)> join;
  std::function<void(std::int32_t value)> cap;
};

struct SymbolCalls {
  PlotFileColours plot_colours;
  DeviceColourTable device_colours;
  PatternTable patterns;
  /// Unset, a layer sets its pen and draws nothing.
  std::function<void(const LineKindCall&)> line_kinds;
  PolygonDicer dicing;
  ShadePictureRecorders shade_picture;
};

[[nodiscard]] SymbolCalls& symbol_calls();
[[nodiscard]] inline PlotFileColours& plot_file_colours() { return symbol_calls().plot_colours; }

/// The dicer's calls; 0 when it is unset.
int dice_start();
int dice_add(float x, float y);
int dice_close();
int dice_fill(std::int32_t limit);
void dice_release();

/// Makes a table of `count` free pattern slots.
void allocate_patterns(int count);
/// Stores a tile that a device was given as 32-bit words (the bytes of each in memory order, low
/// byte first) as pattern n; the table's status, 1 without a table.
int define_pattern(int n, int width, int height, std::span<const std::int32_t> words);

}  // namespace zor::drawing
