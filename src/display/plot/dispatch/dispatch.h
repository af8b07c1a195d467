// The output-driver device: the dispatch between the kernel's device 107 and the output drivers.
// `UPDOPN` chooses the output kind and opens its driver; every other operation passes its
// arguments unchanged to the routine that the kind's driver registered for it, or does nothing.
// Each driver library registers one table of operations for its kinds at the display's start-up
// (2 and 3 PostScript and EPS, 4 to 6 CGM, 7 and 8 Windows metafiles), so that drivers may ask the
// dispatch for the page while the dispatch calls the drivers. Coordinates are device units (dots)
// from the lower left.
//
//   register_driver(2, 3, postscript_operations);
//   if (UPDOPN(2, "map.ps") < 0) ...;    // the kernel's NEWDEV then begins the picture
//   UPDLIN(points);  ...  UPDEND();
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "display/kernel/output_calls.h"

namespace zor::drawing::plot {

/// The output kinds a driver serves.
namespace kind {
inline constexpr std::int32_t postscript = 2;
inline constexpr std::int32_t illustration = 3;
inline constexpr std::int32_t cgm_first = 4;
inline constexpr std::int32_t cgm_last = 6;
inline constexpr std::int32_t placeable_metafile = 7;
inline constexpr std::int32_t enhanced_metafile = 8;
inline constexpr std::int32_t highest = 8;
}  // namespace kind

/// The dispatch's shared block.
struct DispatchBlock {
  std::int32_t kind = 0;
  bool picture_open = false;
  /// Set by the CGM and metafile drivers from their SCALE option; the PostScript driver hands its
  /// SCALE and PASS here for the replay side.
  double output_scale = 1;
  std::int32_t pass = 0;
  std::int32_t reserved = 0;
  /// The graphic file being converted (the INPUT option), resolved.
  std::string input_name;
};
[[nodiscard]] DispatchBlock& updcmn();

/// An image header: colour mode (below 0 monochrome, 0 colour, above 0 grey), pixel columns and
/// rows, width and height, lower left corner.
struct ImageHeader {
  std::int32_t colour_mode = 0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

/// A strip of image rows: lower left corner, width and height, pixel columns and rows, and the
/// pixel words row after row (cyan, magenta, yellow and a fourth component from the top byte).
struct ImageCells {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::span<const std::int32_t> pixels;
};

/// What one driver does for each operation; an empty entry does nothing.
struct DriverOperations {
  /// Opens the driver on `name` (blank: the driver's own choice); 0, or negative when it failed.
  std::int32_t (*open)(std::int32_t kind, std::string_view name) = nullptr;
  std::optional<DeviceDescription> (*begin)() = nullptr;
  void (*end)() = nullptr;
  void (*new_page)() = nullptr;
  void (*hard_copy)() = nullptr;
  void (*colour_table)(std::int32_t entry, const ColorRecord& colour) = nullptr;
  void (*group_begin)() = nullptr;
  void (*group_end)() = nullptr;
  void (*line)(std::span<const OutputPoint> points) = nullptr;
  void (*line_colour)(const ColorRecord& colour) = nullptr;
  void (*dash)(std::int32_t pattern) = nullptr;
  /// The width, which the driver may replace.
  void (*line_width)(std::int32_t& width) = nullptr;
  void (*line_cap)(std::int32_t& cap) = nullptr;
  void (*line_join)(std::int32_t& join) = nullptr;
  void (*polygon)(std::span<const OutputPoint> points) = nullptr;
  void (*fill_start)(std::int32_t edges) = nullptr;
  void (*fill_colour)(const ColorRecord& colour) = nullptr;
  void (*solid_fill)(std::int32_t index) = nullptr;
  void (*load_tile)(std::int32_t tile, std::int32_t width, std::int32_t height,
                    std::span<const std::int32_t> bits) = nullptr;
  void (*tile_fill)(std::int32_t tile, std::int32_t width, std::int32_t height,
                    const ColorRecord& ones, const ColorRecord& zeros) = nullptr;
  void (*text)(const OutputText& text) = nullptr;
  /// 0, or -1 when the driver cannot use the font.
  std::int32_t (*encode)(std::int32_t font) = nullptr;
  void (*marker)(OutputPoint at, std::int32_t marker, double first, double second) = nullptr;
  void (*marker_colour)(const ColorRecord& colour) = nullptr;
  std::int32_t (*clip)(OutputBox box) = nullptr;
  /// The window extent of a metafile, from the clip rectangle sent while the page size is set.
  std::int32_t (*window_extent)(std::int32_t x, std::int32_t y) = nullptr;
  void (*clipping)(std::int32_t on) = nullptr;
  void (*text_box)(OutputBox box) = nullptr;
  void (*image)(const ImageHeader& header) = nullptr;
  void (*cells)(const ImageCells& cells) = nullptr;
  void (*dot)(OutputPoint at, std::int32_t size, const ColorRecord& colour) = nullptr;
  void (*eps_begin)(OutputPoint at, double scale) = nullptr;
  void (*eps_data)(std::span<const std::int32_t> characters) = nullptr;
  void (*eps_end)() = nullptr;
  void (*fill_style)(std::int32_t value, std::string_view style) = nullptr;
  void (*postscript_mode)(std::int32_t flag) = nullptr;
};

/// Makes `operations` the driver of the kinds `first` to `last` (within 2 to 8).
void register_driver(std::int32_t first, std::int32_t last, const DriverOperations& operations);

/// Opens the output: an old file of `name` is removed at once (a blank name skips that), then the
/// kind's driver opens. 0, or negative when the name cannot be created or the driver failed, in
/// which case no driver is chosen and every operation does nothing.
[[nodiscard]] std::int32_t UPDOPN(std::int32_t kind, std::string_view name);

/// The begin of a picture: the driver's device description, handed on to the text engine's
/// resolution; empty when no driver is open.
[[nodiscard]] std::optional<DeviceDescription> UPDBEG();
/// The end of a picture; nothing unless one is open.
void UPDEND();
void UPDNPG();
void UPDHCP();
void UPDCLT(std::int32_t entry, const ColorRecord& colour);
void UPDGRB();
void UPDGRE();
void UPDLIN(std::span<const OutputPoint> points);
void UPDLCL(const ColorRecord& colour);
void UPDDSH(std::int32_t pattern);
void UPDLWD(std::int32_t& width);
void UPDCAP(std::int32_t& cap);
void UPDJON(std::int32_t& join);
void UPDPGN(std::span<const OutputPoint> points);
void UPDFLS(std::int32_t edges);
void UPDFCL(const ColorRecord& colour);
void UPDSFP(std::int32_t index);
void UPDLTL(std::int32_t tile, std::int32_t width, std::int32_t height,
            std::span<const std::int32_t> bits);
void UPDSTL(std::int32_t tile, std::int32_t width, std::int32_t height, const ColorRecord& ones,
            const ColorRecord& zeros);
void UPDTXT(const OutputText& text);
[[nodiscard]] std::int32_t UPDENC(std::int32_t font);
void UPDMRK(OutputPoint at, std::int32_t marker, double first, double second);
void UPDMCL(const ColorRecord& colour);
/// For metafiles while the page size is set, the window extent's result; else the driver's.
std::int32_t UPDCLP(OutputBox box);
void UPDCLI(std::int32_t on);
void UPDTBX(OutputBox box);
/// No driver has a locator: the key and point stay as they are.
void UPDLOC(std::int32_t& key, std::int32_t& x, std::int32_t& y);
void UPDIMG(const ImageHeader& header);
void UPDCEL(const ImageCells& cells);
void UPDDOT(OutputPoint at, std::int32_t size, const ColorRecord& colour);
void UPDEPB(OutputPoint at, double scale);
void UPDEPI(std::span<const std::int32_t> characters);
void UPDEPE();
void UPDFST(std::int32_t value, std::string_view style);
void UPDPSM(std::int32_t flag);

/// The page rectangle drivers place their output on: the current page's extent, or a letter
/// page 0, 0, 8.5, 11 (inches) when its maximum x or y is not above 0.
[[nodiscard]] std::array<double, 4> UPDPAG();

/// The dispatch as device 107 and the colour table reach it, and the image rows' output.
void install_output_dispatch();

}  // namespace zor::drawing::plot
