// Editing path names as text. Nothing here looks at the disk; names.h does.
//
// Trailing blanks are never part of a name, and a blank directory means the current one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zor {

/// The room a path has in argument files and stored records. Inside a process a path has any
/// length.
inline constexpr std::size_t stored_path_length = 128;

/// Whether `path` fits a stored field. When it does not, says so (NONFTL): a cut path would name
/// another file.
[[nodiscard]] bool check_path_fits(std::string_view path, std::size_t room = stored_path_length);

/// Whether `name` can only name an entry of the directory it is joined to: not blank, "." or "..",
/// and without a separator of either kind.
[[nodiscard]] bool is_plain_name(std::string_view name);

/// `name` inside `directory`. An absolute `name` is returned as it is; a blank part adds nothing.
[[nodiscard]] std::string EJOIN(std::string_view directory, std::string_view name);

/// The directory part: "a/b" of "a/b/c", "/" of "/a", blank for a bare name and for the root.
[[nodiscard]] std::string EDIR(std::string_view path);

/// The last component, with its extension; blank for the root.
[[nodiscard]] std::string EFILE(std::string_view path);

/// The last component without its extension.
[[nodiscard]] std::string ENAME(std::string_view path);

/// The extension of the last component with its point (".gra"); blank when there is none.
[[nodiscard]] std::string EEXTSN(std::string_view path);

/// `path`, a point and `extension`, which may bring the point along.
[[nodiscard]] std::string EEXTND(std::string_view path, std::string_view extension);

/// The subdirectory `name` of `directory`.
[[nodiscard]] inline std::string ESUB(std::string_view directory, std::string_view name) {
  return EJOIN(directory, name);
}
/// As `ESUB`.
[[nodiscard]] inline std::string EJOINS(std::string_view directory, std::string_view name) {
  return EJOIN(directory, name);
}

/// Replaces $NAME and ${NAME} by the environment variable's value, and a leading "~/" by the home
/// directory. A variable that is not set stays as written, for "$" is legal in a file name.
[[nodiscard]] std::string sub_env(std::string_view text);

/// A location read from a stored table, in this system's form: backslashes become slashes.
[[nodiscard]] std::string UNIX2WIN(std::string_view location);
/// A location in the form that stored files keep, which on this host is the system's own.
[[nodiscard]] inline std::string WIN2UNIX(std::string_view location) { return UNIX2WIN(location); }

/// A name from a stored table as this host spells it.
[[nodiscard]] inline std::string HSTNAM_F(std::string_view name) { return UNIX2WIN(name); }

}  // namespace zor
