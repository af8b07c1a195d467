#include "ksl/inter_application/connections.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <utility>

#include "ksl/input/sources.h"
#include "ksl/inter_application/server.h"
#include "ksl/state/section.h"
#include "platform/rpc/client.h"
#include "platform/vkbase/messages.h"

namespace zor::ksl {
namespace {

constexpr std::int32_t end_of_list = -9999;
constexpr std::size_t longest_host = 255;
constexpr std::size_t longest_number_text = 20;
constexpr std::string_view failure = "End of inter-application connections (IACRCV)";

struct Connection {
  std::string host;
  std::uint32_t program = 0;
  std::uint32_t version = 0;
  std::optional<rpc::Client> client;  ///< None when it could not be made again after a hand-over.
};

struct Table {
  bool is_initialised = false;
  std::array<std::optional<Connection>, connection_slots> slots;
  double last_timeout = -1.0;
};

Table table;

bool is_open(int slot) {
  return table.is_initialised && slot >= 0 && slot < connection_slots &&
         table.slots[static_cast<std::size_t>(slot)].has_value();
}

std::optional<rpc::Client> client_of(const Connection& connection) {
  auto client =
      rpc::Client::create(connection.host, connection.program, connection.version, "vkconnect");
  if (!client) {
    MESLIN(client.error(), Stream::error);
    return std::nullopt;
  }
  return std::move(*client);
}

/// No wait for a time-out that is not positive, and the longest the run time counts for one that
/// is longer.
rpc::Timeout as_timeout(double seconds) {
  if (!(seconds > 0)) return {};
  if (seconds >= rpc::longest_timeout) return {rpc::longest_timeout, 0};
  const double whole = std::trunc(seconds);
  return {static_cast<long>(whole), static_cast<long>((seconds - whole) * 1000000)};
}

}  // namespace

std::optional<ServerAddress> iac_read_conn(std::string_view path) {
  std::ifstream in{std::string(path)};
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  std::istringstream fields(line);
  std::string host, program, version;
  fields >> host >> program >> version;
  const auto program_number = from_hexadecimal(program);
  const auto version_number = from_hexadecimal(version);
  if (host.empty() || host.size() > longest_host || !program_number || !version_number) {
    return std::nullopt;
  }
  return ServerAddress{host, *program_number, *version_number};
}

void IACINI() {
  if (table.is_initialised) return;
  for (auto& slot : table.slots)
    slot.reset();
  table.is_initialised = true;
}

int IACFRE() {
  for (int slot = 0; slot < connection_slots; ++slot) {
    if (!table.slots[static_cast<std::size_t>(slot)]) return slot;
  }
  return static_cast<int>(ConnectStatus::none_free);
}

int vkconnect(std::string_view host, std::uint32_t program, std::uint32_t version) {
  IACINI();
  const int slot = IACFRE();
  if (slot >= connection_slots) return slot;
  Connection connection{std::string(host), program, version, std::nullopt};
  connection.client = client_of(connection);
  if (!connection.client) return static_cast<int>(ConnectStatus::no_client);
  table.slots[static_cast<std::size_t>(slot)] = std::move(connection);
  return slot;
}

bool vkdisconnect(int slot) {
  if (!is_open(slot)) return false;
  table.slots[static_cast<std::size_t>(slot)].reset();
  table.last_timeout = -1.0;
  return true;
}

Result<std::string, RequestStatus> vkrequest(int slot, std::uint32_t procedure,
                                             std::string_view text, double timeout) {
  if (!is_open(slot)) return RequestStatus::not_open;
  Connection& connection = *table.slots[static_cast<std::size_t>(slot)];
  if (!connection.client) return RequestStatus::failed;
  const rpc::Timeout wait = as_timeout(timeout);
  if (timeout != table.last_timeout) {
    connection.client->use_no_authentication();
    connection.client->set_timeout(wait);
    table.last_timeout = timeout;
  }
  auto reply =
      connection.client->call(procedure, text, rpc::Reply::text, wait, "vkclient vkrequest: ");
  if (reply) return std::move(*reply);
  MESLIN(reply.error().text, Stream::error);
  return reply.error().status == static_cast<int>(rpc::CallStatus::timed_out)
             ? RequestStatus::timed_out
             : RequestStatus::failed;
}

void SendIacConnections() {
  SectionWriter out;
  out.word(table.is_initialised);
  if (table.is_initialised) {
    for (int slot = 0; slot < connection_slots; ++slot) {
      auto& connection = table.slots[static_cast<std::size_t>(slot)];
      if (!connection) continue;
      out.word(slot);
      out.counted_text(connection->host);
      out.counted_text(as_hexadecimal(connection->program));
      out.word(static_cast<std::int32_t>(connection->version));
      connection->client.reset();
    }
    out.word(end_of_list);
  }
  out.send();
}

void ReceiveIacConnections() {
  const SectionReader in(failure);
  table.is_initialised = in.flag();
  if (!table.is_initialised) return;
  for (auto& slot : table.slots)
    slot.reset();
  for (std::int32_t slot = in.word(); slot != end_of_list; slot = in.word()) {
    in.require(slot >= 0 && slot < connection_slots);
    Connection connection;
    connection.host = in.counted_text();
    const std::string program = in.counted_text();
    connection.version = static_cast<std::uint32_t>(in.word());
    in.require(connection.host.size() <= longest_host && program.size() <= longest_number_text);
    const auto number = from_hexadecimal(program);
    in.require(number.has_value());
    connection.program = *number;
    connection.client = client_of(connection);
    table.slots[static_cast<std::size_t>(slot)] = std::move(connection);
  }
}

void IACTTY() {
  if (source().kind == SourceKind::inter_application) source().kind = SourceKind::terminal;
}

}  // namespace zor::ksl
