// Server channels: the owner of the shared memory starts the database servers, other programs
// join the memory and ask the owner through a call-back to start theirs, and requests go to a
// server through its channel and come back as a reply.
//
//   CsaEventLocal();                                  // the owner, at start-up
//   const CsaReply opened = CsaOpenServer(description);  // status: the server channel
//   CsaExecute(opened.status, table, "commit work");  CsaFreeTable(table);
//   CsaShutdown();
//
// One request is in flight per memory at a time: a requester writes its request, posts the
// server's semaphore, and touches nothing until the reply semaphore or the server's end answers.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "database/channels/layout.h"

namespace zor::database {

enum class Request : std::int32_t {
  connect = 0,
  end = 1,
  execute = 2,
  fetch = 3,
  update = 4,
  insert = 5,
  remove = 6,
  close_cursor = 7,
  refresh_blobs = 8,
};

/// The memory of this process's key, empty while it is not attached.
[[nodiscard]] SharedView shared_memory();
/// The key of the memory: the owner's process id.
[[nodiscard]] std::int32_t memory_key();

/// Whether this process owns the memory: its program announced itself as "ZOR".
[[nodiscard]] bool CsaInCommandProcessor();

using CallbackHandler = CsaReply (*)();
inline constexpr int event_count = 21;
/// FATAL for an event outside 0 to 20.
void CsaEventHandle(int event, CallbackHandler handler);
/// Makes this process the owner of its own key, removing what an ended process left under it.
void CsaEventLocal();
/// Joins the memory of the owner's `key` (decimal text); FATAL when it cannot be mapped.
void CsaAttach(std::string_view key);
[[nodiscard]] int CsaShmAttach();
/// The owner serves a pending call-back; elsewhere it returns at once.
void CsaCheckForCallback();

[[nodiscard]] CsaReply CsaConnect();
[[nodiscard]] CsaReply CsaStart(ServerDescription description);
[[nodiscard]] CsaReply CsaSpawn(ServerDescription description, const std::string& program);
[[nodiscard]] CsaReply CsaAwaitCallback(const ServerDescription& description);
[[nodiscard]] CsaReply CsaStartEvent();

[[nodiscard]] CsaReply CsaCall(int channel, Request request);
[[nodiscard]] CsaReply CsaServerStatus(int channel);
[[nodiscard]] CsaReply CsaTerminate(int channel);
/// Ends every server, then closes and removes the memory and the semaphores. 1 when the memory
/// was closed.
int CsaShutdown();

/// The busy server channel of a database, -10 when none has it, -6 without memory. The name comes
/// back lower-cased outside quotes.
[[nodiscard]] int CsaFindDatabase(std::string& name);
[[nodiscard]] CsaReply CsaListDatabases();
[[nodiscard]] CsaReply CsaDescribeChannel(int channel);

[[nodiscard]] CsaReply CsaOpenServer(const ServerDescription& description);
[[nodiscard]] CsaReply CsaCloseServer(int channel);
[[nodiscard]] CsaReply CsaExecute(int channel, int table, std::string_view statement);
[[nodiscard]] CsaReply CsaFetch(int table, std::int32_t argument);
[[nodiscard]] CsaReply CsaUpdate(int table);
[[nodiscard]] CsaReply CsaInsert(int table);
[[nodiscard]] CsaReply CsaDelete(int table);
[[nodiscard]] CsaReply CsaCloseCursor(int table);
[[nodiscard]] CsaReply CsaRefreshBlobs(int table);
[[nodiscard]] CsaReply CsaFindFreeTable();
void CsaFreeTable(int table);

[[nodiscard]] constexpr bool is_table_channel(int table) {
  return table >= 0 && table < layout::table_channel_count;
}
[[nodiscard]] constexpr bool is_server_channel(int channel) {
  return channel >= 0 && channel < layout::server_channel_count;
}

}  // namespace zor::database
