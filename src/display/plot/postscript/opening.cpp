// Opening the PostScript driver: its options, the printer model and the begin of a picture.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "display/kernel/text_bridge.h"
#include "display/maps/pages.h"
#include "display/plot/dispatch/image_resolution.h"
#include "display/plot/options/channels.h"
#include "display/plot/options/colour_file.h"
#include "display/plot/options/keywords.h"
#include "display/plot/options/numbers.h"
#include "display/plot/options/printer_model.h"
#include "display/plot/postscript/driver_state.h"
#include "display/plot/postscript/image_writer.h"
#include "display/plot/postscript/routines.h"
#include "display/plot/replay/graphic_files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "support/text.h"

namespace zor::drawing::plot::postscript {
namespace {

constexpr double points_an_inch = 72;
// In inches, and above the 1000-inch cap in page_size, so the cap decides when no limits are
// given.
constexpr double no_limit = 99999;

// The value keeps its default unless the keyword is read successfully.
void read_string(std::string_view keyword, std::string& value) {
  std::string read;
  if (kwd_get_string(keyword, read) == 0) value = read;
}

void read_switches(Options& o) {
  for (auto [keyword, value] : {std::pair{"LANDSCAPE", &o.landscape},
                                {"REGISTRATION", &o.registration},
                                {"CROP", &o.crop},
                                {"BAR", &o.bar},
                                {"INFORMATION", &o.information}})
    (void)kwd_get_int(keyword, *value);
  (void)kwd_get_real("MARKDISTANCE", o.mark_distance);
  (void)kwd_get_int("EMULSION", o.emulsion);
  (void)kwd_get_int("NEGATIVE", o.negative);
  (void)kwd_get_int("MONOTHRESH", o.monothresh);
  read_string("CALIBR", o.calibration);
  (void)kwd_get_real("SETPAGE", o.setpage);
  (void)kwd_get_real("XOFFSET", o.xoffset);
  (void)kwd_get_real("YOFFSET", o.yoffset);
  for (auto [keyword, value] : {std::pair{"UCR", &o.ucr},
                                {"COMPRESS", &o.compress},
                                {"IMGBITS", &o.imgbits},
                                {"EXCLUSIVE", &o.exclusive},
                                {"CADDOX", &o.caddox},
                                {"TRANSIMG", &o.transimg}})
    (void)kwd_get_int(keyword, *value);
}

/// The options in their order of reading (the open's step 3).
void read_options(std::int32_t kind, Options& o) {
  read_string("DEVICE", o.device_name);
  (void)kwd_get_real("SCALE", o.scale_option);
  read_string("MODEL", o.model_name);
  read_string("PAPER", o.paper_name);
  // Steps an inch, used unless STEPSIZE gives a usable value.
  o.stepsize = kind == kind::illustration ? 500 : 300;
  std::int32_t steps = o.stepsize;
  // Zero and negative steps are refused because the value becomes the resolution, by which
  // coordinates are divided.
  if (kwd_get_int("STEPSIZE", steps) == 0 && steps >= 1) o.stepsize = steps;
  const PassOptions pass = kwd_pass();
  o.pass = pass.plate;
  o.spot_names = colour_name_normalise(pass.spot_names);
  o.angles = pass.angles;
  o.includes = pass.includes;
  (void)kwd_get_real("SCREEN", o.screen);
  read_switches(o);
}

/// The width and height the page-limit keywords give, in inches, their values being in units of
/// which `units` make an inch; no limit without all four.
std::array<double, 2> page_limits(double scale, double units) {
  std::array<float, 4> limit{};
  const std::array<std::string_view, 4> names{"PAGX1", "PAGY1", "PAGX2", "PAGY2"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (kwd_get_real(names[i], limit[i]) != 0) return {no_limit, no_limit};
  }
  // A scale of zero or less counts as 1. With 2.54 units an inch, PAGX1 at 0 and PAGX2 at 25.4
  // give a width of 10 inches; the corners may come in either order.
  const double factor = (scale > 0 ? scale : 1) / units;
  return {std::abs(limit[2] - limit[0]) * factor, std::abs(limit[3] - limit[1]) * factor};
}

/// The extent of the graphic file being converted, in inches, and how many of its units make an
/// inch; nothing when it cannot be had.
struct InputExtent {
  std::array<double, 4> inches;
  double units;
};
std::optional<InputExtent> input_extent() {
  const GraphicExtent measured = GRAEXT(updcmn().input_name);
  const double factor = measured.units[1];
  // Written as a negated comparison so that a NaN factor is refused along with zero and negative
  // ones.
  if (measured.status != 0 || !(factor > 0)) return std::nullopt;
  const auto& b = measured.box;
  return InputExtent{{b[0] / factor, b[1] / factor, b[2] / factor, b[3] / factor}, factor};
}

/// The extent clipped to the page-limit keywords, when all four are given.
std::array<double, 4> clipped_to_page_limits(const std::array<double, 4>& extent, double units) {
  std::array<float, 4> box{};
  std::ranges::transform(extent, box.begin(), [](double v) { return static_cast<float>(v); });
  const std::array<float, 4> before = box;
  GRAPCL(box, static_cast<float>(units));
  // An untouched box returns the original doubles, which spares them the rounding to float.
  if (box == before) return extent;
  std::array<double, 4> clipped{};
  std::ranges::copy(box, clipped.begin());
  return clipped;
}

/// The printer model's header, paper and screen (the open's step 13); false when it cannot be
/// opened, after the message.
bool read_model(Options& o, Model& m) {
  // Without a model there is no list to look the paper up in, so its name is cleared and the open
  // goes on.
  if (trim(o.model_name).empty()) {
    o.paper_name.clear();
    return true;
  }
  ModelHeader header;
  if (model_open(o.model_name, header) != 0) {
    NONFTL("Error opening %1%.", o.model_name);
    o.model_name.clear();
    o.paper_name.clear();
    return false;
  }
  m.resolution = header.resolution;
  m.colour = header.colour;
  if (!trim(o.paper_name).empty()) {
    if (const auto paper = model_paper(o.paper_name)) {
      m.paper_origin = {(*paper)[0], (*paper)[1]};
      m.paper_corner = {(*paper)[2], (*paper)[3]};
      // The paper replaces the size from page_size only when SCALE is 0. Its corners are
      // inclusive, hence the added 1: 0 to 611 is 612 points, or 2550 steps at 300 an inch.
      if (o.scale_option == 0) {
        o.page_width = saturated((m.paper_corner[0] - m.paper_origin[0] + 1.0) * o.resolution /
                                 points_an_inch);
        o.page_height = saturated((m.paper_corner[1] - m.paper_origin[1] + 1.0) * o.resolution /
                                  points_an_inch);
      }
    } else {
      // An unknown paper is not an error; the page keeps the size it had.
      o.paper_name.clear();
    }
  }
  if (o.screen > 0) {
    if (const auto screen = model_screen(o.stepsize, saturated(o.screen))) {
      m.screen_frequencies = screen->frequencies;
      m.screen_angles = screen->angles;
      // Angles from the pass options win; the model's are copied only when the first is -1.
      if (o.angles[0] == -1)
        std::copy(screen->angles.begin(), screen->angles.end(), o.angles.begin());
    } else {
      // Marks that the model has no screen for this step size and frequency.
      m.screen_frequencies[0] = -1;
    }
  }
  // The model is open only for these lookups; PSTBEG opens it again for the picture.
  model_close();
  return true;
}

/// The scale that fits the extent to the printable area (the open's step 15).
float fitted_scale(const Options& o) {
  const double x2 = o.extent[2];
  const double y2 = o.extent[3];
  // An extent with no positive far corner cannot be fitted, and dividing by it would be
  // meaningless.
  if (!(x2 > 0) || !(y2 > 0)) return 1;
  double s = 0;
  if (x2 > o.printable_width || y2 > o.printable_height) {
    s = std::min(o.printable_width / x2, 1.0);
  } else {
    s = std::max(o.printable_width / x2, 1.0);
  }
  // The outcome is the smaller of the two ratios, so both directions fit. On a printable 8 by 10,
  // an extent of 4 by 2 grows by 2 and one of 4 by 20 shrinks to 0.5.
  return static_cast<float>(std::min(s, o.printable_height / y2));
}

void page_size(Options& o, double units) {
  const auto limits = page_limits(o.scale_option, units);
  const double r = o.resolution;
  // Pages are capped at 1000 inches: at 300 steps an inch that is 300000, while a limit of 8.5
  // inches gives 2550.
  o.page_width = saturated(std::min(std::trunc(r * 1000), std::trunc(r * limits[0])));
  o.page_height = saturated(std::min(std::trunc(r * 1000), std::trunc(r * limits[1])));
}

/// Opens DEVICE, a regular file of that name removed first; false after the message.
bool open_device(Options& o, Drawing& d) {
  // With no DEVICE nothing is opened yet; PSTBEG may open the output name instead.
  if (trim(o.device_name).empty()) return true;
  std::error_code failure;
  // Directories and special files are left in place. The error-code overloads do not throw, and a
  // failed removal is not reported here.
  if (std::filesystem::is_regular_file(o.device_name, failure))
    std::filesystem::remove(o.device_name, failure);
  d.channel = chan_open(o.device_name);
  if (d.channel == no_channel) {
    NONFTL("Error opening %1%.", o.device_name);
    return false;
  }
  d.output_open = true;
  return true;
}

/// The open's steps 4 to 16, once the options are read.
bool settle(Options& o, Model& m) {
  // Has to precede the landscape swap below, which it switches off.
  if (o.caddox != 0) o.landscape = 0;
  // These distances are read in inches and kept in points from here on, so this must run once per
  // open and before the margins are worked out.
  o.mark_distance *= static_cast<float>(points_an_inch);
  o.xoffset *= static_cast<float>(points_an_inch);
  o.yoffset *= static_cast<float>(points_an_inch);
  updcmn().output_scale = o.scale_option;
  updcmn().pass = o.pass;
  double units = 1;
  if (o.conversion) {
    const auto extent = input_extent();
    if (!extent) return false;
    units = extent->units;
    o.extent = clipped_to_page_limits(extent->inches, units);
  } else if (const float page_units = maps::VALPGE(4);
             std::isfinite(page_units) && page_units > 0) {
    units = page_units;
  }
  // Set before page_size and read_model, which both turn inches or points into steps with it.
  o.resolution = o.stepsize;
  page_size(o, units);
  o.scale = o.scale_option;
  const bool marks = o.registration != 0 || o.crop != 0 || o.bar != 0 || o.information != 0;
  // Points, from the distance already converted: marks at 0.5 inch give 36 + 24 = 60.
  o.margin_x = o.margin_y = marks ? saturated(o.mark_distance + 24) : 0;
  // The low corner lies above the high one, an empty box that the first point can widen in both
  // directions.
  if (!o.conversion) o.extent = {1.0e9, 1.0e9, 0, 0};
  if (!read_model(o, m)) return false;
  // Taken after read_model, which may have replaced the page size with the paper's. A page of 2550
  // steps at 300 an inch leaves 8.487 inches.
  o.printable_width = o.page_width / o.resolution - 0.013;
  o.printable_height = o.page_height / o.resolution - 0.013;
  if (o.landscape != 0) {
    std::swap(o.printable_width, o.printable_height);
    std::swap(o.page_width, o.page_height);
  }
  // Needs the printable area after the landscape swap, since the fit depends on which side is the
  // width.
  if (o.conversion && o.scale_option == 0) o.scale = fitted_scale(o);
  if (o.conversion &&
      !extent_fits_page(o.extent, static_cast<double>(o.scale) * points_an_inch,
                        updcmn().input_name, 2.0 * std::max(o.margin_x, o.margin_y) + 1)) {
    return false;
  }
  // A calibration that cannot be read does not stop the open, as the result is dropped.
  if (!trim(o.calibration).empty()) (void)cal_read(o.calibration);
  return true;
}

}  // namespace

// One state for the whole driver. UPDPST assigns over it in place, so references to it stay valid
// but their contents are reset.
DriverState& pstcmn() {
  static DriverState state;
  return state;
}

// Divides by a rounded 1/72, so 300 steps at 300 an inch give about 71.9994 where point_x gives
// 72; swapping the two shifts coordinates slightly.
double path_x(double steps) {
  return steps / pstcmn().options.resolution / 0.013889 + pstcmn().options.margin_x;
}
double path_y(double steps) {
  return steps / pstcmn().options.resolution / 0.013889 + pstcmn().options.margin_y;
}
double point_x(double steps) {
  return steps / pstcmn().options.resolution * points_an_inch + pstcmn().options.margin_x;
}
double point_y(double steps) {
  return steps / pstcmn().options.resolution * points_an_inch + pstcmn().options.margin_y;
}

// Lines are dropped while no output is open, and trailing blanks are cut; an empty text still goes
// out as an empty line.
void PSTOUT(std::string_view text) {
  const Drawing& d = pstcmn().drawing;
  if (!d.output_open) return;
  const std::string_view line = trim_right(text);
  (void)chan_write_line(d.channel, line, line.size());
}

std::int32_t UPDPST(std::int32_t kind, std::string_view name) {
  DriverState& s = pstcmn();
  // The flag from PSTCNV is set before the open, so it has to be carried over the reset of the
  // state.
  const std::int32_t conversion_flag = s.conversion_flag;
  // The old channel must be given up before the reset forgets its number.
  if (s.drawing.output_open) chan_abandon(s.drawing.channel);
  s = DriverState{};
  s.conversion_flag = conversion_flag;
  Options& o = s.options;
  o.output_name = std::string(trim(name));
  o.conversion = o.output_name.empty() || conversion_flag == 1;
  // Refused until the end is reached, so each early return below leaves PSTBEG returning nothing.
  o.refused = true;
  if (o.conversion) {
    std::string input;
    if (kwd_get_string("INPUT", input) != 0) return -1;
    updcmn().input_name = ANAME(input, PathCode::optional_file);
  }
  read_options(kind, o);
  if (o.pass == -1) {
    NONFTL("PASS A is not available; choose one plate.");
    return -1;
  }
  // PSTBEG opens the output name only while this is -1.
  if (o.pass >= 0) o.current_plate = -1;
  if (!settle(o, s.model)) return -1;
  // Comes last because it removes an existing file; an open refused earlier leaves that file
  // untouched.
  if (!open_device(o, s.drawing)) return -1;
  o.refused = false;
  return 0;
}

void PSTCNV(std::int32_t flag) { pstcmn().conversion_flag = flag; }

std::optional<DeviceDescription> PSTBEG() {
  DriverState& s = pstcmn();
  Options& o = s.options;
  Drawing& d = s.drawing;
  if (o.refused) return std::nullopt;
  const bool postscript = !(updcmn().kind == kind::illustration);
  DeviceDescription description{o.page_width,
                                o.page_height,
                                o.resolution,
                                {0, 1, 0, postscript ? 1 : 0, 1, 1, 1, 1, 0, 0, 0, 0, 1400, 1}};
  if (trim(o.device_name).empty() && o.current_plate == -1) {
    d.channel = chan_open(o.output_name);
    if (d.channel == no_channel) {
      NONFTL("Error opening %1%.", o.output_name);
      return description;
    }
    d.output_open = true;
  }
  const std::array channels{d.channel};
  // Image data go to the first channel of this list and operator lines through PSTOUT, so both
  // must lead to the same channel before drawing starts.
  chan_set_list(channels);
  psimg_set_line_writer(PSTOUT);
  if (!trim(o.model_name).empty()) {
    ModelHeader header;
    (void)model_open(o.model_name, header);
  }
  const std::int32_t channel = d.channel;
  const bool open = d.output_open;
  // Clears what an earlier picture left behind but keeps the channel and its open flag, without
  // which PSTOUT would drop the output.
  d = Drawing{};
  d.channel = channel;
  d.output_open = open;
  d.postscript = postscript;
  PSTHDR();
  // Mode 1 makes the text engine hand glyph contours and bitmaps to this driver.
  TXBMOD(1);
  std::int32_t divisor = 0;
  if (kwd_get_int("IMGRES", divisor) == 0 && divisor >= 1) {
    const std::int32_t f = saturated(o.resolution / divisor);
    // IMGRES is in dots an inch: 100 at a resolution of 300 gives a factor of 3. A factor of 1 or
    // less is not set.
    if (f > 1) set_image_resolution_F(f);
  }
  return description;
}

}  // namespace zor::drawing::plot::postscript
