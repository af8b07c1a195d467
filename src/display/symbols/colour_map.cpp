/*
 * Keeps one process-wide colour table and answers which entry stands for a given colour.
 * cmap_layout has to succeed first: it cuts the table, from the bottom, into reserved, free, ramp,
 * cube and empty top regions, and until then setting and allocating answer -1. Callers then take
 * free entries, mark those they hold and release the rest. The matching functions share one
 * search, which weighs a single cube candidate against the entries below the cube. The match space
 * and threshold sit beside the table and survive a new layout.
 */
#include "display/symbols/colour_map.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "platform/vkbase/terminal.h"

namespace zor::symbols {
namespace {

/// The 64 standard colours: the named ones, then red 85..255, green and blue 0..255 in thirds.
constexpr RgbBytes standard_colour(int entry) {
  if (entry < 16) return named_colours[static_cast<std::size_t>(entry)];
  const int n = entry - 16;
  return {85 * (1 + n / 16), 85 * (n / 4 % 4), 85 * (n % 4)};
}
static_assert(standard_colour(17) == RgbBytes{85, 0, 85});
static_assert(standard_colour(63) == RgbBytes{255, 255, 255});

enum class EntryState : std::int8_t { empty = -1, cube = 1, set = 2 };

struct Entry {
  RgbBytes colour;
  UnitHsv hsv;
  EntryState state = EntryState::empty;
  // Set only by cmap_mark_in_use. Allocating does not touch it, so a free entry nobody marks is
  // emptied by the next cmap_release_unused.
  bool in_use = false;
};

struct ColourMap {
  std::vector<Entry> entries;
  bool laid_out = false;
  int reserved = 0;
  int free_count = 0;
  int ramp = 0;
  int side = 0;  // the cube's side, 0 without one
  int search_begin = 0;
  int search_end = 0;
  MatchSpace space = MatchSpace::two_hsv;
  int space_word = 0;  // as read, which may name no space
  float threshold = 0.0001F;
  std::array<int, 256> red_offset{}, green_offset{}, blue_offset{};

  [[nodiscard]] int free_begin() const { return reserved; }
  [[nodiscard]] int free_end() const { return reserved + free_count; }
  // The regions follow one another without gaps, so each start is derived from the sizes before
  // it: reserved 8, free 24 and ramp 8 put the cube at 40.
  [[nodiscard]] int ramp_begin() const { return free_end(); }
  [[nodiscard]] int cube_begin() const { return ramp_begin() + ramp; }
  Entry& at(int index) { return entries[static_cast<std::size_t>(index)]; }
};

ColourMap& map() {
  static ColourMap state;
  return state;
}

void store(Entry& entry, int red, int green, int blue, EntryState state) {
  entry.colour = {red, green, blue};
  entry.hsv = rgb_to_hsv_unit(red, green, blue);
  entry.state = state;
}

/// The regions' sizes from the request, every reserved or ramp region kept inside the total.
void fit_regions(ColourMapLayout& l) {
  if (l.total < 1 || l.total > l.maximum) l.total = l.maximum;
  l.total = std::min(l.total, most_colour_entries);
  if (l.reserved < 0 || l.reserved > l.maximum) l.reserved = 0;
  if (l.reserved_high < 0 || l.reserved_high > l.maximum) l.reserved_high = 0;
  l.reserved = std::min(l.reserved, l.total);
  l.reserved_high = std::min(l.reserved_high, l.total - l.reserved);
  const int room = l.total - l.reserved - l.reserved_high;
  if (l.ramp < 2) l.ramp = 0;
  l.cube = std::clamp(l.cube, 0, room);
  // The ramp yields to the cube. With room for 248, a cube of 245 cuts a ramp of 8 to 3, while a
  // cube of 247 leaves one entry, too few for a ramp, which is then dropped.
  if (room < l.cube + l.ramp) l.ramp = room - l.cube;
  if (l.ramp < 2) l.ramp = 0;
  if (l.total <= 8 || l.cube <= 7) {
    l.cube = 0;
  } else {
    const int side = cube_root_floor(l.cube);
    // The cube is rounded down after the ramp is fitted, so the entries it gives up go to the free
    // region: 240 becomes 6^3 = 216 and frees 24.
    l.cube = side * side * side;
  }
}

void fill_ramp(ColourMap& m) {
  if (m.ramp < 2) return;
  // The check above keeps this divisor from being 0. Levels are truncated, so eight entries step
  // by 36.43 through 0, 36, 72, 109 and on.
  const float step = 255.0F / static_cast<float>(m.ramp - 1);
  for (int i = 0; i < m.ramp; ++i) {
    const int level = static_cast<int>(static_cast<float>(i) * step);
    store(m.at(m.ramp_begin() + i), level, level, level, EntryState::set);
  }
}

/// The whole level nearest to a level that is not negative, a half going up: the half is added in
/// single precision before the fraction goes, as the cube's offsets have always been found.
int nearest_level(float level) { return static_cast<int>(std::floor(level + 0.5F)); }

void fill_cube(ColourMap& m) {
  const int n = m.side;
  if (n < 2) return;
  const float step = 255.0F / static_cast<float>(n - 1);
  const auto level = [step](int i) { return static_cast<int>(static_cast<float>(i) * step); };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k)
        store(m.at(m.cube_begin() + i * n * n + j * n + k), level(i), level(j), level(k),
              EntryState::cube);
    }
  }
  // Rounding ahead of time turns a lookup into three additions. The strides must match the loops
  // above, red slowest. With side 6 the step is 51, so 25 falls to level 0, 26 to level 1, and red
  // level 4 has offset 144.
  for (int b = 0; b < 256; ++b) {
    const int at = nearest_level(static_cast<float>(b) / step);
    m.red_offset[static_cast<std::size_t>(b)] = at * n * n;
    m.green_offset[static_cast<std::size_t>(b)] = at * n;
    m.blue_offset[static_cast<std::size_t>(b)] = at;
  }
}

