#include "ksl/inter_application/server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <functional>
#include <ranges>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "ksl/input/reader.h"
#include "ksl/inter_application/connections.h"
#include "ksl/state/host_program.h"
#include "ksl/state/section.h"
#include "platform/rpc/client.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "support/bytes.h"
#include "support/file.h"
#include "support/result.h"
#include "support/status.h"
#include "support/text.h"
#include "window/input/event_wait.h"

namespace zor::ksl {
namespace {

enum Procedure : std::uint32_t {
  poll_request = 100,
  reply = 101,
  register_server = 102,
  disconnect = 103
};

constexpr rpc::Timeout call_timeout{10, 0};
constexpr std::string_view no_reply = ".";
constexpr std::size_t longest_request_id = 19;
constexpr std::size_t longest_host = 255;
constexpr std::size_t longest_number_text = 20;
constexpr std::size_t longest_authorization = 255;
constexpr std::string_view failure = "End of inter-application server (iac_receive)";

/// The modules of the system that serve requests themselves after a hand-over.
constexpr std::array<std::string_view, 4> serving_modules{"ZOR", "ZORPLOT", "ZOREDIT", "TERRAV"};

struct Server {
  bool is_registered = false;
  bool is_on = false;
  std::string host;
  std::uint32_t program = 0;
  std::uint32_t version = 1;
  std::optional<rpc::Client> client;
  std::string request_id;
  std::string reply{no_reply};
  pid_t dispatcher = -1;  ///< Only while this program started it and may still stop it.
};

Server server;

void report_rpc(std::string_view text) { MESLIN(text, Stream::error); }

std::string lowered(std::string_view text) { return lower(trim(text)); }

/// The other end of the start-up exchange, for the dispatcher; nothing when it cannot be made.
std::optional<std::array<int, 2>> socket_pair() {
  std::array<int, 2> ends{};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) return std::nullopt;
  return ends;
}

std::optional<pid_t> start_dispatcher(int descriptor) {
  const std::string path = ANAME("vkdispatch", PathCode::program);
  const std::string argument = as_hexadecimal(static_cast<std::uint32_t>(descriptor));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Inherited, as a copy without close-on-exec.
  posix_spawn_file_actions_adddup2(&actions, descriptor, descriptor);
  std::array<char*, 3> arguments{const_cast<char*>(path.c_str()),
                                 const_cast<char*>(argument.c_str()), nullptr};
  pid_t process = -1;
  const int started =
      ::posix_spawn(&process, path.c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return std::nullopt;
  return process;
}

bool send_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto count = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

/// Waits until the dispatcher has answered, or has ended, which closes its end.
std::optional<std::uint32_t> iac_wait(int descriptor) {
  std::array<char, 4> answer{};
  for (std::size_t got = 0; got < answer.size();) {
    const auto count = ::recv(descriptor, answer.data() + got, answer.size() - got, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return std::nullopt;
    got += static_cast<std::size_t>(count);
  }
  return load<std::uint32_t>(answer.data(), std::endian::big);
}

void stop_dispatcher() {
  if (server.dispatcher <= 0) return;
  ::kill(server.dispatcher, SIGTERM);
  ::waitpid(server.dispatcher, nullptr, 0);
  server.dispatcher = -1;
}

/// A dispatcher that this program started and that has ended leaves no trace behind.
void reap_dispatcher() {
  if (server.dispatcher > 0 &&
      ::waitpid(server.dispatcher, nullptr, WNOHANG) == server.dispatcher) {
    server.dispatcher = -1;
  }
}

std::optional<std::string> computer_name() {
  auto name = rpc::computer_name();
  if (name) name->resize(std::min(name->size(), rpc::longest_computer_name));
  return name;
}

struct OpenRequest {
  std::string host_file;
  std::string authorization;
};

/// The files that [IACOPEN] names: none, a host file, either with "-auth" and a file of peers.
std::optional<OpenRequest> open_request(std::span<const std::string> arguments) {
  const auto file = [&](std::size_t index) { return ANAME(arguments[index], PathCode::file); };
  switch (arguments.size()) {
    case 0: return OpenRequest{};
    case 1: return OpenRequest{file(0), {}};
    case 2:
      if (lowered(arguments[0]) == "-auth") return OpenRequest{{}, file(1)};
      break;
    case 3:
      if (lowered(arguments[1]) == "-auth") return OpenRequest{file(0), file(2)};
      break;
    default: break;
  }
  return std::nullopt;
}

ServerStatus start_and_announce(const OpenRequest& request) {
  const auto program = vksrvr_dispatch(1, request.authorization);
  if (!program) return ServerStatus::dispatcher_failed;
  server.program = *program;
  server.version = 1;
  std::optional<FileReplacement> host_file;
  if (!request.host_file.empty()) {
    auto begun = FileReplacement::begin(request.host_file);
    if (!begun) {
      stop_dispatcher();
      return ServerStatus::cannot_create_host_file;
    }
    host_file = std::move(*begun);
  }
  const auto name = computer_name();
  if (!name) {
    stop_dispatcher();
    return ServerStatus::no_computer_name;
  }
  server.host = *name;
  INFORM("Host: %1% Program no: %2% Version no: %3%", server.host, as_hexadecimal(server.program),
         as_hexadecimal(server.version));
  if (host_file) {
    const std::string line = server.host + ' ' + as_hexadecimal(server.program) + ' ' +
                             as_hexadecimal(server.version) + '\n';
    // Whole or not at all, since a client may be waiting for it to appear.
    if (host_file->file().write(line) != Status::ok || host_file->commit() != Status::ok) {
      stop_dispatcher();
      return ServerStatus::cannot_create_host_file;
    }
  }
  return ServerStatus::ok;
}

ServerStatus join_dispatcher(std::span<const std::string> arguments) {
  if (arguments.size() == 2) {
    const auto address = iac_read_conn(ANAME(arguments[1], PathCode::file));
    if (!address) return ServerStatus::unreadable_host_file;
    server.host = address->host;
    server.program = address->program;
    server.version = address->version;
    return ServerStatus::ok;
  }
  if (arguments.size() != 3 && arguments.size() != 4) return ServerStatus::wrong_arguments;
  const auto program = from_hexadecimal(arguments[2]);
  if (!program || arguments[1].size() > longest_host) return ServerStatus::bad_program_number;
  server.host = arguments[1];
  server.program = *program;
  server.version = 1;
  return ServerStatus::ok;
}

struct PolledRequest {
  std::string id;
  std::string text;
};

/// A poll answer parted as "%s %[^\n]" parts it: the id is the first run of characters that are
/// not white space, and the text follows the white space after it, up to a line end. Nothing when
/// there is no id.
std::optional<PolledRequest> split_poll_answer(std::string_view answer) {
  constexpr std::string_view white_space = " \t\n\v\f\r";
  const auto id_begins = answer.find_first_not_of(white_space);
  if (id_begins == answer.npos) return std::nullopt;
  answer.remove_prefix(id_begins);
  const auto id_ends = std::min(answer.find_first_of(white_space), answer.size());
  PolledRequest request{std::string(answer.substr(0, id_ends)), {}};
  answer.remove_prefix(std::min(answer.find_first_not_of(white_space, id_ends), answer.size()));
  request.text = answer.substr(0, answer.find('\n'));
  return request;
}

/// The poll as the window layer's wait calls it: the request's text into `buffer`, and 1 when one
/// came.
int poll_for_window(std::span<char> buffer) {
  const IacPoll answer = CheckIacInput();
  // Without its dispatcher the wait would ask again every 250 ms for ever.
  if (answer.outcome == IacPoll::Outcome::lost) iac_off();
  if (answer.outcome != IacPoll::Outcome::request || buffer.empty()) return 0;
  const std::size_t size = std::min(answer.text.size(), buffer.size() - 1);
  answer.text.copy(buffer.data(), size);
  buffer[size] = '\0';
  return 1;
}

void reply_for_window() { static_cast<void>(ReplyIac()); }

/// Back to the state before the open, for a registration that the dispatcher did not take.
void forget_server() {
  iac_off();
  server.client.reset();
  server.is_registered = false;
}

}  // namespace

std::string as_hexadecimal(std::uint32_t number) {
  std::array<char, 8> digits{};
  const auto end = std::to_chars(digits.begin(), digits.end(), number, 16).ptr;
  return {digits.begin(), end};
}

std::optional<std::uint32_t> from_hexadecimal(std::string_view text) {
  text = trim(text);
  // As "%lx" reads it, a number may carry its prefix.
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

ServerStatus vksrvr_register(std::span<const std::string> arguments) {
  if (server.is_registered) return ServerStatus::already_registered;
  const bool joins = !arguments.empty() && lowered(arguments[0]) == "-dispatch";
  if (!joins) {
    const auto request = open_request(arguments);
    if (!request) return ServerStatus::wrong_arguments;
    if (const ServerStatus status = start_and_announce(*request); status != ServerStatus::ok) {
      return status;
    }
  } else if (const ServerStatus status = join_dispatcher(arguments); status != ServerStatus::ok) {
    return status;
  }
  if (const ServerStatus status = vksrvr_open(); status != ServerStatus::ok) return status;
  const auto registered =
      server.client->call(register_server, computer_name().value_or(""), rpc::Reply::none,
                          call_timeout, "vksrvr Register Server: ");
  if (registered) return ServerStatus::ok;
  report_rpc(registered.error().text);
  forget_server();
  return ServerStatus::call_failed;
}

std::optional<std::uint32_t> vksrvr_dispatch(std::uint32_t /*version*/,
                                             std::string_view authorization) {
  if (authorization.size() > longest_authorization) return std::nullopt;
  const auto ends = socket_pair();
  if (!ends) return std::nullopt;
  const auto [ours, theirs] = *ends;
  const auto process = start_dispatcher(theirs);
  ::close(theirs);
  if (!process) {
    ::close(ours);
    return std::nullopt;
  }
  server.dispatcher = *process;
  std::string name(authorization);
  name.resize(longest_authorization + 1, '\0');
  const auto program = send_all(ours, name) ? iac_wait(ours) : std::nullopt;
  ::close(ours);
  if (!program || *program == 1) {
    stop_dispatcher();
    return std::nullopt;
  }
  return program;
}

ServerStatus vksrvr_open() {
  auto client = rpc::Client::create(server.host, server.program, server.version, "vksrvr_open: ");
  if (!client) {
    report_rpc(client.error());
    return ServerStatus::no_client;
  }
  server.client = std::move(*client);
  cciacRegister(CheckIacInput, ReplyIac);
  window::iac_set_handlers(poll_for_window, reply_for_window);
  iac_on();
  server.reply = no_reply;
  server.is_registered = true;
  return ServerStatus::ok;
}

ServerStatus vksrvr_disconnect() {
  if (!server.client) return ServerStatus::call_failed;
  const auto done = server.client->call(disconnect, std::nullopt, rpc::Reply::none, call_timeout,
                                        "vksrvr Disconnect: ");
  if (!done) {
    report_rpc(done.error().text);
    return ServerStatus::call_failed;
  }
  forget_server();
  reap_dispatcher();
  return ServerStatus::ok;
}

ServerStatus iac_disconnect() {
  if (!server.is_registered) return ServerStatus::not_registered;
  IACTTY();
  return vksrvr_disconnect();
}

IacPoll CheckIacInput() {
  if (!server.client) return {IacPoll::Outcome::lost};
  const auto answer = server.client->call(poll_request, std::nullopt, rpc::Reply::text,
                                          call_timeout, "vksrvr CheckIacInput: ");
  if (!answer) {
    // Without its dispatcher the program would ask again for ever.
    report_rpc(answer.error().text);
    reap_dispatcher();
    return {IacPoll::Outcome::lost};
  }
  auto request = split_poll_answer(*answer);
  // One blank is no request; an id too long to keep is one that could never be answered rightly.
  if (!request || request->id.size() > longest_request_id) return {};
  server.request_id = std::move(request->id);
  SRCIAC(request->text);
  return {IacPoll::Outcome::request, std::move(request->text)};
}

bool ReplyIac() {
  if (!server.client) return false;
  const std::string message = (server.request_id + ' ' + server.reply).substr(0, rpc::longest_text);
  const auto sent =
      server.client->call(reply, message, rpc::Reply::none, call_timeout, "vksrvr ReplyIac: ");
  if (!sent) {
    report_rpc(sent.error().text);
    return false;
  }
  server.reply = no_reply;
  return true;
}

void iac_set_reply(std::string_view reply_text) {
  reply_text = trim_right(reply_text);
  server.reply = reply_text.substr(0, rpc::longest_text);
}

bool iac_is_reg() { return server.is_registered; }
bool iac_is_on() { return server.is_on; }

void iac_on() {
  window::iac_poll_on();
  cciacOn();
  server.is_on = true;
}

void iac_off() {
  window::iac_poll_off();
  cciacOff();
  server.is_on = false;
}

void iac_send() {
  SectionWriter out;
  out.word(server.is_registered);
  if (server.is_registered) {
    out.counted_text(server.host);
    out.counted_text(as_hexadecimal(server.program));
  }
  out.send();
  server.client.reset();
}

void iac_receive() {
  const SectionReader in(failure);
  server.is_registered = in.flag();
  if (!server.is_registered) return iac_off();
  server.host = in.counted_text();
  const std::string program = in.counted_text();
  in.require(server.host.size() <= longest_host && program.size() <= longest_number_text);
  const auto number = from_hexadecimal(program);
  in.require(number.has_value());
  server.program = *number;
  server.is_registered = false;
  if (vksrvr_open() != ServerStatus::ok) return;
  if (std::ranges::find(serving_modules, MESWHO()) == serving_modules.end()) iac_off();
}

}  // namespace zor::ksl
