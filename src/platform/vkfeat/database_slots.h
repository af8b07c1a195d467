// The slots through which the feature library hands its external-database work to the program's
// database client. A cursor is a
// table channel, 0 to 9. Statuses are 0 or positive on success and negative on failure.
//
//   const auto opened = CALL_GetCall(db_execute_cursor_slot)("sales", "select * from parcels");
//   while (CALL_GetCall(db_cursor_fetch_slot)(opened.cursor) == 0) ...
//   CALL_GetCall(db_cursor_close_slot)(opened.cursor);
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/vkbase/call_slots.h"

namespace zor {

/// A column as a table item: number (from 0), width, item type (1 D, 2 C, 3 I, 4 N, 5 B, 6 F),
/// decimal places (-1 for none) and output width.
struct DbItemDef {
  // Zero is a real column number, but type 0 is none of the listed item types, so a definition
  // nobody filled in shows itself by its type and not by its column.
  std::int32_t column = 0;
  std::int32_t width = 0;
  std::int32_t type = 0;
  std::int32_t decimals = -1;
  std::int32_t output_width = 0;
  // Compares all five fields, so two definitions of the same column that differ just in output
  // width are unequal.
  friend bool operator==(const DbItemDef&, const DbItemDef&) = default;
};

/// A cursor that a slot opened, with the number of its columns where the slot gives it.
struct DbOpened {
  // Channel 0 is a valid cursor, so the cursor cannot show whether the opening worked. Test
  // `status` for a negative value first.
  std::int32_t cursor = 0;
  std::int32_t columns = 0;
  std::int32_t status = 0;
};

/// A value as a number and as text.
struct DbValue {
  // A double holds integers exactly up to 2 to the power 53; longer whole numbers keep all their
  // digits only as text.
  double value = 0;
  std::string text;
  std::int32_t status = 0;
};

// Look at `described` before `item`: an item that was not written still holds its defaults, which
// read as column 0 with width 0.
struct DbColumnName {
  std::string name;
  bool described = false;  ///< Whether `item` was written: false for a type without items.
  DbItemDef item;
};

// Here `decimals` starts at 0, whereas `DbItemDef` starts at -1 for none. Take care when carrying
// an untouched value from one to the other.
struct DbColumnInfo {
  std::string name;
  std::int32_t name_length = 0;
  std::int32_t type = 0;
  std::int32_t width = 0;
  std::int32_t decimals = 0;
  std::int32_t display_width = 0;
  std::int32_t status = 0;
};

// The count and the status are separate, so a count of 0 can be told from a failure.
struct DbTextAnswer {
  std::int32_t result = 0;  ///< A count, where the slot gives one.
  std::string text;
  std::int32_t status = 0;
};

// A default `item` names column 0, which exists in any table with columns, so `status` has to be
// read before `item.column`.
struct DbFoundColumn {
  DbItemDef item;
  std::int32_t status = 0;
};

/// The caller's keys that filters 2 and 4 of a scan keep: numbers, or texts without trailing
/// blanks.
struct DbKeyTable {
  // Lookup is by exact equality: 0.1 + 0.2 does not find 0.3. Texts must have lost their trailing
  // blanks before they are inserted, since "MILL " and "MILL" would be two different keys.
  // Duplicates collapse into one entry.
  std::unordered_set<double> numbers;
  std::unordered_set<std::string> texts;
};

// The upper bound comes first, so `{20, 10}` means 10 to 20. The texts are views: the strings
// behind them must live at least until the call that takes the bounds has returned.
struct DbScanBounds {
  double upper = 0;
  double lower = 0;
  std::string_view upper_text;
  std::string_view lower_text;
};

// The first template argument runs from 5 to 64 and no two slots share one, which gives slots of
// the same signature, such as `db_commit_all_slot` and `db_rollback_all_slot`, different types. As
// inline variables they are one object each in the whole program, however many sources include
// this header.
inline FeatSlot<5, void()> db_event_slot;
inline FeatSlot<6, void(std::string_view key)> db_attach_slot;
inline FeatSlot<7, void()> db_shutdown_slot;
inline FeatSlot<8, std::int32_t(std::span<const std::string> strings)> db_connect_slot;
inline FeatSlot<9, void(std::string_view database)> db_disconnect_slot;
// Committing or rolling back everything returns no status; a caller that has to know the outcome
// needs the slots that take one database.
inline FeatSlot<10, void()> db_commit_all_slot;
inline FeatSlot<11, void()> db_rollback_all_slot;
inline FeatSlot<12, std::int32_t(std::string_view database)> db_rollback_slot;
inline FeatSlot<13, std::int32_t(std::string_view database)> db_commit_slot;
inline FeatSlot<14, std::int32_t(std::int32_t verb, std::int32_t option)> db_control_all_slot;
inline FeatSlot<15, std::int32_t(std::string_view database, std::int32_t verb, std::int32_t option)>
    db_control_slot;
inline FeatSlot<16, DbOpened(std::string_view database, std::string_view statement)>
    db_execute_cursor_slot;
inline FeatSlot<17, DbColumnName(std::int32_t cursor, std::int32_t column)> db_cursor_column_slot;
inline FeatSlot<18, std::int32_t(std::int32_t cursor, std::int32_t column, std::string_view spec)>
    db_blob_location_slot;
inline FeatSlot<19, std::int32_t(std::int32_t cursor)> db_cursor_fetch_slot;
inline FeatSlot<20, DbValue(std::int32_t cursor, std::int32_t column, const DbItemDef& receiving)>
    db_cursor_value_slot;
inline FeatSlot<21, void(std::int32_t cursor)> db_cursor_close_slot;
// The slots from here to `db_create_table_slot` pass no handle between them, and the last one is
// given a database but no table name. Their signatures cannot tell two table definitions apart, so
// finish one before starting the next.
inline FeatSlot<22, void(std::string_view table)> db_create_slot;
inline FeatSlot<23, void(std::string_view item, std::int32_t type, std::int32_t width,
                         std::int32_t decimals, std::string_view column, std::string_view type_name,
                         std::string_view extra)>
    db_column_def_slot;
inline FeatSlot<24, void(std::string_view suffix)> db_end_columns_slot;
inline FeatSlot<25, std::int32_t(std::string_view database)> db_create_table_slot;
inline FeatSlot<26, void(std::string_view database, std::string_view table)> db_drop_for_load_slot;
// Takes no table name, just the database. The cursor it returns is what `db_encode_slot`,
// `db_insert_row_slot` and `db_end_load_slot` expect.
inline FeatSlot<27, DbOpened(std::string_view database)> db_prepare_insert_slot;
/// `column` counts from 1.
inline FeatSlot<28, void(std::int32_t cursor, std::int32_t column, const DbItemDef& item,
                         double value, std::string_view text)>
    db_encode_slot;
inline FeatSlot<29, std::int32_t(std::int32_t cursor)> db_insert_row_slot;
inline FeatSlot<30, std::int32_t(std::int32_t cursor)> db_end_load_slot;
inline FeatSlot<31, std::int32_t(std::string_view database, std::string_view table,
                                 std::string_view columns, std::string_view access,
                                 std::string_view condition)>
    db_select_slot;
// Has the signature of `db_execute_cursor_slot`, so the compiler does not notice when one is used
// in place of the other.
inline FeatSlot<32, DbOpened(std::string_view database, std::string_view statement)>
    db_execute_slot;
inline FeatSlot<33, std::int32_t(std::int32_t cursor)> db_fetch_slot;
inline FeatSlot<34, std::string(std::int32_t cursor, std::int32_t column, std::int32_t mode)>
    db_list_row_slot;
// There are separate closing slots for cursors, selects, descriptions, column lists, scans and
// keys. Each takes a plain integer, so closing a cursor through the wrong one still compiles.
inline FeatSlot<35, void(std::int32_t cursor)> db_close_select_slot;
inline FeatSlot<36, DbOpened(std::string_view database, std::string_view table)> db_describe_slot;
inline FeatSlot<37, std::string(std::int32_t cursor, std::int32_t column)> db_list_columns_slot;
inline FeatSlot<38, void(std::int32_t cursor)> db_close_describe_slot;
inline FeatSlot<39, DbColumnInfo(std::int32_t cursor, std::int32_t column)> db_column_info_slot;
inline FeatSlot<40, DbOpened(std::string_view database, std::string_view table)>
    db_open_columns_slot;
/// `number` counts from 1.
inline FeatSlot<41, std::string(std::int32_t cursor, std::int32_t number)> db_column_name_slot;
inline FeatSlot<42, void(std::int32_t cursor)> db_close_columns_slot;
inline FeatSlot<43, DbTextAnswer(std::string_view database)> db_database_info_slot;
/// The list is made to fit `width` characters.
inline FeatSlot<44, DbTextAnswer(std::string_view database, std::string_view pattern,
                                 std::size_t width)>
    db_list_tables_slot;
inline FeatSlot<45, std::int32_t(std::string_view database, std::string_view table)>
    db_drop_table_slot;
inline FeatSlot<46,
                DbOpened(std::string_view database, std::string_view table, std::string_view key,
                         std::int32_t key_kind, std::int32_t mode, std::string_view condition)>
    db_open_key_slot;
inline FeatSlot<47, DbFoundColumn(std::int32_t cursor, std::string_view name)> db_find_column_slot;
inline FeatSlot<48, DbTextAnswer(std::int32_t cursor, std::int32_t option)> db_cursor_option_slot;
inline FeatSlot<49, std::int32_t(std::int32_t cursor, std::int32_t key_bytes,
                                 std::int32_t row_count, std::int32_t mode)>
    db_key_cache_slot;
inline FeatSlot<50, DbValue(std::int32_t cursor, double key, std::string_view key_text,
                            const DbItemDef& wanted, std::int32_t search_mode)>
    db_key_lookup_slot;
// `keys` is a reference and cannot be left out; for a filter that does not use it, pass an empty
// `DbKeyTable`.
inline FeatSlot<51,
                DbOpened(std::int32_t cursor, const DbScanBounds& bounds, const DbKeyTable& keys,
                         std::int32_t filter, const DbItemDef& value_column)>
    db_open_scan_slot;
// The key comes before the cursor here, while `db_insert_slot` takes the cursor first. Numbers
// convert silently, so swapping them for key 17 on cursor 3 would ask for key 3 on cursor 17.
inline FeatSlot<52, std::int32_t(double key, std::int32_t cursor, std::string_view key_text)>
    db_scan_find_slot;
inline FeatSlot<53, std::int32_t(std::int32_t cursor)> db_scan_next_slot;
inline FeatSlot<54, std::int32_t(std::int32_t cursor)> db_update_slot;
inline FeatSlot<55, std::int32_t(std::int32_t cursor)> db_delete_slot;
inline FeatSlot<56, std::int32_t(std::int32_t cursor, double key, std::string_view key_text)>
    db_insert_slot;
inline FeatSlot<57, DbValue(std::int32_t cursor, std::int32_t column)> db_scan_value_slot;
// The value leads here too, followed by the cursor and the column; a wrong order compiles because
// all three are numbers.
inline FeatSlot<58, std::int32_t(double value, std::int32_t cursor, std::int32_t column,
                                 std::string_view text)>
    db_set_value_slot;
inline FeatSlot<59, void(std::int32_t cursor)> db_close_scan_slot;
inline FeatSlot<60, void(std::int32_t cursor)> db_close_key_slot;
inline FeatSlot<61, DbValue(std::int32_t cursor)> db_key_next_slot;
inline FeatSlot<62, DbOpened(std::string_view database, std::string_view table,
                             std::string_view columns, std::string_view condition)>
    db_select_columns_slot;
inline FeatSlot<63, void(std::int32_t, std::int32_t, std::int32_t)> db_nop_slot;
inline FeatSlot<64, void(std::int32_t, std::int32_t, std::int32_t, std::int32_t)> db_nop2_slot;

}  // namespace zor
