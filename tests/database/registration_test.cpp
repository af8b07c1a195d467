// Every program registers the database client at start-up.
#include "database/slots/registration.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "database/channels/server_channels.h"
#include "database/cursors/connections.h"
#include "platform/vkbase/database_poll.h"
#include "platform/vkfeat/database_slots.h"
#include "zorlib/arguments/program.h"

namespace zor {
namespace {

// Counts how many of the given slots hold a call. With two slots of which one is filled, the sum
// is 1 + 0 = 1.
template <class... Slots>
int registered(const Slots&... slots) {
  // The fold has no starting value, so at least one slot must be passed for this to compile.
  return ((CALL_GetCall(slots) != nullptr ? 1 : 0) + ...);
}

TEST(Registration, StartUpFillsEveryDatabaseSlot) {
  // Must come before any slot is read: REGDBM is handed over here, and the checks below look at
  // what start-up left in the slots.
  AENTER({.register_database = database::REGDBM});
  const int feat = registered(
      db_event_slot, db_attach_slot, db_shutdown_slot, db_connect_slot, db_disconnect_slot,
      db_commit_all_slot, db_rollback_all_slot, db_rollback_slot, db_commit_slot,
      db_control_all_slot, db_control_slot, db_execute_cursor_slot, db_cursor_column_slot,
      db_blob_location_slot, db_cursor_fetch_slot, db_cursor_value_slot, db_cursor_close_slot,
      db_create_slot, db_column_def_slot, db_end_columns_slot, db_create_table_slot,
      db_drop_for_load_slot, db_prepare_insert_slot, db_encode_slot, db_insert_row_slot,
      db_end_load_slot, db_select_slot, db_execute_slot, db_fetch_slot, db_list_row_slot,
      db_close_select_slot, db_describe_slot, db_list_columns_slot, db_close_describe_slot,
      db_column_info_slot, db_open_columns_slot, db_column_name_slot, db_close_columns_slot,
      db_database_info_slot, db_list_tables_slot, db_drop_table_slot, db_open_key_slot,
      db_find_column_slot, db_cursor_option_slot, db_key_cache_slot, db_key_lookup_slot,
      db_open_scan_slot, db_scan_find_slot, db_scan_next_slot, db_update_slot, db_delete_slot,
      db_insert_slot, db_scan_value_slot, db_set_value_slot, db_close_scan_slot, db_close_key_slot,
      db_key_next_slot, db_select_columns_slot, db_nop_slot, db_nop2_slot);
  // 60 is the number of slots listed above, so a slot added to the list or taken out of it changes
  // this figure too. One empty slot would give 59.
  EXPECT_EQ(feat, 60);
  // Kept out of the sixty because this slot is also called. The assertion ends the test on an
  // empty slot, where the call below would go through a null pointer.
  ASSERT_NE(CALL_GetCall(db_callback_poll_slot), nullptr);
  // A program that does not own the memory has nothing to serve.
  CALL_GetCall(db_callback_poll_slot)();
}

}  // namespace
}  // namespace zor

namespace zor::database {
namespace {

TEST(Ownership, TheOwnersKeyIsClearedOfWhatAnEndedProcessLeft) {
  // The name carries the process number in hexadecimal, so process 255 would use "/SHM_ff".
  const std::string name = fmt::format("/SHM_{:x}", ::getpid());
  // Closing the descriptor does not remove the name, so the object stays behind just as it would
  // after its process ended.
  const int left = ::shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(left, 0);
  ::close(left);
  DBI_EVENT_F();
  // Opening without O_CREAT can only find an existing object, so -1 shows that the name is gone.
  EXPECT_EQ(::shm_open(name.c_str(), O_RDWR, 0), -1);
  // The key is the plain process number, the same one that the name spells in hexadecimal.
  EXPECT_EQ(memory_key(), ::getpid());
}

}  // namespace
}  // namespace zor::database
