/*
 * Connects the database client's routines to the numbered call slots through which a program
 * reaches them. REGDBM is a plain run of CALL_SetCall, pairing a slot constant from the platform
 * headers with a function from the channel, cursor and statement headers. None of the routines
 * runs here, so registering opens no connection.
 */
#include "database/slots/registration.h"

#include "database/channels/server_channels.h"
#include "database/cursors/connections.h"
#include "database/cursors/row_changes.h"
#include "database/cursors/value_coding.h"
#include "database/statements/keyed.h"
#include "database/statements/listings.h"
#include "database/statements/loading.h"
#include "database/statements/queries.h"
#include "database/statements/scans.h"
#include "platform/vkbase/database_poll.h"
#include "platform/vkfeat/database_slots.h"

namespace zor::database {

// The 61 calls match the 60 feature slots and the single base slot, so a further routine needs a
// slot constant of its own as well as a line here.
void REGDBM() {
  // This is the one entry for the base library's slot; the others go to the feature library.
  CALL_SetCall(db_callback_poll_slot, CsaCheckForCallback);
  CALL_SetCall(db_event_slot, DBI_EVENT_F);
  CALL_SetCall(db_attach_slot, CsaAttach);
  CALL_SetCall(db_shutdown_slot, DBI_SHUTDOWN_F);
  CALL_SetCall(db_connect_slot, DBI_CONNECT_F);
  CALL_SetCall(db_disconnect_slot, DBI_DISCONNECT_F);
  CALL_SetCall(db_commit_all_slot, DBI_COMMITALL_F);
  CALL_SetCall(db_rollback_all_slot, DBI_ROLLBACKALL_F);
  CALL_SetCall(db_rollback_slot, DBI_ROLLBACK_F);
  CALL_SetCall(db_commit_slot, DBI_COMMIT_F);
  CALL_SetCall(db_control_all_slot, DBI_CONTROLALL_F);
  CALL_SetCall(db_control_slot, DBI_CONTROL_F);
  CALL_SetCall(db_execute_cursor_slot, DBI_EXECCURSOR_F);
  CALL_SetCall(db_cursor_column_slot, DBI_CURSORCOLUMN_F);
  CALL_SetCall(db_blob_location_slot, DBI_BLOBLOC_F);
  CALL_SetCall(db_cursor_fetch_slot, DBI_CURSORFETCH_F);
  CALL_SetCall(db_cursor_value_slot, DBI_CURSORVALUE_F);
  CALL_SetCall(db_cursor_close_slot, DBI_CURSORCLOSE_F);
  CALL_SetCall(db_create_slot, DBI_CREATE_F);
  CALL_SetCall(db_column_def_slot, DBI_COLUMNDEF_F);
  CALL_SetCall(db_end_columns_slot, DBI_ENDCOLUMNS_F);
  CALL_SetCall(db_create_table_slot, DBI_CREATETABLE_F);
  CALL_SetCall(db_drop_for_load_slot, DBI_DROPFORLOAD_F);
  CALL_SetCall(db_prepare_insert_slot, DBI_PREPAREINSERT_F);
  // The slot gets the form that counts columns from 1 and returns nothing, not Iencode, which
  // counts from 0 and returns a reply.
  CALL_SetCall(db_encode_slot, DBI_ENCODE_F);
  CALL_SetCall(db_insert_row_slot, DBI_INSERTROW_F);
  CALL_SetCall(db_end_load_slot, DBI_ENDLOAD_F);
  CALL_SetCall(db_select_slot, DBI_SELECT_F);
  CALL_SetCall(db_execute_slot, DBI_EXECUTE_F);
  CALL_SetCall(db_fetch_slot, DBI_FETCH_F);
  // Returns text without a status, as DBI_LISTCOLUMNS_F does, so a caller of either slot gets an
  // error message in place of the listing text.
  CALL_SetCall(db_list_row_slot, DBI_LISTROW_F);
  CALL_SetCall(db_close_select_slot, DBI_CLOSESELECT_F);
  CALL_SetCall(db_describe_slot, DBI_DESCRIBE_F);
  CALL_SetCall(db_list_columns_slot, DBI_LISTCOLUMNS_F);
  CALL_SetCall(db_close_describe_slot, DBI_CLOSEDESCRIBE_F);
  CALL_SetCall(db_column_info_slot, DBI_COLUMNINFO_F);
  CALL_SetCall(db_open_columns_slot, DBI_OPENCOLUMNS_F);
  CALL_SetCall(db_column_name_slot, DBI_COLUMNNAME_F);
  CALL_SetCall(db_close_columns_slot, DBI_CLOSECOLUMNS_F);
  CALL_SetCall(db_database_info_slot, DBI_DATABASEINFO_F);
  CALL_SetCall(db_list_tables_slot, DBI_LISTTABLES_F);
  CALL_SetCall(db_drop_table_slot, DBI_DROPTABLE_F);
  // The cursor this opens is the one DBI_FINDCOLUMN_F and DBI_INSERT_F expect, since both read the
  // key state it fills.
  CALL_SetCall(db_open_key_slot, DBI_OPENKEY_F);
  CALL_SetCall(db_find_column_slot, DBI_FINDCOLUMN_F);
  CALL_SetCall(db_cursor_option_slot, DBI_CURSOROPTION_F);
  CALL_SetCall(db_key_cache_slot, DBI_KEYCACHE_F);
  CALL_SetCall(db_key_lookup_slot, DBI_KEYLOOKUP_F);
  CALL_SetCall(db_open_scan_slot, DBI_OPENSCAN_F);
  CALL_SetCall(db_scan_find_slot, DBI_SCANFIND_F);
  CALL_SetCall(db_scan_next_slot, DBI_SCANNEXT_F);
  // Changes made through this slot and the delete and set-value slots wait in the row buffer, so a
  // successful return does not yet mean that the server has the row.
  CALL_SetCall(db_update_slot, DBI_UPDATE_F);
  CALL_SetCall(db_delete_slot, DBI_DELETE_F);
  CALL_SetCall(db_insert_slot, DBI_INSERT_F);
  CALL_SetCall(db_scan_value_slot, DBI_SCANVALUE_F);
  CALL_SetCall(db_set_value_slot, DBI_SETVALUE_F);
  CALL_SetCall(db_close_scan_slot, DBI_CLOSESCAN_F);
  CALL_SetCall(db_close_key_slot, DBI_CLOSEKEY_F);
  // Reads only the first column of each row, which suits the cursors opened through the
  // select-columns slot that follows.
  CALL_SetCall(db_key_next_slot, DBI_KEYNEXT_F);
  CALL_SetCall(db_select_columns_slot, DBI_SELECTCOLUMNS_F);
  CALL_SetCall(db_nop_slot, DBI_NOP_F);
  CALL_SetCall(db_nop2_slot, DBI_NOP2_F);
}

}  // namespace zor::database
