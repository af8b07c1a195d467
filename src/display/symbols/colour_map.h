// The colour map: the one palette model of the process behind every device that shows colours
// through a table of entries (the workstation window's palette, the output drivers' device colour
// table, the plot-file writer's palette). A layout divides a table of at most 8192 entries into
// reserved standard colours, freely allocatable entries, a grey ramp, a regular colour cube and
// reserved top entries; free entries are handed out on request, and a colour is matched to its
// nearest entry in one of four colour spaces. Indexes are 0-based. A cube answers any colour in
// constant time; matching scans only the free entries and the ramp (all entries below the ramp
// end without a cube), never the cube.
//
//   ColourMapLayout layout{.reserved = 8, .ramp = 8, .cube = 240, .total = 256};
//   (void)cmap_layout(layout);             // cube 6^3, free [8, 32), ramp [32, 40)
//   const ColourMatch near = cmap_match_rgb(200, 30, 30);  // 191 at 898
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace zor::symbols {

inline constexpr int most_colour_entries = 8192;

/// What a layout is asked for; ramp, cube and total come back as used.
struct ColourMapLayout {
  int reserved = 0;                   ///< L: standard colours at the bottom
  int ramp = 0;                       ///< R: grey levels
  int cube = 0;                       ///< C: cube entries asked for; n^3 as laid out
  int total = 0;                      ///< T: entries; below 1 the maximum
  int reserved_high = 0;              ///< H: entries left empty at the top
  int maximum = most_colour_entries;  ///< M: what the device offers
};

/// Lays the table out anew, discarding every entry: 1, or -1 when the entries cannot be held.
/// The reserved regions are limited to the total, and a cube to the room they leave.
[[nodiscard]] int cmap_layout(ColourMapLayout& layout);
/// `cmap_layout` without a grey ramp.
[[nodiscard]] int cmap_layout_plain(ColourMapLayout& layout);

/// Sets an entry below the end of the free region; 1, or -1 outside that range.
int cmap_set_entry(int index, int red, int green, int blue);

struct RgbBytes {
  int red = 0, green = 0, blue = 0;
  friend bool operator==(const RgbBytes&, const RgbBytes&) = default;
};
/// The sixteen named colours that begin the standard colours, and the fixed palette of class
/// images.
inline constexpr std::array<RgbBytes, 16> named_colours{{{0, 0, 0},
                                                         {255, 255, 255},
                                                         {255, 0, 0},
                                                         {0, 255, 0},
                                                         {0, 0, 255},
                                                         {0, 255, 255},
                                                         {255, 0, 255},
                                                         {255, 255, 0},
                                                         {255, 76, 0},
                                                         {51, 255, 0},
                                                         {178, 255, 0},
                                                         {76, 0, 255},
                                                         {178, 0, 255},
                                                         {255, 0, 127},
                                                         {102, 102, 102},
                                                         {153, 153, 153}}};

/// Any entry after a layout, the standard colours 0 to 7 before one; black otherwise.
[[nodiscard]] RgbBytes cmap_get_entry(int index);
[[nodiscard]] inline RgbBytes CMRGET(const int& index) { return cmap_get_entry(index); }
inline void cmap_set_first(int red, int green, int blue) {
  (void)cmap_set_entry(0, red, green, blue);
}
[[nodiscard]] inline RgbBytes cmap_get_first() { return cmap_get_entry(0); }

/// The first empty free entry, set to the colour; -1 when none is empty.
[[nodiscard]] int cmap_alloc(int red, int green, int blue);
/// Up to `indexes.size()` colours; how many were set.
int cmap_alloc_many(std::span<int> indexes, std::span<const std::uint8_t> red,
                    std::span<const std::uint8_t> green, std::span<const std::uint8_t> blue);
/// Free entries not in use become empty.
void cmap_release_unused();
/// Every free entry becomes empty and not in use.
void cmap_reset_free();
/// Marks an entry as handed out by a device; nothing outside the table.
void cmap_mark_in_use(int index);

enum class MatchSpace : int { two_hsv = 0, hsv = 1, rgb = 2, hue = 3 };

struct ColourMatch {
  int index = -1;
  /// Nothing for a match space outside the four.
  std::optional<float> distance;
};
/// The nearest entry in the current space (-1 when there is none); the cube entry wins ties, and
/// a later entry replaces an earlier only when strictly nearer. A space outside the four answers
/// entry 1.
[[nodiscard]] ColourMatch cmap_match(int red, int green, int blue);
[[nodiscard]] ColourMatch cmap_match_2hsv(int red, int green, int blue);
[[nodiscard]] ColourMatch cmap_match_hsv(int red, int green, int blue);
[[nodiscard]] ColourMatch cmap_match_rgb(int red, int green, int blue);
[[nodiscard]] ColourMatch cmap_match_hue(int red, int green, int blue);
/// As `cmap_match`, but the first entry nearer than the threshold is the answer at once; a space
/// outside the four answers entry 0.
[[nodiscard]] ColourMatch cmap_match_near(int red, int green, int blue);
/// 0.0001 at start.
void cmap_set_threshold(float threshold);

[[nodiscard]] int cmap_cube_size();
[[nodiscard]] int cmap_free_count();
/// The first entry of the grey ramp.
[[nodiscard]] int cmap_ramp_start();
/// The ramp's levels, and the cube's diagonal when there is a cube.
[[nodiscard]] int cmap_grey_count();
[[nodiscard]] int cmap_cube_index(int red, int green, int blue);
/// The entries of the table as laid out; 0 before the first layout.
[[nodiscard]] int cmap_entry_count();

/// The largest b with b^3 <= a.
[[nodiscard]] int cube_root_floor(int a);
/// The number of halvings while a > 1.
[[nodiscard]] int log2_floor(int a);

/// Prompts on standard output and reads the match space from standard input; the only way to
/// change it.
void cmap_ask_space();

struct UnitHsv {
  float hue = -1;  ///< fraction of a full turn, -1 undefined
  float saturation = 0;
  float value = 0;
};
[[nodiscard]] UnitHsv rgb_to_hsv_unit(int red, int green, int blue);

}  // namespace zor::symbols
