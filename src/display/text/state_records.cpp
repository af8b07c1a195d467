/*
 * Turns the kernel and text settings into flat arrays of reals and back. A record is a kind word,
 * a length word, the items and the end word, and the length counts all of them. The lists built
 * for saving and the index numbers used for restoring must agree position by position, so an item
 * inserted in the middle shifts every index after it. SVEALL nests three records inside a fourth,
 * and RESTOR walks through them by the length that each one carries.
 */
#include "display/text/state_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "display/kernel/drivers.h"
#include "display/kernel/entry.h"
#include "display/kernel/fills.h"
#include "display/kernel/marker_settings.h"
#include "display/kernel/pen.h"
#include "display/kernel/state.h"
#include "display/kernel/viewing.h"
#include "display/text/environment.h"
#include "display/text/primitives.h"
#include "display/text/state/text_state.h"

namespace zor::drawing::text {
namespace {

constexpr int restore_routine = 151;
constexpr int graphics_routine = 162;
constexpr int text_routine = 164;
constexpr float end_word = -9999;
constexpr std::size_t transformation_record_words = 11;
/// An optional item whose default is another item of the record.
constexpr float unset = std::numeric_limits<float>::quiet_NaN();

float word(std::int32_t value) { return static_cast<float>(value); }
float flag(bool value) { return value ? 1.0F : 0.0F; }

/// Writes `items` after the kind word, each only while the buffer is longer than its position,
/// then the end marker and the length. False after refusing with error 1 of `routine`.
bool write_record(std::span<float> buffer, StateRecord kind, std::span<const float> items,
                  int routine) {
  if (buffer.empty()) {
    refuse(routine, error::out_of_range);
    return false;
  }
  buffer[0] = static_cast<float>(kind);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Position is the item's word number counted from 1: item 0 is word 3, stored at index 2.
    // Asking for a buffer longer than that also keeps room for the end word.
    const std::size_t position = i + 3;
    if (buffer.size() <= position) {
      refuse(routine, error::out_of_range);
      return false;
    }
    buffer[position - 1] = items[i];
  }
  // After a loop with items the room is already proved. The test below matters for an empty list,
  // where kind, length and end word still need three words.
  const std::size_t end = items.size() + 3;
  if (buffer.size() < end) {
    refuse(routine, error::out_of_range);
    return false;
  }
  // The length is stored last, so a refused save leaves the second word as the caller had it.
  buffer[end - 1] = end_word;
  buffer[1] = static_cast<float>(end);
  return true;
}

void push_colour(std::vector<float>& items, const ColorRecord& colour) {
  for (const std::int32_t w : colour)
    items.push_back(word(w));
}

// Gives 39 items, which with kind, length and end word make the 42 words of a graphics record. The
// order is the index order of apply_graphics.
std::vector<float> graphics_items() {
  const KernelState& k = kernel();
  std::vector<float> items{k.grain, flag(k.clipping), word(k.dash_pattern), k.angle_unit,
                           flag(k.relative)};
  push_colour(items, k.line_colour);
  push_colour(items, k.marker_colour);
  items.insert(items.end(), {word(k.marker_font), k.marker[0], k.marker[2]});
  // Items 14 to 21 are written as zeros and not read back; they keep the panel quality at index
  // 22.
  items.insert(items.end(), 8, 0.0F);
  items.push_back(word(k.panel_quality));
  push_colour(items, k.shade_colour);
  // From here on the items are optional when read back. The first marker value goes out a second
  // time, at index 26 as well as 12.
  items.insert(items.end(), {k.marker[0], k.marker[1], word(k.tile_number), word(k.tile_flag),
                             k.tile_size[0].value(), k.tile_size[1].value()});
  push_colour(items, k.tile_background);
  items.insert(items.end(), {k.pen_widths[0], k.pen_widths[1], k.line_cap, k.line_join});
  return items;
}

// Gives 60 items, which with the three framing words make the 63 words of a text record. The order
// is the index order of apply_text.
std::vector<float> text_items() {
  const KernelState& k = kernel();
  const TextState& t = text_state();
  std::vector<float> items{word(k.text_font), word(k.text_cursor), word(k.text_position)};
  push_colour(items, k.text_colour);
  items.insert(items.end(), {word(k.text_quality),
                             word(t.hardware_size),
                             t.carried_reals[0],
                             k.text_angle,
                             t.carried_reals[1],
                             k.justification[0],
                             k.justification[1],
                             k.text_slant,
                             word(k.typesetting),
                             word(k.pen_type),
                             k.pen_type_value,
                             word(k.text_spacing),
                             k.gaps[0],
                             k.gaps[1],
                             k.margin_point.x,
                             k.margin_point.y,
                             k.margin_width,
                             k.text_size[0],
                             k.text_size[1],
                             word(t.script_depth),
                             word(t.typeset_count),
                             word(k.text_alignment),
                             flag(k.world_text)});
  // The 20 tab stops take items 29 to 48 and are the last required ones; the mask items after them
  // may be absent.
  items.insert(items.end(), t.tab_stops.begin(), t.tab_stops.end());
  items.insert(items.end(), {word(t.mask_mode), t.mask_width});
  push_colour(items, k.text_mask);
  items.insert(items.end(), {word(k.text_direction), word(k.marker_mask_kind), k.marker_mask_size});
  push_colour(items, k.marker_mask);
  return items;
}

// ---------------------------------------------------------------------------------------------
// Reading records back

/// The items of one kind: how many there are and the defaults of the optional ones at the end.
struct RecordLayout {
  // A record with fewer items than this is refused.
  std::size_t required = 0;
  // Entry i stands in for item required + i when the record ends before it.
  std::vector<float> optional_defaults;
};

const RecordLayout& graphics_layout() {
  // The 26 required and 13 optional items add up to the 39 of graphics_items. The first two
  // defaults are NaN so that apply_graphics can tell an absent item from a stored number.
  static const RecordLayout layout{26, {unset, unset, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1}};
  return layout;
}

const RecordLayout& text_layout() {
  // The 49 required and 11 optional items add up to the 60 of text_items, so a text record may
  // have as few as 52 words.
  static const RecordLayout layout{49, {0, -1, 0, 0, 0, 0, 0, -1, 0, 0, 0}};
  return layout;
}

/// The items of the record at the start of `record`, optional ones defaulted; nothing when its
/// length or end marker is out of place.
std::optional<std::vector<float>> items_of(std::span<const float> record,
                                           const RecordLayout& layout) {
  if (record.size() < 3) return std::nullopt;
  const std::int32_t length = whole(record[1]);
  // The lower limit is tested first, because a negative length cast to an unsigned size would
  // become huge and the index below it would be meaningless.
  if (length < 3 || static_cast<std::size_t>(length) > record.size() ||
      record[static_cast<std::size_t>(length) - 1] != end_word) {
    return std::nullopt;
  }
  // Index of the end word, so the items lie from index 2 up to just before it. In a text record of
  // 52 words it is 51: the 49 required items fill indexes 2 to 50 and all 11 optional ones take
  // their defaults. Items beyond those of the layout are ignored.
  const auto end = static_cast<std::size_t>(length) - 1;
  std::vector<float> items;
  for (std::size_t i = 0; i < layout.required; ++i) {
    if (2 + i >= end) return std::nullopt;
    items.push_back(record[2 + i]);
  }
  for (std::size_t i = 0; i < layout.optional_defaults.size(); ++i) {
    const std::size_t at = 2 + layout.required + i;
    items.push_back(at < end ? record[at] : layout.optional_defaults[i]);
  }
  return items;
}

ColorRecord colour_at(const std::vector<float>& items, std::size_t first) {
  return {whole(items[first]), whole(items[first + 1]), whole(items[first + 2])};
}

// Tests the converted whole number rather than the real, since the converted number is what gets
// stored.
bool in(float value, std::int32_t low, std::int32_t high) {
  const std::int32_t v = whole(value);
  return v >= low && v <= high;
}

// Expects the full 39 items that items_of delivers, with defaults filled in. Pattern and colours
// go through their primitives, the other items straight into the kernel state.
void apply_graphics(const std::vector<float>& v) {
  KernelState& k = kernel();
  k.grain = v[0];
  k.clipping = v[1] > 0.5F;
  DASHPT(whole(v[2]));
  k.angle_unit = v[3];
  k.relative = v[4] > 0.5F;
  LINCLR(colour_at(v, 5));
  const ColorRecord marker = colour_at(v, 8);
  MRKCLR(marker);
  // The field is set again after the call, so that it holds the recorded colour whatever MRKCLR
  // made of it; the shade colour below is treated alike.
  k.marker_colour = marker;
  k.marker_font = whole(v[11]);
  k.marker[0] = v[12];
  k.marker[2] = v[13];
  k.panel_quality = whole(v[22]);
  const ColorRecord shade = colour_at(v, 23);
  SHDCLR(shade);
  k.shade_colour = shade;
  // Index 26, the first of the optional items.
  const std::size_t o = graphics_layout().required;
  // In a record without the optional items both values fall back to item 12: with 2 stored there,
  // marker[0] and marker[1] both become 2.
  k.marker[0] = std::isnan(v[o]) ? v[12] : v[o];
  k.marker[1] = std::isnan(v[o + 1]) ? v[12] : v[o + 1];
  k.tile_number = whole(v[o + 2]);
  k.tile_flag = v[o + 3] > 0.5F ? 1 : 0;
  k.tile_size = {DeviceReal::of(v[o + 4]), DeviceReal::of(v[o + 5])};
  k.tile_background = colour_at(v, o + 6);
  k.pen_widths = {v[o + 9], v[o + 10]};
  k.line_cap = v[o + 11];
  k.line_join = v[o + 12];
}

/// The items that index tables or the typeset buffer.
bool text_items_in_range(const std::vector<float>& v) {
  // In order these are the text position, typesetting, spacing, alignment, script depth and
  // typeset count. The depth has no upper limit, because levels beyond the nine stored ones are
  // counted too.
  return in(v[2], 1, 9) && in(v[14], 0, 127) && in(v[17], 1, 4) && in(v[27], 1, 4) &&
         in(v[25], 0, std::numeric_limits<std::int32_t>::max()) && in(v[26], 0, most_text_codes);
}

// Stores without checking, so text_items_in_range must have accepted the items first.
void apply_text(const std::vector<float>& v) {
  KernelState& k = kernel();
  TextState& t = text_state();
  k.text_font = whole(v[0]);
  k.text_cursor = whole(v[1]);
  k.text_position = whole(v[2]);
  TXTCLR(colour_at(v, 3));
  k.text_quality = whole(v[6]);
  t.hardware_size = whole(v[7]);
  t.carried_reals[0] = v[8];
  k.text_angle = v[9];
  t.carried_reals[1] = v[10];
  k.justification = {v[11], v[12]};
  k.text_slant = v[13];
  k.typesetting = whole(v[14]);
  k.pen_type = whole(v[15]);
  k.pen_type_value = v[16];
  k.text_spacing = whole(v[17]);
  k.gaps = {v[18], v[19]};
  k.margin_point = {v[20], v[21]};
  k.margin_width = v[22];
  k.text_size = {v[23], v[24]};
  t.script_depth = whole(v[25]);
  // Only the count is in the record; the codes stay as the typeset buffer holds them.
  t.typeset_count = whole(v[26]);
  k.text_alignment = whole(v[27]);
  k.world_text = v[28] > 0.5F;
  std::copy(v.begin() + 29, v.begin() + 49, t.tab_stops.begin());
  t.mask_mode = whole(v[49]);
  t.mask_width = v[50];
  k.text_mask = colour_at(v, 51);
  k.text_direction = whole(v[54]);
  k.marker_mask_kind = whole(v[55]);
  k.marker_mask_size = v[56];
  k.marker_mask = colour_at(v, 57);
  // Called last, when all the settings of the record are in place.
  TXENVT();
}

// Expects at least 11 words: kind, length, two for the pivot, six for the matrix and the end word.
void apply_transformation(std::span<const float> record) {
  KernelState& k = kernel();
  k.pivot = {record[2], record[3]};
  // The record holds elements 0, 2 and 4 of the matrix first and then 1, 3 and 5, hence the
  // interleaved indexes.
  k.modelling = {record[4], record[7], record[5], record[8], record[6], record[9]};
  k.stale = true;
  NEWTRN();
}

/// Restores the record at the start of `record` of `kind`; its length, or nothing after 15101.
std::optional<std::size_t> restore_one(std::span<const float> record, StateRecord kind) {
  const auto refused = [] {
    refuse(restore_routine, error::out_of_range);
    return std::nullopt;
  };
  switch (kind) {
    case StateRecord::graphics: {
      const auto items = items_of(record, graphics_layout());
      if (!items) return refused();
      apply_graphics(*items);
      break;
    }
    case StateRecord::text: {
      const auto items = items_of(record, text_layout());
      // Both tests come before apply_text, so a refused record has not changed a single setting.
      if (!items || !text_items_in_range(*items)) return refused();
      apply_text(*items);
      break;
    }
    case StateRecord::transformation: {
      // With fewer than two words there is no length to read; the 0 then fails the test below.
      const std::int32_t length = record.size() >= 2 ? whole(record[1]) : 0;
      if (length < static_cast<std::int32_t>(transformation_record_words) ||
          static_cast<std::size_t>(length) > record.size() ||
          record[static_cast<std::size_t>(length) - 1] != end_word) {
        return refused();
      }
      apply_transformation(record);
      break;
    }
    default: return 0;
  }
  // Each case that reaches this point has checked the length against the record.
  return static_cast<std::size_t>(whole(record[1]));
}

}  // namespace

