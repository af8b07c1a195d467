// Who may do what with a map library: each library keeps a table of users and their level on the
// library as a whole ("library.access") and one of users and their level on single layers
// ("layer.access"), both in its "access" directory. A user is a login or an alternate ID that a
// login has assumed (library_ids.h). These are the entries of the library's administration; a
// layer scan asks `scan_allowed` before it starts.
//
//   const auto access = LACCHK("TOWNS", AccessScope::layer, "ROADS", "");
//   if (access.status == AccessStatus::ok && access.level >= AccessLevel::browse) ...
//   if (LACGRT("TOWNS", AccessScope::library, "", AccessLevel::look, "bob") != GrantStatus::ok) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor::layers {

/// The levels in their order; their names are what the tables store.
enum class AccessLevel : std::int32_t {
  none = 0,
  look = 1,
  browse = 2,
  operate = 3,
  manager = 4,
  administrator = 5,  ///< Of a library only; it holds on every layer.
};

/// "None", "Look", "Browse", "Operator", "Manager", "Administrator".
[[nodiscard]] std::string_view access_level_name(AccessLevel level);
/// The level of a stored name, which is matched after its first letter is put in capitals and the
/// rest in small letters; none for any other name.
[[nodiscard]] std::optional<AccessLevel> access_level_of(std::string_view name);

enum class AccessScope : std::int32_t { library = 1, layer = 2, both = 3 };

enum class AccessStatus : std::int32_t {
  ok = 0,
  no_catalogue = -1,
  no_library = -2,        ///< Neither in the catalogue nor a workspace.
  no_library_table = -3,  ///< "library.access" cannot be opened or read.
  bad_type = -4,          ///< A TYPE that is no level's name, which is reported.
  no_layer_table = -5,    ///< "layer.access" cannot be opened or read.
};

struct LibraryAccess {
  AccessStatus status = AccessStatus::ok;
  /// The level found. With `no_layer_table` the user's level on the library, which stands when a
  /// library keeps no layer levels.
  AccessLevel level = AccessLevel::none;
};

/// The level of `user` (blank: the current ID, `LIDCUR`) on a library, given by its catalogue name
/// or its location, or on one of its layers. A user without a record takes the level of the
/// "$REST" record, and has none without one; on a layer without a record of the user or of
/// "$REST" the level on the library holds, as does Administrator of the library.
[[nodiscard]] LibraryAccess LACCHK(std::string_view library, AccessScope scope,
                                   std::string_view layer, std::string_view user);

/// Whether the current user may scan `layer` of `library` (as `LACCHK` takes it), that is, has a
/// level above None. A library that keeps no "library.access" is open to all, one without
/// "layer.access" goes by the library level. A table that exists but cannot be read, or holds a
/// bad type, refuses.
[[nodiscard]] bool scan_allowed(std::string_view library, std::string_view layer);

enum class GrantStatus : std::int32_t {
  ok = 0,
  no_catalogue = -1,
  no_library = -2,
  not_opened = -3,
  bad_type = -4,
  lower_than_present = -5,  ///< Lowering a level takes a revocation first.
  not_written = -6,
  administrator_on_layer = -7,
};

/// Gives `user` (a login or an ID) the level on the library of that catalogue name, or on one of its
/// layers, replacing a lower one. Every refusal is reported.
[[nodiscard]] GrantStatus LACGRT(std::string_view library, AccessScope scope,
                                 std::string_view layer, AccessLevel level, std::string_view user);

enum class RevokeStatus : std::int32_t {
  ok = 0,
  no_catalogue = -1,
  no_library = -2,
  not_opened = -3,
  not_deleted = -4,
  no_record = -5,
  sole_administrator = -6,  ///< The deletions are undone.
};

/// Takes the user's record away: from "library.access", from "layer.access" for `layer`, or
/// (`both`) every record of the user in both tables. The library's sole Administrator keeps theirs.
[[nodiscard]] RevokeStatus LACRVK(std::string_view library, AccessScope scope,
                                  std::string_view layer, std::string_view user);

}  // namespace zor::layers
