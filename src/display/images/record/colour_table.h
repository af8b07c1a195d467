// How the sample values of an image become colours: the colour table that a format driver fills
// (entries, value range, the stretch of samples deeper than 8 bits) and the band remaps that a
// caller may supply. A table or remap named "EXTERNAL" was supplied from outside and is looked up
// through the remap stage rather than taken as the driver left it.
//
//   auto table = imgNewColourTable("X", 10, 5, 0, 0, 1);   // entries 1..10 for values 5..14
//   imgSetColour(*table, 0, 255, 0, 0);                     // value 5 red
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zor::images {

/// Longest name of a table or remap, as the record stores it.
inline constexpr std::size_t colour_name_limit = 127;

enum class ColourKind : std::int32_t { none = 0, grey = 1, colours = 2 };

struct ColourTable {
  std::string name = "DEFAULT";
  ColourKind kind = ColourKind::colours;
  std::int32_t specialEntry = 0;  ///< set and read on its own
  std::int32_t outsideEntry = 0;  ///< the colour of values outside minValue..maxValue
  std::int32_t firstEntry = 0;    ///< the entry of minValue
  std::int32_t count = 0;         ///< entries of red, green, blue
  std::int32_t minValue = 0, maxValue = 0;
  bool hasDeviceValues = false;
  std::vector<std::uint8_t> red, green, blue;
  std::vector<std::int32_t> deviceValues;  ///< device colour indexes, -1 for none
  std::int32_t stretchLow = 0, stretchHigh = 0;
  float stretchScale = 0;  ///< 0: no stretch
  std::array<std::int32_t, 3> bandStretchLow{}, bandStretchHigh{};
  std::array<float, 3> bandStretchScale{};
};

/// One band's remap: values low..high through `table`.
struct Remap {
  bool enabled = false;
  std::int32_t low = 0, high = 0;
  std::vector<std::int32_t> table;  ///< high - low + 1 values when enabled
  float minimum = 0, maximum = 0;
};

struct BandRemap {
  std::string name = "DEFAULT";
  bool singleBand = true;       ///< only the first remap counts
  std::array<Remap, 3> remaps;  ///< red (or the single band), green, blue
};

/// Back to the state after construction: no entries, no stretch, "DEFAULT", kind colours.
void imgInitColourTable(ColourTable& table);
/// Without entry offsets the value range follows the entries: maxValue = count + minValue - 1.
void imgCompleteColourRange(ColourTable& table);
/// A table of `n` zeroed value entries after `firstEntry` reserved ones; null when memory is short.
[[nodiscard]] std::unique_ptr<ColourTable> imgNewColourTable(std::string_view name, std::int32_t n,
                                                             std::int32_t minValue,
                                                             std::int32_t specialEntry,
                                                             std::int32_t outsideEntry,
                                                             std::int32_t firstEntry);
/// Fills `table` with a synthetic pattern of colours for tests of the display; 1, or -1 when
/// memory is short.
[[nodiscard]] int imgFillColourTable(ColourTable& table, std::int32_t count, std::int32_t minValue,
                                     std::int32_t maxValue, std::int32_t specialEntry,
                                     std::int32_t outsideEntry, std::int32_t firstEntry);

struct RgbValue {
  std::int32_t red = 0, green = 0, blue = 0;
  friend bool operator==(const RgbValue&, const RgbValue&) = default;
};

/// Entry firstEntry + index; an entry outside the table is left alone (set) or black (get).
void imgSetColour(ColourTable& table, std::int32_t index, std::int32_t r, std::int32_t g,
                  std::int32_t b);
[[nodiscard]] RgbValue imgGetColour(const ColourTable& table, std::int32_t index);
void imgSetSpecialColour(ColourTable& table, std::int32_t r, std::int32_t g, std::int32_t b);
[[nodiscard]] RgbValue imgGetSpecialColour(const ColourTable& table);
void imgSetOutsideColour(ColourTable& table, std::int32_t r, std::int32_t g, std::int32_t b);
[[nodiscard]] RgbValue imgGetOutsideColour(const ColourTable& table);
[[nodiscard]] inline std::int32_t imgValueColourCount(const ColourTable& table) {
  return table.count - table.firstEntry;
}

/// `target` becomes a copy of `source` with arrays of its own; 1, or -1 when memory is short.
[[nodiscard]] int imgCopyColourTable(const ColourTable& source, ColourTable& target);
/// Releases the table's arrays and the table.
inline void imgFreeColourTable(std::unique_ptr<ColourTable> table) { table.reset(); }

/// Whether a name marks a table or remap supplied by the caller.
[[nodiscard]] bool imgColourTableIsExternal(const char* name);
/// " " in `out` and 0 for null, " " and 1 for "EXTERNAL", else the name and 0.
int imgColourTableName(const char* name, std::string& out);
[[nodiscard]] inline bool imgBandRemapIsExternal(const char* name) {
  return imgColourTableIsExternal(name);
}
inline int imgBandRemapName(const char* name, std::string& out) {
  return imgColourTableName(name, out);
}

struct GreyRamp {
  std::vector<std::uint8_t> red, green, blue;  ///< 257 entries: 0, then i - 1 at entry i
};
/// The 257-entry grey table, or nothing when memory is short.
[[nodiscard]] std::unique_ptr<GreyRamp> imgGreyTable();

void imgInitBandRemap(BandRemap& remap);
/// A single-band remap; the table is dropped when not enabled. Null when memory is short.
[[nodiscard]] std::unique_ptr<BandRemap> imgNewBandRemap(std::string_view name, bool enabled,
                                                         std::int32_t low, std::int32_t high,
                                                         float minimum, float maximum,
                                                         std::vector<std::int32_t> table);
/// A three-band remap with nothing enabled.
[[nodiscard]] std::unique_ptr<BandRemap> imgNewBandRemapRgb(std::string_view name);

enum class RemapBand : int { red = 0, green = 1, blue = 2 };
/// Sets one band's remap (its table dropped when not enabled); 1.
int imgSetRemap(BandRemap& remap, RemapBand band, bool enabled, std::int32_t low, std::int32_t high,
                float minimum, float maximum, std::vector<std::int32_t> table);
inline int imgSetRedRemap(BandRemap& remap, bool enabled, std::int32_t low, std::int32_t high,
                          float minimum, float maximum, std::vector<std::int32_t> table) {
  return imgSetRemap(remap, RemapBand::red, enabled, low, high, minimum, maximum, std::move(table));
}
inline int imgSetGreenRemap(BandRemap& remap, bool enabled, std::int32_t low, std::int32_t high,
                            float minimum, float maximum, std::vector<std::int32_t> table) {
  return imgSetRemap(remap, RemapBand::green, enabled, low, high, minimum, maximum,
                     std::move(table));
}
inline int imgSetBlueRemap(BandRemap& remap, bool enabled, std::int32_t low, std::int32_t high,
                           float minimum, float maximum, std::vector<std::int32_t> table) {
  return imgSetRemap(remap, RemapBand::blue, enabled, low, high, minimum, maximum,
                     std::move(table));
}
/// A band's remap table, as the caller may read and replace it.
[[nodiscard]] inline std::vector<std::int32_t>& imgRemapTable(BandRemap& remap, RemapBand band) {
  return remap.remaps[static_cast<int>(band)].table;
}
inline void imgFreeBandRemap(std::unique_ptr<BandRemap> remap) { remap.reset(); }

}  // namespace zor::images
