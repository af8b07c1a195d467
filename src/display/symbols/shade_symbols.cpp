/*
 * Edits the shade table shared with the map code, keeping its rows, its row count and the first
 * row of each symbol in step. The rows of a symbol lie together in ascending layer order, which
 * CSHPUT maintains and CSHGET relies on. The setters reach whichever layers the current symbol and
 * the selector pick out, so a symbol must be made current before they are called; CSHRMP does that
 * for each symbol of its ramp. CSHSAV flattens the live rows into 32-bit words, and CSHRST checks
 * such an array completely before rebuilding the table from it.
 */
#include "display/symbols/shade_symbols.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "display/kernel/colours.h"
#include "display/maps/shade_table.h"
#include "display/symbols/colour_models.h"
#include "platform/vkbase/messages.h"

namespace zor::symbols {
namespace {

namespace maps = drawing::maps;
using maps::ShadeRow;
using maps::ShadeTable;

inline constexpr int every_symbol = -1;
inline constexpr int default_symbol = 1001;
// The working copy that CSHINI leaves current, so that setters called straight afterwards change
// it and not the symbol it was copied from.
inline constexpr int current_copy = 1000;
inline constexpr int device_patterns = 16;

// Serves layer numbers as well as symbol numbers; both share the one upper limit.
[[nodiscard]] constexpr bool in_range(int n) { return n >= 1 && n <= maps::symbol_count; }
[[nodiscard]] ShadeTable& table() { return maps::cshcmn(); }

// Cuts a longer name at 16 characters and fills a shorter one with NULs.
[[nodiscard]] std::array<char, 16> tile_name(std::string_view name) {
  std::array<char, 16> out{};
  std::copy_n(name.begin(), std::min(name.size(), out.size()), out.begin());
  return out;
}

/// The layer every new symbol starts with.
[[nodiscard]] ShadeLayer default_layer(int pattern) {
  ShadeLayer layer = short_record_layer();
  layer.type = 1;
  layer.pattern = pattern;
  layer.colour = drawing::HDWCLR(1);
  return layer;
}

/// What a layer added by selecting it holds: nothing to draw.
[[nodiscard]] ShadeLayer empty_layer() {
  ShadeLayer layer;
  layer.colour = {1, 0, 0};
  return layer;
}

// Writes the row alone. The caller has to keep `count` and `first_row` right, and anything already
// in the row is lost.
void place(int position, int n, int layer, const ShadeLayer& record) {
  table().rows[position] = ShadeRow{record, layer, n};
}

/// Applies `change` to every current layer of the current symbol; the number of layers changed.
template <class Change>
int change_current_layers(Change change) {
  // A selector of 0 reaches all layers of the symbol, any other value just the layer of that
  // number. An undefined current symbol, or a selector that matches no layer, changes nothing and
  // gives 0.
  ShadeTable& t = table();
  if (!maps::CSHEXI(t.current)) return 0;
  int changed = 0;
  for (const int i : maps::shade_rows_of(t.current)) {
    if (t.selector != 0 && t.rows[i].layer != t.selector) continue;
    change(t.rows[i]);
    ++changed;
  }
  return changed;
}

// The state array: a header of six words, then per layer its symbol and layer number and the
// layer words in this order. Each version holds a prefix of the entry.
inline constexpr std::int32_t latest_version = 99904;
// Tag, words used, current symbol, selector, and the rotation and scale as bit patterns.
inline constexpr int header_words = 6;
inline constexpr int entry_words = 29;
// Word numbers count from 1, so number 9 is `w[8]` of shade_words. New versions only append to an
// entry: 19 words reach layer word 17, 21 add the cap and join (19, 20), 22 add the pen width
// (18), and 29 add the tile background and name. Reordering this list would make saved arrays
// unreadable.
inline constexpr std::array<int, entry_words - 2> entry_layer_words{
    1,  2,  3,  4,  5,  6,  9,  10, 8,  11, 12, 13, 14, 7,
    15, 16, 17, 19, 20, 18, 21, 22, 23, 24, 25, 26, 27};

[[nodiscard]] int entry_length(std::int32_t version) {
  switch (version) {
    case 99901: return 19;
    case 99902: return 21;
    case 99903: return 22;
    case 99904: return 29;
    default: return 0;
  }
}

[[noreturn]] void bad_state() {
  MESRTN("CSHRST");
  FATAL("Bad CSHSYS State Array");
}

}  // namespace

// The index of each word here is part of the stored form: shade_layer, the entry order above and
// the shadeset loader all address words by position, so a field can't move in one place alone.
ShadeWords shade_words(const ShadeLayer& l) {
  ShadeWords w{};
  // Keeps the exact bits of a real, so saving and restoring loses no precision.
  const auto real = [](float f) { return std::bit_cast<std::int32_t>(f); };
  w[0] = l.type;
  w[1] = l.pattern;
  std::copy(l.colour.begin(), l.colour.end(), w.begin() + 2);
  w[5] = l.dash;
  w[6] = l.marker_font;
  w[7] = real(l.angle);
  w[8] = real(l.size[0]);
  w[9] = real(l.size[1]);
  w[10] = real(l.separation[0]);
  w[11] = real(l.separation[1]);
  w[12] = real(l.offset[0]);
  w[13] = real(l.offset[1]);
  w[14] = real(l.marker_angle);
  w[15] = real(l.displacement[0]);
  w[16] = real(l.displacement[1]);
  w[17] = real(l.pen_width);
  w[18] = l.cap;
  w[19] = l.join;
  std::copy(l.tile_background.begin(), l.tile_background.end(), w.begin() + 20);
  // The 16 name bytes fill the last four words, 23 to 26, in memory order.
  std::memcpy(&w[23], l.tile_name.data(), l.tile_name.size());
  return w;
}

// The exact inverse of shade_words; a field added to one must be added to the other at the same
// index.
ShadeLayer shade_layer(const ShadeWords& w) {
  ShadeLayer l;
  const auto real = [](std::int32_t word) { return std::bit_cast<float>(word); };
  l.type = w[0];
  l.pattern = w[1];
  std::copy_n(w.begin() + 2, 3, l.colour.begin());
  l.dash = w[5];
  l.marker_font = w[6];
  l.angle = real(w[7]);
  l.size = {real(w[8]), real(w[9])};
  l.separation = {real(w[10]), real(w[11])};
  l.offset = {real(w[12]), real(w[13])};
  l.marker_angle = real(w[14]);
  l.displacement = {real(w[15]), real(w[16])};
  l.pen_width = real(w[17]);
  l.cap = w[18];
  l.join = w[19];
  std::copy_n(w.begin() + 20, 3, l.tile_background.begin());
  std::memcpy(l.tile_name.data(), &w[23], l.tile_name.size());
  return l;
}

ShadeLayer short_record_layer() {
  ShadeLayer layer;
  layer.tile_background = drawing::HDWCLR(0);
  layer.tile_name = tile_name("NONE");
  return layer;
}

void CSHINI() {
  ShadeTable& t = table();
  t.drape = false;
  t.first_row.fill(0);
  // Row and symbol number coincide here, and the pattern is one less: symbol 16 sits in row 16
  // with pattern 15.
  for (int n = 1; n <= device_patterns; ++n) {
    place(n, n, 1, default_layer(n - 1));
    t.first_row[n] = n;
  }
  // Symbol 1001 takes row 17 with pattern 0, the same layer that symbol 1 has.
  t.count = device_patterns + 1;
  place(t.count, default_symbol, 1, default_layer(0));
  t.first_row[default_symbol] = t.count;
  t.current = current_copy;
  t.selector = 0;
  (void)maps::CSHCPY(1, current_copy);
  t.rotation = 0;
  t.scale = 1.0F;
  t.hold_toggle = true;
  maps::announce_shade(every_symbol);
  maps::CSHTCL();
}

// Unlike CSHINI, this leaves the selector, the scale and the drape flag as they stand.
void CSHNEW() {
  ShadeTable& t = table();
  t.first_row.fill(0);
  t.count = 1;
  place(1, default_symbol, 1, default_layer(0));
  t.first_row[default_symbol] = 1;
  t.current = 0;
  t.rotation = 0;
  (void)maps::CSHCPY(default_symbol, current_copy);
  maps::announce_shade(every_symbol);
}

void CSHLAY(int n) {
  ShadeTable& t = table();
  if (!maps::CSHEXI(t.current)) return;
  const auto rows = maps::shade_rows_of(t.current);
  // Layer 0 counts as present because it selects all layers and is never stored.
  const bool present =
      n == 0 || std::any_of(rows.begin(), rows.end(), [&](int i) { return t.rows[i].layer == n; });
  // A layer number the store refuses still becomes current, so that the setters change nothing.
  if (!present) (void)CSHPUT(t.current, n, empty_layer());
  t.selector = n;
}

CreateStatus CSHCRE(int n) {
  // An out-of-range number reports `created` although nothing was made, so a caller that needs the
  // symbol must also ask CSHEXI, as CSHRMP does.
  if (!in_range(n)) return CreateStatus::created;
  ShadeTable& t = table();
  if (maps::CSHEXI(n)) maps::CSHDEL(n);
  if (t.count >= maps::row_count) maps::CSHFIX();
  // The count is tested again because CSHFIX may have freed rows; only a table still at its limit
  // is refused.
  if (t.count >= maps::row_count) return CreateStatus::table_full;
  ++t.count;
  place(t.count, n, 1, default_layer(0));
  t.first_row[n] = t.count;
  maps::announce_shade(n);
  return CreateStatus::created;
}

// The room test comes first, so a full table answers `table_full` whatever the symbol and layer
// numbers are.
PutStatus CSHPUT(int n, int layer, const ShadeLayer& record) {
  ShadeTable& t = table();
  if (t.count >= maps::row_count) maps::CSHFIX();
  if (t.count >= maps::row_count) return PutStatus::table_full;
  if (!in_range(n)) return PutStatus::bad_symbol;
  if (!in_range(layer)) return PutStatus::bad_layer;

  int position = t.count + 1;
  if (!maps::CSHEXI(n)) {
    t.first_row[n] = position;
    t.count = position;
  } else {
    // Stops at the first own row whose layer is not below the wanted one, or just past the
    // symbol's last row. With layers 1 and 3 in rows 3 and 4, layer 2 gives position 4 and layer 4
    // gives position 5.
    position = t.first_row[n];
    while (position <= t.count && t.rows[position].owner == n && t.rows[position].layer < layer)
      ++position;
    const bool own = position <= t.count && t.rows[position].owner == n;
    if (!own || t.rows[position].layer != layer) {
      // Before a higher layer the symbol's own entry may equal the position and must stay; after
      // its last layer the next symbol's entry equals it and must move.
      const int threshold = own ? position : position - 1;
      // Moves from the top down, since source and target overlap by all but one row. The room test
      // above guarantees that row count + 1 exists.
      std::move_backward(t.rows.begin() + position, t.rows.begin() + t.count + 1,
                         t.rows.begin() + t.count + 2);
      // Say symbol 5 holds rows 3 and 4 and symbol 9 starts at row 5. Inserting at row 4 or at row
      // 5 gives threshold 4 both times, so 9 moves to row 6 and 5 stays at 3. Undefined symbols
      // keep their 0, as the threshold is at least 1.
      for (auto& first : t.first_row)
        if (first > threshold) ++first;
      ++t.count;
    }
  }
  // For a layer that already exists this overwrites its row in place, with count and first rows
  // unchanged.
  place(position, n, layer, record);
  maps::announce_shade(n);
  return PutStatus::stored;
}

// `record` is written only when the layer is found. For a symbol with layers 1 and 3, asking for 2
// gives `no_layer` and asking for 4 gives `above_highest`.
GetStatus CSHGET(int n, int layer, ShadeLayer& record) {
  if (!in_range(n)) return GetStatus::bad_symbol;
  if (!in_range(layer)) return GetStatus::bad_layer;
  if (!maps::CSHEXI(n)) return GetStatus::undefined;
  const ShadeTable& t = table();
  int last = 0;
  for (const int i : maps::shade_rows_of(n)) {
    if (t.rows[i].layer == layer) {
      record = t.rows[i];
      return GetStatus::found;
    }
    last = t.rows[i].layer;
  }
  return last > 0 && last < layer ? GetStatus::above_highest : GetStatus::no_layer;
}

void CSHRMP(int first, int n, const ColorRecord& a, const ColorRecord& b) {
  // A ramp needs two ends; n = 1 would divide by zero in `step`.
  if (n < 2) return;
  ShadeTable& t = table();
  const int remembered = t.current;
  const ColourFields from = ColourFields::of(a);
  const ColourFields to = ColourFields::of(b);
  // A tint in either colour ramps the tint alone; otherwise the four inks ramp.
  const bool tint_only = from.tint > 0 || to.tint > 0;
  const auto step = [n](int x, int y, int i) {
    // Multiplying before dividing makes the last step land exactly on b. From 0 to 100 over four
    // symbols gives 0, 33, 66, 100; the division drops the fraction.
    return static_cast<std::int16_t>(x + (y - x) * (i - 1) / (n - 1));
  };
  for (int i = 1; i <= n; ++i) {
    const int s = first + i - 1;
    if (!maps::CSHEXI(s)) {
      if (CSHCRE(s) != CreateStatus::created || !maps::CSHEXI(s)) continue;
      // The setters act on the current symbol, so the new one must be selected before its type is
      // set.
      maps::CSHSYM(s);
      CSHTYP(8);
    }
    maps::CSHSYM(s);
    // Fields that do not ramp keep the values of a.
    ColourFields c = from;
    if (tint_only) {
      c.tint = step(from.tint, to.tint, i);
    } else {
      c.cyan = step(from.cyan, to.cyan, i);
      c.magenta = step(from.magenta, to.magenta, i);
      c.yellow = step(from.yellow, to.yellow, i);
      c.black = step(from.black, to.black, i);
    }
    if (maps::VALCSH(3) == 1.0F) CSHTYP(8);
    CSHTRU(c.record());
  }
  maps::CSHSYM(remembered);
}

// Counts rows by the same test as CSHSAV, so an array of this size is enough while the table is
// unchanged: 18 live layers need 6 + 29 * 18 = 528 words.
std::int32_t state_size() {
  const ShadeTable& t = table();
  int live = 0;
  for (int i = 1; i <= std::min(t.count, maps::row_count); ++i)
    live += t.rows[i].type > 0 ? 1 : 0;
  return header_words + entry_words * live;
}

std::int32_t CSHSAV(std::span<std::int32_t> array) {
  const auto no_room = [] {
    MESRTN("CSHSAV");
    FATAL("Not enough room to save CSHSYS state.");
  };
  if (array.size() < header_words) no_room();
  const ShadeTable& t = table();
  array[0] = latest_version;
  array[2] = t.current;
  array[3] = t.selector;
  array[4] = std::bit_cast<std::int32_t>(t.rotation);
  array[5] = std::bit_cast<std::int32_t>(t.scale);
  std::size_t used = header_words;
  for (int i = 1; i <= std::min(t.count, maps::row_count); ++i) {
    const ShadeRow& r = t.rows[i];
    // Rows of type 0 or less are not saved, so a restored table is packed without them.
    if (r.type <= 0) continue;
    if (used + entry_words > array.size()) no_room();
    const ShadeWords words = shade_words(r);
    array[used] = r.owner;
    array[used + 1] = r.layer;
    for (std::size_t k = 0; k < entry_layer_words.size(); ++k)
      array[used + 2 + k] = words[entry_layer_words[k] - 1];
    used += entry_words;
  }
  // Known only after the loop; CSHRST uses this word to work out the number of entries.
  array[1] = static_cast<std::int32_t>(used);
  return static_cast<std::int32_t>(used);
}

void CSHRST(std::span<const std::int32_t> array) {
  // Everything is checked before the table changes.
  if (array.size() < header_words) bad_state();
  const int length = entry_length(array[0]);
  const std::int32_t total = array[1];
  // The words after the header must make whole entries: two layers of version 99901 give 6 + 2 *
  // 19 = 44. The array itself may be longer than the total.
  if (length == 0 || total < header_words || static_cast<std::size_t>(total) > array.size() ||
      (total - header_words) % length != 0)
    bad_state();
  const int entries = (total - header_words) / length;
  if (entries > maps::row_count) bad_state();
  // The table never holds a current symbol outside 0..1060 nor an angle offset or scale that is
  // not a number.
  if (array[2] < 0 || array[2] > maps::symbol_count) bad_state();
  if (!std::isfinite(std::bit_cast<float>(array[4])) ||
      !std::isfinite(std::bit_cast<float>(array[5])))
    bad_state();
  for (int e = 0; e < entries; ++e) {
    const std::size_t at = header_words + static_cast<std::size_t>(e * length);
    // Symbol numbers index `first_row` below, so one out of range would write outside it.
    if (!in_range(array[at]) || !in_range(array[at + 1])) bad_state();
  }

  ShadeTable& t = table();
  t.current = array[2];
  t.selector = array[3];
  t.rotation = std::bit_cast<float>(array[4]);
  t.scale = std::bit_cast<float>(array[5]);
  t.first_row.fill(0);
  t.count = entries;
  const ShadeWords defaults = shade_words(short_record_layer());
  for (int e = 0; e < entries; ++e) {
    const std::size_t at = header_words + static_cast<std::size_t>(e * length);
    // Starting from the defaults fills what a shorter entry lacks: a 99901 entry ends at layer
    // word 17, so its pen width, cap and join stay 0 and its tile name NONE.
    ShadeWords words = defaults;
    for (int k = 2; k < length; ++k)
      words[entry_layer_words[k - 2] - 1] = array[at + k];
    const int n = array[at];
    // Only the first entry of a symbol sets its first row, which relies on the entries of a symbol
    // following one another in layer order, as CSHSAV writes them.
    if (t.first_row[n] == 0) t.first_row[n] = e + 1;
    place(e + 1, n, array[at + 1], shade_layer(words));
  }
  maps::announce_shade(every_symbol);
}

void CPATCH(const std::array<double, 4>& box) {
  const auto [x1, y1, x2, y2] = box;
  // Five points, because the first corner is repeated to close the ring.
  const std::array<double, 5> x{x1, x1, x2, x2, x1};
  const std::array<double, 5> y{y1, y2, y2, y1, y1};
  maps::CPOLY(x, y);
}

void CSHGCL(ColorRecord& colour) {
  (void)change_current_layers([&](const ShadeRow& r) { colour = r.colour; });
}

void CSHTRU(const ColorRecord& colour) {
  const int current = table().current;
  const bool defined = maps::CSHEXI(current);
  (void)change_current_layers([&](ShadeRow& r) { r.colour = colour; });
  // Announced once after all layers have changed, and also when the selector matched none; CSHPAT
  // and CSHTYP announce for each layer they change.
  if (defined) maps::announce_shade(current);
}

void CSHPAT(int pattern) {
  const int current = table().current;
  (void)change_current_layers([&](ShadeRow& r) {
    r.pattern = pattern;
    maps::announce_shade(current);
  });
}

void CSHTYP(int type) {
  const int current = table().current;
  (void)change_current_layers([&](ShadeRow& r) {
    r.type = type;
    maps::announce_shade(current);
  });
}

}  // namespace zor::symbols
