#include "ksl/host/read_execute.h"

#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ksl/directives/control_flow.h"
#include "ksl/directives/directives.h"
#include "ksl/directives/echo.h"
#include "ksl/host/start_up.h"
#include "ksl/host/statement_loop.h"
#include "ksl/input/data_block.h"
#include "ksl/input/sources.h"
#include "ksl/input/watch_file.h"
#include "ksl/loop/expansion.h"
#include "ksl/report/messages.h"
#include "ksl/state/host_program.h"
#include "ksl/state/settings.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/window_services.h"
#include "support/interrupt.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

PointStatus get_point(HostProgram& program, Fault& fault) {
  if (fault.device == PointDevice::digitizer && !program.has_digitizer()) {
    return PointStatus::no_digitizer;
  }
  if (fault.device == PointDevice::usual && !program.has_locator()) {
    return PointStatus::keyboard_is_source;
  }
  return program.get_point(fault.system, fault.device, fault.point);
}

void serve(Fault& fault) {
  HostProgram& program = host_program();
  switch (fault.request) {
    case Request::get_point: fault.status = get_point(program, fault); break;
    case Request::push_point: fault.status = program.PRSPSH(fault.point); break;
    case Request::flush_points: program.PRSCLR(); break;
    case Request::last_point: fault.point = program.PRSLXY(); break;
    case Request::none: break;
  }
}

void require_program_name() {
  std::string& name = host_settings().program_name;
  if (name.empty()) name = MESWHO();
  if (name.empty()) FATAL("Uninitialized program name (RDLINE)");
}

Delivery suspend() {
  const Fault& fault = loop_state().fault;
  trace("fault trace:");
  for (const std::string_view routine : {"KSLRDL", "KSLDIR"})
    trace("      %1%", routine);
  trace("      %1%", routine_name(fault.directive));
  return {fault.request};
}

/// Neither &TEST nor &DATA may keep this from the program, or it would ask for ever.
Delivery end_input() {
  abort_data_block();
  if (source().ends_input || std::exchange(loop_state().end_of_input_is_known, true)) return {};
  const HostSettings& host = host_settings();
  if (!host.has_no_terminal) INFORM("%1%", host.end_of_input);
  return {.command = host.end_of_input};
}

/// Whether the program is to have the command.
bool pass_on(std::string_view command) {
  KSLECO(command);
  if (is_recording_data()) {
    record_data_line(command);
    return false;
  }
  if (settings().test) {
    KSLTST(command);
    return false;
  }
  if (settings().watch.commands) record_in_watch(WatchRecord::command, command);
  return true;
}

}  // namespace

Delivery KSLRDX(Request served) {
  if (served != loop_state().fault.request) fatal("bad fault return");
  if (served != Request::none) {
    trace("back from a fault (KSLRDX)");
  } else {
    require_program_name();
    KSLSEV();
  }
  for (std::string line;; KSLSEV()) {
    host_program().UPDDISP();
    poll_interrupt();
    if (auto repeated = next_repetition()) {
      line = std::move(*repeated);
    } else {
      const LoopResult result = KSLRDL(line);
      if (result == LoopResult::suspended) return suspend();
      if (result == LoopResult::end_of_input) return end_input();
      if (result == LoopResult::command && expand_command(line) != Status::ok) line.clear();
      if (loop_state().repetition) continue;
    }
    line.resize(strip_right(line).size());
    if (pass_on(line)) return {.command = std::move(line)};
  }
}

namespace {

/// The colour map is handed back while the interpreter may show a prompt or a menu, and taken
/// again each time it returns.
void hand_colour_map_over() {
  CMCLOS();
  CMOPEN();
}

/// One pass of the read-execute entry with the hand-over after it.
Delivery read_execute(Request request) {
  Delivery delivery = KSLRDX(request);
  hand_colour_map_over();
  return delivery;
}

}  // namespace

std::optional<std::string> RDLINE() {
  ensure_started();
  hand_colour_map_over();
  Delivery delivery = read_execute(Request::none);
  for (; delivery.request != Request::none; delivery = read_execute(delivery.request)) {
    MESFSH();
    serve(loop_state().fault);
  }
  MESFSH();
  return std::move(delivery.command);
}

}  // namespace zor::ksl
