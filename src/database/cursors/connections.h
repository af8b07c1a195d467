// Connections and transactions: connecting a database starts its server (or asks the owner to),
// and a database is known by its name among the busy server channels.
//
//   const std::array<std::string, 3> strings = {"sales", "zordbserver", "sales.db"};
//   if (DBI_CONNECT_F(strings) == 0) { ... DBI_COMMIT_F("sales"); DBI_DISCONNECT_F("sales"); }
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "database/channels/layout.h"

namespace zor::database {

void DBI_EVENT_F();
void DBI_SHUTDOWN_F();
/// Name, server program, then the lines of the connect text. The status: 0 or the failure's.
[[nodiscard]] std::int32_t DBI_CONNECT_F(std::span<const std::string> strings);
void DBI_DISCONNECT_F(std::string_view database);
void DBI_COMMITALL_F();
void DBI_ROLLBACKALL_F();
[[nodiscard]] std::int32_t DBI_ROLLBACK_F(std::string_view database);
[[nodiscard]] std::int32_t DBI_COMMIT_F(std::string_view database);
[[nodiscard]] std::int32_t DBI_CONTROLALL_F(std::int32_t verb, std::int32_t option);
[[nodiscard]] std::int32_t DBI_CONTROL_F(std::string_view database, std::int32_t verb,
                                         std::int32_t option);
void DBI_NOP_F(std::int32_t, std::int32_t, std::int32_t);
void DBI_NOP2_F(std::int32_t, std::int32_t, std::int32_t, std::int32_t);

[[nodiscard]] int dbi_idbsrbC(std::string_view database);
[[nodiscard]] int dbi_idbscmC(std::string_view database);
[[nodiscard]] int dbi_idbsctC(std::string_view database, int verb, int option);
[[nodiscard]] int dbi_idbscaC(int verb, int option);
/// Opens a statement on a free table channel of the database: status the cursor, or -1 (no
/// such database, no free table channel) or -3 with the server's message.
[[nodiscard]] CsaReply dbi_idbsopC(std::string_view database, std::string_view statement);

/// Runs a statement on its own table channel, which is free again afterwards.
[[nodiscard]] CsaReply run_statement(int channel, std::string_view statement);

}  // namespace zor::database
