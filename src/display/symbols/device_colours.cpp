/*
 * Turns colour records and raster RGB values into pixel values through one process-wide table,
 * whose model picks the path. cmp_open sets the model, lays out the colour map where one is needed
 * and makes the table the switch's target; it must run before the lookups, which branch on the
 * model. Palette lookups go through the colour map, and a newly filled entry is also announced to
 * the output format so that both hold the same colour. Two-colour lookups use a grey threshold,
 * and packed ones are plain arithmetic. CMPOPN, CMPSET and CMPIDX add the lock, which the
 * lower-case cores do not check.
 */
#include "display/symbols/device_colours.h"

#include <algorithm>
#include <array>

#include "display/kernel/output_calls.h"
#include "display/symbols/colour_map.h"
#include "display/symbols/colour_switch.h"

namespace zor::symbols {
namespace {

constexpr int standard_entries = 8;

struct DeviceTable {
  ColourModel model = ColourModel::closed;
  int device_colours = 0;
  // Entry count taken from the layout, against which cmp_idx checks device indexes; opening in the
  // packed model does not set it.
  int size = 0;
  bool opened = false;
  bool locked = false;
};

DeviceTable& table() {
  static DeviceTable state;
  return state;
}

/// Hands an entry to the current output format's colour table.
void announce(int entry, const ColorRecord& record) {
  // An output format without a colour table callback is skipped silently.
  if (const auto& table = drawing::output_calls().colour_table) table(entry, record);
}

void announce_entry(int entry) {
  // Reads the colour back from the colour map, so the output format gets what the map holds and
  // not what was asked for.
  const RgbBytes c = cmap_get_entry(entry);
  ColorRecord record{};
  (void)RGBCLR(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
               0, record);
  announce(entry, record);
}

/// The record with its negative components taken as 0.
ColorRecord without_negatives(ColourFields fields) {
  // CMYKCLR stores a component of -1 as -320; such a field is announced as 0. Index and tint pass
  // unchanged.
  for (std::int16_t* c : {&fields.cyan, &fields.magenta, &fields.yellow, &fields.black})
    *c = std::max<std::int16_t>(*c, 0);
  return fields.record();
}

Rgb rgb_of(const ColourFields& f) { return cmyk_to_rgb(f.cyan, f.magenta, f.yellow, f.black); }

int open_two_colour(DeviceTable& t) {
  t.model = ColourModel::two_colour;
  // Entry 0 must be white and 1 black, because rgb_to_grey returns these numbers directly as
  // pixels.
  ColourMapLayout layout{.total = 2, .maximum = 2};
  if (cmap_layout_plain(layout) < 0) return -1;
  t.size = layout.total;
  (void)cmap_set_entry(0, 255, 255, 255);
  (void)cmap_set_entry(1, 0, 0, 0);
  announce_entry(0);
  announce_entry(1);
  return 1;
}

int open_palette(DeviceTable& t, int cube_request, int free_request) {
  int total = standard_entries + cube_request + free_request;
  // A cube of 216 and 24 free entries ask for 8 + 216 + 24 = 248, which a device of 256 colours
  // grants as it is; a device of 128 cuts the total to 128.
  if (total < 1 || total > t.device_colours) total = t.device_colours;
  ColourMapLayout layout{.reserved = standard_entries,
                         .cube = cube_request,
                         .total = total,
                         .maximum = t.device_colours};
  if (cmap_layout_plain(layout) < 0) return -1;
  t.size = layout.total;
  // White and black take the places of the standard black and white.
  (void)cmap_set_entry(0, 255, 255, 255);
  (void)cmap_set_entry(1, 0, 0, 0);
  for (int entry = 0; entry < layout.reserved; ++entry)
    announce_entry(entry);
  // The cube begins at the bound that cmp_set refuses to pass, so its colours stay as laid out.
  // Free entries are not announced here but when palette_entry or cmp_rgb_pixel fills one.
  const int cube_begin = cmap_ramp_start();
  for (int entry = cube_begin; entry < cube_begin + cmap_cube_size(); ++entry)
    announce_entry(entry);
  return 1;
}

/// The palette entry of a component colour: the same colour when there is one, else a new entry,
/// else the nearest.
std::int32_t palette_entry(const ColourFields& fields) {
  const Rgb c = rgb_of(fields);
  const ColourMatch near = cmap_match_rgb(c.red, c.green, c.blue);
  std::int32_t answer = near.index;
  // A match that comes without a distance counts as inexact. If no entry can be allocated, the
  // nearest one stays the answer.
  if (near.index < 0 || !near.distance || *near.distance > 0.001F) {
    if (const int fresh = cmap_alloc(c.red, c.green, c.blue); fresh >= 0) {
      // Announces the record's own components, so its black survives instead of being folded into
      // RGB.
      announce(fresh, without_negatives(fields));
      answer = fresh;
    }
  }
  cmap_mark_in_use(answer);
  return answer;
}

/// A field of the 0..32000 scale as a byte; a field beyond the scale is full strength.
std::uint8_t byte_of(int component) {
  // Clamping comes first because converting an out-of-range float to a byte is undefined. The
  // result is truncated: 16000 gives 127.5 and so 127, while 32000 gives 255.
  return static_cast<std::uint8_t>(static_cast<float>(std::clamp(component, 0, colour_scale)) /
                                   colour_scale * 255);
}

}  // namespace

int cmp_open(ColourModel model, int device_colours, int cube_request, int free_request) {
  // The two-colour model cannot be requested by name; it comes only from a device count of 2,
  // which overrides either accepted model.
  if (model != ColourModel::palette && model != ColourModel::packed_cmyk) return -1;
  DeviceTable& t = table();
  t.model = model;
  t.device_colours = device_colours;
  if (device_colours == 2) {
    if (open_two_colour(t) < 0) return -1;
  } else if (model == ColourModel::palette) {
    if (open_palette(t, cube_request, free_request) < 0) return -1;
  }
  // Reached only when any layout needed has succeeded, so a failed one leaves the switch on its
  // earlier kind.
  cmap_set_device(switch_device::output_drivers);
  return 1;
}

int CMPOPN(ColourModel model, int device_colours, int cube_request, int free_request) {
  DeviceTable& t = table();
  // A locked table reports 0 like a successful opening, but table, colour map and switch stay
  // untouched.
  if (t.locked) return 0;
  if (cmp_open(model, device_colours, cube_request, free_request) < 0) return -1;
  t.opened = true;
  return 0;
}

void cmp_set(int entry, const ColorRecord& record) {
  const DeviceTable& t = table();
  const ColourFields fields = ColourFields::of(record);
  if (t.model != ColourModel::palette || fields.index >= 0) return;
  if (entry < 0 || entry >= cmap_ramp_start()) return;
  const Rgb c = rgb_of(fields);
  (void)cmap_set_entry(entry, c.red, c.green, c.blue);
  announce(entry, without_negatives(fields));
}

void CMPSET(int entry, const ColorRecord& record) {
  if (!table().locked) cmp_set(entry, record);
}

std::int32_t cmp_idx(const ColorRecord& record) {
  const DeviceTable& t = table();
  const ColourFields fields = ColourFields::of(record);
  const bool with_table = t.model == ColourModel::palette || t.model == ColourModel::two_colour;
  // With a table of 248 entries, index 247 is returned as it is and 250 becomes 1, the entry
  // opened as black. The packed model has no table to check against and passes the index through.
  if (fields.index >= 0) return !with_table || fields.index < t.size ? fields.index : 1;
  if (!with_table) return static_cast<std::int32_t>(cmyk_pack(fields));
  if (t.model == ColourModel::two_colour) {
    const Rgb c = rgb_of(fields);
    const std::int32_t entry = rgb_to_grey(c.red, c.green, c.blue);
    cmap_mark_in_use(entry);
    return entry;
  }
  return palette_entry(fields);
}

void CMPIDX(const ColorRecord& record, std::int32_t& pixel) {
  // Device records are still resolved while locked, unlike in CLRIDX, which answers 1 for them as
  // well.
  if (table().locked && ColourFields::of(record).index < 0) {
    pixel = 1;
    return;
  }
  pixel = cmp_idx(record);
}

std::int32_t cmp_rgb_pixel(int red, int green, int blue) {
  switch (table().model) {
    case ColourModel::packed_cmyk:
      return static_cast<std::int32_t>(rgb_pack_inverse(red, green, blue));
    case ColourModel::two_colour: return rgb_to_grey(red, green, blue);
    default: break;
  }
  // Unlike palette_entry, this asks for a new entry without first looking for an equal colour, and
  // does not itself mark the result as in use.
  if (const int fresh = cmap_alloc(red, green, blue); fresh >= 0) {
    announce_entry(fresh);
    return fresh;
  }
  return cmap_match_rgb(red, green, blue).index;
}

CmykReals CMPGET(std::uint32_t pixel) {
  const auto component = [pixel](unsigned shift) {
    // The shift binds before the mask. A byte of 255 gives 32000 and 127 gives about 15937, so a
    // component of 16000 does not survive packing exactly.
    const float value = static_cast<float>(pixel >> shift & 0xFFU) / 255 * colour_scale;
    return std::min(value, static_cast<float>(colour_scale));
  };
  return {component(24), component(16), component(8), component(0)};
}

int CMPLCK() {
  DeviceTable& t = table();
  if (t.opened) return -1;
  t.locked = true;
  return 0;
}

std::uint32_t cmyk_pack(const ColourFields& f) {
  // Cyan 32000 and yellow 16000 with the rest 0 pack to 0xFF007F00. Index and tint are not
  // carried.
  return static_cast<std::uint32_t>(byte_of(f.cyan)) << 24U |
         static_cast<std::uint32_t>(byte_of(f.magenta)) << 16U |
         static_cast<std::uint32_t>(byte_of(f.yellow)) << 8U | byte_of(f.black);
}

std::uint32_t rgb_pack_inverse(int red, int green, int blue) {
  const auto inverse = [](int channel) {
    return static_cast<std::uint32_t>(255 - std::clamp(channel, 0, 255));
  };
  // The low byte, black, stays 0: pure red gives 0x00FFFF00, and RGB black gives 0xFFFFFF00 with
  // full cyan, magenta and yellow.
  return inverse(red) << 24U | inverse(green) << 16U | inverse(blue) << 8U;
}

std::int32_t rgb_to_grey(int red, int green, int blue) {
  const float grey = 0.30F * static_cast<float>(red) + 0.59F * static_cast<float>(green) +
                     0.11F * static_cast<float>(blue);
  // Pure green weighs 150.45 and turns white; pure red weighs 76.5 and turns black.
  return grey > 127 ? 0 : 1;
}

DeviceCaps cmp_query_caps() {
  switch (table().model) {
    case ColourModel::packed_cmyk: return {1, 0, 0, 1 << 24};
    // Both colours are reported as free entries, though rgb_to_grey alone picks between them.
    case ColourModel::two_colour: return {0, 0, 0, 2};
    default: return {0, 0, cmap_cube_size(), cmap_free_count()};
  }
}

int cmp_rgb_pixels(std::span<std::int32_t> pixels, std::span<const std::uint8_t> red,
                   std::span<const std::uint8_t> green, std::span<const std::uint8_t> blue) {
  // The shortest span sets the count; pixels beyond it keep their values.
  const std::size_t count = std::min({pixels.size(), red.size(), green.size(), blue.size()});
  for (std::size_t i = 0; i < count; ++i)
    pixels[i] = cmp_rgb_pixel(red[i], green[i], blue[i]);
  return 1;
}

int cmp_pixels_cmyk(std::span<std::int32_t> values) {
  for (std::int32_t& value : values) {
    const auto v = static_cast<std::uint32_t>(value);
    // Red is read from the low byte and the top byte is ignored, so 0x000000FF becomes 0x00FFFF00.
    // Values are replaced in place, so a second call would convert the converted values again.
    value = static_cast<std::int32_t>(rgb_pack_inverse(static_cast<int>(v & 0xFFU),
                                                       static_cast<int>(v >> 8U & 0xFFU),
                                                       static_cast<int>(v >> 16U & 0xFFU)));
  }
  return 1;
}

}  // namespace zor::symbols
