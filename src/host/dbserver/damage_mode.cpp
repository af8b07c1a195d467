/*
 * Overwrites the head or the blocks of a cursor's table channel with values far out of range, so
 * that tests can check how the client takes them. The round number selects both the kind of damage
 * and the address written.
 */
#include "host/dbserver/damage_mode.h"

#include <algorithm>
#include <array>

namespace zor::dbserver {

namespace layout = database::layout;

void damage(database::SharedView view, int table, const Cursor& cursor, std::int32_t round) {
  const std::size_t record = layout::table_record(table);
  constexpr std::array<std::int32_t, 6> addresses = {-8,          0x7ffffff0,      9216,
                                                     0x52400 - 2, -2147483647 - 1, 3};
  // The address repeats after 6 rounds and the kind after 4, so 12 rounds show every pairing that
  // occurs. Round 7 takes 0x7ffffff0 and the last kind.
  const std::int32_t address = addresses[static_cast<std::size_t>(round) % addresses.size()];
  switch (round % 4) {
    case 0:
      view.set_word(record + layout::cursor_columns, address);
      view.set_word(record + layout::cursor_parameters, address);
      view.set_word(record + layout::cursor_insert_data, address);
      view.set_word(record + layout::cursor_blobs, address);
      break;
    case 1:
      view.set_half(record + layout::cursor_current_row, static_cast<std::int16_t>(-5 - round));
      view.set_half(record + layout::cursor_row_count, 32767);
      view.set_half(record + layout::insert_capacity, -3);
      break;
    default:
      // The blocks are found through the cursor's own addresses, since those in the channel head
      // may already be damaged.
      if (cursor.columns.at != 0) {
        view.set_half(cursor.columns.at + layout::block_descriptors, 32000);
        view.set_half(cursor.columns.at + layout::block_visible, round % 4 == 2 ? 300 : -1);
        const std::size_t first = cursor.columns.at + layout::block_columns;
        // Fills the whole name field, leaving no NUL to end it.
        std::fill_n(view.bytes().data() + first, layout::column_name_size, 'X');
        view.set_half(first + layout::column_width, round % 4 == 2 ? 0 : -400);
        view.set_word(first + layout::column_values, address);
      }
      if (cursor.blobs != 0) {
        view.set_half(cursor.blobs + layout::blob_entries, 500);
        std::fill_n(view.bytes().data() + cursor.blobs + layout::blob_entry_first +
                        layout::blob_entry_locator,
                    layout::locator_size, 'Y');
      }
      break;
  }
}

}  // namespace zor::dbserver
