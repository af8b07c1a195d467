// Devices that produce no picture of their own: 106 follows the pen while the entry step records
// the drawing, 108 raises the picture hit flag, 109 records one marker into the shade picture
// buffer in page units.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <vector>

#include "display/kernel/colours.h"
#include "display/kernel/composition.h"
#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/page_work.h"
#include "display/kernel/symbol_calls.h"
#include "display/kernel/unit_state.h"
#include "window/entries/drawing_entries.h"
#include "window/startup/startup.h"
#include "zorlib/digitizer/digitizer_environment.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing {
namespace {

// Draws nothing and only keeps the kernel's pen position and characteristics current. With
// `panels` on and `polygon_limit` at -1, polygon streams reach it whole.
class CaptureDevice final : public Driver {
 public:
  void graphics(int operation, Ints /*ints*/, Reals reals) override {
    if (operation == op::draw) {
      kernel().device_pen_up = false;
      kernel().device_position = {real_at(reals, 0), real_at(reals, 1)};
    } else if (operation == op::move || operation > 29) {
      device_move(reals);
    }
  }

  void control(int request, Ints /*ints*/, Reals /*reals*/) override {
    if (request == request::release) {
      CLOCAP();
    } else if (request == request::initialise) {
      DUMTRM();
      initialise();
    }
  }

  void output(int operation, int count, Ints /*codes*/, Reals reals) override {
    KernelState& k = kernel();
    // `keep_text_setting` stands first in the condition so that it runs for each operation. A size
    // is then turned from device units into raster pixels: at `raster_resolution` 50000 a width of
    // 0.012 becomes 6.
    if (keep_text_setting(operation, count, reals) && operation == text_op::size) {
      k.text_size[0] *= k.raster_resolution / 100;
      k.text_size[1] *= k.raster_resolution / 100;
    }
  }

 private:
  static void initialise() {
    KernelState& k = kernel();
    const DigitizerSize size = DVISIZ();
    // Values below 1 give way to defaults, which also keeps the divisions below away from zero.
    const float width = size.size[1] < 1 ? 50'000.0F : static_cast<float>(size.size[1]);
    const float height = size.size[2] < 1 ? 50'000.0F : static_cast<float>(size.size[2]);
    const float resolution = size.value < 1 ? 500.0F : static_cast<float>(size.value);
    // The shorter side becomes 100 device units: 2000 by 1000 pixels give a surface of 200 by 100,
    // and `e` is 0.1 units a pixel. At a resolution of 500 the device unit is 1000 / 500 × 2.54 =
    // 5.08 tenths of a millimetre.
    const float m = std::min(width, height);
    const float e = 100 / m;
    k.raster_resolution = m;
    k.surface = {width / m * 100, height / m * 100, width / m * 100, height / m * 100};
    k.device_unit_size = m / resolution * 2.54F;
    k.character_cell[0] = 6 * e;
    k.character_cell[1] = 10 * e;
    k.character_cell[2] = 4 * e;
    k.character_cell[3] = 4 * e;
    k.gap_lengths = {4 * e, 4 * e};
    k.text_size = {6, 10};
    k.graphic_input = false;
    k.panels = true;
    k.fill = 1;
    k.fill_value = 1;
    k.panel_quality = k.device_fill_value = 1;
    k.polygon_limit = -1;
    k.device_patterns = 999'999'999;
    k.quality_table = {1, 2, 3, 3};
    k.text_capabilities = {true, true, true, true};
    k.highest_font = 1;
    k.line_colour = k.text_colour = k.marker_colour = ColorRecord{1, 0, 0};
    k.device_pen_up = k.polar_valid = false;
  }
};

// Finds out whether a mark would have been made: drawing operations raise the hit flag, while
// moves only follow the pen.
class PictureHitDevice final : public Driver {
 public:
  void graphics(int operation, Ints /*ints*/, Reals reals) override {
    KernelState& k = kernel();
    switch (operation) {
      case op::move: return device_move(reals);
      case op::draw:
        hit();
        k.device_pen_up = false;
        k.device_position = {real_at(reals, 0), real_at(reals, 1)};
        return;
      // Hits like a draw but leaves the pen flag as it was.
      case 5:
        hit();
        k.device_position = {real_at(reals, 0), real_at(reals, 1)};
        return;
      case op::polygon:
      case op::polyline:
      case op::dot: return hit();
      default:
        if (operation > op::dot) device_move(reals);
        return;
    }
  }
  void control(int /*request*/, Ints /*ints*/, Reals /*reals*/) override {}
  void output(int operation, int /*count*/, Ints /*codes*/, Reals /*reals*/) override {
    // A string is a hit, and so is an operation outside 1 to 14; the settings in between are not.
    if (operation == text_op::string || operation < 1 || operation > 14) return hit();
    if (operation == text_op::font) kernel().error_word = 1;
  }

 private:
  static void hit() { PICMCH(); }
};

// Sends drawing straight to the shade picture's recorders, apart from a polygon, whose vertices
// are first gathered over several calls.
class MarkerCaptureDevice final : public Driver {
 public:
  void graphics(int operation, Ints ints, Reals reals) override;
  void control(int request, Ints ints, Reals reals) override;
  void output(int /*operation*/, int /*count*/, Ints /*codes*/, Reals /*reals*/) override {}

