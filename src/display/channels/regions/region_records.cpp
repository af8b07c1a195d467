// The record routines of the region channel: reading regions, appending regions with their
// members and outlines, deleting them, and walking a region's polygons.
#include <algorithm>
#include <cmath>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/editing_hooks.h"
#include "display/channels/manager/work_directory.h"
#include "display/channels/polygons/polygon_channels.h"
#include "display/channels/regions/region_channels.h"
#include "display/channels/regions/region_drawing.h"
#include "display/channels/regions/region_rebuild.h"
#include "display/channels/regions/region_record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/tables/record.h"

namespace zor::channels {
namespace {

using namespace channel_status;

/// The attribute record of region `number`: the main table's up to the main count, the extra
/// table's beyond.
[[nodiscard]] ReadStatus read_attributes(const RegionChannelRecord& record, std::int32_t number,
                                         std::span<char> into) {
  return read_attribute_record(record.table, record.extra, record.main_count, number, into);
}

/// Word 2 of an attribute record; -1 when the record is shorter.
[[nodiscard]] std::int32_t second_word_of(std::string_view row) {
  // The descriptor takes four binary bytes from byte 5 on, counted from 1, so a row shorter than
  // eight bytes has no word 2.
  const ItemValue word = DABDEC(row, {5, 4, ItemType::binary});
  return word ? static_cast<std::int32_t>(word.number) : -1;
}

// Reads a region's attributes and stamps, after replacing the region through `RGTSPT` when
// `in_step` is set. The answer is always about the number asked for: a region that was just
// replaced comes back as deleted, with a negative state, and the caller has to look for its
// successor under another number. A number out of range answers `no_table`.
[[nodiscard]] RegionRead read_region(std::int32_t channel, std::int32_t number,
                                     std::span<char> into, bool in_step) {
  // Held as a pointer rather than a reference because it is selected again after the rebuild.
  auto* record = &region_class().select(channel);
  const auto n = std::abs(number);
  const auto* words = record->words_of(n);
  if (words == nullptr) return {0, 0, 0, region_status::no_table};
  const bool read = read_attributes(*record, n, into) == ReadStatus::ok;
  // A negative number reads the same region but skips the rebuild: -4 reads region 4 as it stands.
  // Deleted regions and those whose attributes can't be read are not rebuilt either.
  if (in_step && read && words->live() && number > 0) {
    const auto held = draw_flag(DrawClass::regions);
    // `RGTDEL` and `RGTPUT` draw whenever this flag is nonzero. Clearing it keeps a mere read from
    // drawing, and the held value goes back right after.
    set_draw_flag(DrawClass::regions, 0);
    static_cast<void>(RGTSPT(channel, n, into, words->carried));
    set_draw_flag(DrawClass::regions, held);
    // The rebuild may append to `regions`, and a growing vector moves its elements, so `words`
    // must be fetched again before it is used.
    record = &region_class().select(channel);
    words = record->words_of(n);
  }
  // The state carries two facts in one number: a live region written at transaction 12 gives 12,
  // one deleted at 57 gives -57.
  RegionRead answer{record->record_length, words->carried,
                    words->deleted > 0 ? -words->deleted : words->written, ok};
  if (!read) answer.status = region_status::no_table;
  if (answer.state < 0) answer.status = inactive;
  if (answer.status >= 0) {
    // The view is cut to the shorter of buffer and record length, so bytes beyond the record in a
    // larger buffer are not taken for attributes.
    RGTPSL(channel, n,
           std::string_view(into.data(),
                            std::min(into.size(), static_cast<std::size_t>(answer.length))));
  }
  return answer;
}

/// The extra table, made on first use with the items of the main one (or the standard region
/// items, which creation already gave it when there is no main table).
void ensure_extra_table(RegionChannelRecord& record) {
  if (record.extra.open()) return;
  if (!record.extra.make_extra_of(record.table)) {
    FATAL("Cannot create extra RGN file for  region.%1% of %2%", record.subclass, record.coverage);
  }
  // The table is new to the channel, so its saved state is written again; later appends return at
  // the top and skip this.
  OOPRGT(record);
}

// A channel without an arc channel counts as single precision.
[[nodiscard]] bool double_precision(const RegionChannelRecord& record) {
  return record.arc_channel > 0 && VALACT(record.arc_channel, 40) == 1;
}

/// AREA and PERIMETER as the record holds them: two doubles, or two single reals.
[[nodiscard]] std::array<ItemDescriptor, 2> area_items(const RegionChannelRecord& record) {
  // Positions count from 1: in double precision the area fills bytes 1 to 8 and the perimeter 9 to
  // 16, in single precision 1 to 4 and 5 to 8.
  const int width = double_precision(record) ? 8 : 4;
  return {ItemDescriptor{1, width, ItemType::floating, no_decimals, 0},
          ItemDescriptor{1 + width, width, ItemType::floating, no_decimals, 0}};
}

/// Whether entry `entry` of the walk is of region `region` and has a member.
[[nodiscard]] bool walk_starts_at(std::int32_t channel, std::int32_t entry, std::int32_t region) {
  const auto read = RGTXRD(channel, entry);
  return read.status == ok && read.entry.region == region && read.entry.polygon != 0;
}

}  // namespace

RegionRead RGTGTR(std::int32_t channel, std::int32_t number, std::span<char> record) {
  return read_region(channel, number, record, true);
}

RegionRead RGTGTP(std::int32_t channel, std::int32_t number, std::span<char> record) {
  return read_region(channel, number, record, false);
}

void RGTPSL(std::int32_t channel, std::int32_t number, std::string_view row) {
  if (!puts_symbols(DrawClass::regions)) return;
  auto& record = region_class().select(channel);
  // The symbols of the cached region stand until another region is put or the cache is forgotten,
  // as `RGTPUT` does.
  if (number == record.symbols.cached_feature) return;
  record.cached_id = second_word_of(row);
  put_symbols(record.symbols, number, row);
}

RegionSymbol RGTGSL(std::int32_t channel, std::int32_t number) {
  auto& record = region_class().select(channel);
  const auto* words = record.words_of(number);
  const auto default_symbol = words != nullptr ? words->carried : 1;
  // Taken before `get_symbols`, which is handed the settings that hold the cached number and may
  // change them.
  const bool cached = number == record.symbols.cached_feature;
  // Without an item in force the record is not read, and its word 2 is not known.
  std::int32_t second_word = -1;
  RegionSymbol answer;
  answer.shown = get_symbols(
      record.symbols, number, default_symbol, record.record_length, [&](std::span<char> into) {
        if (read_attributes(record, number, into) != ReadStatus::ok) return -1;
        second_word = second_word_of(std::string_view(into.data(), into.size()));
        return 0;
      });
  if (answer.shown.status < 0) return answer;
  // For a cached region `second_word` may still be -1 because no record was read; storing it would
  // overwrite the value kept from the earlier read.
  if (!cached) record.cached_id = second_word;
  answer.second_word = record.cached_id;
  return answer;
}

// Appends a region and returns its number, or 0 when the channel has no table open. The row is
// changed in place: the new number is encoded into it before it is written.
std::int32_t RGTPUT(std::int32_t channel, std::span<char> row, std::int32_t carried,
                    std::int32_t stamp) {
  auto& record = region_class().select(channel);
  record.last_stamp = stamp;
  if (!record.table.open() && !record.extra.open()) return 0;
  ensure_extra_table(record);
  // The new region's number is the size of the list after this line, so the push must come before
  // the number is taken. With 120 regions, 100 of them in the main table, the new one is 121 and
  // goes to record 21 of the extra table.
  record.regions.push_back({stamp, 0, carried, 0});
  const auto number = record.region_count();
  if (record.number_item) static_cast<void>(DABENC(row, *record.number_item, number));
  const std::string_view bytes(
      row.data(), std::min(row.size(), static_cast<std::size_t>(record.record_length)));
  if (DABPUT(*record.extra.table, number - record.main_count, bytes) != Status::ok) {
    FATAL("Error in writing to extra RGN file for region.%1% of %2%", record.subclass,
          record.coverage);
  }
  record.table.add_to_index(bytes, number, "RGTPUT");
  ++record.live_count;
  if (record.id_item) {
    record.highest_id =
        std::max(record.highest_id,
                 static_cast<std::int32_t>(
                     DABDEC(std::string_view(row.data(), row.size()), *record.id_item).number));
  }
  record.symbols.forget();
  record.cached_id = -1;
  // Where a selection is in force, a new region joins it.
  if (record.selection) static_cast<void>(BITSET(*record.selection, number, true));
  if (draw_flag(DrawClass::regions) != 0) RGTDRW(channel, RegionDrawing::draw, number, 0, 0, {});
  return number;
}

void RGTDEL(std::int32_t channel, std::int32_t number, std::int32_t stamp) {
  auto& record = region_class().select(channel);
  if (stamp != unrecorded_stamp && stamp != -1) record.last_stamp = stamp;
  set_suppression_flag(DrawClass::regions, 0);
  const auto* held = record.words_of(number);
  // An unknown or already deleted region is left alone, which keeps `live_count` from being
  // lowered twice. The last stamp and the suppression flag have been set by then all the same.
  if (held == nullptr || !held->live()) return;
  // Edited features are drawn in their own symbols here: the highlight words are 0.
  if (draw_flag(DrawClass::regions) != 0) RGTDRW(channel, RegionDrawing::remove, number, 0, 0, {});
  auto& removed = region_class().select(channel);
  // A stamp of 0 is a coverage without an audit trail, which stands at its first transaction: a
  // deleted word of 0 would leave the region live.
  auto* words = removed.words_of(number);
  static_cast<void>(words->remove(stamp == 0 ? 1 : stamp));
  // A stamp of -1 takes the one saved in the record, which leaves the region live when it is 0.
  if (!words->live()) --removed.live_count;
}

// The entry number returned goes on from the file's entries: with 500 in the file and 20 added
// before, the new one is 521.
std::int32_t RGTPXR(std::int32_t channel, RegionMember entry) {
  auto& record = region_class().select(channel);
  record.extra_members.push_back(entry);
  return record.member_total();
}

void RGTTXR(std::int32_t channel, std::int32_t from, std::int32_t to) {
  // The total is fixed before the loop because each copy lengthens the list; counting afresh would
  // make the loop visit its own additions, without end when `from` equals `to`.
  const auto total = region_class().select(channel).member_total();
  for (std::int32_t entry = 1; entry <= total; ++entry) {
    // `RGTGXR` resolves labels first, so the copy holds polygon numbers even where the original
    // entry held a label.
    const auto read = RGTGXR(channel, entry);
    if (read.status == ok && read.entry.region == from) {
      static_cast<void>(RGTPXR(channel, {to, read.entry.polygon}));
    }
  }
}

void RGTPPL(std::int32_t channel, std::int32_t number, const Polygon& outline) {
  auto& record = region_class().select(channel);
  // An outline put earlier for the same number is overwritten, and `RGTGPM` prefers this one to
  // the outline file.
  auto& kept = record.extra_outlines[number];
  kept.box = outline.box;
  // Only the first page is taken here; a longer list is completed by `RGTPPM`, which goes on with
  // the region noted below.
  kept.arcs.assign(outline.arcs.begin(),
                   outline.arcs.begin() + static_cast<std::ptrdiff_t>(
                                              std::min(outline.arcs.size(), Polygon::page_size)));
  record.outline_in_progress = number;
  // A channel made without a box table keeps no boxes: none goes to another channel's table.
  if (record.boxes) BCTADD(*record.boxes, outline.box, number);
  record.highest_extra_outline = std::max(record.highest_extra_outline, number);
}

void RGTPPM(std::int32_t channel, std::int32_t first_entry, std::span<const PolygonArc> entries) {
  auto& record = region_class().select(channel);
  if (record.outline_in_progress == 0) ERROR("RGTPPM cannot be called before RGTPPL");
  auto& kept = record.extra_outlines[record.outline_in_progress];
  // Everything from `first_entry` on is dropped before the new entries go in, so sending a page
  // twice replaces it instead of doubling it. A `first_entry` of 11 keeps entries 1 to 10; if
  // fewer are there, the gap is filled with default entries.
  kept.arcs.resize(static_cast<std::size_t>(std::max(first_entry - 1, 0)));
  kept.arcs.insert(kept.arcs.end(), entries.begin(), entries.end());
}

std::optional<Polygon> RGTGPL(std::int32_t channel, std::int32_t number) {
  auto page = RGTGPM(channel, number, 1);
  return page;
}

// Joins the pages of an outline. A region without an outline gives nothing, but a page that fails
// after the first is fatal, since a part of the list would pass for the whole.
std::optional<Polygon> whole_outline(std::int32_t channel, std::int32_t number,
                                     std::string_view failure) {
  auto page = RGTGPL(channel, number);
  if (!page) return std::nullopt;
  auto whole = *page;
  for (auto first = static_cast<std::int32_t>(Polygon::page_size) + 1;
       page->arcs.size() == Polygon::page_size;
       first += static_cast<std::int32_t>(Polygon::page_size)) {
    page = RGTGPM(channel, number, first);
    if (!page) FATAL(failure, number);
    whole.arcs.insert(whole.arcs.end(), page->arcs.begin(), page->arcs.end());
  }
  return whole;
}

std::optional<Polygon> RGTGPM(std::int32_t channel, std::int32_t number, std::int32_t first_entry) {
  auto& record = region_class().select(channel);
  Polygon whole;
  if (const auto kept = record.extra_outlines.find(number); kept != record.extra_outlines.end()) {
    whole = kept->second;
  } else if (number < 1 || number > record.outline_count || !record.outlines ||
             PALRDR(*record.outlines, number, whole) != FeatureRead::ok) {
    return std::nullopt;
  }
  const auto first = static_cast<std::size_t>(std::max(first_entry, 1) - 1);
  // A start just past the last entry is allowed and gives an empty page; `whole_outline` relies on
  // this to finish a list that fills its last page.
  if (first > whole.arcs.size()) return std::nullopt;
  // Each page carries the box of the whole outline, not of its own arcs.
  Polygon page{whole.box, {}};
  const auto last = std::min(whole.arcs.size(), first + Polygon::page_size);
  page.arcs.assign(whole.arcs.begin() + static_cast<std::ptrdiff_t>(first),
                   whole.arcs.begin() + static_cast<std::ptrdiff_t>(last));
  return page;
}

// Places the cursor on a member entry of the region for `RGTNXP` to read from. The search goes
// forward from the current cursor and so relies on entries lying in rising order of region;
// walking regions in that order avoids rescanning.
std::int32_t RGTPOL(std::int32_t channel, std::int32_t number, WalkMode mode) {
  auto& record = region_class().select(channel);
  record.walked_region = number;
  record.walked_channel = channel;
  record.walk_mode = static_cast<std::int32_t>(mode);
  const auto total = record.member_total();
  auto cursor = record.cursor;
  if (cursor < 1 || cursor > total) cursor = 0;
  if (cursor > 0) {
    const auto read = RGTXRD(channel, cursor);
    // The wanted region lies before the cursor, as when 4 is asked for with the cursor on region
    // 7, so the search starts over at entry 1.
    if (read.status != ok || number < read.entry.region) cursor = 0;
  }
  // A cursor already on a member of the region stays where it is, even if that is not the first
  // one. `RGTSXC` with 0 beforehand makes the search begin at entry 1.
  if (cursor > 0 && walk_starts_at(channel, cursor, number)) {
    region_class().select(channel).cursor = cursor;
    return ok;
  }
  for (auto entry = cursor + 1; entry <= total; ++entry) {
    if (walk_starts_at(channel, entry, number)) {
      region_class().select(channel).cursor = entry;
      return ok;
    }
  }
  // With -1, `RGTNXP` reports the end of the walk at once, and the next `RGTPOL` searches from the
  // start.
  region_class().select(channel).cursor = -1;
  return failed;
}

// Gives the next polygon of the walk that `RGTPOL` began. Entries that can't be read, or whose
// polygon can't be, are passed over, as are deleted polygons unless the mode asks for them.
WalkedPolygon RGTNXP(std::int32_t channel) {
  auto* record = &region_class().select(channel);
  if (channel != record->walked_channel || record->cursor < 1) {
    return {0, {}, region_status::end_of_walk};
  }
  const auto region = record->walked_region;
  const auto mode = static_cast<WalkMode>(record->walk_mode);
  for (auto entry = record->cursor; entry <= record->member_total(); ++entry) {
    const auto read = RGTGXR(channel, entry);
    record = &region_class().select(channel);
    if (read.status != ok) continue;
    if (read.entry.region != region || read.entry.polygon == 0) {
      // The cursor stays on the entry that ended the walk. If entries 1 to 3 are of region 4 and
      // entry 4 is of region 5, a following `RGTPOL` for region 5 finds its place without a
      // search.
      record->cursor = entry;
      return {0, {}, region_status::end_of_walk};
    }
    const auto polygons =
        record->polygon_channel > 0 ? record->polygon_channel : record->fallback_polygons;
    if (polygons < 1) continue;
    const auto polygon = PFTGTP(polygons, read.entry.polygon);
    record = &region_class().select(channel);
    if (polygon.status < 0) continue;
    if (polygon.status == inactive && mode != WalkMode::with_deleted) continue;
    record->cursor = entry + 1;
    return {read.entry.polygon, polygon.polygon, ok};
  }
  record->cursor = record->member_total() + 1;
  return {0, {}, region_status::end_of_walk};
}

void RGTSXC(std::int32_t channel, std::int32_t entry) {
  auto& record = region_class().select(channel);
  // Out of range becomes 0, which `RGTPOL` takes as a start from entry 1 and `RGTNXP` as the end
  // of a walk.
  record.cursor = entry >= 1 && entry <= record.member_total() ? entry : 0;
}

void RGTFBF(std::int32_t channel, AreaPerimeter values, std::span<char> row) {
  const auto items = area_items(region_class().select(channel));
  static_cast<void>(DABENC(row, items[0], values.area));
  static_cast<void>(DABENC(row, items[1], values.perimeter));
}

AreaPerimeter RGTGBF(std::int32_t channel, std::string_view row) {
  const auto items = area_items(region_class().select(channel));
  return {DABDEC(row, items[0]).number, DABDEC(row, items[1]).number};
}

CrossReference RGTXRD(std::int32_t channel, std::int32_t entry) {
  auto& record = region_class().select(channel);
  CrossReference read;
  if (entry > record.member_count && entry <= record.member_total()) {
    // Entries run on from the file into the list in memory: with 500 in the file, entry 503 is
    // element 2 of `extra_members`.
    read.entry = record.extra_members[static_cast<std::size_t>(entry - record.member_count - 1)];
  } else if (entry < 1 || entry > record.member_count || !record.members ||
             RXPRD(*record.members, entry, read.entry) != FeatureRead::ok) {
    read.status = failed;
  }
  return read;
}

CrossReference RGTGXR(std::int32_t channel, std::int32_t entry) {
  auto read = RGTXRD(channel, entry);
  if (read.status != ok || read.entry.polygon >= 0) return read;
  const auto labels = region_class().select(channel).label_channel;
  // A negative member is a label number: -37 asks for the polygon of label 37. Without a label
  // channel it becomes 0, which means no member.
  read.entry.polygon = labels > 0 ? LCTPOL(labels, -read.entry.polygon) : 0;
  return read;
}

CrossReference RGTGXF(std::int32_t channel, std::int32_t entry) {
  auto read = RGTGXR(channel, entry);
  const auto& record = region_class().select(channel);
  if (read.status == ok && read.entry.polygon > 0 && record.filter &&
      !BITGET(*record.filter, read.entry.polygon)) {
    // A polygon outside the filter turns into 0 while the status stays `ok`, so callers must test
    // the member as well as the status.
    read.entry.polygon = 0;
  }
  return read;
}

void RGTSXF(std::int32_t channel, std::optional<Bitmap> filter) {
  auto& record = region_class().select(channel);
  record.filter = {};
  if (!filter) return;
  record.filter = BITCRE();
  // The channel keeps its own copy of the bitmap. If the copy fails no filter is in force, and
  // `RGTGXF` lets every member through.
  if (!record.filter || BITCPY(*filter, *record.filter) != Status::ok) record.filter = {};
}

ArcBox ACTGBX(std::int32_t arc_channel, std::int32_t arc) {
  ArcBox answer;
  if (arc < 1) {
    answer.status = failed;
    return answer;
  }
  const auto read = ACTGTR(arc_channel, arc);
  if (read.status < 0) {
    answer.status = read.status;
    return answer;
  }
  // A deleted arc still gets its box; the status tells the caller that it is inactive.
  answer.status = read.status == inactive ? inactive : ok;
  for (const auto& point : read.arc.points) {
    answer.box = {std::min(answer.box.xmin, point.x), std::min(answer.box.ymin, point.y),
                  std::max(answer.box.xmax, point.x), std::max(answer.box.ymax, point.y)};
  }
  return answer;
}

}  // namespace zor::channels
