// The program as a server of other applications: it starts a dispatcher process, registers with it,
// and takes the requests that the dispatcher queues as terminal lines, each run as a thread of its
// own; &IACRETURN gives the reply. The registration travels with the macro environment.
//
//   [IACOPEN host.txt]                 writes "host program version" for the clients
//   [IACOPEN host.txt -auth peers]     serves the peers listed there, not only this user
//   [IACOPEN -dispatch host.txt]       joins a dispatcher that another program started
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkbase/inter_application.h"

namespace zor::ksl {

enum class ServerStatus {
  ok = 0,
  wrong_arguments = 5,
  unreadable_host_file = 100,
  not_registered = 100,  ///< Of [IACCLOSE].
  already_registered = 101,
  bad_program_number = 102,
  cannot_create_host_file = 105,
  dispatcher_failed = 106,
  no_client = 107,
  no_computer_name = 109,
  call_failed = 199,
};

/// The body of [IACOPEN].
[[nodiscard]] ServerStatus vksrvr_register(std::span<const std::string> arguments);

/// Starts the dispatcher and waits until it listens or ends; its program number, or nothing.
[[nodiscard]] std::optional<std::uint32_t> vksrvr_dispatch(std::uint32_t version,
                                                           std::string_view authorization);
[[nodiscard]] ServerStatus vksrvr_open();
[[nodiscard]] ServerStatus vksrvr_disconnect();
/// The body of [IACCLOSE]: `not registered` (100) when there is nothing to close.
[[nodiscard]] ServerStatus iac_disconnect();

/// The poll and reply routines that the base library calls.
[[nodiscard]] IacPoll CheckIacInput();
[[nodiscard]] bool ReplyIac();
void iac_set_reply(std::string_view reply);

[[nodiscard]] bool iac_is_reg();
[[nodiscard]] bool iac_is_on();
void iac_on();
void iac_off();

/// The server record of the macro environment.
void iac_send();
void iac_receive();

/// "%lx", as the host files and the environment write program and version numbers.
[[nodiscard]] std::string as_hexadecimal(std::uint32_t number);
[[nodiscard]] std::optional<std::uint32_t> from_hexadecimal(std::string_view text);

}  // namespace zor::ksl
