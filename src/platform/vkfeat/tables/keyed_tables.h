// Keyed tables: many-to-many maps from a key (a text of fixed width or a number) to 32-bit values,
// held in memory and kept in a keyed index file (docs/storage.md). They index layer names, group
// values and the tiles that objects lie in.
//
//   auto names = MTCRE(path, KeyKind::text, 16);
//   MTADD(*names, "ROADS", 1);
//   MTMAP(*names, "ROADS", MapMode::equal, slots);   // bit 1 set
//   MTCLS(*names);                                    // written back
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/tables/item.h"
#include "support/handle.h"
#include "support/status.h"

namespace zor {

using KeyedTable = Handle<struct KeyedTableTag>;

enum class KeyKind : std::int32_t { text = 1, number = 2 };

/// A key: the text for a text table, blank-padded or cut to its width; else the number.
struct Key {
  double number = 0;
  std::string text;
};

/// Writes the table back to its file when it was created or opened to update, then frees it.
Status MTCLS(KeyedTable table);
inline Status close_channel(KeyedTable table) { return MTCLS(table); }

/// A new, empty table that `MTCLS` writes to `path`.
[[nodiscard]] Owned<KeyedTable> MTCRE(std::string_view path, KeyKind kind, std::int32_t width);
/// A new table keyed as the item is: by its text for a C item, else by its number.
[[nodiscard]] Owned<KeyedTable> MTCRE(std::string_view path, const ItemDescriptor& item);

/// Reads a keyed index file. Nothing when it is missing, damaged or keyed otherwise than `item`.
[[nodiscard]] Owned<KeyedTable> MTOPEN(const ItemDescriptor& item, std::string_view path,
                                       FileAccess access);

/// Enters a pair; a pair that is there already stays single.
Status MTADD(KeyedTable table, const Key& key, std::int32_t value);
/// Removes a pair; fails when it is not there.
Status MTDEL(KeyedTable table, const Key& key, std::int32_t value);

/// Which keys `MTMAP` takes.
enum class MapMode : std::int32_t { equal = 1, less = 5, greater = 6 };

/// Sets in `values` the bit of every value whose key stands to `key` as `mode` says. Fails for a
/// mode other than these and a bad handle.
Status MTMAP(KeyedTable table, const Key& key, std::int32_t mode, Bitmap values);

/// Goes back to before the first entry.
Status MTTOP(KeyedTable table);

enum class SeekStatus : std::int32_t { found = 0, not_found = 1, failed = -3 };
/// Goes to before the first entry whose key is not below `key`: `found` when that key equals it.
[[nodiscard]] SeekStatus MTSEEK(KeyedTable table, const Key& key);

/// One entry, in the order of the keys and then of the values.
struct KeyedEntry {
  Key key;
  std::int32_t value = 0;
};
enum class NextStatus : std::int32_t { entry = 0, end = -2, failed = -3 };
/// The entry after the current one; `end` after the last.
[[nodiscard]] NextStatus MTNEXT(KeyedTable table, KeyedEntry& entry);
/// `MTSEEK`, and when the key is found `MTNEXT` at once: the entry of the key, the one after it
/// current. A lookup by key reads the table once so.
[[nodiscard]] SeekStatus MTSEEKNEXT(KeyedTable table, const Key& key, KeyedEntry& entry);

/// An entry as a table holds it: the key's number, or for a text table the place of its text
/// among the table's texts (its number then 0), and the value.
struct KeyedSlot {
  double number = 0;
  std::int32_t value = 0;
  std::uint32_t text = 0;
};
/// The entries in the order of the keys and then of the values, for a caller that walks and seeks
/// them itself: valid until the table is changed or closed. Empty for a bad handle.
[[nodiscard]] std::span<const KeyedSlot> keyed_entries(KeyedTable table);
/// The first of `entries` whose number is not below `key`, looked for from the place `from`, as
/// `MTSEEK` looks: the key after the one found last is one step on.
[[nodiscard]] std::size_t seek_number(std::span<const KeyedSlot> entries, std::size_t from,
                                      double key);

/// Whether no value is above `highest`: a table read from a file that indexes the records of
/// another names none beyond those the other holds, which would size a bitmap of its values.
/// False for a bad handle.
[[nodiscard]] bool no_value_above(KeyedTable table, std::int32_t highest);

/// The value forms. `mtopenC` answers the table's number, or 0.
[[nodiscard]] inline std::int32_t mtopenC(const ItemDescriptor& item, std::string_view path,
                                          FileAccess access) {
  return MTOPEN(item, path, access).release().number;
}
[[nodiscard]] inline std::int32_t mtseekC(std::int32_t table, const Key& key) {
  return static_cast<std::int32_t>(MTSEEK(KeyedTable{table}, key));
}
[[nodiscard]] inline std::int32_t mtnextC(std::int32_t table, KeyedEntry& entry) {
  return static_cast<std::int32_t>(MTNEXT(KeyedTable{table}, entry));
}
[[nodiscard]] inline std::int32_t mttopC(std::int32_t table) {
  return MTTOP(KeyedTable{table}) == Status::ok ? 0 : -1;
}

}  // namespace zor
