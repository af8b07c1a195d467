// Device 107: drawings to the output writers through the output dispatch, in the output's raster
// units. Output is held back while the plot hold is on, except single draws.

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/output_calls.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/symbol_calls.h"

namespace zor::drawing {
namespace {

// Vertices past this number are dropped by append, so one polygon never holds more than 5000.
constexpr std::size_t polygon_room = 5000;
// One slot for each enumerator of Reported, 0 to 16. The first three are filled from named members
// of the answer and the other 14 from its words, so the words may number at most 14.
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

std::int32_t converted(float value) { return raster(value); }

// Reads the pair at `first` and `first + 1` as x and y.
OutputPoint point_at(Reals reals, std::size_t first) {
  return {converted(real_at(reals, first)), converted(real_at(reals, first + 1))};
}

OutputCalls& out() { return output_calls(); }

/// A polyline of `ints[0]` reals in output units, unless plotting is held; the pen ends at its
/// last point either way.
void send_polyline(Ints ints, Reals reals) {
  // The count is of reals, so it is halved: a count of 7 with 10 reals gives min(3, 5) = 3 points
  // and the odd real is ignored. A negative count becomes 0 before the cast, which would otherwise
  // turn it into a huge unsigned number.
  const std::size_t points =
      std::min(static_cast<std::size_t>(std::max(int_at(ints, 0), 0)) / 2, reals.size() / 2);
  // Without a point the pen position stays as it was, and the index `2 * points - 2` below would
  // wrap.
  if (points == 0) return;
  if (!PLTHLQ() && out().line) {
    // One buffer serves every polyline.
    static std::vector<OutputPoint> line;
    // Clearing keeps the capacity, so later polylines rarely allocate. The receiver may use the
    // points only during the call, as the next polyline overwrites them.
    line.clear();
    const float resolution = kernel().raster_resolution;
    for (std::size_t i = 0; i < 2 * points; i += 2) {
      line.push_back(
          {raster(reals[i].value(), resolution), raster(reals[i + 1].value(), resolution)});
    }
    out().line(line);
  }
  // The position is kept in device units, not in the raster units sent out: 3 points leave it at
  // reals 4 and 5.
  kernel().device_position = {reals[2 * points - 2].value(), reals[2 * points - 1].value()};
}

/// The box that opens an embedded picture, its corners in output units.
void send_picture_box(Reals reals) {
  // Reals 0 and 1 are a point, real 2 is passed on unscaled, and reals 3 to 6 are two opposite
  // corners.
  if (!out().eps_begin) return;
  const OutputPoint corner = point_at(reals, 3);
  const OutputPoint opposite = point_at(reals, 5);
  out().eps_begin(point_at(reals, 0), real_at(reals, 2),
                  {corner.x, corner.y, opposite.x, opposite.y});
}

// Only the vertices of the polygon under way live in the object; positions, colours and text
// settings are in the kernel state, which other code changes too. An output call that is not set
// is skipped.
class OutputDevice final : public Driver {
 public:
  void graphics(int operation, Ints ints, Reals reals) override;
  void control(int request, Ints ints, Reals reals) override;
  void output(int operation, int count, Ints codes, Reals reals) override;
  [[nodiscard]] Inquiry inquire(int request, int count) override;

 private:
  void polygon_step(Ints ints, Reals reals);
  void append(Reals reals);

