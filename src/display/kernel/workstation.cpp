// Devices 100 and 110 up: the canvas windows of the window layer, whose pixels count from the top
// left. Positions go to the window layer's drawing calls in raster units.

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/later_parts.h"

namespace zor::drawing {
namespace {

constexpr std::size_t polygon_room = 5000;

void push_colour(std::vector<double>& to, const ColorRecord& colour) {
  for (const std::int32_t word : colour)
    to.push_back(word);
}

std::vector<double> colour_arguments(const ColorRecord& colour) {
  std::vector<double> words;
  push_colour(words, kernel().hidden ? ColorRecord{} : colour);
  return words;
}

/// A polyline of `ints[0]` reals, as raster pixels.
void send_polyline(Ints ints, Reals reals) {
  const std::size_t points =
      std::min(static_cast<std::size_t>(std::max(int_at(ints, 0), 0)) / 2, reals.size() / 2);
  std::vector<double> line{static_cast<double>(points)};
  for (std::size_t i = 0; i < 2 * points; ++i)
    line.push_back(raster(reals[i].value()));
  call_later("DRAWLINES", line);
}

/// A dot of the size and colour given, at the point given.
void send_dot(Reals reals) {
  std::vector<double> dot{static_cast<double>(raster(real_at(reals, 0))),
                          static_cast<double>(raster(real_at(reals, 1))),
                          static_cast<double>(raster(real_at(reals, 2)))};
  const std::vector<double> colour = colour_arguments(colour_of(reals, 3));
  dot.insert(dot.end(), colour.begin(), colour.end());
  call_later("DRAWDOT", dot);
}

/// A step of an embedded picture: its box, its data or its end.
void send_picture_step(int operation, Reals reals) {
  std::vector<double> values;
  for (const DeviceReal value : reals)
    values.push_back(value.value());
  call_later(operation == op::eps_begin  ? "TXXBOX"
             : operation == op::eps_data ? "TXXSTR"
                                         : "TXXEND",
             values);
}

class Workstation final : public Driver {
 public:
  void graphics(int operation, Ints ints, Reals reals) override;
  void control(int request, Ints ints, Reals reals) override;
  void output(int operation, int count, Ints codes, Reals reals) override;
  void send() override { call_later("MAKECURRENT", {}); }
  [[nodiscard]] Inquiry inquire(int request, int count) override;

 private:
  void polygon_step(Ints ints, Reals reals);
  static bool initialise();

