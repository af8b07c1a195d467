#include "database/cursors/connections.h"

#include "database/channels/server_channels.h"
#include "database/cursors/cursor_area.h"
#include "database/text/sql_text.h"
#include "platform/vkbase/messages.h"

namespace zor::database {
namespace {

constexpr std::size_t connect_string_size = 320;

/// The connect text: the third string and each further one, a line each. None may be left out,
/// for the server would connect with other settings than the caller gave.
std::optional<std::string> connect_text(std::span<const std::string> strings) {
  std::string text;
  for (std::size_t i = 2; i < strings.size(); ++i) {
    text += value_form(strings[i], connect_string_size) + "\n";
    if (text.size() > layout::connect_size - 1) return std::nullopt;
  }
  return text;
}

/// Frees the table channels of a server that is going and makes their cursors invalid, so that
/// nothing they send can reach the server that takes the channel next.
void release_tables_of(int channel) {
  for (int table = 0; table < layout::table_channel_count; ++table) {
    const CursorArea area(table);
    if (!area.ok() || area.word(layout::cursor_state) != layout::busy_state ||
        area.word(layout::cursor_server) != channel) {
      continue;
    }
    CsaFreeTable(table);
    cursor_state(table).pending = Pending::invalid;
    cursor_state(table).modified = false;
  }
}

/// "commit work" or "rollback work" on every connected database.
void end_all(std::string_view statement) {
  for (int channel = 0; channel < layout::server_channel_count; ++channel) {
    const CsaReply described = CsaDescribeChannel(channel);
    if (described.status != 0) continue;
    const std::string name = described.message.substr(0, described.message.find(','));
    const CsaReply free = CsaFindFreeTable();
    if (free.status < 0) {
      NONFTL("%1% of database %2% not done: %3%", statement, name, free.message);
      continue;
    }
    const CsaReply reply = CsaExecute(channel, free.status, statement);
    CsaFreeTable(free.status);
    if (reply.status < 0) NONFTL("%1%", reply.message);
  }
}

int end_one(std::string_view database, std::string_view statement) {
  std::string name(database);
  const int channel = CsaFindDatabase(name);
  if (channel < 0) return -1;
  const CsaReply free = CsaFindFreeTable();
  if (free.status < 0) return free.status;
  const CsaReply reply = CsaExecute(channel, free.status, statement);
  CsaFreeTable(free.status);
  return reply.status;
}

}  // namespace

void DBI_EVENT_F() { CsaEventLocal(); }

void DBI_SHUTDOWN_F() { static_cast<void>(CsaShutdown()); }

std::int32_t DBI_CONNECT_F(std::span<const std::string> strings) {
  ServerDescription description;
  if (!strings.empty()) description.name = value_form(strings[0], connect_string_size);
  if (strings.size() > 1) description.path = value_form(strings[1], connect_string_size);
  const auto connect = connect_text(strings);
  CsaReply reply;
  if (description.name.empty() || description.name.size() >= layout::name_size) {
    reply = {-1, "Database name missing or longer than 31 characters"};
  } else if (description.path.size() >= layout::path_size) {
    reply = {-1, "Server path name longer than 127 characters"};
  } else if (!connect) {
    reply = {-1, "Connect strings longer than 1023 characters"};
  } else {
    description.connect = *connect;
    reply = CsaOpenServer(description);
  }
  if (reply.status >= 0) return 0;
  NONFTL("%1%", reply.message);
  return reply.status;
}

void DBI_DISCONNECT_F(std::string_view database) {
  std::string name = value_form(database, layout::name_size);
  const int channel = CsaFindDatabase(name);
  if (channel < 0) {
    NONFTL("Disconnect FAILED - No such database name");
    return;
  }
  release_tables_of(channel);
  const CsaReply ended = CsaCloseServer(channel);
  if (ended.status < 0) NONFTL("%1%", ended.message);
}

void DBI_COMMITALL_F() { end_all("commit work"); }
void DBI_ROLLBACKALL_F() { end_all("rollback work"); }

std::int32_t DBI_ROLLBACK_F(std::string_view database) {
  return dbi_idbsrbC(value_form(database, layout::name_size));
}
std::int32_t DBI_COMMIT_F(std::string_view database) {
  return dbi_idbscmC(value_form(database, layout::name_size));
}
std::int32_t DBI_CONTROLALL_F(std::int32_t verb, std::int32_t option) {
  return dbi_idbscaC(verb, option);
}
std::int32_t DBI_CONTROL_F(std::string_view database, std::int32_t verb, std::int32_t option) {
  return dbi_idbsctC(value_form(database, layout::name_size), verb, option);
}
void DBI_NOP_F(std::int32_t, std::int32_t, std::int32_t) {}
void DBI_NOP2_F(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

int dbi_idbsrbC(std::string_view database) { return end_one(database, "rollback work"); }
int dbi_idbscmC(std::string_view database) { return end_one(database, "commit work"); }

int dbi_idbsctC(std::string_view database, int verb, int option) {
  if (verb == 2 || verb == 3) return 0;
  if (verb != 1) {
    NONFTL("Invalid control verb (dbi_idbsctC).");
    return -1;
  }
  if (option != 0 && option != 1) {
    NONFTL("Invalid control verb option (dbi_idbsctC).");
    return -1;
  }
  std::string name(database);
  const int channel = CsaFindDatabase(name);
  if (channel < 0) {
    NONFTL("No such database name");
    return -3;
  }
  const CsaReply free = CsaFindFreeTable();
  if (free.status < 0) return -3;
  const CsaReply reply =
      CsaExecute(channel, free.status,
                 option == 0 ? "[#disconnect_action commit]" : "[#disconnect_action rollback]");
  CsaFreeTable(free.status);
  if (reply.status == 0) return 0;
  NONFTL("%1%", reply.message);
  return -3;
}

int dbi_idbscaC(int verb, int option) {
  for (int channel = 0; channel < layout::server_channel_count; ++channel) {
    const CsaReply described = CsaDescribeChannel(channel);
    if (described.status != 0) continue;
    if (dbi_idbsctC(described.message.substr(0, described.message.find(',')), verb, option) == -1) {
      return -1;
    }
  }
  return 0;
}

CsaReply dbi_idbsopC(std::string_view database, std::string_view statement) {
  std::string name(database.substr(0, layout::name_size - 1));
  const int channel = CsaFindDatabase(name);
  if (channel < 0) return {-1, "No such database name"};
  CsaReply free = CsaFindFreeTable();
  if (free.status < 0) return free;
  const int table = free.status;
  DbCursorState& state = cursor_state(table);
  state.blob_files = false;
  CsaReply reply = CsaExecute(channel, table, statement);
  if (reply.status < 0) {
    CsaFreeTable(table);
    return {-3, reply.message};
  }
  state = {.pending = Pending::opened, .fetch = FetchState::first, .database = name};
  reply.status = table;
  return reply;
}

CsaReply run_statement(int channel, std::string_view statement) {
  CsaReply free = CsaFindFreeTable();
  if (free.status < 0) return free;
  CsaReply reply = CsaExecute(channel, free.status, statement);
  CsaFreeTable(free.status);
  return reply;
}

}  // namespace zor::database
