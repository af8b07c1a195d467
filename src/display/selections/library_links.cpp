/*
 * Turns the answers of the cross-tile index, keyed table and tiling calls into plain numbers and
 * optional entries for the layer selections. The walks deliver an `IndexEntry` at a time, and a
 * failure looks the same as the end. A keyed table lives from `object_table_open` to
 * `object_table_close`, while the number from `library_tiling` feeds the two tile lookups.
 */
#include "display/selections/library_links.h"

#include <utility>

#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/tables/keyed_tables.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/table.h"
#include "zorlib/libraries/cross_tile_entry.h"
#include "zorlib/libraries/library_calls.h"
#include "zorlib/libraries/tilings.h"

namespace zor::drawing::selections {
namespace {

/// The kind of key `CTISEEK` is given: every object identifier is a number.
constexpr std::int32_t number_key = 1;
constexpr std::int32_t option_tiling = 12;

// Only answer 1 comes with a filled entry; the contents of `entry` are ignored for any other.
std::optional<IndexEntry> entry_of(std::int32_t answer, const CtiEntry& entry) {
  if (answer != 1) return std::nullopt;
  return IndexEntry{entry.key, entry.number};
}

}  // namespace

std::optional<IndexEntry> cti_next(std::int32_t channel) {
  CtiEntry entry;
  const auto answer = ctinextC(channel, entry);
  return entry_of(answer, entry);
}

std::optional<IndexEntry> cti_next_in_tile(std::int32_t channel) {
  CtiEntry entry;
  const auto answer = ctinextmsC(channel, entry);
  return entry_of(answer, entry);
}

std::int32_t cti_seek(std::int32_t channel, double key) {
  return ctiseekC(channel, key, {}, number_key);
}

std::int32_t cti_seek_in_tile(std::int32_t channel, double key) {
  return ctiseekmsC(channel, key, {}, number_key);
}

std::int32_t object_table_open(const TableName& table) {
  const auto opened = DABOPN(table);
  if (!opened) return 0;
  const auto item = DABEXI(*opened, "OBJECT__ID");
  if (!item) return 0;
  auto index = MTOPEN(*item, DABCNM(*opened, DABORD(*opened, "OBJECT__ID")), FileAccess::read);
  // An index that names a record past the table's last is damaged.
  if (!index || !no_value_above(*index, record_count(*opened))) return 0;
  // `release` hands the open table to the caller, who must end it with `object_table_close`;
  // otherwise it would be closed on return.
  return index.release().number;
}

void object_table_close(std::int32_t handle) {
  // The 0 of a failed open can be passed here and is ignored.
  if (handle > 0) static_cast<void>(MTCLS(KeyedTable{handle}));
}

std::int32_t object_table_top(std::int32_t handle) {
  return MTTOP(KeyedTable{handle}) == Status::ok ? 0 : -1;
}

std::optional<IndexEntry> object_table_next(std::int32_t handle) {
  KeyedEntry entry;
  if (MTNEXT(KeyedTable{handle}, entry) != NextStatus::entry) return std::nullopt;
  return IndexEntry{entry.key.number, entry.value};
}

std::int32_t object_table_seek(std::int32_t handle, double key) {
  return static_cast<std::int32_t>(MTSEEK(KeyedTable{handle}, Key{key, {}}));
}

std::int32_t library_tiling(std::string_view layer) {
  const auto parsed = LIBPRS(layer);
  // Only a name parsed with status 0 has its slot queried. The tiling comes back as the return
  // value, so the text answer is dropped.
  if (parsed.status != 0) return -1;
  std::string ignored;
  return libval2C(option_tiling, parsed.slot, ignored);
}

std::optional<std::string> tile_location(std::int32_t tiling, std::int32_t tile) {
  // Lets the -1 of `library_tiling` be passed on unchecked: it gives no location here and a count
  // of 0 in `tile_count`.
  if (tiling < 0) return std::nullopt;
  auto located = TILING_TILELOCATION_F(tiling, tile);
  if (located.code != TilingCode::ok) return std::nullopt;
  return std::move(located.path);
}

std::int32_t tile_count(std::int32_t tiling) {
  if (tiling < 0) return 0;
  return TILING_INFORMATION_F(tiling, static_cast<std::int32_t>(TilingInformation::tile_count));
}

}  // namespace zor::drawing::selections
