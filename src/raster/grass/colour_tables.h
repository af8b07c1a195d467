// The colour table of a GRASS layer, read from either of its text formats: the old one, a colour
// per category line by line, and the new one, colour rules over ranges of categories with a shift,
// an inversion and a second, modular set of rules; looked up for rows of cells, and written back
// from plain colour arrays.
//
//   GrassColors colours;
//   if (grsReadColors("elev", "PERMANENT", colours) == 1)
//     grsColorLookup(cells, red, green, blue, colours);
//
// A set of rules whose range holds at most 2047 values is turned into a table on its first lookup;
// wider ones are looked up rule by rule, newest first.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace zor::raster {

struct GrassColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const GrassColour&, const GrassColour&) = default;
};

/// Colours from `low` to `high`, interpolated between them; low ≤ high.
struct GrassColorRule {
  std::int32_t low = 0;
  GrassColour low_colour;
  std::int32_t high = 0;
  GrassColour high_colour;
  [[nodiscard]] GrassColour colour_of(std::int64_t value) const;
};

/// An empty range: minimum above maximum.
struct CategoryRange {
  std::int32_t minimum = 0;
  std::int32_t maximum = -1;
  [[nodiscard]] bool empty() const { return minimum > maximum; }
  [[nodiscard]] bool holds(std::int64_t value) const {
    return value >= minimum && value <= maximum;
  }
  void widen(const CategoryRange& other);
};

struct GrassColorRules {
  /// In the order they were added; the newest decides.
  std::map<std::uint64_t, GrassColorRule> rules;
  /// The rules by their low value, to find those a new rule covers.
  std::multimap<std::int32_t, std::uint64_t> by_low;
  std::uint64_t next_rule = 0;
  /// Entries from `lookup_range.minimum` on, with whether each is set.
  std::vector<GrassColour> lookup;
  std::vector<std::uint8_t> lookup_set;
  CategoryRange lookup_range;
  GrassColour null_colour;
  bool null_set = false;
  bool lookup_built = false;
  /// The values the rules cover, 0 excluded.
  CategoryRange range;

  /// Sets the colour of `value` in the lookup (value 0: the null colour).
  void set_entry(std::int64_t value, GrassColour colour);
};

/// Whether a table came from the new format or the program (0), or from the old format (-1).
enum class ColourVersion : int { old_format = -1, rules = 0 };

struct GrassColors {
  ColourVersion version = ColourVersion::rules;
  std::int32_t shift = 0;
  bool invert = false;
  GrassColorRules normal;
  GrassColorRules modular;
  CategoryRange range;
};

/// Adds the rule from `low` in `low_colour` to `high` in `high_colour` to `rules` (the normal set
/// or the modular set of `colours`), removing older rules inside its range. Components are
/// clamped to 0 to 255.
void grsAddColorRule(GrassColors& colours, GrassColorRules& rules, std::int64_t low,
                     const std::array<int, 3>& low_colour, std::int64_t high,
                     const std::array<int, 3>& high_colour);

/// The colours of `cells`, white where no rule or entry gives one. The output spans hold at least
/// as many elements as `cells`.
void grsColorLookup(std::span<const std::int32_t> cells, std::span<std::uint8_t> red,
                    std::span<std::uint8_t> green, std::span<std::uint8_t> blue,
                    GrassColors& colours);

/// Reads the table of the layer, its "colr2/MAPSET" element first, then "colr". 1 with a table,
/// 0 when there is no colour file, -1 when it is empty or malformed, after a line that names it.
[[nodiscard]] int grsReadColors(std::string_view name, std::string_view mapset,
                                GrassColors& colours);

/// Reads a table from a colour file's text; fails for an empty or malformed one.
[[nodiscard]] Status grsParseColors(std::string_view text, GrassColors& colours);

/// Writes the "colr" element of the layer from colours of categories `minimum` to `maximum`,
/// element k of each span for category minimum + k - 1 (element 0 unused): the new format, or the
/// old one when FORCE_GRASS3_COLORS is set. Fails for spans too short for the range.
[[nodiscard]] Status grsWriteColors(std::string_view name, std::string_view mapset,
                                    std::span<const std::uint8_t> red,
                                    std::span<const std::uint8_t> green,
                                    std::span<const std::uint8_t> blue, std::int32_t minimum,
                                    std::int32_t maximum);

/// The text of a table in the new format, or in the old one.
[[nodiscard]] std::string grsColorsText(GrassColors& colours, bool old_format);

/// Empties the table (version 0).
void grsFreeColors(GrassColors& colours);

}  // namespace zor::raster
