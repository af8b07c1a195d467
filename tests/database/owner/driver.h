// What the owner's scenarios share: the slots as the feature library calls them, and printing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/call_slots.h"
#include "platform/vkfeat/database_slots.h"

namespace zor::test {

/// Calls a database slot as the feature library does: through what is registered.
template <class Slot, class... Arguments>
decltype(auto) call(const Slot& slot, Arguments&&... arguments) {
  return CALL_GetCall(slot)(std::forward<Arguments>(arguments)...);
}

struct Setting {
  std::string server;    ///< The server program.
  std::string database;  ///< The database file.
  std::vector<std::string> arguments;
};

/// Prints one line "label: value" on standard output.
template <class... Values>
void say(std::string_view label, fmt::format_string<Values...> form, Values&&... values) {
  fmt::print("{}: {}\n", label, fmt::format(form, std::forward<Values>(values)...));
  std::fflush(stdout);
}

/// Connects `name` to the database file; the status of slot 8.
std::int32_t connect(const Setting& setting, std::string_view name, std::string_view file = {},
                     std::vector<std::string> more = {});

/// Runs one scenario by its name; false when there is none of that name.
bool run_scenario(std::string_view name, const Setting& setting);

}  // namespace zor::test
