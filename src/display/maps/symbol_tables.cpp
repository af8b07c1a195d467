/*
 * Holds the line, marker, text and shade tables in one static object and answers questions about
 * them. Callers select a symbol, then ask for an item: the `VAL` functions answer settings of the
 * whole table first, and only then look up a row of the current symbol and pass it to the item
 * function of that kind. An undefined symbol yields 0 for row items, whereas an item number
 * outside the accepted range ends the program. The measuring functions take a symbol number
 * instead and leave the selection alone.
 */
#include "display/maps/symbol_tables.h"

#include <algorithm>
#include <cmath>

#include "display/kernel/colours.h"
#include "display/maps/maps.h"
#include "platform/vkbase/messages.h"
#include "zorlib/display/number_text.h"

namespace zor::drawing::maps {
namespace {

// Grouping the four lets `reset_symbol_tables` restore them with one assignment. The object itself
// stays in place, so references from `clncmn` and its siblings remain valid across a reset.
struct SymbolTables {
  LineTable line;
  MarkerTable marker;
  TextTable text;
  ShadeTable shade;
};

// Built on the first call, so code that runs during static initialisation can already use the
// tables.
SymbolTables& symbol_tables() {
  static SymbolTables tables;
  return tables;
}

// Number 0 is no symbol here but is accepted by `selected`, where it stands for no selection.
// Lookups that index by the current number therefore need their own test for 0.
[[nodiscard]] constexpr bool is_symbol(int n) { return n >= 1 && n <= symbol_count; }
[[nodiscard]] constexpr int selected(int n) { return n >= 0 && n <= symbol_count ? n : 0; }

/// The device colour index of a record; -1 for one of colour components.
[[nodiscard]] float colour_index(const ColorRecord& record) {
  // `CLRHDW` gives an empty result when the record has no index; -1 keeps that apart from index 0.
  const auto index = CLRHDW(record);
  return index ? static_cast<float>(*index) : -1.0F;
}

[[nodiscard]] float as_real(bool on) { return on ? 1.0F : 0.0F; }

// Counts the rows from 1 to `count` that the caller's test accepts; each kind passes its own,
// since the tables mark rows by different fields. The cap at `row_count` keeps the index inside
// the array.
template <class Rows>
[[nodiscard]] int live_rows(const Rows& rows, int count, auto alive) {
  int live = 0;
  for (int i = 1; i <= std::min(count, row_count); ++i)
    live += alive(rows[i]) ? 1 : 0;
  return live;
}

/// Widens the extent by each row of symbol n in row order.
template <class Table, class Widen>
[[nodiscard]] SymbolExtent extent_of(const Table& table, int n, Widen widen) {
  SymbolExtent result;
  // The status is still -1 here, so an undefined symbol returns the inverted start values, low
  // above high, and callers must test the status before using them.
  if (!is_symbol(n) || table.first_row[n] <= 0) return result;
  result.status = 0;
  for (int i = table.first_row[n]; i <= std::min(table.count, row_count); ++i) {
    // Layers of a symbol are adjacent, so the first foreign row ends the run.
    if (table.rows[i].owner != n) break;
    widen(table.rows[i], result.extent);
  }
  return result;
}

// Names the calling routine ahead of the fatal message, which does not carry the name itself. It
// does not return, so callers need no value after it.
[[noreturn]] void bad_item(std::string_view routine) {
  MESRTN(routine);
  FATAL("BAD ITYPE ");
}

// Reads one layer, apart from item 30, which comes from the table and so is the same for any row.
// Items 4 and 26 both give the pen width, and an unlisted item gives 0.
[[nodiscard]] float line_layer_item(const LineRow& r, int item) {
  switch (item) {
    case 1: return colour_index(r.colour);
    case 2: return static_cast<float>(r.pattern);
    case 4:
    case 26: return r.pen_width;
    case 5: return r.width;
    case 6: return r.length_a;
    case 7: return r.length_b;
    case 8: return static_cast<float>(r.layer);
    case 9: return r.offset;
    case 10: return static_cast<float>(r.type);
    case 22: return r.lengths[0];
    case 23: return r.lengths[1];
    case 24: return static_cast<float>(r.cap);
    case 25: return static_cast<float>(r.join);
    case 27: return r.angle;
    case 28: return static_cast<float>(r.value_28);
    case 29: return static_cast<float>(r.value_29);
    case 30: return static_cast<float>(clncmn().reduction_method);
    default: return 0.0F;
  }
}

[[nodiscard]] float marker_layer_item(const MarkerTable& t, int row, int item) {
  const MarkerRow& r = t.rows[row];
  // Only the two sizes depend on this: they read 0 when the row is not the current symbol's, while
  // the other items come from the row as it stands.
  const bool owned = row <= t.count && r.owner == t.current;
  switch (item) {
    case 1: return colour_index(r.colour);
    case 2: return static_cast<float>(r.character);
    case 3: return static_cast<float>(r.font);
    case 4: return owned ? r.size[0] : 0.0F;
    case 5: return r.angle;
    case 19: return r.pen_width;
    case 20: return static_cast<float>(r.cap);
    case 21: return static_cast<float>(r.join);
    case 22: return owned ? r.size[1] : 0.0F;
    case 24: return static_cast<float>(r.mask_type);
    case 25: return r.mask_width;
    case 26: return colour_index(r.mask_colour);
    default: return 0.0F;
  }
}

[[nodiscard]] float text_slot_item(const TextSlot& s, int item) {
  switch (item) {
    case 1: return static_cast<float>(s.kind);
    case 2: return s.angle;
    case 3: return colour_index(s.colour);
    // Height and width are separate items in reverse order of storage: item 4 is the y size and
    // item 6 the x size.
    case 4: return s.size[1];
    case 6: return s.size[0];
    case 8: return static_cast<float>(s.font);
    case 9: return static_cast<float>(s.spacing);
    case 10: return s.slant;
    case 11: return s.gaps[0];
    case 12: return s.gaps[1];
    case 23: return s.pen_width;
    case 24: return static_cast<float>(s.cap);
    case 25: return static_cast<float>(s.join);
    case 26: return static_cast<float>(s.mask_type);
    case 27: return s.mask_width;
    case 28: return colour_index(s.mask_colour);
    case 29: return static_cast<float>(s.direction);
    default: return 0.0F;
  }
}

// Table-wide items such as the rotation never arrive here, as `VALCSH` answers them first. Both
// colours are reported as device indexes, so a colour given by components reads -1.
[[nodiscard]] float shade_layer_item(const ShadeRow& r, int item) {
  switch (item) {
    case 3: return static_cast<float>(r.type);
    case 4: return static_cast<float>(r.pattern);
    case 5: return colour_index(r.colour);
    case 6: return static_cast<float>(r.dash);
    case 7: return r.size[0];
    case 8: return r.size[1];
    case 9: return r.angle;
    case 10: return r.separation[0];
    case 11: return r.separation[1];
    case 12: return r.offset[0];
    case 13: return r.offset[1];
    case 15: return static_cast<float>(r.marker_font);
    case 16: return r.marker_angle;
    case 25: return static_cast<float>(r.cap);
    case 26: return static_cast<float>(r.join);
    case 27: return r.pen_width;
    case 29: return colour_index(r.tile_background);
    default: return 0.0F;
  }
}

}  // namespace

LineTable& clncmn() { return symbol_tables().line; }
MarkerTable& cmkcmn() { return symbol_tables().marker; }
TextTable& ctxcmn() { return symbol_tables().text; }
ShadeTable& cshcmn() { return symbol_tables().shade; }
void reset_symbol_tables() { symbol_tables() = SymbolTables{}; }

// Selecting does not check that the symbol is defined, so row items may still answer 0 afterwards.
void CLNSYM(int n) { clncmn().current = selected(n); }
void CMKSYM(int n) { cmkcmn().current = selected(n); }
void CSHSYM(int n) { cshcmn().current = selected(n); }
void CLNSCL(float scale) { clncmn().scale = scale; }
void CTXSCL(float scale) { ctxcmn().scale = scale; }
void CSHSCL(float scale) { cshcmn().scale = scale; }
void CMKSCL(float scale) { cmkcmn().scale_x = cmkcmn().scale_y = scale; }
void CTXPOS(int code) { ctxcmn().position = code; }

bool CLNEXI(int n) { return is_symbol(n) && clncmn().first_row[n] > 0; }
bool CMKEXI(int n) { return is_symbol(n) && cmkcmn().first_row[n] > 0; }
bool CTXEXI(int n) { return is_symbol(n) && ctxcmn().slot_map[n] > 0; }
bool CSHEXI(int n) { return is_symbol(n) && cshcmn().first_row[n] > 0; }

// Half the width lies on either side of the offset. A layer 0.04 wide at offset 0.02 spans 0 to
// 0.04; a second one 0.02 wide at offset 0 widens the result to -0.01 to 0.04.
SymbolExtent CLNGSZ(int n) {
  return extent_of(clncmn(), n, [](const LineRow& r, Extent& e) {
    e.low = std::min(e.low, r.offset - r.width / 2);
    e.high = std::max(e.high, r.offset + r.width / 2);
  });
}

SymbolExtent CMKGSZ(int n) {
  // The vertical offset belongs to the table, not to a row, so it is read once and shifts all
  // layers alike.
  const float y = cmkcmn().offset_y;
  return extent_of(cmkcmn(), n, [y](const MarkerRow& r, Extent& e) {
    e.low = std::min(e.low, y - r.size[0] / 2);
    e.high = std::max(e.high, y + r.size[1] / 2);
  });
}

SymbolExtent CSHGSZ(int n) {
  return extent_of(cshcmn(), n, [](const ShadeRow& r, Extent& e) {
    // Half of one pattern step across the rows, mark plus gap: size 0.1 and separation 0.3 give
    // 0.2 on either side of the layer's offset.
    const float h = (r.size[1] + r.separation[1]) / 2;
    e.low = std::min(e.low, r.offset[1] - h);
    e.high = std::max(e.high, r.offset[1] + h);
  });
}

SymbolExtent CTXGSZ(int n) {
  SymbolExtent result;
  const TextTable& t = ctxcmn();
  if (!CTXEXI(n)) return result;
  const TextSlot& s = t.slots[t.slot_map[n]];
  const float y = t.offset_y;
  // Used when the slot has neither size, so that such a symbol still has a height.
  float high = y + 0.2F;
  if (s.size[1] > 0) {
    high = y + s.size[1];
  } else if (s.size[0] > 0) {
    // With only a width known, the height is taken as four thirds of it: width 0.3 gives 0.4.
    high = y + s.size[0] * 1.3333F;
  }
  // A third of the height is added below the base line for descenders. With offset 0 and height
  // 0.3 the extent runs from about -0.1 to 0.3.
  result = {0, {y - (high - y) * 0.3333F, high}};
  return result;
}

float SYMSCL(float scale) {
  // Page sizes pass through unchanged; a negative value marks a size in map units, and its sign is
  // dropped below. With a map scale of 1000, -500 becomes 0.5.
  if (scale >= 0) return scale;
  // Until a set-up gives the map its scale there is none to divide by: a size in map units then
  // has no page size, as a scale size of 0 has none.
  const double map_scale = VALMAP(13);
  // Written as a negated comparison so that a NaN scale is caught along with 0 and negative ones.
  if (!(map_scale > 0) || !std::isfinite(map_scale)) return 0.0F;
  return static_cast<float>(std::abs(scale) / map_scale);
}

int first_line_row(int n) {
  const LineTable& t = clncmn();
  if (!is_symbol(n)) return 0;
  // The search starts at row 1 at the lowest, as row 0 is not used. It passes over foreign rows
  // instead of stopping at them, and a symbol without a first-row entry answers 0 whatever it
  // meets.
  for (int i = std::max(t.first_row[n], 1); i <= std::min(t.count, row_count); ++i) {
    if (t.rows[i].owner == n) return t.first_row[n] > 0 ? i : 0;
  }
  return 0;
}

int selected_shade_row() {
  const ShadeTable& t = cshcmn();
  if (!is_symbol(t.current) || t.first_row[t.current] <= 0) return 0;
  for (int i = t.first_row[t.current]; i <= std::min(t.count, row_count); ++i) {
    const ShadeRow& r = t.rows[i];
    // Selector 0 takes the first layer. With layers 1 and 2 in rows 7 and 8, selector 2 answers
    // row 8, and selector 3 runs to the end of the table and answers 0.
    if (r.owner == t.current && (t.selector == 0 || r.layer == t.selector)) return i;
  }
  return 0;
}

float VALCLN(int item) {
  if (item < 1 || item > 30) FATAL("BAD ITYPE (VALCLN)");
  const LineTable& t = clncmn();
  // These items describe the table, so they are answered even when no symbol is selected.
  switch (item) {
    case 11: return t.tolerance;
    case 12: return as_real(t.reduce);
    case 13: return t.scale;
    case 14: return static_cast<float>(t.selector);
    case 15:
      // A base of 8 plus 20 for each counted row: three rows answer 68.
      return 8.0F +
             20.0F * live_rows(t.rows, t.count, [](const LineRow& r) { return r.type >= 0; });
    default: break;
  }
  // Items 16 to 21 lie in the accepted range but have no value for lines. Testing for no selection
  // here also keeps 0 out of the row lookup.
  if ((item >= 16 && item <= 21) || t.current == 0) return 0.0F;
  if (item == 3) return static_cast<float>(t.current);
  const int row = first_line_row(t.current);
  return row == 0 ? 0.0F : line_layer_item(t.rows[row], item);
}

float VALCMK(int item) {
  const MarkerTable& t = cmkcmn();
  // Two counted rows answer 37, that is 9 plus twice 14.
  if (item == 12)
    return 9.0F +
           14.0F * live_rows(t.rows, t.count, [](const MarkerRow& r) { return r.font >= 0; });
  if (item < 1 || item > 26) bad_item("VALCMK");
  switch (item) {
    case 6: return static_cast<float>(t.current);
    case 7: return t.rotation;
    case 8: return t.scale_x;
    case 9: return t.offset_x;
    case 10: return t.offset_y;
    case 11: return static_cast<float>(t.selector);
    case 23: return t.scale_y;
    default: break;
  }
  // Guards the array index below: without a first row there is no layer to read.
  if (!is_symbol(t.current) || t.first_row[t.current] <= 0) return 0.0F;
  return marker_layer_item(t, t.first_row[t.current], item);
}

float VALCTX(int item) {
  if (item < 1 || item > 30) bad_item("VALCTX");
  const TextTable& t = ctxcmn();
  // Table-wide settings come first, so they do not depend on the current symbol having a slot.
  switch (item) {
    case 5: return static_cast<float>(t.current);
    case 7: return static_cast<float>(t.position);
    case 13: return t.offset_x;
    case 14: return t.offset_y;
    // The runtime's number-text precision is the one store of the decimal places.
    case 15: return static_cast<float>(text_number_precision());
    case 16: return t.scale;
    case 30: return static_cast<float>(t.alignment);
    default: break;
  }
  // Covers both no selection and a selected number whose slot was deleted.
  if (!CTXEXI(t.current)) return 0.0F;
  return text_slot_item(t.slots[t.slot_map[t.current]], item);
}

float VALCSH(int item) {
  if (item < 1 || item > 29) bad_item("VALCSH");
  const ShadeTable& t = cshcmn();
  switch (item) {
    // Enough for the entries that the shade-set writer stores, 29 words a row.
    case 18:
      return 6.0F +
             29.0F * live_rows(t.rows, t.count, [](const ShadeRow& r) { return r.type >= 0; });
    case 1: return static_cast<float>(t.current);
    case 2: return static_cast<float>(t.selector);
    case 14: return t.rotation;
    case 17: return t.scale;
    case 28: return as_real(t.drape);
    default: break;
  }
  if (t.current == 0) return 0.0F;
  // Row items follow the layer selector, so changing it changes the answers for the same symbol; a
  // layer that does not exist reads 0.
  const int row = selected_shade_row();
  return row == 0 ? 0.0F : shade_layer_item(t.rows[row], item);
}

}  // namespace zor::drawing::maps
