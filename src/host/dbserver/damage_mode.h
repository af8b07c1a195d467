// The server's damage test mode, chosen by the connect text "test:damaged": after each request
// on a table channel the server writes absurd addresses, counts, sizes and texts into the
// channel's head and blocks, so that tests can show the client refusing every one of them.
#pragma once

#include <cstdint>

#include "database/channels/layout.h"
#include "host/dbserver/cursors.h"

namespace zor::dbserver {

/// Damages table channel `table`, whose cursor is `cursor`, in the way of damage round `round`.
void damage(database::SharedView view, int table, const Cursor& cursor, std::int32_t round);

}  // namespace zor::dbserver
