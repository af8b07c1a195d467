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
#include <memory>

#include "database/channels/layout.h"

namespace zor::dbserver {

inline constexpr const char* usage_line =
    "usage: zordbserver CHANNEL KEY (started by the database client of a program, with the key of "
    "the memory it shares)";

class Connection;

/// The answering of one server channel, apart from the waiting for the client: each call reads
/// the request at the head of `memory`, answers it over the channel's connection and writes the
/// reply there. `serve` makes one over the memory it shares and calls it for every request.
class RequestAnswerer {
 public:
  RequestAnswerer(int channel, database::SharedView memory);
  ~RequestAnswerer();
  RequestAnswerer(const RequestAnswerer&) = delete;
  RequestAnswerer& operator=(const RequestAnswerer&) = delete;

  /// Answers the request waiting in the memory; its code, 1 being the end request.
  std::int32_t answer_request();

 private:
  std::unique_ptr<Connection> connection_;
};

/// Serves the channel until the end request; the process's exit status: 0 ended as asked, 1 the
/// client went away, 2 a channel out of range or a key that no client shares (said on standard
/// error with the usage line).
[[nodiscard]] int serve(int channel, std::int32_t key);

}  // namespace zor::dbserver