void SVETXT(std::span<float> buffer) {
  EntryStep step(text_routine, {}, {});
  // The result can be dropped because a refusal also shows in the error word, which SVEALL reads.
  static_cast<void>(write_record(buffer, StateRecord::text, text_items(), text_routine));
}

void SVEGRA(std::span<float> buffer) {
  EntryStep step(graphics_routine, {}, {});
  const std::vector<float> items = graphics_items();
  // The dash pattern is item 2 and is written when the buffer has more than 5 words. The test
  // below is the same, so the pattern is set again even when the record is refused further on.
  static_cast<void>(write_record(buffer, StateRecord::graphics, items, graphics_routine));
  // The dash pattern is set again, so that the device and a graphics file have it too.
  if (buffer.size() > 5) DASHPT(kernel().dash_pattern);
}

void SVEALL(std::span<float> buffer) {
  // The earlier error is set aside so that the tests after each part see only that part's errors.
  // It is put back at the end, and only when all parts succeeded.
  const std::int32_t kept = IERRNM(1);
  if (buffer.size() < 3) return refuse(graphics_routine, error::out_of_range);
  buffer[0] = static_cast<float>(StateRecord::combined);
  // Word number, counted from 1, where the next part begins. With a transformation record of 11
  // words it runs 3, 45, 56, 119, and the combined record takes 119 words.
  std::size_t k = 3;
  SVEGRA(buffer.subspan(k - 1));
  if (IERRNM(0) != 0) return;
  // Index k is the second word of the part just written, its length. It may be read only after the
  // error test, since a refused part has no length of its own.
  k += static_cast<std::size_t>(whole(buffer[k]));
  SVETRN(buffer.subspan(k - 1));
  if (IERRNM(0) != 0) return;
  k += static_cast<std::size_t>(whole(buffer[k]));
  SVETXT(buffer.subspan(k - 1));
  if (IERRNM(0) != 0) return;
  k += static_cast<std::size_t>(whole(buffer[k]));
  // The parts may fill the buffer exactly, so the combined record's own end word needs its own
  // test. By now k is both the number of that word and the total length.
  if (buffer.size() < k) return refuse(graphics_routine, error::out_of_range);
  buffer[1] = static_cast<float>(k);
  buffer[k - 1] = end_word;
  kernel().error_word = kept;
}

