/*
 * Calls procedures over TCP through the system's RPC run time, with one text or nothing each way.
 * `create` takes the port from the program number, resolves the host to an IPv4 address, connects
 * a socket and hands it to the run time, whose handle the `Client` then owns. `call` passes the
 * text through the coders below and copies the answer out before freeing the run time's buffer.
 */
#include "platform/rpc/client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include <rpc/rpc.h>

namespace zor::rpc {
namespace {

// Serves sending, receiving and freeing alike, as the stream's direction decides; a text over
// `longest_text` makes it fail.
bool_t code_text(XDR* stream, char** text) { return xdr_string(stream, text, longest_text); }
bool_t code_nothing(XDR*, char**) { return TRUE; }

/// The run time takes its coders through a variadic pointer type, reached through the type that
/// converts to any other.
xdrproc_t as_coder(bool_t (*coder)(XDR*, char**)) {
  return reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(coder));
}
xdrproc_t text_coder() { return as_coder(code_text); }
xdrproc_t void_coder() { return as_coder(code_nothing); }

bool is_this_computer(std::string_view host) {
  const auto name = computer_name();
  // A name of 20 characters matches whole or as its first 15; the comparison heeds case.
  return host == "localhost" ||
         (name && (host == *name || host == name->substr(0, longest_computer_name)));
}

std::optional<in_addr> address_of(std::string_view host) {
  in_addr address{};
  if (is_this_computer(host)) {
    address.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(std::string(host).c_str(), nullptr, &hints, &found) != 0) return std::nullopt;
  // The hints admit only IPv4, which makes this cast valid; the first address found is used.
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  return address;
}

timeval as_timeval(Timeout timeout) { return {timeout.seconds, timeout.microseconds}; }

/// The run time puts ": " after the prefix itself.
std::string prefixed(std::string_view prefix) {
  // "load: " becomes "load", so the message reads "load: RPC: ..." with a single colon.
  while (prefix.ends_with(' ') || prefix.ends_with(':'))
    prefix.remove_suffix(1);
  return std::string(prefix);
}

}  // namespace

Result<Client, std::string> Client::create(std::string_view host, std::uint32_t program,
                                           std::uint32_t version, std::string_view prefix) {
  const auto port = port_of_program(program);
  const auto address = address_of(host);
  if (!port || !address) {
    return prefixed(prefix).append(!port ? ": RPC: Program not registered" : ": RPC: Unknown host");
  }
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(*port);
  server.sin_addr = *address;
  // Connected here, so that no child program inherits it and no reserved port is hunted for.
  int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0 ||
      ::connect(socket, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    // Taken before `close`, which may overwrite `errno`.
    const std::string reason = std::strerror(errno);
    if (socket >= 0) ::close(socket);
    return prefixed(prefix).append(": RPC: Remote system error - ").append(reason);
  }
  // An open socket and a port other than 0 keep the run time from connecting or asking a port
  // mapper; the zeros choose its default buffer sizes.
  CLIENT* client = ::clnttcp_create(&server, program, version, &socket, 0, 0);
  if (client == nullptr) {
    ::close(socket);
    return std::string(::clnt_spcreateerror(prefixed(prefix).c_str()));
  }
  // The run time leaves a socket it was given open unless told otherwise; without this, each
  // destroyed client would leak a descriptor.
  clnt_control(client, CLSET_FD_CLOSE, nullptr);
  return Client(client);
}

Client::Client(Client&& other) noexcept : client_(std::exchange(other.client_, nullptr)) {}

Client& Client::operator=(Client&& other) noexcept {
  // The handle held before passes to `other`, whose destructor releases it.
  std::swap(client_, other.client_);
  return *this;
}

Client::~Client() {
  if (client_ == nullptr) return;
  // `clnt_destroy` does not free the credential, so it goes first, while the handle can still be
  // read.
  if (client_->cl_auth != nullptr) auth_destroy(client_->cl_auth);
  clnt_destroy(client_);
}

Result<std::string, CallFailure> Client::call(std::uint32_t procedure,
                                              std::optional<std::string_view> argument, Reply reply,
                                              Timeout timeout, std::string_view prefix) {
  // XDR wants a writable, null-terminated text, hence the copy; a null character inside the
  // argument would end it early.
  std::string sent(argument.value_or(""));
  char* sent_text = sent.data();
  // Null asks the decoder to allocate the answer's memory, which `xdr_free` releases below.
  char* answer = nullptr;
  const clnt_stat status = clnt_call(client_, procedure, argument ? text_coder() : void_coder(),
                                     reinterpret_cast<char*>(&sent_text),
                                     reply == Reply::text ? text_coder() : void_coder(),
                                     reinterpret_cast<char*>(&answer), as_timeval(timeout));
  if (status != RPC_SUCCESS) {
    return CallFailure{status, ::clnt_sperror(client_, prefixed(prefix).c_str())};
  }
  std::string text = answer != nullptr ? answer : "";
  if (reply == Reply::text) xdr_free(text_coder(), reinterpret_cast<char*>(&answer));
  return text;
}

void Client::set_timeout(Timeout timeout) {
  timeval value = as_timeval(timeout);
  clnt_control(client_, CLSET_TIMEOUT, reinterpret_cast<char*>(&value));
}

void Client::use_no_authentication() {
  if (client_->cl_auth != nullptr) auth_destroy(client_->cl_auth);
  client_->cl_auth = ::authnone_create();
}

std::optional<std::string> computer_name() {
  std::array<char, 256> name{};
  // The zeroed last byte is never handed out, so even a truncated name stays terminated.
  if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return std::nullopt;
  return std::string(name.data());
}

}  // namespace zor::rpc
