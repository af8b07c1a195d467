/*
 * Finds the colours of shade symbols and gathers them into colour maps that can be used directly
 * or written to a file. imgShadeSymbolColour decodes one symbol's first layer, and
 * imgShadeSetColours calls it over the span of defined symbols. Reading by the shade set name and
 * writing a file both start from that map.
 */
#include "display/images/colours/shade_colours.h"

#include "display/images/colours/shade_bridges.h"
#include "display/images/record/allocation.h"
#include "display/symbols/colour_map.h"
#include "display/symbols/colour_models.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"

namespace zor::images {
namespace {

constexpr std::string_view shade_set_name = "_SHADESET_";

/// Half-word k (0 to 5) of a colour record: each stored word holds its first half high.
std::int32_t half(const ColorRecord& record, int k) {
  // The cast to 16 bits restores the sign: a word 0xFFFF0010 gives -1 for its high half and 16 for
  // its low half.
  const auto word = static_cast<std::uint32_t>(record[k / 2]);
  return static_cast<std::int16_t>(k % 2 == 0 ? word >> 16U : word & 0xFFFFU);
}

}  // namespace

bool imgShadeSymbolDefined(int n) { return drawing::maps::CSHEXI(n); }

int imgShadeSymbolColour(int n, ShadeColour& colour) {
  ShadeLayer layer;
  if (cshgetC(n, 1, layer) != 0) return -1;
  // The sign of the first half-word selects the form: negative means the next four hold CMYK
  // components, otherwise it is itself an index into the colour map.
  const std::int32_t first = half(layer.colour, 0);
  if (first < 0) {
    const auto rgb = symbols::cmyk_to_rgb(half(layer.colour, 1), half(layer.colour, 2),
                                          half(layer.colour, 3), half(layer.colour, 4));
    colour = {first, rgb.red, rgb.green, rgb.blue};
  } else {
    const symbols::RgbBytes rgb = symbols::cmap_get_entry(first);
    colour = {first, rgb.red, rgb.green, rgb.blue};
  }
  return 1;
}

int imgShadeSetColours(ShadeSetColours& colours) {
  // high below low means that no defined symbol has been met yet.
  int low = 0, high = -1;
  for (int n = 1; n <= highest_map_symbol; ++n) {
    if (!imgShadeSymbolDefined(n)) continue;
    if (high < low) low = n;
    high = n;
  }
  if (high < low) return -1;
  // One entry per symbol number in the span plus entry 0. With symbols 5 and 8 defined, low is 5
  // and high 8, so there are 5 entries, and symbol 8 lands in entry 4.
  const auto count = static_cast<std::size_t>(high - low) + 2;
  if (!allocate(colours.red, count) || !allocate(colours.green, count) ||
      !allocate(colours.blue, count) || !allocate(colours.deviceValues, count))
    return -1;
  colours.deviceValues[0] = -1;
  for (int n = low; n <= high; ++n) {
    const auto k = static_cast<std::size_t>(n - low) + 1;
    ShadeColour c;
    // Gaps in the span and symbols without a readable first layer become black with device value
    // -1, which keeps entry numbers in step with symbol numbers.
    if (imgShadeSymbolColour(n, c) != 1) c = {};
    colours.red[k] = static_cast<std::uint8_t>(c.red);
    colours.green[k] = static_cast<std::uint8_t>(c.green);
    colours.blue[k] = static_cast<std::uint8_t>(c.blue);
    colours.deviceValues[k] = c.device;
  }
  colours.minimum = low;
  colours.maximum = high;
  return static_cast<int>(count);
}

int imgReadColourFile(std::string_view name, raster::StandardColours& colours) {
  if (name.starts_with(shade_set_name)) {
    ShadeSetColours shades;
    const int count = imgShadeSetColours(shades);
    if (count == -1) return -1;
    colours = {std::move(shades.red), std::move(shades.green), std::move(shades.blue),
               shades.minimum, shades.maximum};
    return count;
  }
  auto read = raster::bilReadColors(name, 1);
  // The name is tried as given first; a failed read or an empty colour list leads to a second try
  // with the resolved path.
  if (!read || read->red.empty()) read = raster::bilReadColors(ANAME(name, PathCode::file), 1);
  if (!read || read->red.empty()) return -1;
  colours = std::move(*read);
  return static_cast<int>(colours.red.size());
}

int imgWriteShadeSetFile(std::string_view path) {
  ShadeSetColours shades;
  const int count = imgShadeSetColours(shades);
  if (count == -1) return -1;
  // The file's first colour belongs to the minimum value, so entry 0 is left out. Skipping one
  // element is valid because a successful map has at least two entries.
  const auto from_first = [](const std::vector<std::uint8_t>& a) {
    return std::vector<std::uint8_t>(a.begin() + 1, a.end());
  };
  const raster::StandardColours file{from_first(shades.red), from_first(shades.green),
                                     from_first(shades.blue), shades.minimum, shades.maximum};
  return raster::bilWriteColors(path, file) == Status::ok ? count : -1;
}

std::string imgDefaultColourFile(std::string_view grid, std::string_view item) {
  return ANAME(EJOIN(grid, "clr.") + std::string(item), PathCode::file);
}

}  // namespace zor::images
