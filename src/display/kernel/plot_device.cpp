// Device 102: drawings as plot-file records, positions in inches and colours as pen numbers. It
// also receives every operation of another device while the echo switch is on.

#include <algorithm>
#include <cmath>
#include <string>

#include "display/kernel/colours.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/plot_library.h"
#include "display/kernel/symbol_calls.h"
#include "zorlib/digitizer/digitizer_environment.h"

namespace zor::drawing {
namespace {

/// Radians to degrees as the plot readers have always had it.
constexpr float plot_degrees = 57.29747F;
// Characters past this number are cut from a text record.
constexpr std::size_t most_text = 128;

// The height is 100 device units in both plotters below; `unit_size` is the centimetres in those
// 100 units, and 137.16 is 54 inches.
struct PlotSurface {
  float width;
  float resolution;
  float unit_size;
};

/// Without a size record, by variant: 1 and 2 a 34-inch plotter, 5 and 6 a 54-inch one.
constexpr PlotSurface narrow_plotter{310.3F, 17400, 88.392F};
constexpr PlotSurface wide_plotter{370.37F, 27000, 137.16F};

// The chosen pens are only remembered when a colour is set; a pen record is written by select when
// something is drawn and the pen differs from the last one written.
class PlotFileDevice final : public Driver {
 public:
  void graphics(int operation, Ints ints, Reals reals) override;
  void control(int request, Ints ints, Reals reals) override;
  void output(int operation, int count, Ints codes, Reals reals) override;

 private:
  void initialise();
  void select(std::int32_t pen);
  void polygon_step(Reals reals, std::int32_t step);