  // In raster units. Steps -1, 0 and 1 of polygon_step empty it; sending the polygon does not, so
  // the last one stays until the next begins.
  std::vector<OutputPoint> vertices_;
};

// Starts the output and turns its answer into kernel state. Without an answer it returns before
// any assignment, and the kernel keeps its earlier surface and capabilities.
void begin_picture() {
  DUMTRM();
  const auto answer = out().begin ? out().begin() : std::nullopt;
  if (!answer) return;
  // Slots without an initialiser are 0, so a capability that the words do not reach counts as off.
  std::array<double, picture_results> r{static_cast<double>(answer->width),
                                        static_cast<double>(answer->height), answer->resolution};
  std::ranges::copy(answer->words, r.begin() + 3);
  const auto on = [&](Reported item) { return r[item] != 0; };
  KernelState& k = kernel();
  const auto w = static_cast<float>(r[width]);
  const auto h = static_cast<float>(r[height]);
  // The shorter side is 100 device units. An output of 3000 by 2000 at resolution 300 gives m =
  // 2000, a surface of 150 by 100, and a unit size of 2000 / 300 * 2.54 = 16.93, the centimetres
  // in 100 device units.
  const float m = std::min(w, h);
  k.raster_resolution = m;
  k.surface = {w / m * 100, h / m * 100, w / m * 100, h / m * 100};
  k.device_unit_size = m / static_cast<float>(r[resolution]) * 2.54F;
  // Works from device_unit_size, so it must follow the assignment above.
  seventy_thousandths_cell();
  k.graphic_input = on(graphic_input);
  k.panels = on(panels);
  k.dots = on(dots);
  k.eps = on(eps);
  k.device_clips = on(clips);
  k.polygon_limit = whole(static_cast<float>(r[point_limit]));
  k.device_tiles = on(tiles);
  // DASHPT hands the device a pattern from 0 up to this number. The larger value covers every
  // positive pattern it accepts; with 0 the device is sent nothing but solid.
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
    // A nonzero colour model opens the device colours with 2, zero with 1.
    open(on(colour_model) ? 2 : 1, count(table_first), count(table_second), count(table_third));
  }
}

void OutputDevice::control(int request, Ints ints, Reals reals) {
  switch (request) {
    case request::hard_copy:
      if (out().hard_copy) out().hard_copy();
      return;
    case request::colour_map:
      if (const auto& set = symbol_calls().device_colours.set)
        set(int_at(ints, 0), colour_of(reals, 0));
      return;
    case request::release:
      if (out().end) out().end();
      return;
    case request::initialise: return begin_picture();
    default:
      // A request from 1 to 36 without a case of its own is ignored, while one outside that range,
      // such as 0 or 37, starts a new page.
      if ((request == request::new_page || request < 1 || request > 36) && out().new_page)
        out().new_page();
      return;
  }
}

void OutputDevice::append(Reals reals) {
  if (vertices_.size() >= polygon_room) return;
  vertices_.push_back(point_at(reals, 0));
}

// Collects one polygon over several calls: step -1, 0 or 1 sets the fill and begins, 2 adds a
// vertex, 3 adds the last and sends all. Steps 0, 2, 3 thus send three vertices.
void OutputDevice::polygon_step(Ints ints, Reals reals) {
  const std::int32_t step = int_at(ints, 0);
  const std::int32_t outline = whole(real_at(reals, 3));
  // Emptied before the append below, because the opening step carries the first vertex itself.
  if (step >= -1 && step <= 1) vertices_.clear();
  switch (step) {
    case -1:
      if (out().tile_fill) {
        out().tile_fill(whole(real_at(reals, 2)), converted(real_at(reals, 11)),
                        converted(real_at(reals, 10)), colour_of(reals, 4), colour_of(reals, 7));
      }
      break;
    case 0:
      if (out().fill_colour) out().fill_colour(colour_of(reals, 4));
      if (out().fill_start) out().fill_start(outline);
      break;
    case 1:
      if (out().solid_fill) out().solid_fill(whole(real_at(reals, 2)));
      if (out().fill_start) out().fill_start(outline);
      break;
    case 2:
    case 3: break;
    // An unknown step returns here, so its reals are not taken for a vertex.
    default: return;
  }
  append(reals);
  // Under the plot hold the vertices are still collected, but the finished polygon is not sent.
  if (step == 3 && !PLTHLQ() && out().polygon) out().polygon(vertices_);
}

/// Calls `call` when it is set.
template <class Call, class... Arguments>
void send(const Call& call, Arguments&&... arguments) {
  if (call) call(std::forward<Arguments>(arguments)...);
}

void send_draw(Reals reals) {
  KernelState& k = kernel();
  // The segment starts at the old device position, so that position may be overwritten only after
  // the line is built.
  const std::array line{OutputPoint{converted(k.device_position.x), converted(k.device_position.y)},
                        point_at(reals, 0)};
  send(out().line, std::span<const OutputPoint>(line));
  if (k.device_pen_up && !PLTHLQ()) k.device_pen_up = false;
  k.device_position = {real_at(reals, 0), real_at(reals, 1)};
}

/// The operations that set an attribute; whether `operation` was one.
bool send_attribute(int operation, Ints ints, Reals reals) {
  // An operation of this group gives true even when its output call is not set or there is no tile
  // to load. Otherwise graphics would go on and could take it for a move.
  switch (operation) {
    case op::dash: send(out().dash, int_at(ints, 0)); return true;
    case op::line_colour: send(out().line_colour, colour_of(reals, 0)); return true;
    case op::line_width: send(out().line_width, converted(real_at(reals, 1))); return true;
    case op::line_cap: send(out().line_cap, whole(real_at(reals, 0))); return true;
    case op::line_join: send(out().line_join, whole(real_at(reals, 0))); return true;
    case op::clip:
      // The reals hold both x limits and then both y limits, while the box is filled corner by
      // corner, hence the order 0, 2, 1, 3.
      send(out().clip, OutputBox{converted(real_at(reals, 0)), converted(real_at(reals, 2)),
                                 converted(real_at(reals, 1)), converted(real_at(reals, 3))});
      return true;
    case op::tile:
      if (const auto tile = tile_load(reals))
        send(out().load_tile, tile->pattern, tile->width, tile->height,
             std::span<const std::int32_t>(tile->bitmap));
      return true;
    default: return false;
  }
}

/// The operations that draw or bracket what is drawn; whether `operation` was one.
bool send_drawing(int operation, Ints ints, Reals reals) {
  switch (operation) {
    case op::draw: send_draw(reals); return true;
    case op::group_begin: send(out().group_begin); return true;
    case op::group_end: send(out().group_end); return true;
    case op::polyline: send_polyline(ints, reals); return true;
    case op::dot:
      send(out().dot, point_at(reals, 0), converted(real_at(reals, 2)), colour_of(reals, 3));
      return true;
    case op::eps_begin: send_picture_box(reals); return true;
    case op::eps_data: send(out().eps_data, ints); return true;
    case op::eps_end: send(out().eps_end); return true;
    case op::text_box: {
      const OutputPoint a = point_at(reals, 0);
      const OutputPoint b = point_at(reals, 2);
      send(out().text_box, OutputBox{a.x, a.y, b.x, b.y});
      return true;
    }
    default: return false;
  }
}

void OutputDevice::graphics(int operation, Ints ints, Reals reals) {
  // The first helper that knows the operation ends the call; the switch below sees only what both
  // declined.
  if (send_attribute(operation, ints, reals) || send_drawing(operation, ints, reals)) return;
  switch (operation) {
    case op::move: return device_move(reals);
    case op::show: return;
    case op::polygon: return polygon_step(ints, reals);
    case op::polygon_start:
    case op::polygon_edge:
    case op::polygon_end:
    case op::polygon_check: dice_polygon(operation, reals); return;
    default:
      // 6, 8, 9, 11 to 39 and 43 are no operations of this device; the rest are taken as moves.
      if (operation == 6 || operation == 8 || operation == 9 ||
          (operation >= 11 && operation <= 39) || operation == 43) {
        return;
      }
      return device_move(reals);
  }
}

/// The text string of `count` character codes in the current text settings.
void send_text(int count, Ints codes) {
  const KernelState& k = kernel();
  // The smallest of the codes present, the count and 320 wins; a negative count becomes 0 before
  // the cast.
  const std::size_t n =
      std::min({codes.size(), static_cast<std::size_t>(std::max(count, 0)), std::size_t{320}});
  // A single blank draws nothing and is not sent, but a string of two blanks is.
  if (n == 0 || (n == 1 && codes[0] == ' ') || !out().text) return;
  OutputText text{.font = k.text_spacing,
                  .height = static_cast<double>(converted(k.text_size[1])),
                  .width = static_cast<double>(converted(k.text_size[0])),
                  .angle = k.text_angle,
                  .slant = k.text_slant,
                  .width_ratio = k.gap_lengths[0] / k.text_size[0],
                  .colour = k.hidden ? ColorRecord{} : k.text_colour};
  for (std::size_t i = 0; i < n; ++i)
    text.characters.push_back(static_cast<char>(codes[i] & 0xFF));
  // An output that clips for itself gets the string at the current point, any other at the device
  // position.
  const DevicePoint at = k.device_clips ? k.current : k.device_position;
  text.origin = {converted(at.x), converted(at.y)};
  out().text(text);
}

void OutputDevice::output(int operation, int count, Ints codes, Reals reals) {
  switch (operation) {
    case text_op::angle:
    case text_op::slant:
    case text_op::size:
    case text_op::colour: keep_text_setting(operation, count, reals); return;
    case text_op::font:
      // Only a result of 0 is a success, and an output without an encode call counts as a failure.
      if (!out().encode || out().encode(count) != 0) kernel().error_word = 1;
      return;
    default:
      // Operations above 14 are drawn as strings too; those up to 14 without a case are ignored.
      if (operation != text_op::string && operation <= 14) return;
      return send_text(count, codes);
  }
}

// Request 4 asks the output for up to `count` points and stops at the first that does not come, so
// the result may be shorter or empty.
Inquiry OutputDevice::inquire(int request, int count) {
  if (request != 4) return Driver::inquire(request, count);
  Inquiry located;
  // Raster units in one device unit. With a raster resolution of 2000 it is 20, and a located x of
  // 500 becomes 25.
  const float per_unit = kernel().raster_resolution / 100;
  for (int i = 0; i < count && out().locate; ++i) {
    const auto point = out().locate();
    if (!point) break;
    located.points.push_back(
        {static_cast<float>(point->x) / per_unit, static_cast<float>(point->y) / per_unit});
  }
  return located;
}

}  // namespace

Driver& output_device() {
  static OutputDevice device;
  return device;
}

}  // namespace zor::drawing
