// Device 107: drawings to the output writers through the output dispatch, in the output's raster
// units. Output is held back while the plot hold is on, except single draws.

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/later_parts.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/symbol_calls.h"

namespace zor::drawing {
namespace {

constexpr std::size_t polygon_room = 5000;
constexpr std::size_t picture_results = 17;

/// The results of the begin of a picture, in their order.
enum Reported : std::size_t {
  width,
  height,
  resolution,
  graphic_input,
  panels,
  dashes,
  unused,
  text_capable,
  dots,
  eps,
  colour_model,
  table_first,
  table_second,
  table_third,
  clips,
  point_limit,
  tiles,
};

void push_colour(std::vector<double>& to, const ColorRecord& colour) {
  for (const std::int32_t word : colour)
    to.push_back(word);
}

double converted(float value) { return static_cast<double>(raster(value)); }

/// A polyline of `ints[0]` reals in output units, unless plotting is held; the pen ends at its
/// last point either way.
void send_polyline(Ints ints, Reals reals) {
  const std::size_t points =
      std::min(static_cast<std::size_t>(std::max(int_at(ints, 0), 0)) / 2, reals.size() / 2);
  if (points == 0) return;
  if (!PLTHLQ()) {
    std::vector<double> line{static_cast<double>(points)};
    for (std::size_t i = 0; i < 2 * points; ++i)
      line.push_back(converted(reals[i].value()));
    call_later("UPDLIN", line);
  }
  kernel().device_position = {reals[2 * points - 2].value(), reals[2 * points - 1].value()};
}

/// The box that opens an embedded picture, its corners in output units.
void send_picture_box(Reals reals) {
  std::vector<double> box{converted(real_at(reals, 0)), converted(real_at(reals, 1)),
                          real_at(reals, 2)};
  for (std::size_t i = 3; i < 7; ++i)
    box.push_back(converted(real_at(reals, i)));
  call_later("UPDEPB", box);
}

class OutputDevice final : public Driver {
 public:
  void graphics(int operation, Ints ints, Reals reals) override;
  void control(int request, Ints ints, Reals reals) override;
  void output(int operation, int count, Ints codes, Reals reals) override;
  [[nodiscard]] Inquiry inquire(int request, int count) override;

 private:
  void polygon_step(Ints ints, Reals reals);
  void append(Reals reals);