void RESTOR(std::span<const float> record) {
  if (record.size() < 2) return refuse(restore_routine, error::out_of_range);
  const std::int32_t length = whole(record[1]);
  // Limits the length word to 0 at the bottom and the array size at the top, so that taking the
  // first words cannot run outside the array before the record has been checked.
  const auto recorded =
      std::min<std::size_t>(record.size(), static_cast<std::size_t>(std::max(0, length)));
  EntryStep step = text_state().replaying ? EntryStep(restore_routine)
                                          : EntryStep(restore_routine, {}, record.first(recorded));
  const auto kind = static_cast<StateRecord>(whole(record[0]));
  if (kind != StateRecord::combined) {
    static_cast<void>(restore_one(record, kind));
    return;
  }
  // The outer frame is checked before any part is restored, so a combined record with a wrong
  // length or end word changes nothing.
  if (length < 3 || static_cast<std::size_t>(length) > record.size() ||
      record[static_cast<std::size_t>(length) - 1] != end_word) {
    return refuse(restore_routine, error::out_of_range);
  }
  // Index of the next part. In the 119-word example it runs 2, 44, 55, 118, where 118 is the end
  // word of the combined record.
  std::size_t at = 2;
  // The kinds come from this fixed order, the one SVEALL writes; the kind word of each part is not
  // consulted.
  for (const StateRecord part :
       {StateRecord::graphics, StateRecord::transformation, StateRecord::text}) {
    const auto used = restore_one(record.subspan(at, static_cast<std::size_t>(length) - at), part);
    if (!used || *used == 0) return;
    at += *used;
    // A combined record may end early; the parts already restored stand.
    if (at >= static_cast<std::size_t>(length)) return;
  }
}

}  // namespace zor::drawing::text
