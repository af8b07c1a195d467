/*
 * Passes routine calls by name to one replaceable hook, noting each name first while the log is
 * on. Hook and log are function-local statics, built at first use, so start-up code elsewhere can
 * reach them in any order.
 */
#include "display/kernel/later_parts.h"

namespace zor::drawing {
namespace {

struct NameLog {
  bool on = false;
  std::set<std::string, std::less<>> names;
};

NameLog& name_log() {
  static NameLog log;
  return log;
}

}  // namespace

LaterPart& later_parts() {
  static LaterPart hook;
  return hook;
}

std::optional<std::vector<double>> call_later(std::string_view routine,
                                              std::span<const double> arguments) {
  // The transparent comparator looks the view up directly; a string is built only for a new name.
  if (NameLog& log = name_log(); log.on && !log.names.contains(routine)) {
    log.names.emplace(routine);
  }
  const LaterPart& hook = later_parts();
  if (!hook) return std::nullopt;
  return hook(routine, arguments);
}

void keep_later_part_names(bool on) { name_log().on = on; }

const std::set<std::string, std::less<>>& later_part_names() { return name_log().names; }

void forget_later_part_names() { name_log().names.clear(); }

}  // namespace zor::drawing
