// Devices 100 and 110 up: the canvas windows of the window layer, drawn through its drawing
// entries on the current canvas. Pixels count from the bottom left there; a position goes in
// raster units, trunc(v × raster resolution / 100), except a polyline's, which the window layer
// takes in device units and scales by its graphics factor (the same resolution / 100) itself.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/device_entries.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/symbol_calls.h"
#include "display/kernel/text_bridge.h"
#include "window/entries/drawing_entries.h"
#include "window/entries/driver_entries.h"
#include "window/startup/startup.h"

namespace zor::drawing {
namespace {

// In corners; polygon_step stores two coordinates for each. The same number is given to the kernel
// as polygon_limit.
constexpr std::size_t polygon_room = 5000;

/// The colour as drawn: the zero record while output is hidden.
ColorRecord shown(const ColorRecord& colour) { return kernel().hidden ? ColorRecord{} : colour; }

/// A polyline of `ints[0]` reals, in device units.
void send_polyline(Ints ints, Reals reals) {
  // The count is of reals, not points: 7 makes 3 points. A negative count makes none, and one
  // larger than the reals sent is cut to what is there.
  const std::size_t points =
      std::min(static_cast<std::size_t>(std::max(int_at(ints, 0), 0)) / 2, reals.size() / 2);
  std::vector<float> line;
  line.reserve(2 * points);
  for (std::size_t i = 0; i < 2 * points; ++i)
    line.push_back(reals[i].value());
  window::DRAWLINES(static_cast<int>(points), line);
}

/// A dot of the size and colour given, at the point given.
void send_dot(Reals reals) {
  window::DRAWDOT(raster(real_at(reals, 0)), raster(real_at(reals, 1)), raster(real_at(reals, 2)),
                  shown(colour_of(reals, 3)));
}

/// A step of an embedded picture, to the external text back end: its box, its data or its end.
void send_picture_step(int operation, Reals reals) {
  std::vector<float> values;
  for (const DeviceReal value : reals)
    values.push_back(value.value());
  if (operation == op::eps_begin) return TXXBOX(values);
  if (operation == op::eps_data) return TXXSTR(values);
  // Whatever is neither the box nor data ends the picture; graphics passes just the three picture
  // operations here.
  TXXEND();
}

// The driver carries a polygon from one graphics call to the next, since its corners arrive
// singly. Other drawing state, such as the pen position and the colours, lives in the kernel
// state.
class Workstation final : public Driver {
 public:
  void graphics(int operation, Ints ints, Reals reals) override;
  void control(int request, Ints ints, Reals reals) override;
  void output(int operation, int count, Ints codes, Reals reals) override;
  void send() override { window::MAKECURRENT(); }
  [[nodiscard]] Inquiry inquire(int request, int count) override;

 private:
  void polygon_step(Ints ints, Reals reals);
  static bool initialise();

