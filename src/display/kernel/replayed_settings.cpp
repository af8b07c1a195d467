/*
 * Stores settings in two places: some go into the kernel state, already converted to its units
 * where needed, and the rest stay in `settings`, read back through the query functions. A refusal
 * is raised while the entry step is open and before anything is stored. `reset_replayed_settings`
 * restores only `settings`; the other part goes back with the kernel block.
 */
#include "display/kernel/replayed_settings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "display/kernel/entry.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "support/text.h"

namespace zor::drawing {
namespace {

namespace number {
constexpr int graphics_input = 48;
constexpr int view_transformation = 69;
constexpr int device_font = 39;
constexpr int gdu = 91;
constexpr int raster_units = 92;
constexpr int millimetres = 94;
constexpr int aspect = 113;
constexpr int host_view = 117;
constexpr int baud_rate = 154;
constexpr int hatch = 288;
constexpr int pass = 345;
constexpr int pen_quality = 361;
constexpr int file_name = 608;
}  // namespace number

constexpr std::size_t highest_mapped_font = 40;
constexpr int highest_pattern = 24;
constexpr std::size_t name_length = 6;

struct ReplayedSettings {
  std::array<std::int32_t, highest_mapped_font + 1> device_fonts{};
  std::int32_t pen_quality = 0;
  std::int32_t graphics_input = 0;
  std::array<char, name_length> file_name{' ', ' ', ' ', ' ', ' ', ' '};
};

ReplayedSettings settings;

void set_units(int routine, float factor) {
  EntryStep step(routine, {}, {});
  KernelState& k = kernel();
  k.units_factor = factor;
  // Transformations built with the old factor no longer hold.
  k.stale = true;
}

bool letter(char c) { return c >= 'A' && c <= 'Z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

/// The six characters `CHGFIL` takes, or nothing when they do not name a file.
std::optional<std::array<char, name_length>> file_name_of(std::int32_t count,
                                                          std::string_view name) {
  // A negative count takes the whole name, and one that is too large stops at its end. Characters
  // past the sixth are dropped unchecked, so `abcdefg` gives ABCDEF.
  const std::size_t taken =
      count < 0 ? name.size() : std::min(name.size(), static_cast<std::size_t>(count));
  std::array<char, name_length> padded{' ', ' ', ' ', ' ', ' ', ' '};
  for (std::size_t i = 0; i < std::min(taken, name_length); ++i)
    padded[i] = upper(name[i]);
  // Trailing blanks are padding and are not tested, but a blank inside is: `ab 1` is refused. A
  // name of blanks alone leaves `last` at 0.
  std::size_t last = name_length;
  while (last > 0 && padded[last - 1] == ' ')
    --last;
  if (last == 0 || !letter(padded[0])) return std::nullopt;
  for (std::size_t i = 1; i < last; ++i) {
    if (!letter(padded[i]) && !digit(padded[i])) return std::nullopt;
  }
  return padded;
}

}  // namespace

void MILLIM() {
  EntryStep step(number::millimetres, {}, {});
  VGKPGU(25.4F);
  // A `device_unit_size` of 5.08 tenths of a millimetre gives 100 / 50.8 = 1.97 device units a
  // millimetre. It is set after `VGKPGU` so that this factor is the one that stands.
  set_units(number::millimetres, 100 / (kernel().device_unit_size * 10));
}

// Device units per raster pixel: a `raster_resolution` of 50000 gives 0.002.
void VGK_RASTER() { set_units(number::raster_units, 100 / kernel().raster_resolution); }
void GDUNIT() { set_units(number::gdu, 1.0F); }

void VIEWT() {
  EntryStep step(number::view_transformation, {}, {});
  kernel().modelling_on = false;
}

void DEVFNT(std::int32_t font, std::int32_t device_font) {
  EntryStep step(number::device_font, {font, device_font}, {});
  if (device_font < 0 || device_font > kernel().highest_font) {
    return refuse(number::device_font, 2);
  }
  // The map holds fonts 0 to 40 alone; a font beyond it is refused rather than stored past it.
  if (font < 0 || static_cast<std::size_t>(font) > highest_mapped_font) {
    return refuse(number::device_font, error::out_of_range);
  }
  settings.device_fonts[static_cast<std::size_t>(font)] = device_font;
}

std::int32_t device_font_of(std::int32_t font) {
  if (font < 0 || static_cast<std::size_t>(font) > highest_mapped_font) return 0;
  return settings.device_fonts[static_cast<std::size_t>(font)];
}

void PNQUAL(std::int32_t quality) {
  EntryStep step(number::pen_quality, {quality}, {});
  KernelState& k = kernel();
  const bool offered = k.panels || k.device_tiles;
  if (quality == 1 && !offered) return refuse(number::pen_quality, error::out_of_range);
  // The value asked for is kept for `pen_quality`, apart from the effective one below.
  settings.pen_quality = quality;
  // The fills consult the effective quality: the device's own only while one is asked for.
  k.panel_quality = quality == 0 || !offered ? 0 : 1;
}

std::int32_t pen_quality() { return settings.pen_quality; }

void PATERN(std::int32_t pattern, float angle, float spacing) {
  EntryStep step(number::hatch, {pattern}, {angle, spacing});
  if (pattern < 0 || pattern > highest_pattern) return refuse(number::hatch, error::out_of_range);
  // The negated test refuses NaN along with zero and negative spacings.
  if (!(spacing > 0.0F)) return refuse(number::hatch, 3);
  const KernelState& k = kernel();
  // Converted now, so later changes of units leave the pattern alone: with 0.01745 radians per
  // angle unit and a `units_factor` of 50, 45 and 0.2 are stored as 0.785 and 10.
  kernel().hatch[static_cast<std::size_t>(pattern)] = {angle * k.angle_unit,
                                                       spacing * k.units_factor};
}

void BAUDRT(std::int32_t rate) {
  EntryStep step(number::baud_rate, {rate}, {});
  if (rate < 0) return refuse(number::baud_rate, error::out_of_range);
  // Ten bits count as one character: 1200 baud gives 120. The integer division drops a remainder,
  // so 1205 gives 120 too and rates below 10 give 0.
  kernel().baud_rate = rate / 10;
}

void SETGIN(std::int32_t setting) {
  if (setting < 0) {
    // This step gets the routine number alone, without the refused setting.
    EntryStep exit_only(number::graphics_input);
    return refuse(number::graphics_input, error::out_of_range);
  }
  EntryStep step(number::graphics_input, {setting}, {});
  settings.graphics_input = setting;
}

std::int32_t graphics_input_setting() { return settings.graphics_input; }

void CHGFIL(std::int32_t count, std::string_view name) {
  // The step receives the count and six character codes as given, blank-padded, before the name is
  // checked or upper-cased. The `unsigned char` cast keeps codes above 127 from turning negative.
  std::array<std::int32_t, name_length + 1> recorded{count};
  for (std::size_t i = 0; i < name_length; ++i)
    recorded[i + 1] = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
  EntryStep step(number::file_name, recorded, {});
  const auto checked = file_name_of(count, name);
  if (!checked) return refuse(number::file_name, error::no_value);
  settings.file_name = *checked;
}

std::array<char, 6> device_file_name() { return settings.file_name; }

void PASSGN(std::int32_t first, std::int32_t second) {
  // Opening and ending the step is the whole effect.
  EntryStep step(number::pass, {first, second}, {});
}

void HOSTVW() { EntryStep step(number::host_view, {}, {}); }

void ASPECT() {
  EntryStep step(number::aspect, {}, {});
  refuse(number::aspect, error::unusable);
}

void reset_replayed_settings() { settings = {}; }

}  // namespace zor::drawing
