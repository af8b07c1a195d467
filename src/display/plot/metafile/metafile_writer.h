// The metafile writer: records the metafile driver's drawing as a placeable Windows metafile
// (kind 7) or an enhanced metafile (kind 8). It keeps the picture's pen, brushes and colours and
// flips the driver's y-up dots into the metafile's y-down logical space (y' = page height - y).
// Every operation answers 1 for success and 0 for failure.
//
//   wmf_create(scratch, 7, 500, 4251, 5501);
//   wmf_set_line_colour(0x0000FF);  wmf_draw_polyline(points);
//   if (wmf_close("map.wmf", scratch, false) == 0) ...   // nothing of the output is left
//
// The output is written beside its name and put in place only when it is complete; standard output
// takes it as it is.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "display/kernel/output_calls.h"
#include "platform/metafiles/recorder.h"

namespace zor::drawing::plot {

using metafiles::ColourValue;

/// The fill modes of `wmf_fill_polygon`.
enum class FillMode { solid = 0, opaque_tile = 1, transparent_tile = 2 };

// End caps and joins as the window system's pen styles number them.
inline constexpr std::uint32_t cap_round = 0;
inline constexpr std::uint32_t cap_square = 0x100;
inline constexpr std::uint32_t cap_flat = 0x200;
inline constexpr std::uint32_t join_round = 0;
inline constexpr std::uint32_t join_bevel = 0x1000;
inline constexpr std::uint32_t join_mitre = 0x2000;

/// The largest window extent a kind-7 metafile's 16-bit coordinates hold.
inline constexpr std::int32_t windows_metafile_limit = 32767;

/// Starts recording into `file` (a scratch file, or the output of kind 8); every pen, brush and
/// colour starts afresh. 0 when the file cannot be created or a kind-7 extent does not fit.
[[nodiscard]] int wmf_create(std::string_view file, int kind, int resolution, std::int32_t width,
                             std::int32_t height);
/// Finishes the output: `output` ("stdout" for standard output), the recording in `scratch`.
[[nodiscard]] int wmf_close(std::string_view output, std::string_view scratch, bool no_output_name);

int wmf_draw_polyline(std::span<const OutputPoint> points);
int wmf_fill_polygon(std::span<const OutputPoint> points, FillMode mode, bool keep_outline);
/// A pixel for a size below 2, else the outline of the circle of that diameter.
int wmf_draw_dot(std::int32_t x, std::int32_t y, std::int32_t size);
/// Pixel words with cyan, magenta and yellow in the top three bytes, rows from the top. 0 when
/// the words do not hold the source size.
int wmf_draw_image(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                   std::int32_t source_width, std::int32_t source_height,
                   std::span<const std::int32_t> pixels);
/// A glyph bitmap of `rows` rows of 2 × `words_per_row` bytes (most significant bit first), top
/// left at (x, y), as runs of lines in `colour`.
int wmf_draw_glyph_runs(std::span<const std::uint8_t> bitmap, int words_per_row, int rows,
                        std::int32_t x, std::int32_t y, ColourValue colour);
int wmf_resize(std::int32_t width, std::int32_t height);
int wmf_set_line_colour(ColourValue colour);
int wmf_set_line_width(std::int32_t width);
int wmf_set_end_cap(std::uint32_t cap);
int wmf_set_join(std::uint32_t join);
int wmf_set_fill_colour(ColourValue colour);
int wmf_set_tile_brush(const metafiles::MonochromeBitmap& bitmap);
int wmf_set_tile_colours(ColourValue background, ColourValue foreground);
int wmf_set_clip(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

/// Whether `name` is a device or a pipe, which the metafile is copied to as it is.
[[nodiscard]] bool wmf_names_a_device(std::string_view name);

/// The window extent in force; 0, 0 while no metafile is recorded.
[[nodiscard]] std::array<std::int32_t, 2> wmf_extent();

}  // namespace zor::drawing::plot
