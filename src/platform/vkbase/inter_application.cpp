/*
 * Keeps the registered routines and two flags, polling on and reply due, as state of the whole
 * process. `poll_iac` does one round, first the reply owed and then a poll, and `IACREAD` repeats
 * it until a request comes or polling goes off.
 */
#include "platform/vkbase/inter_application.h"

#include <chrono>
#include <thread>
#include <utility>

#include "support/interrupt.h"

namespace zor {
namespace {

struct Polling {
  IacPollRoutine* poll = nullptr;
  IacReplyRoutine* reply = nullptr;
  bool is_on = false;
  bool is_reply_due = false;
};

Polling polling;
ModalThreadQuery* modal_thread_query = nullptr;

}  // namespace

void cciacRegister(IacPollRoutine* poll, IacReplyRoutine* reply) {
  polling.poll = poll;
  polling.reply = reply;
}

void cciacOn() { polling.is_on = polling.poll != nullptr; }
void cciacOff() { polling.is_on = false; }
bool is_polling_iac() { return polling.is_on; }

std::optional<std::string> poll_iac() {
  if (!polling.is_on) return std::nullopt;
  // The flag is cleared before the call and the result is dropped, so a reply that fails is not
  // tried again.
  if (std::exchange(polling.is_reply_due, false) && polling.reply) {
    static_cast<void>(polling.reply());
  }
  IacPoll answer = polling.poll();
  if (answer.outcome == IacPoll::Outcome::lost) cciacOff();
  if (answer.outcome != IacPoll::Outcome::request) return std::nullopt;
  polling.is_reply_due = true;
  return std::move(answer.text);
}

bool Get_IacPortReply() { return polling.is_reply_due; }

void Set_IacPortReply(bool due) { polling.is_reply_due = due; }

void set_modal_thread_query(ModalThreadQuery* query) { modal_thread_query = query; }

bool bCCSYS_GetModalThread() { return modal_thread_query && modal_thread_query(); }

std::optional<std::string> IACREAD() {
  using namespace std::chrono_literals;
  while (polling.is_on) {
    poll_interrupt();
    if (auto request = poll_iac()) return request;
    // The poll may just have switched polling off, and then there is nothing to wait for.
    if (polling.is_on) std::this_thread::sleep_for(250ms);
  }
  return std::nullopt;
}

}  // namespace zor
