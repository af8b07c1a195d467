// The directives that need the program's graphics. Each leaves a request and is resumed with the
// answer.

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "ksl/directives/directives.h"
#include "ksl/directives/statement.h"
#include "ksl/loop/loop_state.h"
#include "ksl/report/messages.h"
#include "ksl/state/host_program.h"
#include "ksl/state/settings.h"
#include "platform/vkbase/numbers.h"
#include "support/status.h"

namespace zor::ksl {
namespace {

constexpr int least_graphic_device = 2;
constexpr int plot_file_device = 1039;

// Overwrites whatever request the loop state held. The ok it returns means only that a request has
// been left; whether the point was read or pushed is known when resume_directive() takes the
// answer.
Status suspend(const Fault& fault) {
  loop_state().fault = fault;
  return Status::ok;
}

// Accepts every device number from 2 up except 1039, so 1 and 1039 are refused while 2 and 1040
// pass.
bool has_graphic_device() {
  const int device = host_program().display_device();
  return device >= least_graphic_device && device != plot_file_device;
}

// The point and its flag are written together, because ADPUSH trusts last_point only while
// last_point_is_set holds.
void set_last_point(const GraphicPoint& point) {
  change_settings().last_point = point;
  change_settings().last_point_is_set = true;
}

bool was_pushed(const Fault& answer) {
  if (answer.status == PointStatus::ok) {
    trace("Pushed:/&  X = %1%/&  Y = %2%/&  KEY = %3%", answer.point.x, answer.point.y,
          answer.point.key);
  } else {
    complain(answer.status == PointStatus::no_graphics ? "Unable to push point in non-graphic mode"
                                                       : "Unable to push point onto point stack");
  }
  return answer.status == PointStatus::ok;
}

// Takes the answer by value because, for &PUSH, the same object is turned into the next request.
void take_read_point(Fault answer) {
  switch (answer.status) {
    case PointStatus::ok: break;
    case PointStatus::no_graphics: return complain("Cannot get point in program without graphics");
    case PointStatus::no_digitizer: return complain("Digitizer not initialized");
    case PointStatus::keyboard_is_source:
      return complain("Cannot use &GETPOINT &CURRENT if the current coordinate source is KEYBOARD");
    default: return complain("Unable to get point position");
  }
  trace("Read:/&  X = %1%/&  Y = %2%/&  KEY = %3%", answer.point.x, answer.point.y,
        answer.point.key);
  // With &PUSH the point is not recorded yet: resume_directive() does that once the push has
  // succeeded. In test mode nothing is pushed, so the point is recorded at once.
  if (!answer.then_push || settings().test) return set_last_point(answer.point);
  answer.request = Request::push_point;
  loop_state().fault = answer;
}

// Goes by the key alone: a key of no_point means there is no previous point, and clearing the flag
// makes a later ADPUSH without values fail.
void take_last_point(const GraphicPoint& point) {
  if (point.key != no_point) return set_last_point(point);
  change_settings().last_point_is_set = false;
  complain("Previous point has not been set");
}

Status read_point(Statement& statement, GraphicPoint& point) {
  const auto key = DECINT(statement.next());
  if (!key) return fail("Invalid KEY value");
  point.key = *key;
  for (const auto& [value, failure] :
       {std::pair(&point.x, "Invalid X value"), std::pair(&point.y, "Invalid Y value")}) {
    if (statement.at_end()) return statement.usage();
    const auto number = DECSTR(statement.next());
    if (!number) return fail(failure);
    *value = *number;
  }
  return statement.at_end() ? Status::ok : statement.usage();
}

}  // namespace

Status ADGETP(Statement& statement) {
  if (!host_settings().has_graphics) return fail("Cannot get point in program without graphics");
  // Numbered from 1 in the order of the keyword list below, since next_keyword() gives a place in
  // that list. A new keyword must take the same position in both.
  enum { page = 1, map, current, cursor, digitizer, tablet, mouse, push };
  Fault fault{Request::get_point, SuspendedDirective::ADGETP};
  // Options may come in any order, and a later device or system replaces an earlier one: &CURSOR
  // &MOUSE asks for the mouse.
  while (!statement.at_end()) {
    switch (statement.next_keyword(
        {"&PAGE", "&MAP", "&CURRENT", "&CURSOR", "&DIGITIZER", "&TABLET", "&MOUSE", "&PUSH"})) {
      case page: fault.system = PointSystem::page; break;
      case map: fault.system = PointSystem::map; break;
      case current: fault.device = PointDevice::current; break;
      case cursor: fault.device = PointDevice::cursor; break;
      case digitizer: fault.device = PointDevice::digitizer; break;
      case tablet: fault.device = PointDevice::tablet; break;
      case mouse: fault.device = PointDevice::mouse; break;
      case push: fault.then_push = true; break;
      default: return statement.usage();
    }
  }
  // Done after parsing, so a usage error keeps the earlier point, but before the request, so a
  // read that fails leaves no stale point for ADPUSH.
  change_settings().last_point_is_set = false;
  // A read from the current device goes ahead even when the display is not a graphic one.
  if (fault.device != PointDevice::current && !has_graphic_device()) {
    return fail("Not a graphic device");
  }
  return suspend(fault);
}

Status ADGETL(Statement& statement) {
  if (!host_settings().has_graphics) {
    return fail("Cannot get last point in program without graphics");
  }
  if (!statement.at_end()) return statement.usage();
  if (!has_graphic_device()) return fail("Not a graphic device");
  return suspend({Request::last_point, SuspendedDirective::ADGETL});
}

Status ADPUSH(Statement& statement) {
  if (!host_settings().has_graphics) return fail("Cannot push point in program without graphics");
  // A copy, so values that fail to parse leave the recorded point as it was.
  GraphicPoint point = settings().last_point;
  if (!statement.at_end()) {
    if (read_point(statement, point) != Status::ok) return Status::failed;
  } else if (!settings().last_point_is_set) {
    return fail("Point data variables not set by previous &GETPOINT directive");
  }
  // In test mode the values have been checked by now, but no request is left.
  if (settings().test) return Status::ok;
  return suspend(
      {.request = Request::push_point, .directive = SuspendedDirective::ADPUSH, .point = point});
}

Status ADFLUS(Statement& statement) {
  if (!statement.at_end()) return statement.usage();
  return suspend({Request::flush_points, SuspendedDirective::ADFLUS});
}

void resume_directive() {
  // Emptied before the answer is handled, because take_read_point() may leave a push request in
  // the same place; clearing it afterwards would lose that request.
  const Fault answer = std::exchange(loop_state().fault, {});
  trace("back from a fault (KSLDIR)");
  trace("back from a fault (%1%)", routine_name(answer.directive));
  switch (answer.request) {
    case Request::get_point: return take_read_point(answer);
    case Request::last_point: return take_last_point(answer.point);
    case Request::flush_points: return;
    case Request::push_point:
      // then_push marks a push that began as a read in ADGETP, whose point still has to be
      // recorded.
      if (was_pushed(answer) && answer.then_push) set_last_point(answer.point);
      return;
    case Request::none: break;
  }
  fatal("Can't return into fault");
}

std::string_view routine_name(SuspendedDirective directive) {
  switch (directive) {
    case SuspendedDirective::ADGETP: return "ADGETP";
    case SuspendedDirective::ADPUSH: return "ADPUSH";
    case SuspendedDirective::ADFLUS: return "ADFLUS";
    case SuspendedDirective::ADGETL: return "ADGETL";
    default: return "";
  }
}

}  // namespace zor::ksl
