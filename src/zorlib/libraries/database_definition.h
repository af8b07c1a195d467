// The definitions of managed databases: one keyword file for each in ZORHOME/quillary.
//
//   LOCATION /maps/world     required, once
//   NODE atlas               required, once
//   DATABASE# 5              required, once, 1 to 65535
//   CHARACTER-SET EXTENDED   or POSIX, the default
//   TIMEOUT 30
//   USER ...                 ignored
//
// Keywords may be in any case and cut short. A line that starts with "#" or "/*" is a comment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace zor {

enum class QlKeyword { location, node, database, character_set, timeout, extended, posix, user };

/// The first keyword that begins with `word`.
[[nodiscard]] std::optional<QlKeyword> qldef_keywordC(std::string_view word);

struct QlDefinition {
  enum class CharacterSet { extended = 1, posix = 2 };

  std::string name;      ///< Its first 15 characters.
  std::string location;  ///< The directory under which the libraries lie.
  std::string node;
  std::uint16_t number = 0;
  CharacterSet character_set = CharacterSet::posix;
  std::int32_t timeout = 0;
};

/// Empty, without a message, when the file is missing or not valid, or `database` is no plain name.
[[nodiscard]] std::optional<QlDefinition> qldef_read_rootC(std::string_view database,
                                                           std::string_view root);
[[nodiscard]] std::optional<QlDefinition> qldef_readC(std::string_view database);

enum class QlJoinStatus { ok = 0, bad_name = -1, no_database = -2 };

/// The path of "database.name", which may start with a point, within the database's location.
Result<std::string, QlJoinStatus> qljoinC(std::string_view text);
inline constexpr auto& QLJOIN = qljoinC;

}  // namespace zor
