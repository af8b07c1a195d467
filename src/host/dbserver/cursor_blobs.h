// Blob columns of a cursor. The client never sees blob values in its row slots: the server
// writes each into a file at the locator the client's blob block names, and puts the file's path
// in the slot. Values are kept as fetched, or read again by the row's rowid where rows carry it.
#pragma once

#include <sqlite3.h>

#include "database/channels/kernel_objects.h"
#include "database/channels/layout.h"
#include "host/dbserver/cursors.h"

namespace zor::dbserver {

/// Keeps the blob values of the current row of the cursor's statement for row slot `row`.
void keep_blobs(Cursor& cursor, int row);

/// Writes the blob values of row slot `row` into new files at their locators, and names the
/// files in the row.
[[nodiscard]] database::CsaReply write_blobs(sqlite3* database, database::SharedView view,
                                             Cursor& cursor, int row);

}  // namespace zor::dbserver