  std::vector<double> vertices_;
  bool tile_ = false;
};

bool Workstation::initialise() {
  KernelState& k = kernel();
  DUMTRM();
  const auto opened = call_later("VKWININIT", {static_cast<double>(k.variant)});
  if (!opened || (!opened->empty() && (*opened)[0] != 0) || !call_later("RASINI", {})) {
    return false;
  }
  k.graphic_input = true;
  k.device_clips = false;
  k.dots = true;
  k.panels = k.fill = true;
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
  const auto eps = call_later("TXXSTA", {});
  k.eps = eps && !eps->empty() && (*eps)[0] != 0;
  k.line_colour = k.text_colour = k.shade_colour = k.tile_background = k.marker_colour = HDWCLR(1);
  k.device_pen_up = k.polar_valid = false;
  std::vector<double> line;
  push_colour(line, k.line_colour);
  call_later("SETLINECOLOR", line);
  std::vector<double> fill;
  push_colour(fill, k.shade_colour);
  call_later("SETFILLCOLOR", fill);
  push_colour(fill, k.tile_background);
  call_later("SETTILEFILLLCOLOR", fill);
  return true;
}

void Workstation::control(int request, Ints ints, Reals reals) {
  KernelState& k = kernel();
  switch (request) {
    case request::bell: call_later("BELL", {7}); break;
    case request::colour_map: {
      std::vector<double> entry{static_cast<double>(int_at(ints, 0))};
      push_colour(entry, colour_of(reals, 0));
      call_later("RESETCMAP", entry);
      break;
    }
    case request::release: call_later("VKWINCLOSE", {k.variant != 0 ? 1.0 : 0.0}); break;
    case request::initialise:
      if (!initialise()) return refuse(routine::control, error::window_layer);
      break;
    case request::resize: {
      const float w = real_at(reals, 0);
      const float h = real_at(reals, 1);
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
    case request::granularity: call_later("GRACONTEXTRESET", {}); break;
    default:
      if (request == request::new_page || request < 1 || request > 36) call_later("CLEARVIEW", {});
      break;
  }
  static_cast<void>(IERRNM(1));
}

void Workstation::polygon_step(Ints ints, Reals reals) {
  KernelState& k = kernel();
  switch (int_at(ints, 0)) {
    case -1: {
      std::vector<double> colours = colour_arguments(colour_of(reals, 4));
      const std::vector<double> background = colour_arguments(colour_of(reals, 7));
      colours.insert(colours.end(), background.begin(), background.end());
      call_later("SETTILEFILLLCOLOR", colours);
      call_later("SETTILEPAT", {static_cast<double>(whole(real_at(reals, 2))),
                                static_cast<double>(raster(real_at(reals, 10))),
                                static_cast<double>(raster(real_at(reals, 11)))});
      vertices_.clear();
      tile_ = true;
      return;
    }
    case 0:
      call_later("SETFILLCOLOR", colour_arguments(colour_of(reals, 4)));
      vertices_.clear();
      tile_ = false;
      return;
    case 1:
      call_later("SETFILLPAT",
                 {k.hidden ? 0.0 : std::abs(static_cast<double>(whole(real_at(reals, 2))))});
      vertices_.clear();
      tile_ = false;
      return;
    case 2:
    case 3:
      if (vertices_.size() < 2 * polygon_room) {
        vertices_.push_back(raster(real_at(reals, 0)));
        vertices_.push_back(raster(real_at(reals, 1)));
      }
      if (int_at(ints, 0) == 3) {
        const std::size_t corners = vertices_.size() / 2;
        std::vector<double> polygon{static_cast<double>(corners)};
        polygon.insert(polygon.end(), vertices_.begin(), vertices_.end());
        call_later(tile_ ? "TILEPOLYGON" : "FILLPOLYGON", polygon);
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
      call_later("DRAWLINE", {static_cast<double>(raster(k.device_position.x)),
                              static_cast<double>(raster(k.device_position.y)),
                              static_cast<double>(raster(real_at(reals, 0))),
                              static_cast<double>(raster(real_at(reals, 1)))});
      k.device_pen_up = false;
      k.device_position = {real_at(reals, 0), real_at(reals, 1)};
      return;
    case op::show: call_later("SETLINECOLOR", colour_arguments(k.line_colour)); return;
    case op::dash:
    case 5:
    case op::group_begin:
    case op::group_end:
    case 43:
    case op::text_box: return;
    case op::line_colour: {
      std::vector<double> words;
      push_colour(words, colour_of(reals, 0));
      call_later("SETLINECOLOR", words);
      return;
    }
    case op::polygon: return polygon_step(ints, reals);
    case op::line_width:
      call_later("SETLINEWIDTH", {static_cast<double>(raster(real_at(reals, 1)))});
      return;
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
      call_later("SETVKLINECAP", {k.line_cap});
      return;
    case op::line_join:
      k.line_join = static_cast<float>(whole(real_at(reals, 0)));
      call_later("SETVKLINEJOIN", {k.line_join});
      return;
    case op::clip:
      call_later("SETCLIPEDGE", {static_cast<double>(raster(real_at(reals, 0))),
                                 static_cast<double>(raster(real_at(reals, 1))),
                                 static_cast<double>(raster(real_at(reals, 2))),
                                 static_cast<double>(raster(real_at(reals, 3)))});
      return;
    case op::tile:
      if (const auto tile = tile_load(reals)) call_later("PATDEF", tile_arguments(*tile));
      return;
    default:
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
      const auto missing = call_later("TXFNUM", {static_cast<double>(count)});
      if (!missing || (!missing->empty() && (*missing)[0] == 0)) k.error_word = 1;
      return;
    }
    default:
      if (operation == text_op::string || operation > 14) {
        std::vector<double> text{static_cast<double>(count)};
        for (std::size_t i = 0;
             i < std::min(codes.size(), static_cast<std::size_t>(std::max(count, 0))); ++i) {
          text.push_back(codes[i]);
        }
        const float inch = k.device_unit_size / 254;
        text.insert(text.end(), {static_cast<double>(k.text_spacing), k.text_size[1] * inch,
                                 k.text_size[0] * inch, k.text_angle, k.text_slant,
                                 k.gap_lengths[0] / k.text_size[0]});
        const std::vector<double> colour = colour_arguments(k.text_colour);
        text.insert(text.end(), colour.begin(), colour.end());
        text.push_back(static_cast<double>(raster(k.current.x)));
        text.push_back(static_cast<double>(raster(k.surface[1] - k.current.y)));
        call_later("TXDRWR", text);
      }
      return;
  }
}

Inquiry Workstation::inquire(int request, int count) {
  if (request != 4) return Driver::inquire(request, count);
  Inquiry picks;
  const float per_unit = kernel().raster_resolution / 100;
  for (int i = 0; i < count; ++i) {
    const auto pick = call_later("GETPICKLOCATION", {});
    if (!pick || pick->size() < 3) break;
    picks.codes.push_back(whole(static_cast<float>((*pick)[0])));
    picks.points.push_back(
        {static_cast<float>((*pick)[1]) / per_unit, static_cast<float>((*pick)[2]) / per_unit});
  }
  return picks;
}

}  // namespace

std::optional<TileLoad> tile_load(Reals reals) {
  const std::int32_t count = whole(real_at(reals, 3));
  if (count < 0 || static_cast<std::size_t>(count) > (reals.size() > 4 ? reals.size() - 4 : 0)) {
    refuse(routine::graphics, error::unusable);
    return std::nullopt;
  }
  TileLoad tile;
  tile.pattern = static_cast<std::int32_t>(std::min<std::int64_t>(
      std::abs(static_cast<std::int64_t>(whole(real_at(reals, 0)))), 2'147'483'647));
  if (tile.pattern > 10'000) tile.pattern -= 10'000;
  tile.width = whole(real_at(reals, 2));
  tile.height = whole(real_at(reals, 1));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    tile.bitmap.push_back(reals[4 + i].as_word());
  }
  return tile;
}

std::vector<double> tile_arguments(const TileLoad& tile) {
  std::vector<double> arguments{static_cast<double>(tile.pattern), static_cast<double>(tile.width),
                                static_cast<double>(tile.height)};
  for (const std::int32_t word : tile.bitmap)
    arguments.push_back(word);
  return arguments;
}

Driver& workstation() {
  static Workstation device;
  return device;
}

}  // namespace zor::drawing
