// Graphic files on a page: plot files, graphics files, CGM and EPS files and picture directories
// (every entry of which is drawn or measured in turn) told apart, drawn onto the current page and
// measured; and the page-limit keywords "PAGX1" to "PAGY2" as page limits, a size or a clip.
//
//   const GraphicExtent e = GRAEXT("maps/pic");     // e.box in units of e.units[1] an inch
//   if (GRAPLT("maps/pic", 1, 0, 0) != 0) ...         // only a directory that would not open
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zor::drawing::plot {

/// Draws the graphic file or picture directory `name` at `scale` from (`x_offset`, `y_offset`). A
/// single file answers its drawing's status (0 drawn); a directory 0, every entry drawn that could
/// be, or the status of a directory that did not open.
[[nodiscard]] std::int32_t GRAPLT(std::string_view name, float scale, float x_offset,
                                  float y_offset);

struct GraphicExtent {
  std::array<float, 4> box{9.9e9F, 9.9e9F, -9.9e9F, -9.9e9F};  ///< x and y minimum, maximum.
  /// The kind of the units (1 inches, 2 centimetres, 0 EPS points) and how many make an inch.
  std::array<float, 2> units{1, 1};
  std::int32_t status = 0;
};

/// The extent of a graphic file or of every entry of a picture directory, joined as they come.
[[nodiscard]] GraphicExtent GRAEXT(std::string_view name);

/// Whether a converted extent of `inches`, at `units_per_inch` device units and `margin` units
/// more, comes to whole units that 32 bits hold; false, after naming `file` as too large for a
/// page, when a driver would otherwise have to clamp it.
[[nodiscard]] bool extent_fits_page(const std::array<double, 4>& inches, double units_per_inch,
                                    std::string_view file, double margin = 0);

enum class GraphicKind { none = 0, plot = 1, graphics = 2, picture = 3, other = 4 };
[[nodiscard]] GraphicKind GRAEXI(std::string_view name);

/// The page limits from the keywords, (x, y) the corner they start from, which becomes the offset
/// that brings the box to the origin; (0, 0) when a keyword is missing.
void GRAPLM(float scale, float& x, float& y, float divisor);
struct PageSize {
  float width = 99999;
  float height = 99999;
};
/// The size of the keywords' box, scaled unless `scale` is 0; 99999 by 99999 without them.
[[nodiscard]] PageSize GRAPSZ(float scale, float divisor);
/// The keywords' box clipped to `box`, moved to the origin; `box` unchanged without them.
void GRAPCL(std::array<float, 4>& box, float divisor);

/// The extent of a CGM file in inches (the page when it reports none); status 1 when it fails.
struct CgmExtent {
  std::array<float, 4> box{};
  std::int32_t status = 0;
};
[[nodiscard]] CgmExtent cgm_extent(std::string_view name);

/// The first "%%BoundingBox:" comment of an EPS file from which integers read: the number read
/// (4 for a whole box), 0 without one, 1 when the file does not open.
struct EpsBox {
  std::array<std::int32_t, 4> box{};
  std::int32_t status = 0;
};
[[nodiscard]] EpsBox eps_bbox(std::string_view name);

/// 0 when a file `name` exists, -1 otherwise.
[[nodiscard]] std::int32_t pic_exists(std::string_view name);

}  // namespace zor::drawing::plot
