// Finding macros, menus and tools by name along the search paths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zor::ksl {

enum class PathList { macros = 1, menus = 2, tools = 3, startup = 4 };

inline constexpr std::size_t most_given_directories = 30;
/// The tool and start-up paths end with this many directories of the installation.
inline constexpr std::size_t installation_directories = 2;

[[nodiscard]] std::vector<std::string>& search_path(PathList list);
void reset_search_paths();

enum class [[nodiscard]] PathStatus { ok = 0, invalid = -1, too_many = -2 };

/// Sets a path to the directories named in `directories`, warning of any that do not exist.
PathStatus SRCPTH(PathList list, std::string_view directories);

/// The directory that an entry of the tool path has for the running program.
[[nodiscard]] std::string tool_directory(std::string_view entry);

enum class SearchKind { macro = 1, menu = 2, tool = 3, startup = 4, icon = 5 };

/// The absolute path of the file that `name` stands for; empty when there is none. A name without
/// an extension gets that of its kind, the encoded one first.
[[nodiscard]] std::string SRCFND(std::string_view name, SearchKind kind);

/// The filter of the file listings, which accepts every name.
[[nodiscard]] constexpr bool SRCOKF(std::string_view /*name*/) { return true; }

}  // namespace zor::ksl
