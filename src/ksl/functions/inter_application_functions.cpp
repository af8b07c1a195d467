// Serving other applications and sending them requests. [IACOPEN] and [IACCLOSE] make this program
// a server; [IACCONNECT], [IACREQUEST] and [IACDISCONNECT] talk to one. A status that the macro
// tests comes back as the result, or in the variable that the call names.

#include <vector>

#include "ksl/functions/evaluator.h"
#include "ksl/functions/families.h"
#include "ksl/host/host_program.h"
#include "ksl/inter_application/connections.h"
#include "ksl/inter_application/server.h"
#include "ksl/state/variables.h"
#include "platform/vkbase/names.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

/// Without a time-out a request waits a day.
constexpr double longest_wait = 86400;

enum class ConnectionStatus { unreadable_file = 100, bad_program = 102, bad_version = 103 };
enum class RequestArgument { bad_connection = 100, bad_procedure = 101, bad_timeout = 104 };

/// [IACCONNECT] and [IACREQUEST] put their status in a variable and fail with a blank result.
Answer with_status(std::string_view variable, const Result<std::string, int>& outcome) {
  SYMSET(variable, std::to_string(outcome.error()));
  return outcome ? *outcome : std::string(" ");
}

Result<std::string, int> connect(const Arguments& arguments) {
  std::optional<ServerAddress> address;
  if (arguments.count() == 2) {
    address = iac_read_conn(ANAME(arguments.unquoted(1), PathCode::file));
    if (!address) return static_cast<int>(ConnectionStatus::unreadable_file);
  } else if (arguments.count() == 4) {
    const auto program = from_hexadecimal(arguments.unquoted(2));
    if (!program) return static_cast<int>(ConnectionStatus::bad_program);
    const auto version = from_hexadecimal(arguments.unquoted(3));
    if (!version) return static_cast<int>(ConnectionStatus::bad_version);
    address = ServerAddress{arguments.unquoted(1), *program, *version};
  } else {
    return static_cast<int>(FunctionStatus::fifth_argument);
  }
  const int slot = vkconnect(address->host, address->program, address->version);
  if (slot >= connection_slots) return slot;
  return std::to_string(slot);
}

Answer fun_iacconnect(const Arguments& arguments) {
  const std::string_view variable = arguments[arguments.count()];
  if (is_reserved_form(variable)) return FunctionStatus::variable_name;
  return with_status(variable, connect(arguments));
}

Result<std::string, int> request(const Arguments& arguments) {
  const auto connection = parse_int(arguments.unquoted(1));
  if (!connection) return static_cast<int>(RequestArgument::bad_connection);
  const auto procedure = parse_int64(arguments.unquoted(2));
  if (!procedure || *procedure < 0 || *procedure > 0xffffffff) {
    return static_cast<int>(RequestArgument::bad_procedure);
  }
  const auto timeout = arguments.has(5) ? parse_double(arguments.unquoted(5)) : longest_wait;
  if (!timeout || *timeout < 0) return static_cast<int>(RequestArgument::bad_timeout);
  auto reply = vkrequest(*connection, static_cast<std::uint32_t>(*procedure), arguments.unquoted(3),
                         *timeout);
  if (!reply) return static_cast<int>(reply.error());
  return quoted_if_needed(std::move(*reply));
}

Answer fun_iacrequest(const Arguments& arguments) {
  const std::string_view variable = arguments[4];
  if (is_reserved_form(variable)) return FunctionStatus::variable_name;
  return with_status(variable, request(arguments));
}

Answer fun_iacdisconnect(const Arguments& arguments) {
  const auto connection = parse_int(arguments.unquoted(1));
  return connection && vkdisconnect(*connection) ? "0" : "100";
}

Answer open_server(const Arguments& arguments) {
  if (!host_program().allows_side_effects()) return number_of(ServerStatus::dispatcher_failed);
  std::vector<std::string> words;
  for (int number = 1; number <= arguments.count(); ++number) {
    words.push_back(arguments.unquoted(number));
  }
  return number_of(vksrvr_register(words));
}

Answer close_server(const Arguments&) {
  const ServerStatus status = iac_disconnect();
  keep_communication_off();
  return number_of(status);
}

constexpr FunctionDefinition definitions[] = {
    {Function::iacconnect, 2, 4, Splitting::commas_separate, fun_iacconnect},
    {Function::iacrequest, 4, 5, Splitting::commas_kept, fun_iacrequest},
    {Function::iacdisconnect, 1, 1, Splitting::commas_separate, fun_iacdisconnect},
    {Function::iacopen, 0, any_number, Splitting::commas_separate, open_server},
    {Function::iacclose, 0, 0, Splitting::commas_separate, close_server},
};

}  // namespace

FunctionFamily inter_application_functions() { return definitions; }

}  // namespace zor::ksl