  // Corners of the polygon being collected, x and y interleaved, in raster units. Drawing does not
  // empty it; the next starting step does.
  std::vector<float> vertices_;
  // Set by the starting step: true sends the finished polygon to TILEPOLYGON, false to
  // FILLPOLYGON.
  bool tile_ = false;
};

bool Workstation::initialise() {
  KernelState& k = kernel();
  DUMTRM();
  // RASINI runs only once the window layer has started. A failure of either returns before the
  // capabilities and colours below are set, and control then refuses the request.
  if (window::VKWININIT(k.variant) != 0 || window::RASINI() != 0) return false;
  k.graphic_input = true;
  k.device_clips = false;
  k.dots = true;
  k.panels = true;
  k.fill = 1;
  k.fill_value = 24;
  k.panel_quality = 1;
  k.device_fill_value = 24;
  k.device_tiles = true;
  k.tile_outline = false;
  k.tile_number = 0;
  k.polygon_limit = 5000;
  k.polylines = true;
  k.pen_widths = {-1, -1};
  k.line_cap = k.line_join = -1;
  k.device_patterns = 0;
  k.quality_table = {1, 2, 3, 3};
  k.text_capabilities = {true, true, true, true};
  k.highest_font = -1;
  k.eps = txx_state() != 0;
  // The kernel's colours start out equal, and the three calls below give the window layer the same
  // ones, so that both sides agree before the first drawing.
  k.line_colour = k.text_colour = k.shade_colour = k.tile_background = k.marker_colour = HDWCLR(1);
  k.device_pen_up = k.polar_valid = false;
  window::SETLINECOLOR(k.line_colour);
  window::SETFILLCOLOR(k.shade_colour);
  window::SETTILEFILLLCOLOR(k.shade_colour, k.tile_background);
  return true;
}

void Workstation::control(int request, Ints ints, Reals reals) {
  KernelState& k = kernel();
  switch (request) {
    case request::bell:
      std::fputc(7, stdout);
      // No newline follows the bell character, so without the flush it could wait in the output
      // buffer.
      std::fflush(stdout);
      break;
    case request::colour_map: window::RESETCMAP(int_at(ints, 0), colour_of(reals, 0)); break;
    case request::release: window::VKWINCLOSE(k.variant != 0 ? 1 : 0); break;
    case request::initialise:
      if (!initialise()) return refuse(routine::control, error::window_layer);
      break;
    case request::resize: {
      const float w = real_at(reals, 0);
      const float h = real_at(reals, 1);
      // The shorter side is 100 device units long. For 800 by 600, m is 600, the surface 133.3 by
      // 100 and a device unit 6 pixels; e is 1/6, so the character cell of 6e by 10e is 6 by 10
      // pixels. Both sides must be above zero, as m is a divisor.
      const float m = std::min(w, h);
      const float e = 100 / m;
      k.raster_resolution = m;
      k.surface = {w / m * 100, h / m * 100, w / m * 100, h / m * 100};
      k.character_cell[0] = 6 * e;
      k.character_cell[1] = 10 * e;
      k.character_cell[2] = 4 * e;
      k.character_cell[3] = 4 * e;
      k.text_size = {6 * e, 10 * e};
      k.gap_lengths = {4 * e, 4 * e};
      k.device_unit_size = m / 32;
      break;
    }
    case request::granularity: window::GRACONTEXTRESET(); break;
    default:
      // A new page and codes outside 1 to 36 clear the view; the remaining codes in that range
      // that have no case above do nothing.
      if (request == request::new_page || request < 1 || request > 36) window::CLEARVIEW();
      break;
  }
  static_cast<void>(IERRNM(1));
}

// ints[0] is the step. A polygon opens with -1 (tiled), 0 (plain colour) or 1 (numbered fill
// pattern), which empties the corner list; 2 adds a corner, and 3 adds the last one and draws.
// Without an opening step, new corners would be joined to those of the polygon before.
void Workstation::polygon_step(Ints ints, Reals reals) {
  KernelState& k = kernel();
  switch (int_at(ints, 0)) {
    case -1:
      // The tile's own colour starts at real 4 and its background at real 7.
      window::SETTILEFILLLCOLOR(shown(colour_of(reals, 4)), shown(colour_of(reals, 7)));
      // The tile's width and height: its columns and its rows.
      window::SETTILEPAT(whole(real_at(reals, 2)), raster(real_at(reals, 11)),
                         raster(real_at(reals, 10)));
      vertices_.clear();
      tile_ = true;
      return;
    case 0:
      window::SETFILLCOLOR(shown(colour_of(reals, 4)));
      vertices_.clear();
      tile_ = false;
      return;
    case 1:
      // The sign of the pattern number is dropped, and hidden output uses pattern 0. The other two
      // openings hide by colour instead.
      window::SETFILLPAT(k.hidden ? 0 : std::abs(whole(real_at(reals, 2))));
      vertices_.clear();
      tile_ = false;
      return;
    case 2:
    case 3:
      // Corners past the limit are dropped without an error; step 3 still draws the polygon from
      // those kept.
      if (vertices_.size() < 2 * polygon_room) {
        vertices_.push_back(static_cast<float>(raster(real_at(reals, 0))));
        vertices_.push_back(static_cast<float>(raster(real_at(reals, 1))));
      }
      if (int_at(ints, 0) == 3) {
        const auto corners = static_cast<int>(vertices_.size() / 2);
        if (tile_) {
          window::TILEPOLYGON(corners, vertices_);
        } else {
          window::FILLPOLYGON(corners, vertices_);
        }
      }
      return;
    default: return;
  }
}

void Workstation::graphics(int operation, Ints ints, Reals reals) {
  KernelState& k = kernel();
  switch (operation) {
    case op::polyline: return send_polyline(ints, reals);
    case op::move: return device_move(reals);
    case op::draw:
      // The line starts where the last move or draw ended. That position is kept in device units
      // and truncated afresh for each call, so joined segments meet on the same pixel and rounding
      // does not build up.
      window::DRAWLINE(raster(k.device_position.x), raster(k.device_position.y),
                       raster(real_at(reals, 0)), raster(real_at(reals, 1)));
      k.device_pen_up = false;
      k.device_position = {real_at(reals, 0), real_at(reals, 1)};
      return;
    // Sends the line colour again to match the hidden switch: the zero record while hidden, the
    // kernel's line colour otherwise.
    case op::show: window::SETLINECOLOR(shown(k.line_colour)); return;
    case op::dash:
    case 5:
    case op::group_begin:
    case op::group_end:
    case 43:
    case op::text_box: return;
    case op::line_colour: window::SETLINECOLOR(colour_of(reals, 0)); return;
    case op::polygon: return polygon_step(ints, reals);
    case op::line_width: window::SETLINEWIDTH(raster(real_at(reals, 1))); return;
    case op::dot: return send_dot(reals);
    case op::polygon_start:
    case op::polygon_edge:
    case op::polygon_end:
    case op::polygon_check: dice_polygon(operation, reals); return;
    case op::eps_begin:
    case op::eps_data:
    case op::eps_end: return send_picture_step(operation, reals);
    case op::line_cap:
      k.line_cap = static_cast<float>(whole(real_at(reals, 0)));
      window::SETVKLINECAP(whole(real_at(reals, 0)));
      return;
    case op::line_join:
      k.line_join = static_cast<float>(whole(real_at(reals, 0)));
      window::SETVKLINEJOIN(whole(real_at(reals, 0)));
      return;
    case op::clip:
      // The order is left, right, bottom, top, as EDGE sends it.
      window::SETCLIPEDGE(raster(real_at(reals, 0)), raster(real_at(reals, 1)),
                          raster(real_at(reals, 2)), raster(real_at(reals, 3)));
      return;
    case op::tile:
      // An empty answer means tile_load has already refused the call, so no pattern is defined.
      if (const auto tile = tile_load(reals)) {
        static_cast<void>(define_pattern(tile->pattern, tile->width, tile->height, tile->bitmap));
      }
      return;
    default:
      // Codes 6 to 39 without a case above are refused; those outside that range are taken as a
      // move.
      if ((operation >= 6 && operation <= 39) && operation != op::line_colour &&
          operation != op::polygon) {
        return refuse(routine::graphics, error::unusable);
      }
      return device_move(reals);
  }
}

void Workstation::output(int operation, int count, Ints codes, Reals reals) {
  KernelState& k = kernel();
  switch (operation) {
    case text_op::angle:
    case text_op::slant:
    case text_op::size:
    case text_op::colour: keep_text_setting(operation, count, reals); return;
    case text_op::font: {
      // The tests run left to right, so TXFNUM is not called while a lock is held or a drag is
      // under way.
      if (LOCKND() > 0 || window::GETDRAGMODE() != 0 || TXFNUM(count) != 0) k.error_word = 1;
      return;
    }
    default:
      // Operations up to 14 that are neither a setting, the font nor a string are passed over.
      if (operation == text_op::string || operation > 14) {
        const std::size_t n = std::min(codes.size(), static_cast<std::size_t>(std::max(count, 0)));
        // The inverse of the factor INCHES computes: inches to one device unit. With a
        // device_unit_size of 18.75 it is 0.0738, so a text size of 10 units is 0.738 inch.
        const float inch = k.device_unit_size / 254;
        const TextRun run{codes.first(n),
                          k.text_spacing,
                          k.text_size[1] * inch,
                          k.text_size[0] * inch,
                          k.text_angle,
                          k.text_slant,
                          k.gap_lengths[0] / k.text_size[0]};
        static_cast<void>(TXDRWR(run, shown(k.text_colour), raster(k.current.x),
                                 raster(k.surface[1] - k.current.y)));
      }
      return;
  }
}

Inquiry Workstation::inquire(int request, int count) {
  // Request 4 reads `count` picks, one call for each, and turns their pixels into device units: at
  // a resolution of 600, pixel 300 is 50. A count of zero or less gives an empty answer.
  if (request != 4) return Driver::inquire(request, count);
  Inquiry picks;
  const float per_unit = kernel().raster_resolution / 100;
  for (int i = 0; i < count; ++i) {
    const window::Pick pick = window::GETPICKLOCATION();
    picks.codes.push_back(pick.button);
    picks.points.push_back({pick.x / per_unit, pick.y / per_unit});
  }
  return picks;
}

}  // namespace

std::optional<TileLoad> tile_load(Reals reals) {
  const std::int32_t count = whole(real_at(reals, 3));
  // Four reals come first (pattern, width, height, word count), then the bitmap words. A count
  // beyond the reals present is refused before any word is read.
  if (count < 0 || static_cast<std::size_t>(count) > (reals.size() > 4 ? reals.size() - 4 : 0)) {
    refuse(routine::graphics, error::unusable);
    return std::nullopt;
  }
  TileLoad tile;
  // The absolute value is taken in 64 bits because that of the lowest 32-bit integer does not fit
  // in 32; the minimum brings it back into range.
  tile.pattern = static_cast<std::int32_t>(std::min<std::int64_t>(
      std::abs(static_cast<std::int64_t>(whole(real_at(reals, 0)))), 2'147'483'647));
  // 10'003 becomes pattern 3, while 10'000 itself stays as it is.
  if (tile.pattern > 10'000) tile.pattern -= 10'000;
  tile.width = whole(real_at(reals, 1));
  tile.height = whole(real_at(reals, 2));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    tile.bitmap.push_back(reals[4 + i].as_word());
  }
  return tile;
}

// Unlike the reals tile_load reads, this list has no word count: the bitmap follows the height
// directly. A double holds any 32-bit word exactly.
std::vector<double> tile_arguments(const TileLoad& tile) {
  std::vector<double> arguments{static_cast<double>(tile.pattern), static_cast<double>(tile.width),
                                static_cast<double>(tile.height)};
  for (const std::int32_t word : tile.bitmap)
    arguments.push_back(word);
  return arguments;
}

Driver& workstation() {
  // Built on the first call and shared by later ones, so a half-collected polygon outlives the
  // call that began it.
  static Workstation device;
  return device;
}

}  // namespace zor::drawing
