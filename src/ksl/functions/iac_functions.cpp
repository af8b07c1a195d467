// The functions that talk to other applications: [IACOPEN] and [IACCLOSE] serve them,
// [IACCONNECT], [IACREQUEST] and [IACDISCONNECT] are a client of one. The status of a connection
// or a request goes into the variable that the macro names, and a failure gives a blank.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "ksl/functions/call.h"
#include "ksl/functions/evaluator.h"
#include "ksl/functions/families.h"
#include "ksl/inter_application/connections.h"
#include "ksl/inter_application/server.h"
#include "ksl/state/host_program.h"
#include "ksl/text/function_names.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/numbers.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::ksl {
namespace {

constexpr double a_day = 86400;

std::optional<std::uint32_t> unsigned_number(std::string_view text) {
  text = trim(text);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct Outcome {
  int status = 0;
  std::string result = {};
};

Outcome fun_iacconnect(const Arguments& arguments) {
  constexpr int unreadable = 100;
  constexpr int bad_program = 102;
  constexpr int bad_version = 103;
  ServerAddress server;
  if (arguments.count() == 2) {
    auto read = iac_read_conn(ANAME(arguments.unquoted(1), PathCode::file));
    if (!read) return {unreadable};
    server = std::move(*read);
  } else if (arguments.count() == 4) {
    const auto program = from_hexadecimal(arguments[2]);
    if (!program) return {bad_program};
    const auto version = from_hexadecimal(arguments[3]);
    if (!version) return {bad_version};
    server = {arguments.unquoted(1), *program, *version};
  } else {
    return {static_cast<int>(FunctionStatus::fifth_argument)};
  }
  const int slot = vkconnect(server.host, server.program, server.version);
  constexpr int highest_slot = 99;
  if (slot < 0 || slot > highest_slot) return {slot};
  return {0, std::to_string(slot)};
}

Outcome fun_iacrequest(const Arguments& arguments) {
  constexpr int bad_connection = 100;
  constexpr int bad_procedure = 101;
  constexpr int bad_time_out = 104;
  constexpr int failed = 199;
  const auto connection = DECINT(arguments[1]);
  if (!connection) return {bad_connection};
  const auto procedure = unsigned_number(arguments[2]);
  if (!procedure) return {bad_procedure};
  const auto seconds = arguments.has(5) ? DECSTR(arguments[5]) : std::optional<double>(a_day);
  if (!seconds) return {bad_time_out};
  auto reply = vkrequest(*connection, *procedure, arguments.unquoted(3), *seconds);
  if (!reply) return {static_cast<int>(reply.error())};
  if (reply->size() > result_capacity) return {failed};
  return {0, std::move(*reply)};
}

/// Runs a client body, and gives its status to the variable named by argument `variable`.
template <Outcome (*body)(const Arguments&)>
Answer with_status_variable(const Arguments& arguments, int variable) {
  const std::string_view name = arguments[variable];
  if (is_reserved_form(name)) return FunctionStatus::variable_name;
  Outcome outcome = body(arguments);
  KSLSVR(name, std::to_string(outcome.status));
  if (outcome.status != 0) return std::string(" ");
  return quoted_if_needed(std::move(outcome.result));
}

Answer iac_connect(const Arguments& arguments) {
  return with_status_variable<fun_iacconnect>(arguments, arguments.count());
}

Answer iac_request(const Arguments& arguments) {
  return with_status_variable<fun_iacrequest>(arguments, 4);
}

Answer fun_iacdisconnect(const Arguments& arguments) {
  constexpr int not_open = 100;
  const auto connection = DECINT(arguments[1]);
  return std::to_string(connection && vkdisconnect(*connection) ? 0 : not_open);
}

Answer iac_open(const Arguments& arguments) {
  // Serving starts a process of its own.
  if (!host_program().allows_side_effects()) return number_of(ServerStatus::dispatcher_failed);
  std::vector<std::string> words;
  for (int number = 1; number <= arguments.count(); ++number) {
    words.push_back(arguments.unquoted(number));
  }
  return number_of(vksrvr_register(words));
}

Answer iac_close(const Arguments&) {
  const ServerStatus status = iac_disconnect();
  keep_communication_off();
  return number_of(status);
}

using enum Splitting;

constexpr auto definitions = std::to_array<FunctionDefinition>({
    {Function::iacclose, 0, 0, commas_separate, iac_close},
    {Function::iacconnect, 2, 4, commas_separate, iac_connect},
    {Function::iacdisconnect, 1, 1, commas_separate, fun_iacdisconnect},
    {Function::iacopen, 0, any_number, commas_separate, iac_open},
    {Function::iacrequest, 4, 5, commas_kept, iac_request},
});

}  // namespace

FunctionFamily iac_functions() { return definitions; }

}  // namespace zor::ksl
