/*
 * Reads test options such as Insert:3 and compares running call counts with them, so that one
 * chosen call of an operation fails.
 */
#include "host/layerserver/faults.h"

#include <charconv>
#include <utility>

namespace zor::layerserver {

bool FaultPlan::set(Fault fault, std::string_view option) {
  const std::size_t colon = option.rfind(':');
  if (colon == std::string_view::npos) return false;
  const auto operation = operation_of(option.substr(0, colon));
  std::int64_t at = 0;
  const std::string_view count = option.substr(colon + 1);
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), at);
  // The count has to fill the rest of the option and be at least 1, so "3x" and "0" are refused.
  if (!operation || error != std::errc{} || end != count.data() + count.size() || at < 1)
    return false;
  Trigger& trigger = fault == Fault::close ? close_ : fail_;
  trigger.operation = operation;
  trigger.at = at;
  return true;
}

Fault FaultPlan::next(ServerOperation operation) {
  // Calls count by name, so that the inserts of a stream frame are Inserts too.
  const std::string_view name = operation_name(operation);
  for (auto [trigger, fault] : {std::pair{&close_, Fault::close}, std::pair{&fail_, Fault::fail}}) {
    if (!trigger->operation || operation_name(*trigger->operation) != name) continue;
    // fetch_add returns the count before this call, so with N = 3 the third call matches, and
    // later ones no longer do.
    if (trigger->seen.fetch_add(1) + 1 == trigger->at) return fault;
  }
  return Fault::none;
}

}  // namespace zor::layerserver
