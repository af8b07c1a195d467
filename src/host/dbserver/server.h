// The stand-in database server: one process per server channel, started by the database client
// with its channel number and the memory key, serving the client's requests over one SQLite
// database until it is told to end or the owner of the memory has gone.
//
//   zordbserver CHANNEL KEY
//
// The statements it understands, beyond the SQL of SQLite, are listed in the client's
// documentation: bracketed statements run directly, "[#autocommit on]" and "off",
// "[#disconnect_action commit]" and "rollback", "commit work", "rollback work", "QUILL <table>",
// "table" and "table <pattern>", "?name" parameter markers and "for update of" lists.
#pragma once

#include <cstdint>

namespace zor::dbserver {

inline constexpr const char* usage_line =
    "usage: zordbserver CHANNEL KEY (started by the database client of a program, with the key of "
    "the memory it shares)";

/// Serves the channel until the end request; the process's exit status: 0 ended as asked, 1 the
/// client went away, 2 a channel out of range or a key that no client shares (said on standard
/// error with the usage line).
[[nodiscard]] int serve(int channel, std::int32_t key);

}  // namespace zor::dbserver
