// Alternate IDs: shared names that logins may assume in a map library once a membership table
// says they belong. Each library keeps its own "library.ids" (ID, LOGIN) in its access directory;
// the installation's catalogue directory holds a global one that is read after it. The current ID
// stands for the user in access checks (access_rights.h) until another is set.
//
//   if (LIDSET(location, "SURVEY", "", IdMessages::on) == IdStatus::ok) ...
//   LIDCUR();  // "SURVEY"
//   LIDSET("", "", "", IdMessages::off);  // back to the login
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zor::layers {

enum class IdMessages { off = 0, on = 1 };

enum class IdStatus : std::int32_t {
  ok = 0,
  not_opened = -1,  ///< The library's "library.ids" cannot be opened (or, adding, written).
  not_member = -2,  ///< Setting or dropping: the pair is not recorded. Adding: it already is.
  in_global = -3,   ///< Dropping: the pair is in the global table, which is left alone.
};

/// Makes `id` current when `login` (blank: the user running this) may assume it in the library at
/// `location`. A blank ID goes back to none. Naming another login only answers whether that
/// login is a member: the current ID changes only for the user running this.
[[nodiscard]] IdStatus LIDSET(std::string_view location, std::string_view id,
                              std::string_view login, IdMessages messages);

/// Records that `login` may assume `id` in the library's own table; `not_member` when it may
/// already. The current ID stays as it was.
[[nodiscard]] IdStatus LIDADD(std::string_view location, std::string_view id,
                              std::string_view login);

/// Takes that membership out of the library's own table; the current ID stays as it was.
[[nodiscard]] IdStatus LIDDRP(std::string_view location, std::string_view id,
                              std::string_view login);

enum class IdDeleteStatus : std::int32_t { ok = 0, current = -1, not_opened = -2, not_found = -3 };

/// Removes every membership of `id` from the library's own table. The current ID is refused.
[[nodiscard]] IdDeleteStatus LIDDEL(std::string_view location, std::string_view id);

enum class IdListStatus : std::int32_t { ok = 0, truncated = 1, not_opened = -1 };

struct IdNames {
  IdListStatus status = IdListStatus::ok;
  /// In capitals, each once, in the order first met; at most the maximum asked for.
  std::vector<std::string> names;
};

/// The distinct IDs of the library's table and then of the global one.
[[nodiscard]] IdNames LIDALL(std::string_view location, std::size_t maximum);
/// The distinct logins that may assume `id`.
[[nodiscard]] IdNames LIDLGN(std::string_view location, std::string_view id, std::size_t maximum);

/// Lists, sorted and in columns, the IDs (blank `id`) or the logins of an ID; 500 at most.
[[nodiscard]] IdListStatus LIDLST(std::string_view location, std::string_view id);

/// The current ID, or the login in capitals when none is set.
[[nodiscard]] std::string LIDCUR();

}  // namespace zor::layers