 private:
  std::vector<float> vertices_;
};

/// Device units to page units.
float page_units(float v) {
  // An inch is 254 tenths of a millimetre: with a `device_unit_size` of 5.08, 50 device units make
  // 1 inch before the composition's two factors are applied.
  const KernelState& k = kernel();
  return v * k.device_unit_size / 254 * composition().VALPGE(PageQuery::units_factor) /
         composition().VALPGE(PageQuery::device_factor);
}

void MarkerCaptureDevice::graphics(int operation, Ints ints, Reals reals) {
  KernelState& k = kernel();
  const ShadePictureRecorders& picture = symbol_calls().shade_picture;
  const auto send = [](const auto& recorder, const auto&... values) {
    // An unset recorder drops its value.
    if (recorder) recorder(values...);
  };
  switch (operation) {
    case op::move: return device_move(reals);
    case op::draw: {
      // The old position is the start of the line, so it is read before the update below.
      const std::array<float, 4> line{page_units(k.device_position.x),
                                      page_units(k.device_position.y),
                                      page_units(real_at(reals, 0)), page_units(real_at(reals, 1))};
      send(picture.line, std::span<const float>(line));
      k.device_pen_up = false;
      k.device_position = {real_at(reals, 0), real_at(reals, 1)};
      return;
    }
    case op::line_colour: return send(picture.line_colour, colour_of(reals, 0));
    case op::polygon: {
      // Steps -1, 0 and 1 empty the list, 2 and 3 add a vertex, and 3 sends the outline: steps 0,
      // 2, 2, 3 send three vertices as six numbers. Sending does not empty the list, so a polygon
      // has to open with one of the first three steps.
      const std::int32_t step = int_at(ints, 0);
      if (step == -1 || step == 0 || step == 1) vertices_.clear();
      if (step == 0) send(picture.fill_colour, k.hidden ? ColorRecord{} : colour_of(reals, 4));
      if (step == 1) send(picture.fill_panel, k.hidden ? 0 : std::abs(whole(real_at(reals, 2))));
      if (step == 2 || step == 3) {
        vertices_.push_back(page_units(real_at(reals, 0)));
        vertices_.push_back(page_units(real_at(reals, 1)));
      }
      if (step == 3) send(picture.polygon, std::span<const float>(vertices_));
      return;
    }
    case op::polyline: {
      // The count is of coordinates, not points: 7 gives 3 points. A negative count is raised to 0
      // before the cast, which would make it huge, and the reals at hand limit the result.
      const std::size_t points =
          std::min(static_cast<std::size_t>(std::max(int_at(ints, 0), 0)) / 2, reals.size() / 2);
      std::vector<float> line;
      for (std::size_t i = 0; i < 2 * points; ++i)
        line.push_back(page_units(reals[i].value()));
      return send(picture.line, std::span<const float>(line));
    }
    case op::line_width: return send(picture.pen_first, page_units(real_at(reals, 0)));
    case op::second_width: return send(picture.pen_second, page_units(real_at(reals, 0)));
    case op::line_cap: return send(picture.cap, whole(real_at(reals, 0)));
    case op::line_join: return send(picture.join, whole(real_at(reals, 0)));
    // Accepted without effect, so that they do not reach the default branch, which moves the pen
    // or refuses.
    case 3:
    case 4:
    case 5:
    case op::group_begin:
    case op::group_end:
    case op::dot: return;
    default:
      if (operation > op::line_join) return device_move(reals);
      return refuse(routine::graphics, error::unusable);
  }
}

void MarkerCaptureDevice::control(int request, Ints /*ints*/, Reals /*reals*/) {
  if (request == request::initialise) {
    KernelState& k = kernel();
    // Returning here skips the clearing of the error word at the end, so the failure stays
    // readable. `RASINI` is not tried once `VKWININIT` has failed.
    if (window::VKWININIT(k.variant) != 0 || window::RASINI() != 0) {
      return refuse(routine::control, error::window_layer);
    }
    k.graphic_input = true;
    k.panels = true;
    k.fill = 1;
    k.fill_value = k.panel_quality = k.device_fill_value = 1;
    k.polylines = true;
    k.pen_widths = {0, 0};
    k.device_patterns = 0;
    k.quality_table = {1, 2, 3, 3};
    k.text_capabilities = {true, true, true, true};
    k.highest_font = 0;
    k.device_clips = false;
    k.dots = true;
    k.line_colour = k.text_colour = k.shade_colour = k.marker_colour = HDWCLR(1);
    window::SETLINECOLOR(k.line_colour);
    window::SETFILLCOLOR(k.line_colour);
    k.device_pen_up = k.polar_valid = false;
  }
  static_cast<void>(IERRNM(1));
}

}  // namespace

Driver& capture_device() {
  static CaptureDevice device;
  return device;
}

Driver& picture_hit_device() {
  static PictureHitDevice device;
  return device;
}

// One instance serves the whole process, so gathered vertices last from call to call.
Driver& marker_capture_device() {
  static MarkerCaptureDevice device;
  return device;
}

}  // namespace zor::drawing
