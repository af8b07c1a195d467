#include "ksl/host/environment.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "general/describe/dataset_blocks.h"
#include "ksl/handover/parcel.h"
#include "ksl/handover/source_section.h"
#include "ksl/handover/state_section.h"
#include "ksl/handover/value_stacks.h"
#include "ksl/host/start_up.h"
#include "ksl/input/constructs.h"
#include "ksl/input/debug.h"
#include "ksl/input/menu_source.h"
#include "ksl/input/sources.h"
#include "ksl/input/threads.h"
#include "ksl/inter_application/connections.h"
#include "ksl/inter_application/server.h"
#include "ksl/report/messages.h"
#include "ksl/state/section.h"
#include "ksl/state/settings.h"
#include "ksl/state/string_pool.h"
#include "ksl/state/timer.h"
#include "ksl/state/user_files.h"
#include "ksl/state/variables.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "ksl/windowed_screen/screen_handover.h"

namespace zor::ksl {
namespace {

constexpr std::string_view failure = "End of SFILE (KSLRCV)";

/// A parent that is reading a menu puts the terminal above it for its child to read.
struct PushedTerminal {
  bool by_us = false;
  bool by_parent = false;
  int depth = 1;
};

PushedTerminal pushed;
bool forms_are_stale = false;

/// Whether the receiver is to pop the terminal that it pushed.
bool step_out_of_menu(bool force) {
  pushed.by_us = false;
  constexpr int next_id_with_one_thread = 2;
  if (thread_table().next_id != next_id_with_one_thread) return false;
  if (force && is_menu(source().kind)) {
    if (is_screen_menu(source().kind)) {
      SMGMNE(source().menu.id);
      current_thread().menu_owner_level = source_depth() + 1;
    }
    pushed.by_us = true;
    pushed.depth = source_depth();
    SRCTTY();
    trace("Pushing TTY onto stack because of being in MENU or TTY");
    return false;
  }
  if (pushed.by_parent) {
    trace("Telling receiver to pop stack because MENU or TTY pushed it");
    return true;
  }
  while (is_menu(source().kind)) {
    trace("Popping stack because this program pushed a menu onto it");
    SRCRTN();
  }
  return false;
}

/// The indentation stands before the last switch.
void send_switches(bool pop_request) {
  SectionWriter out;
  for (std::size_t i = 0; i + 1 < module_count; ++i)
    out.word(trace_switches.on[i]);
  out.word(trace_switches.indentation);
  out.word(trace_switches.on.back());
  out.word(pop_request);
  out.send();
}

/// Answers the pop request.
bool receive_switches() {
  const SectionReader in(failure);
  TraceSwitches received;
  for (std::size_t i = 0; i + 1 < module_count; ++i)
    received.on[i] = in.flag();
  static_cast<void>(in.word());
  received.on.back() = in.flag();
  trace_switches = received;
  return in.flag();
}

template <class Section>
std::optional<Section> packed_if(bool is_due, Section (*pack)(Packer&), Packer& packer) {
  return is_due ? std::optional(pack(packer)) : std::nullopt;
}

void send_sections(bool force) {
  Packer packer;
  const auto state = packed_if(force || changes.state, pack_state, packer);
  const auto files = packed_if(force || changes.state, pack_user_files, packer);
  const auto sources = packed_if(force || changes.sources, pack_sources, packer);
  KSLSN1(state);
  KSLSN2(files);
  KSLSN3();
  SYMSND();
  strsnd();
  SRCSND(sources);
  trace("Sending STK, RPT & RPP");
  packer.cells().STKSND();
  describe::RPTSND();
  describe::RPPSND();
  trace("Sending SMGSYS");
  SMGSND();
}

SourceTop take_top(Source& current) {
  SourceTop top{{}, std::move(current.arguments), current.before_first_directive, current.is_tool};
  if (current.constructs.empty()) return top;
  top.innermost = std::move(current.constructs.back());
  current.constructs.pop_back();
  return top;
}

void put_top(SourceTop top, Source& current) {
  if (top.innermost) current.constructs.push_back(std::move(*top.innermost));
  current.arguments = std::move(top.arguments);
  current.before_first_directive = top.before_first_directive;
  current.is_tool = top.is_tool;
}

void receive_sections() {
  const auto state = KSLRC1();
  const auto files = KSLRC2();
  trace("Reading TIMER environment");
  KSLRC3();
  SYMRCV();
  strrcv();
  if (tracing(Module::general)) SYMDMP();
  const auto sources = SRCRCV();
  trace("Receiving STK, RPT & RPP");
  Unpacker unpacker(ValueStacks::STKRCV());
  describe::RPTRCV();
  describe::RPPRCV();
  trace("Receiving SMGSYS");
  SMGRCV();

  SourceTop top = take_top(source());
  if (state) top = unpack_state(*state, unpacker);
  if (files) unpack_user_files(*files, unpacker);
  if (sources) unpack_sources(*sources, unpacker);
  put_top(std::move(top), source());
  source().scope = SYMCUR();
}

}  // namespace

void KSLSND(bool force) {
  ensure_started();
  const TraceLevel level(Module::general, "kslsnd %%%%%%%%%%%%%%%%%%%%");
  if (tracing(Module::general)) SRCTRC();
  iac_send();
  SendIacConnections();
  KSLUCA();
  trace("Writing environment. QFORCE is %1%", logical_text(force));
  end_tool_menu();
  send_switches(step_out_of_menu(force));
  send_sections(force);

  SectionWriter out;
  out.word(pushed.by_us);
  out.word(pushed.depth);
  out.send();
  trace("Finished sending KSL environment");
  if (force) return;
  trace("Releasing KSL environment");
  KSLREL(Release::for_hand_over);
}

void KSLRCV() {
  ensure_started();
  iac_receive();
  ReceiveIacConnections();
  FLGSET();
  const bool pop_request = receive_switches();
  const TraceLevel level(Module::general, "kslrcv %%%%%%%%%%%%%%%%%%%%");
  receive_sections();

  const SectionReader in(failure);
  pushed.by_parent = in.flag();
  pushed.depth = in.word(1, largest_count);
  changes = {};
  while (pushed.by_us && pop_request && pushed.depth < source_depth()) {
    trace("Popping stack because MENU or TTY pushed it");
    SRCRTN();
  }
  SRCROP();
  THRSHW();
  trace("Finished receiving KSL environment");
  if (tracing(Module::general)) SRCTRC();
}

void KSLCHK() { pushed.by_us = is_menu(source().kind); }

void PGTBD() { pushed = {}; }

void FLGSET() { forms_are_stale = true; }
void FLGCLR() { forms_are_stale = false; }
bool FLGGET() { return forms_are_stale; }

}  // namespace zor::ksl