/// The hue term: 0 for equal hues, 0.5 when one is undefined, else the shorter way round.
float hue_term(float a, float b) {
  if (a == b) return 0;
  if (a < 0 || b < 0) return 0.5F;
  // Hues are fractions of a turn: 0.9 and 0.1 differ by 0.8 one way and 0.2 the other, and 0.2 is
  // returned.
  const float d = std::abs(a - b);
  return d >= 0.5F ? 1 - d : d;
}

float distance(MatchSpace space, const RgbBytes& c, const UnitHsv& h, const Entry& e) {
  switch (space) {
    case MatchSpace::rgb: {
      const int dr = c.red - e.colour.red;
      const int dg = c.green - e.colour.green;
      const int db = c.blue - e.colour.blue;
      return static_cast<float>(dr * dr + dg * dg + db * db);
    }
    case MatchSpace::hsv: {
      const float dv = h.value - e.hsv.value;
      const float ds = h.saturation - e.hsv.saturation;
      const float dh = hue_term(h.hue, e.hsv.hue);
      return dv * dv + ds * ds + dh * dh;
    }
    case MatchSpace::hue: return 360 * hue_term(h.hue, e.hsv.hue);
    case MatchSpace::two_hsv: break;
  }
  // Hue counts four times its term, so up to 2, and 1 when just one of the two is undefined. Two
  // greys share hue -1 and add nothing here.
  float h2 = 0;
  if (h.hue != e.hsv.hue) {
    if (h.hue < 0 || e.hsv.hue < 0) {
      h2 = 1;
    } else {
      const float twice = 2 * hue_term(h.hue, e.hsv.hue);
      h2 = 2 * twice;
    }
  }
  return h2 + std::abs(h.saturation - e.hsv.saturation) + std::abs(h.value - e.hsv.value);
}

enum class Stop : std::uint8_t { nearest, below_threshold };

ColourMatch find(MatchSpace space, int red, int green, int blue, Stop stop) {
  ColourMap& m = map();
  if (!m.laid_out) return {};
  const RgbBytes colour{red, green, blue};
  const UnitHsv hsv = space == MatchSpace::rgb ? UnitHsv{} : rgb_to_hsv_unit(red, green, blue);
  std::optional<float> cube_distance;
  const int cube_entry = m.side > 0 ? cmap_cube_index(red, green, blue) : -1;
  // The cube offers one entry, found by rounding each channel whatever the space. For (200, 30,
  // 30) and a side-6 cube at 40 that is 40 + 144 + 6 + 1 = 191, holding (204, 51, 51), at an rgb
  // distance of 16 + 441 + 441 = 898.
  if (cube_entry >= 0) {
    cube_distance = distance(space, colour, hsv, m.at(cube_entry));
    if (stop == Stop::below_threshold && *cube_distance < m.threshold)
      return {cube_entry, cube_distance};
  }
  int best = -1;
  float best_distance = 10000;
  for (int i = m.search_begin; i < m.search_end; ++i) {
    const Entry& entry = m.at(i);
    if (entry.state == EntryState::empty) continue;
    const float d = distance(space, colour, hsv, entry);
    if (stop == Stop::below_threshold && d < m.threshold) return {i, d};
    // The test on best admits the first entry whatever its distance, since an rgb distance can
    // pass the starting 10000.
    if (best < 0 || d < best_distance) best = i, best_distance = d;
  }
  if (cube_distance && (best < 0 || *cube_distance <= best_distance))
    return {cube_entry, cube_distance};
  // With no cube and only empty entries this is index -1 at distance 10000, so the index, not the
  // distance, tells that nothing was found.
  return {best, best_distance};
}

