/*
 * Decides how the cell values of an image become device pixels and stores the outcome in its
 * record. An image without a colour table first gets grey ramps, and the colours are then classed
 * as grey, mapped or true colour. The device's capacity settles the rest: either every table entry
 * gets its own pixel, or a row quantiser reduces the colours to a small fixed set. In the second
 * case the pixel table holds the quantiser's colours, and on a true-colour device it is not filled
 * at all.
 */
#include "display/images/colours/colour_allocation.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "display/images/colours/conversion.h"
#include "display/images/record/allocation.h"
#include "display/symbols/colour_map.h"
#include "display/symbols/colour_switch.h"
#include "display/symbols/device_colours.h"
#include "platform/vkbase/messages.h"
#include "raster/information/image_types.h"

namespace zor::images {
namespace {

using raster::ImageType;

bool is_type(const ImageRecord& record, ImageType type) {
  return record.imageType == static_cast<std::int32_t>(type);
}

/// Entries of a ramp for an image without table; nothing above 16 bits.
std::optional<std::int32_t> ramp_length(const ImageRecord& record) {
  // Grids and ADRG images get 256 entries whatever their sample depth. Other types get one entry
  // per possible value, so 1 bit gives 2 entries and 8 bits give 256; a negative depth is raised
  // to 0 to keep the shift valid.
  if (is_type(record, ImageType::grid) || is_type(record, ImageType::adrg)) return 256;
  if (record.bitsPerSample > 16) {
    informC("Image has to many unscaled gray levels");
    return std::nullopt;
  }
  return 1 << std::max(record.bitsPerSample, 0);
}

/// One grey ramp of n entries. Stretch limits are held within the ramp; beyond 256 entries the
/// linear step is a real number, so that deep ramps are not all black.
void fill_ramp(std::span<std::uint8_t> ramp, std::int32_t low, std::int32_t high, float& scale) {
  // The scale is both input and output. A positive value selects the stretch and is kept;
  // otherwise the linear step that was used is written back to the caller, except for two-entry
  // ramps, which leave it alone.
  const auto n = static_cast<std::int32_t>(ramp.size());
  if (scale > 0) {
    // With limits 50 and 150 and scale 2.55, entries up to 50 are black, entry 100 becomes 127 and
    // entries from 150 are white. Equal limits make a hard step: at 100 and 100, entry 100 is
    // black and entry 101 white.
    low = std::clamp(low, 0, n - 1);
    high = std::clamp(high, 0, n - 1);
    const std::int32_t white_from = high == low ? high + 1 : high;
    for (std::int32_t j = 0; j < n; ++j) {
      double v = 0;
      if (j <= low)
        v = 0;
      else if (j >= white_from)
        v = 255;
      else
        v = std::min(255.0, static_cast<double>((j - low) * scale));
      ramp[j] = static_cast<std::uint8_t>(v);
    }
    return;
  }
  // Two-entry ramps run the other way round from longer ones: value 0 is white and 1 is black.
  if (n == 2) {
    ramp[0] = 255;
    ramp[1] = 0;
    return;
  }
  // Up to 256 entries the step is a whole number of grey levels.
  const std::int32_t whole_step = 255 / std::max(n - 1, 1);
  // 16 entries step by 17 and end at 255, while 128 entries step by 2 and end at 254. For 65536
  // entries a whole step would be 0, so the fraction is kept and entry 32768 becomes 127.
  scale = n > 256 ? 255.0f / static_cast<float>(n - 1) : static_cast<float>(whole_step);
  for (std::int32_t i = 0; i < n; ++i)
    ramp[i] = static_cast<std::uint8_t>(std::min(255.0f, scale * static_cast<float>(i)));
}

bool make_arrays(ColourTable& table, std::int32_t n) {
  if (!allocate(table.red, static_cast<std::size_t>(n)) ||
      !allocate(table.green, static_cast<std::size_t>(n)) ||
      !allocate(table.blue, static_cast<std::size_t>(n)))
    return false;
  // The count is set only once all three arrays exist, so a failed allocation never leaves a table
  // that claims entries it lacks.
  table.count = n;
  return true;
}

// The defaults describe a true-colour device, which is why an empty initialiser is enough for that
// case.
struct DeviceRoom {
  int cube_bits = 24, grey_bits = 8;
  bool true_colour = true;
};

/// The grey levels a device that is not true colour offers: its own ramp, or without one the
/// levels of one primary of its cube, and its free entries besides.
std::int64_t offered_grey_levels(const symbols::DeviceCaps& caps) {
  // A device with no grey ramp, a cube of 216 entries and 20 free ones offers 6 + 20 = 26 levels.
  std::int64_t grey = caps.grey_levels;
  if (grey == 0 && caps.cube_entries != 0)
    grey = std::max(2, symbols::cube_root_floor(caps.cube_entries));
  return grey + caps.free_entries;
}

std::optional<DeviceRoom> device_room() {
  symbols::DeviceCaps caps;
  if (symbols::cmap_query_caps(caps) != 1) return std::nullopt;
  if (caps.direct != 0) return DeviceRoom{};
  // Free and cube entries are added in 64 bits. With 20 free and 216 in the cube the total is 236,
  // which needs 8 bits. Fewer than two entries cannot show any contrast, so allocation fails with
  // a message.
  const std::int64_t entries = std::int64_t{caps.free_entries} + caps.cube_entries;
  if (entries < 2) {
    raster::imgInform("No colors available for image display\n");
    return std::nullopt;
  }
  return DeviceRoom{imgBitsFor(entries), imgBitsFor(offered_grey_levels(caps)), false};
}

bool uses_table_directly(const ImageRecord& record, bool threeBand, ImageColours kind,
                         symbols::DeviceCaps caps, float level) {
  // Three bands have no single index into a table, so they always go through a quantiser.
  if (threeBand) return false;
  // A true-colour device has room for every colour of every kind.
  if (caps.direct != 0) caps.grey_levels = caps.cube_entries = caps.free_entries = 1 << 24;
  const ColourTable& t = record.colourTable;
  const double n = t.count * static_cast<double>(level);
  // Tables that carry device values are used as they are, however little room the device has.
  if (t.hasDeviceValues) return true;
  // At level 1, a map of 50 entries needs 50 free entries or a cube of at least 200. Grey tables
  // are treated more leniently: 256 entries pass when 128 levels are offered.
  if (kind == ImageColours::mapped) return n <= caps.free_entries || n * 4 <= caps.cube_entries;
  if (kind == ImageColours::grey)
    return n * 0.5 <=
           static_cast<double>(caps.direct != 0 ? caps.grey_levels : offered_grey_levels(caps));
  return false;
}

// After this the pixel table has one entry per table entry, and the quantiser is switched off so
// that a slot left from earlier use cannot be taken for a current one.
int use_directly(ImageRecord& record, int transparent) {
  ColourTable& t = record.colourTable;
  const auto n = static_cast<std::size_t>(t.count);
  record.quantise = false;
  record.quantiseRow = nullptr;
  if (!allocate(record.pixelTable, n)) return -1;
  auto part = [&](const std::vector<std::uint8_t>& a) {
    return std::span<const std::uint8_t>(a).first(std::min(n, a.size()));
  };
  (void)symbols::cmap_rgb_pixels(record.pixelTable, part(t.red), part(t.green), part(t.blue),
                                 transparent);
  // Device values override the pixels found from the colours, entry by entry. Entries that are
  // negative or beyond the end of the device list keep their colour pixel: with 3 table entries
  // and device values 5 and -1, only entry 0 is replaced.
  if (t.hasDeviceValues) {
    std::vector<std::int32_t> device = t.deviceValues;
    device.resize(n, -1);
    (void)symbols::cmap_index_pixels(device);
    for (std::size_t i = 0; i < n; ++i)
      if (t.deviceValues.size() > i && t.deviceValues[i] >= 0) record.pixelTable[i] = device[i];
  }
  return 1;
}

// Bits 0 to 4 give 2, 2, 4, 8 and 16 levels, and five or more give 256. The result is never below
// 2, which the division in the grey entries relies on.
int grey_levels_of(int grey_bits) {
  constexpr std::array<int, 5> levels = {2, 2, 4, 8, 16};
  return grey_bits >= 5 ? 256 : levels[static_cast<std::size_t>(std::max(grey_bits, 0))];
}

QuantiseSlot grey_quantiser(int levels) {
  switch (levels) {
    case 2: return imgDitherGrey2;
    case 4: return imgDitherGrey4;
    case 8: return imgDitherGrey8;
    case 16: return imgDitherGrey16;
    default: return imgDitherGrey256;
  }
}

/// The quantiser's own colours: one entry per grey level or cube cell.
struct QuantiserColours {
  std::vector<std::uint8_t> red, green, blue;
};

bool grey_entries(QuantiserColours& q, int levels) {
  if (!allocate(q.red, static_cast<std::size_t>(levels))) return false;
  // The whole-number step makes 16 levels end at 255, but 8 levels step by 36 and end at 252.
  const int step = 255 / (levels - 1);
  for (int i = 0; i < levels; ++i)
    q.red[i] = static_cast<std::uint8_t>(i * step);
  q.green = q.red;
  q.blue = q.red;
  return true;
}

bool cube_entries(QuantiserColours& q, int bits) {
  // One bit leaves no room for a cube, so the set becomes plain black and white.
  if (bits <= 1) return grey_entries(q, 2);
  const CubeSplit s = cube_split(bits);
  const std::size_t n = std::size_t{1} << (s.red + s.green + s.blue);
  if (!allocate(q.red, n) || !allocate(q.green, n) || !allocate(q.blue, n)) return false;
  // A primary that received no bits stays at the middle value 127 instead of dropping to black.
  // With 2 bits the levels are 0, 85, 170 and 255.
  const auto level = [](std::size_t part, int k) {
    return k < 1 ? 127 : static_cast<int>(part) * (255 / ((1 << k) - 1));
  };
  // The entry number packs red in the high bits, green in the middle and blue in the low bits. For
  // a 3, 3 and 2 bit split, entry 255 has parts 7, 7 and 3 and becomes 252, 252, 255.
  for (std::size_t i = 0; i < n; ++i) {
    q.red[i] = static_cast<std::uint8_t>(level(i >> (s.green + s.blue), s.red));
    q.green[i] = static_cast<std::uint8_t>(level((i >> s.blue) & ((1U << s.green) - 1), s.green));
    q.blue[i] = static_cast<std::uint8_t>(level(i & ((1U << s.blue) - 1), s.blue));
  }
  return true;
}

ColourSource source_of(bool threeBand, ImageColours kind) {
  if (threeBand) return ColourSource::planes;
  return kind == ImageColours::mapped ? ColourSource::map : ColourSource::packed;
}

}  // namespace

// Red and blue are each compared with green, so (100, 102, 104) still counts as grey although its
// ends differ by 4. Only entries present in all three arrays are checked, and an empty table
// counts as grey.
bool imgIsGreyMap(const ColourTable& table) {
  const std::size_t n =
      std::min<std::size_t>(std::max(table.count, 0),
                            std::min({table.red.size(), table.green.size(), table.blue.size()}));
  for (std::size_t i = 0; i < n; ++i)
    if (std::abs(table.red[i] - table.green[i]) > 2 || std::abs(table.blue[i] - table.green[i]) > 2)
      return false;
  return true;
}

// Stricter than the grey test: exactly two entries, pure black and pure white in either order,
// with no tolerance.
bool imgIsMonoMap(const ColourTable& table) {
  if (table.count != 2 || table.red.size() < 2 || table.green.size() < 2 || table.blue.size() < 2)
    return false;
  const auto grey = [&](int i) {
    return table.red[i] == table.green[i] && table.green[i] == table.blue[i];
  };
  if (!grey(0) || !grey(1)) return false;
  return (table.red[0] == 0 && table.red[1] == 255) || (table.red[0] == 255 && table.red[1] == 0);
}

// The smallest b for which 2 to the power b reaches n: 236 and 256 give 8, 257 gives 9, and 1 or
// less gives 0. The limit of 62 keeps the shift inside a signed 64-bit value.
int imgBitsFor(std::int64_t n) {
  int b = 0;
  while (b < 62 && (std::int64_t{1} << b) < n)
    ++b;
  return b;
}

// Returns the colour kind as a number, or -1 on failure. With tablesOnly set, the table is still
// built and classed, but no device colours are requested.
int imgGreyLevels(ImageRecord& record, bool tablesOnly, int transparent) {
  if (!tablesOnly) (void)symbols::cmap_dev_none();
  ColourTable& t = record.colourTable;
  // Sun rasters of 24 bits or more leave before any table or quantiser is set up, so those fields
  // of the record stay as they were.
  if (is_type(record, ImageType::sun_raster) && record.bitsPerSample >= 24) return 0;
  ImageColours kind = ImageColours::grey;
  if (t.count < 1 && record.imageType != graphics_file_image) {
    const auto n = ramp_length(record);
    if (!n || !make_arrays(t, *n)) return -1;
    fill_ramp(t.red, t.stretchLow, t.stretchHigh, t.stretchScale);
    t.green = t.red;
    t.blue = t.red;
  } else if (t.count < 1) {
    // Only a graphics file gets here, since every other type without a table was given a ramp
    // above.
    kind = ImageColours::true_colour;
  } else if (record.imageType == graphics_file_image) {
    kind = static_cast<ImageColours>(t.kind);
  } else if (is_type(record, ImageType::grid)) {
    kind = static_cast<ImageColours>(t.kind);
    // A grid's stored kind is trusted except for a map that is in fact grey, which then benefits
    // from the looser room test for grey.
    if (kind == ImageColours::mapped && imgIsGreyMap(t)) kind = ImageColours::grey;
  } else {
    kind = imgIsGreyMap(t) ? ImageColours::grey : ImageColours::mapped;
  }
  if (tablesOnly) return static_cast<int>(kind);
  if (imgAllocColours(record, false, kind, transparent) == -1) return -1;
  return static_cast<int>(kind);
}

// Returns 0 or -1 rather than a colour kind. An existing table is kept; otherwise each band gets a
// ramp with its own stretch limits, the first in red, the second in green and the third in blue.
int imgGreyLevelsRgb(ImageRecord& record, bool tablesOnly, int transparent) {
  ColourTable& t = record.colourTable;
  if (t.count == 0) {
    const auto n = ramp_length(record);
    if (!n || !make_arrays(t, *n)) return -1;
    std::array<std::vector<std::uint8_t>*, 3> ramps{&t.red, &t.green, &t.blue};
    for (int b = 0; b < 3; ++b)
      fill_ramp(*ramps[b], t.bandStretchLow[b], t.bandStretchHigh[b], t.bandStretchScale[b]);
  }
  if (tablesOnly) return 0;
  return imgAllocColours(record, true, ImageColours::true_colour, transparent) == -1 ? -1 : 0;
}

// Returns 1 or -1. Callers must have filled the colour table first, because its count decides
// whether it can be used directly.
int imgAllocColours(ImageRecord& record, bool threeBand, ImageColours kind, int transparent) {
  symbols::DeviceCaps caps;
  if (symbols::cmap_query_caps(caps) != 1) return -1;
  const auto room = device_room();
  if (!room) return -1;
  if (uses_table_directly(record, threeBand, kind, caps, symbols::cmap_get_level()))
    return use_directly(record, transparent);

  record.quantise = true;
  QuantiserColours q;
  if (kind == ImageColours::grey) {
    const int levels = grey_levels_of(room->grey_bits);
    record.quantiseRow = grey_quantiser(levels);
    // A true-colour device needs no list of quantiser colours, so the pixel table is left
    // untouched here and only the row quantiser is set.
    if (room->true_colour) return 1;
    if (!grey_entries(q, levels)) return -1;
  } else {
    record.quantiseRow = quantiser(source_of(threeBand, kind), room->cube_bits);
    if (room->true_colour) return 1;
    if (!cube_entries(q, room->cube_bits)) return -1;
  }
  // The table is sized by the quantiser's colours, not by the image's own colour table.
  if (!allocate(record.pixelTable, q.red.size())) return -1;
  (void)symbols::cmap_rgb_pixels(record.pixelTable, q.red, q.green, q.blue, transparent);
  return 1;
}

}  // namespace zor::images