  std::int32_t line_pen_ = 0;
  std::int32_t text_pen_ = 0;
  // The pen of the last pen record, shared by lines and text, so that each sees a change made by
  // the other.
  std::int32_t written_pen_ = 0;
};

// The unit size is in centimetres per 100 units, so 254 turns it into inches per unit: a size of
// 25.4 makes 10 units one inch.
float inches(float device_units) { return device_units * kernel().device_unit_size / 254; }

void plot_point(DevicePoint p, int code) { PLTPNT(inches(p.x), inches(p.y), code); }

void PlotFileDevice::select(std::int32_t pen) {
  // Under the plot hold the pen is not noted as written, so the first selection after the hold
  // still writes it.
  if (pen == written_pen_ || PLTHLQ()) return;
  PLTPEN(pen);
  written_pen_ = pen;
}

void set_surface() {
  KernelState& k = kernel();
  const DigitizerSize size = DVISIZ();
  const float w = static_cast<float>(size.size[1]);
  const float h = static_cast<float>(size.size[2]);
  // True for variants 2 and 6, among others.
  const bool panels_variant = k.variant % 4 == 2;
  // A size record counts only with a resolution to go with it.
  if (w > 0 && h > 0 && size.value >= 1) {
    // Sides of 15000 and 10000 with a value of 500 give a raster resolution of 10000, a unit size
    // of 10000 / 500 * 2.54 = 50.8 and a surface of 150 by 100.
    const float shorter = std::min(w, h);
    k.raster_resolution = shorter;
    k.device_unit_size = shorter / static_cast<float>(size.value) * 2.54F;
    const std::array<float, 2> sides{w / shorter * 100, h / shorter * 100};
    k.surface = {sides[0], sides[1], sides[0], sides[1]};
    k.panels = panels_variant;
    k.polygon_limit = panels_variant ? 5000 : 0;
    k.panel_quality = 1;
    return;
  }
  const PlotSurface& plotter = k.variant >= 5 ? wide_plotter : narrow_plotter;
  k.surface = {plotter.width, 100, plotter.width, 100};
  k.raster_resolution = plotter.resolution;
  k.device_unit_size = plotter.unit_size;
  if (panels_variant) {
    k.panels = true;
    k.polygon_limit = 5000;
    k.panel_quality = 1;
  }
}

void PlotFileDevice::initialise() {
  DUMTRM();
  if (const auto& open = plot_file_colours().open) open();
  KernelState& k = kernel();
  const ColorRecord null = HDWCLR(0);
  k.line_colour = k.text_colour = k.shade_colour = null;
  k.highest_font = 1;
  k.quality_table = {1, 2, 3, 4};
  // Sets device_unit_size, which the character cell in the next step is computed from.
  set_surface();
  seventy_thousandths_cell();
  k.text_capabilities[0] = k.text_capabilities[1] = true;
  k.device_pen_up = false;
  k.vector_mode = false;
  // The new plot starts with no memory of the last one, so the first pen other than 0 gets its
  // record.
  line_pen_ = text_pen_ = written_pen_ = 0;
  PLTBEG();
  PLTPNT(0, 0, plot_code::move);
}

void PlotFileDevice::control(int request, Ints ints, Reals reals) {
  KernelState& k = kernel();
  if (request < 1 || request > 36) return refuse(routine::plot_control, error::out_of_range);
  switch (request) {
    case request::new_page:
    case request::home: {
      // The home point is the left edge of the viewport, one text line below its top: with ymax
      // 100, text height 3 and gap 1.2, y is 95.8.
      const DevicePoint home{k.viewport.xmin,
                             k.viewport.ymax - (k.text_size[1] + k.gap_lengths[1])};
      const std::array<DeviceReal, 2> at{DeviceReal::of(home.x), DeviceReal::of(home.y)};
      graphics(op::move, std::array<std::int32_t, 1>{2}, at);
      k.current = home;
      k.polar_valid = false;
      return;
    }
    case request::colour_map: {
      const ColorRecord colour = colour_of(reals, 0);
      if (const auto& set = plot_file_colours().set) set(int_at(ints, 0), colour);
      return;
    }
    case request::release: return PLTPNT(0, 0, plot_code::end_of_plot);
    case request::initialise: return initialise();
    default: return;
  }
}

void PlotFileDevice::polygon_step(Reals reals, std::int32_t step) {
  const DevicePoint vertex{real_at(reals, 0), real_at(reals, 1)};
  const float outline = real_at(reals, 3);
  switch (step) {
    case 0:
    case 1:
      // The pen record must come before the start of the polygon that is outlined with it.
      if (outline == 1.0F) select(line_pen_);
      // The start record carries values and not a position, so it does not go through inches: step
      // 0 gives the pen of the fill colour, step 1 real 2 as it stands.
      PLTPNT(step == 0 ? static_cast<float>(pen_of(colour_of(reals, 4))) : real_at(reals, 2),
             outline, plot_code::polygon_start);
      return plot_point(vertex, plot_code::polygon_vertex);
    case 2: return plot_point(vertex, plot_code::polygon_vertex);
    case 3: return plot_point(vertex, plot_code::polygon_end);
    default: return;
  }
}

void PlotFileDevice::graphics(int operation, Ints ints, Reals reals) {
  KernelState& k = kernel();
  if (operation < 1 || operation > 42) return refuse(routine::plot_graphics, error::out_of_range);
  switch (operation) {
    case op::move: return device_move(reals);
    case op::draw:
      // A raised pen reaches the file only here, as a pen selection and a move to the old
      // position. That must happen before the position is overwritten with the end of the line.
      if (k.device_pen_up) {
        select(line_pen_);
        plot_point(k.device_position, plot_code::move);
        k.device_pen_up = false;
      }
      k.device_position = {real_at(reals, 0), real_at(reals, 1)};
      return plot_point(k.device_position, plot_code::draw);
    // Writes nothing yet; the pen takes effect at the next draw with the pen up, outlined polygon
    // or polyline.
    case op::line_colour: line_pen_ = pen_of(colour_of(reals, 0)); return;
    case op::polygon: return polygon_step(reals, int_at(ints, 0));
    case op::polyline: {
      // As the count is of reals, 7 of them make 3 points; a negative count makes none.
      const std::size_t points = std::min<std::size_t>(
          static_cast<std::size_t>(std::max(int_at(ints, 0), 0)) / 2, reals.size() / 2);
      if (points == 0) return;
      select(line_pen_);
      for (std::size_t i = 0; i < points; ++i) {
        // The first point is a move and the others are draws, so the polyline does not join what
        // came before.
        plot_point({reals[2 * i].value(), reals[2 * i + 1].value()},
                   i == 0 ? plot_code::move : plot_code::draw);
      }
      k.device_position = {reals[2 * points - 2].value(), reals[2 * points - 1].value()};
      return;
    }
    default: return refuse(routine::plot_graphics, error::no_value);
  }
}

void PlotFileDevice::output(int operation, int count, Ints codes, Reals reals) {
  KernelState& k = kernel();
  if (operation < 1 || operation > 7) return refuse(routine::plot_text, error::out_of_range);
  if (count < 0) return refuse(routine::plot_text, error::negative_count);
  switch (operation) {
    case text_op::string: {
      // Comes before the count test, so an empty string can still write a pen record.
      select(text_pen_);
      if (count < 1) return;
      std::string text;
      const std::size_t n = std::min({static_cast<std::size_t>(count), codes.size(), most_text});
      for (std::size_t i = 0; i < n; ++i)
        text.push_back(static_cast<char>(codes[i] & 0xFF));
      return PLTTXT(inches(k.device_position.x), inches(k.device_position.y),
                    inches(k.text_size[1]), text, k.text_angle * plot_degrees, static_cast<int>(n));
    }
    case text_op::device_text: return;
    case text_op::angle: k.text_angle = real_at(reals, 0); return;
    case text_op::slant:
      return refuse(routine::plot_text, error::no_value, ErrorClass::device_choice);
    case text_op::size: {
      const auto& cell = k.character_cell;
      const float width = real_at(reals, 0);
      const float height = real_at(reals, 1);
      k.text_size = {width, height};
      // The line gap follows the height in the proportion of the cell: with 0.4 to 1, a height of
      // 5 gives a gap of 2.
      k.gap_lengths[1] = cell[3] / cell[1] * height;
      // The character gap is set only when both sizes were given; any other count keeps the old
      // gap and raises the error word.
      if (count == 2) {
        k.gap_lengths[0] = cell[2] / cell[0] * width;
      } else {
        k.error_word = 1;
      }
      // The width should keep the proportion of the cell, so with 0.6 to 1 a height of 5 expects
      // 3. A larger deviation than the minimum extent raises the error word, but the size stays
      // set.
      if (std::fabs(width - cell[0] / cell[1] * height) > k.minimum_extent) k.error_word = 1;
      return;
    }
    case text_op::font:
      if (count > k.highest_font) refuse(routine::plot_text, error::unusable);
      return;
    case text_op::colour: text_pen_ = pen_of(colour_of(reals, 0)); return;
    default: return;
  }
}

}  // namespace

Driver& plot_file_device() {
  static PlotFileDevice device;
  return device;
}

// Sets a cell 0.07 inch high in device units, so the caller must have set device_unit_size. A size
// of 25.4 is 0.1 inch per unit: the height is 0.7, the width 0.42 and both gaps 0.28.
void seventy_thousandths_cell() {
  KernelState& k = kernel();
  const float t = 0.07F / (k.device_unit_size / 254);
  k.character_cell[0] = 0.6F * t;
  k.character_cell[1] = t;
  k.character_cell[2] = 0.4F * t;
  k.character_cell[3] = 0.4F * t;
  k.text_size = {0.6F * t, t};
  k.gap_lengths = {0.4F * t, 0.4F * t};
}

}  // namespace zor::drawing
