// The stand-in database server: one process per server channel, started by the database client
// with its channel number and the memory key, serving the client's requests over one SQLite
// database until it is told to end or the owner of the memory has gone.
//
//   zordbserver <channel> <key>
//
// The statements it understands, beyond the SQL of SQLite, are listed in the client's
// documentation: bracketed statements run directly, "[#autocommit on]" and "off",
// "[#disconnect_action commit]" and "rollback", "commit work", "rollback work", "QUILL <table>",
// "table" and "table <pattern>", "?name" parameter markers and "for update of" lists.
#pragma once

#include <cstdint>

namespace zor::dbserver {

/// Serves the channel until the end request; the process's exit status.
[[nodiscard]] int serve(int channel, std::int32_t key);

}  // namespace zor::dbserver