int clamp_byte(int value) { return std::clamp(value, 0, 255); }

}  // namespace

int cmap_layout(ColourMapLayout& layout) {
  ColourMap& m = map();
  fit_regions(layout);
  // Cleared before the allocation, so that after a failure the map answers as one not laid out
  // instead of using region sizes that no longer fit the entries.
  m.laid_out = false;
  try {
    m.entries.assign(static_cast<std::size_t>(layout.total), Entry{});
  } catch (const std::bad_alloc&) {
    m.entries.clear();
    return -1;
  }
  m.reserved = layout.reserved;
  m.ramp = layout.ramp;
  m.side = layout.cube > 0 ? cube_root_floor(layout.cube) : 0;
  m.free_count = std::max(
      0, layout.total - layout.cube - layout.ramp - layout.reserved - layout.reserved_high);
  for (int i = 0; i < m.reserved; ++i) {
    const RgbBytes c = standard_colour(i % 64);
    store(m.at(i), c.red, c.green, c.blue, EntryState::set);
  }
  fill_ramp(m);
  fill_cube(m);
  // With a cube the reserved entries take no part in matching. The end is the cube's start either
  // way, so the ramp is searched.
  m.search_begin = m.side > 0 ? m.free_begin() : 0;
  m.search_end = m.cube_begin();
  m.laid_out = true;
  return 1;
}

int cmap_layout_plain(ColourMapLayout& layout) {
  layout.ramp = 0;
  return cmap_layout(layout);
}

int cmap_set_entry(int index, int red, int green, int blue) {
  ColourMap& m = map();
  // Ramp and cube entries are refused; the cube lookup relies on the cube's regular levels.
  if (!m.laid_out || index < 0 || index >= m.free_end()) return -1;
  store(m.at(index), clamp_byte(red), clamp_byte(green), clamp_byte(blue), EntryState::set);
  return 1;
}

RgbBytes cmap_get_entry(int index) {
  const ColourMap& m = map();
  if (!m.laid_out) return index >= 0 && index < 8 ? standard_colour(index) : RgbBytes{};
  if (index < 0 || index >= static_cast<int>(m.entries.size())) return {};
  return m.entries[static_cast<std::size_t>(index)].colour;
}

int cmap_alloc(int red, int green, int blue) {
  ColourMap& m = map();
  if (!m.laid_out) return -1;
  for (int i = m.free_begin(); i < m.free_end(); ++i) {
    if (m.at(i).state != EntryState::empty) continue;
    store(m.at(i), clamp_byte(red), clamp_byte(green), clamp_byte(blue), EntryState::set);
    return i;
  }
  return -1;
}

int cmap_alloc_many(std::span<int> indexes, std::span<const std::uint8_t> red,
                    std::span<const std::uint8_t> green, std::span<const std::uint8_t> blue) {
  // The shortest span sets the count. The loop stops at the first failure, and indexes past the
  // returned number keep their old values.
  const std::size_t count = std::min({indexes.size(), red.size(), green.size(), blue.size()});
  int set = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int index = cmap_alloc(red[i], green[i], blue[i]);
    if (index < 0) break;
    indexes[i] = index;
    ++set;
  }
  return set;
}

void cmap_release_unused() {
  ColourMap& m = map();
  if (!m.laid_out) return;
  for (int i = m.free_begin(); i < m.free_end(); ++i) {
    // Only the state changes, so cmap_get_entry still gives the old colour of a released entry,
    // while matching skips it and cmap_alloc may reuse it.
    if (!m.at(i).in_use) m.at(i).state = EntryState::empty;
  }
}

void cmap_reset_free() {
  ColourMap& m = map();
  if (!m.laid_out) return;
  for (int i = m.free_begin(); i < m.free_end(); ++i)
    m.at(i).state = EntryState::empty, m.at(i).in_use = false;
}