  std::vector<double> vertices_;
};

void begin_picture() {
  DUMTRM();
  const auto answer = call_later("UPDBEG", {});
  if (!answer || answer->size() < picture_results) return;
  const std::vector<double>& r = *answer;
  const auto on = [&](Reported item) { return r[item] != 0; };
  KernelState& k = kernel();
  const auto w = static_cast<float>(r[width]);
  const auto h = static_cast<float>(r[height]);
  const float m = std::min(w, h);
  k.raster_resolution = m;
  k.surface = {w / m * 100, h / m * 100, w / m * 100, h / m * 100};
  k.device_unit_size = m / static_cast<float>(r[resolution]) * 2.54F;
  seventy_thousandths_cell();
  k.graphic_input = on(graphic_input);
  k.panels = on(panels);
  k.dots = on(dots);
  k.eps = on(eps);
  k.device_clips = on(clips);
  k.polygon_limit = whole(static_cast<float>(r[point_limit]));
  k.device_tiles = on(tiles);
  k.device_patterns = on(dashes) ? 999'999'999 : 0;
  k.text_capabilities.fill(on(text_capable));
  k.quality_table = on(text_capable) ? std::array<std::int32_t, 4>{1, 2, 3, 3}
                                     : std::array<std::int32_t, 4>{1, 4, 4, 4};
  k.highest_font = 1;
  k.groups = true;
  k.fill = 0;
  k.fill_value = 24;
  k.panel_quality = 1;
  k.device_fill_value = 24;
  k.tile_outline = false;
  k.polylines = true;
  k.pen_widths = {0, 0};
  k.tile_number = 0;
  k.line_colour = k.text_colour = k.marker_colour = k.tile_background = HDWCLR(0);
  k.shade_colour = HDWCLR(1);
  k.device_pen_up = k.polar_valid = false;
  if (const auto& open = symbol_calls().device_colours.open) {
    const auto count = [&](Reported item) { return whole(static_cast<float>(r[item])); };
    open(on(colour_model) ? 2 : 1, count(table_first), count(table_second), count(table_third));
  }
}

void OutputDevice::control(int request, Ints ints, Reals reals) {
  switch (request) {
    case request::hard_copy: call_later("UPDHCP", {}); return;
    case request::colour_map:
      if (const auto& set = symbol_calls().device_colours.set)
        set(int_at(ints, 0), colour_of(reals, 0));
      return;
    case request::release: call_later("UPDEND", {}); return;
    case request::initialise: return begin_picture();
    default:
      if (request == request::new_page || request < 1 || request > 36) call_later("UPDNPG", {});
      return;
  }
}

void OutputDevice::append(Reals reals) {
  if (vertices_.size() >= 2 * polygon_room) return;
  vertices_.push_back(converted(real_at(reals, 0)));
  vertices_.push_back(converted(real_at(reals, 1)));
}

void OutputDevice::polygon_step(Ints ints, Reals reals) {
  const std::int32_t step = int_at(ints, 0);
  const double outline = real_at(reals, 3);
  if (step >= -1 && step <= 1) vertices_.clear();
  switch (step) {
    case -1: {
      std::vector<double> tile{static_cast<double>(whole(real_at(reals, 2))),
                               converted(real_at(reals, 11)), converted(real_at(reals, 10))};
      push_colour(tile, colour_of(reals, 4));
      push_colour(tile, colour_of(reals, 7));
      call_later("UPDSTL", tile);
      break;
    }
    case 0: {
      std::vector<double> fill;
      push_colour(fill, colour_of(reals, 4));
      call_later("UPDFCL", fill);
      call_later("UPDFLS", {outline});
      break;
    }
    case 1:
      call_later("UPDSFP", {static_cast<double>(whole(real_at(reals, 2)))});
      call_later("UPDFLS", {outline});
      break;
    case 2:
    case 3: break;
    default: return;
  }
  append(reals);
  if (step == 3 && !PLTHLQ()) {
    const std::size_t corners = vertices_.size() / 2;
    std::vector<double> polygon{static_cast<double>(corners)};
    polygon.insert(polygon.end(), vertices_.begin(), vertices_.end());
    call_later("UPDPGN", polygon);
  }
}

void OutputDevice::graphics(int operation, Ints ints, Reals reals) {
  KernelState& k = kernel();
  switch (operation) {
    case op::move: return device_move(reals);
    case op::draw:
      call_later("UPDLIN", {2, converted(k.device_position.x), converted(k.device_position.y),
                            converted(real_at(reals, 0)), converted(real_at(reals, 1))});
      if (k.device_pen_up && !PLTHLQ()) k.device_pen_up = false;
      k.device_position = {real_at(reals, 0), real_at(reals, 1)};
      return;
    case op::show: return;
    case op::dash: call_later("UPDDSH", {static_cast<double>(int_at(ints, 0))}); return;
    case op::line_colour: {
      std::vector<double> colour;
      push_colour(colour, colour_of(reals, 0));
      call_later("UPDLCL", colour);
      return;
    }
    case op::polygon: return polygon_step(ints, reals);
    case op::group_begin: call_later("UPDGRB", {}); return;
    case op::group_end: call_later("UPDGRE", {}); return;
    case op::polyline: return send_polyline(ints, reals);
    case op::line_width: call_later("UPDLWD", {converted(real_at(reals, 1))}); return;
    case op::dot: {
      std::vector<double> dot{converted(real_at(reals, 0)), converted(real_at(reals, 1)),
                              converted(real_at(reals, 2))};
      push_colour(dot, colour_of(reals, 3));
      call_later("UPDDOT", dot);
      return;
    }
    case op::polygon_start:
    case op::polygon_edge:
    case op::polygon_end:
    case op::polygon_check: dice_polygon(operation, reals); return;
    case op::eps_begin: return send_picture_box(reals);
    case op::eps_data: {
      std::vector<double> data(ints.begin(), ints.end());
      call_later("UPDEPI", data);
      return;
    }
    case op::eps_end: call_later("UPDEPE", {}); return;
    case op::line_cap:
      call_later("UPDCAP", {static_cast<double>(whole(real_at(reals, 0)))});
      return;
    case op::line_join:
      call_later("UPDJON", {static_cast<double>(whole(real_at(reals, 0)))});
      return;
    case op::clip:
      call_later("UPDCLP", {converted(real_at(reals, 0)), converted(real_at(reals, 2)),
                            converted(real_at(reals, 1)), converted(real_at(reals, 3))});
      return;
    case op::tile:
      if (const auto tile = tile_load(reals)) call_later("UPDLTL", tile_arguments(*tile));
      return;
    case op::text_box:
      call_later("UPDTBX", {converted(real_at(reals, 0)), converted(real_at(reals, 1)),
                            converted(real_at(reals, 2)), converted(real_at(reals, 3))});
      return;
    default:
      // 6, 8, 9, 11 to 39 and 43 are no operations of this device; the rest are taken as moves.
      if (operation == 6 || operation == 8 || operation == 9 ||
          (operation >= 11 && operation <= 39) || operation == 43) {
        return;
      }
      return device_move(reals);
  }
}

void OutputDevice::output(int operation, int count, Ints codes, Reals reals) {
  KernelState& k = kernel();
  switch (operation) {
    case text_op::angle:
    case text_op::slant:
    case text_op::size:
    case text_op::colour: keep_text_setting(operation, count, reals); return;
    case text_op::font: {
      const auto encoded = call_later("UPDENC", {static_cast<double>(count)});
      if (!encoded || (!encoded->empty() && (*encoded)[0] != 0)) k.error_word = 1;
      return;
    }
    default: {
      if (operation != text_op::string && operation <= 14) return;
      const std::size_t n =
          std::min({codes.size(), static_cast<std::size_t>(std::max(count, 0)), std::size_t{320}});
      if (n == 0 || (n == 1 && codes[0] == ' ')) return;
      std::vector<double> text{static_cast<double>(n)};
      text.insert(text.end(), codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(n));
      text.insert(text.end(), {static_cast<double>(k.text_spacing), converted(k.text_size[1]),
                               converted(k.text_size[0]), k.text_angle, k.text_slant,
                               k.gap_lengths[0] / k.text_size[0]});
      push_colour(text, k.hidden ? ColorRecord{} : k.text_colour);
      const DevicePoint at = k.device_clips ? k.current : k.device_position;
      text.push_back(converted(at.x));
      text.push_back(converted(at.y));
      call_later("UPDTXT", text);
      return;
    }
  }
}

Inquiry OutputDevice::inquire(int request, int count) {
  if (request != 4) return Driver::inquire(request, count);
  Inquiry located;
  const float per_unit = kernel().raster_resolution / 100;
  for (int i = 0; i < count; ++i) {
    const auto point = call_later("UPDLOC", {});
    if (!point || point->size() < 2) break;
    located.points.push_back(
        {static_cast<float>((*point)[0]) / per_unit, static_cast<float>((*point)[1]) / per_unit});
  }
  return located;
}

}  // namespace

Driver& output_device() {
  static OutputDevice device;
  return device;
}

}  // namespace zor::drawing
