// Requests from other applications, which the program takes while it waits for input. The serving
// side registers how to poll for a request and how to send the reply to the last one; the reply
// goes out before the next poll, when the request has run.
//
//   cciacRegister(CheckIacInput, ReplyIac);
//   cciacOn();
//   const auto request = IACREAD();  // or TTREAD, which polls while it waits for a line
#pragma once

#include <optional>
#include <string>

namespace zor {

/// What one poll found.
struct IacPoll {
  /// Nothing yet, a request in `text`, or a dispatcher that has gone.
  enum class Outcome { nothing, request, lost };
  Outcome outcome = Outcome::nothing;
  std::string text;
};

/// Looks once for a request, without waiting.
using IacPollRoutine = IacPoll();
/// True when the reply was sent.
using IacReplyRoutine = bool();

/// Sets the routines of the serving side; polling stays as it was.
void cciacRegister(IacPollRoutine* poll, IacReplyRoutine* reply);
/// Polls from now on, once a poll routine is registered.
void cciacOn();
/// Stops polling.
void cciacOff();
/// Whether requests are being polled for.
[[nodiscard]] bool is_polling_iac();

/// Sends the reply that is due, then polls once. A lost dispatcher switches polling off.
[[nodiscard]] std::optional<std::string> poll_iac();

/// The flag that a request was received and still needs its reply.
[[nodiscard]] bool Get_IacPortReply();
void Set_IacPortReply(bool due);

/// Whether a modal thread of the interpreter runs; the routine is the interpreter's, and without
/// one none runs.
using ModalThreadQuery = bool();
void set_modal_thread_query(ModalThreadQuery* query);
[[nodiscard]] bool bCCSYS_GetModalThread();

/// Waits for a request, polling every 250 ms; nothing when polling is or goes off.
[[nodiscard]] std::optional<std::string> IACREAD();

}  // namespace zor