void cmap_mark_in_use(int index) {
  ColourMap& m = map();
  if (index >= 0 && index < static_cast<int>(m.entries.size())) m.at(index).in_use = true;
}

ColourMatch cmap_match(int red, int green, int blue) {
  const ColourMap& m = map();
  if (m.space_word < 0 || m.space_word > 3) return {1, std::nullopt};
  return find(m.space, red, green, blue, Stop::nearest);
}
ColourMatch cmap_match_2hsv(int red, int green, int blue) {
  return find(MatchSpace::two_hsv, red, green, blue, Stop::nearest);
}
ColourMatch cmap_match_hsv(int red, int green, int blue) {
  return find(MatchSpace::hsv, red, green, blue, Stop::nearest);
}
ColourMatch cmap_match_rgb(int red, int green, int blue) {
  return find(MatchSpace::rgb, red, green, blue, Stop::nearest);
}
ColourMatch cmap_match_hue(int red, int green, int blue) {
  return find(MatchSpace::hue, red, green, blue, Stop::nearest);
}
ColourMatch cmap_match_near(int red, int green, int blue) {
  const ColourMap& m = map();
  if (m.space_word < 0 || m.space_word > 3) return {0, std::nullopt};
  // The cube entry is tried before the scan, so below the threshold it wins even over a nearer
  // free entry. When nothing is below the threshold the nearest entry is returned.
  return find(m.space, red, green, blue, Stop::below_threshold);
}

void cmap_set_threshold(float threshold) { map().threshold = threshold; }

int cmap_cube_size() { return map().side * map().side * map().side; }
int cmap_free_count() { return map().free_count; }
int cmap_ramp_start() { return map().ramp_begin(); }
int cmap_grey_count() { return map().ramp + map().side; }
int cmap_entry_count() { return static_cast<int>(map().entries.size()); }

int cmap_cube_index(int red, int green, int blue) {
  const ColourMap& m = map();
  const auto at = [](int value) { return static_cast<std::size_t>(clamp_byte(value)); };
  // The offsets are filled only for a cube, so the sum names a cube entry only while there is one;
  // find checks the side before asking.
  return m.cube_begin() + m.red_offset[at(red)] + m.green_offset[at(green)] +
         m.blue_offset[at(blue)];
}

int cube_root_floor(int a) {
  int b = 0;
  // Counting in integers is exact at the boundary: 216 gives 6 and 215 gives 5. Zero and negative
  // values give 0.
  while ((b + 1) * (b + 1) * (b + 1) <= a)
    ++b;
  return b;
}

int log2_floor(int a) {
  int halvings = 0;
  while (a > 1)
    a /= 2, ++halvings;
  return halvings;
}

void cmap_ask_space() {
  std::fputs("enter match space, 0 == 2HSV, 1 == HSV, 2 == RGB 3 == HUE\n", stdout);
  std::fflush(stdout);
  std::array<char, 64> line{};
  hand_terminal_over();
  if (std::fgets(line.data(), static_cast<int>(line.size()), stdin) == nullptr) return;
  std::string_view text(line.data());
  // from_chars does not pass over leading blanks itself. It stops at the first character that is
  // no digit, so "2 rgb" reads as 2, and a line without a number changes nothing.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  int space = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), space).ec != std::errc{}) return;
  ColourMap& m = map();
  m.space_word = space;
  if (space >= 0 && space <= 3) m.space = static_cast<MatchSpace>(space);
}

UnitHsv rgb_to_hsv_unit(int red, int green, int blue) {
  const double r = red / 255.0;
  const double g = green / 255.0;
  const double b = blue / 255.0;
  const double most = std::max({r, g, b});
  const double spread = most - std::min({r, g, b});
  const double saturation = most > 0.000001 ? spread / most : 0;
  // Returns before the divisions below could meet a spread of 0.
  if (saturation <= 0.000001) return {-1, static_cast<float>(saturation), static_cast<float>(most)};
  const double rc = (most - r) / spread;
  const double gc = (most - g) / spread;
  const double bc = (most - b) / spread;
  // Each term is 0 for the largest channel and 1 for the smallest. For (255, 0, 127) red leads,
  // 0.502 - 1 gives about -29.9 degrees, which wraps to 330.1 and is returned as 0.917.
  double hue = r == most ? bc - gc : g == most ? 2 + rc - bc : 4 + gc - rc;
  hue *= 60;
  if (hue < 0) hue += 360;
  return {static_cast<float>(hue / 360), static_cast<float>(saturation), static_cast<float>(most)};
}

}  // namespace zor::symbols
