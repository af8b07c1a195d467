// Whole files and directories by name. Every name goes through `resolve_path` (names.h), and every
// failure is told by the result alone, without a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/file.h"
#include "support/result.h"
#include "support/status.h"

namespace zor {

/// `File::open` on the file that `name` stands for. A new file gets the caller's spelling.
Result<File, std::error_code> open_file(std::string_view name, File::Mode mode);

/// `FileReplacement::begin` on the file that `name` stands for, which need not exist.
Result<FileReplacement, std::error_code> replace_file(std::string_view name);

// The existence tests answer `Status::ok` for "exists", their value forms true.

/// Whether `name` stands for anything but a directory.
Status AEXIST(std::string_view name);
/// Whether `name` stands for a directory; a blank name is the current directory.
Status DEXIST(std::string_view name);
/// Whether `name` stands for anything at all.
Status MEXIST(std::string_view name);
/// As `AEXIST`.
inline Status IEXIST(std::string_view name) { return AEXIST(name); }
/// As `MEXIST`.
inline Status VEXIST(std::string_view name) { return MEXIST(name); }
/// Whether `AEXIST` succeeds.
[[nodiscard]] inline bool aexistC(std::string_view name) { return AEXIST(name) == Status::ok; }
/// Whether `DEXIST` succeeds; a blank name is the current directory.
[[nodiscard]] inline bool dexistC(std::string_view name) { return DEXIST(name) == Status::ok; }
/// Whether `MEXIST` succeeds.
[[nodiscard]] inline bool mexistC(std::string_view name) { return MEXIST(name) == Status::ok; }
/// As `mexistC`.
[[nodiscard]] inline bool VexistC(std::string_view name) { return mexistC(name); }

/// Removes a file or a link, never a directory.
Status ADELET(std::string_view name);
/// As `ADELET`.
inline Status IDELET(std::string_view name) { return ADELET(name); }
/// As `ADELET`.
inline Status MDELET(std::string_view name) { return ADELET(name); }
/// As `ADELET`.
inline Status VDELET(std::string_view name) { return ADELET(name); }

/// Copies a file. One that `to` already names is replaced only by a complete copy.
Status ACOPY(std::string_view from, std::string_view to);
/// As `ACOPY`.
inline Status VCOPY(std::string_view from, std::string_view to) { return ACOPY(from, to); }

/// Rename a file and a directory. Both refuse a `to` that exists.
Status ARENAM(std::string_view from, std::string_view to);
/// As above, for a directory.
Status DRENAM(std::string_view from, std::string_view to);

/// Gives each of two directories the name of the other, in one step where the file system can.
Status exchange_directories(std::string_view one, std::string_view other);

/// Makes one directory. Fails when the name is taken.
Status DCREAT(std::string_view name);

/// Removes a directory with everything in it. Links are removed, never followed.
Status DDELET(std::string_view name);

/// Copies a directory tree to a new directory, which is gone again after a failure. Links are
/// copied as links.
Status DDCOPY(std::string_view from, std::string_view to);

/// What a name stands for; anything that is not a directory counts as a file.
enum class EntryKind { file = 1, directory = 2 };

/// One entry of a directory, by its name alone.
struct ListedFile {
  std::string name;
  EntryKind kind;     ///< Of what a link leads to.
  bool link = false;  ///< A symbolic link.
};

/// The entries of a directory (blank: the current one) in the order of `CHRCOL`, without "." and
/// "..". Empty when it cannot be read.
[[nodiscard]] std::optional<std::vector<ListedFile>> DOPEN(std::string_view directory);

/// What `STATF` tells of a file or directory.
struct FileFacts {
  EntryKind kind;
  std::uint64_t size;
  std::int64_t modified;  ///< Seconds since 1970.
  std::int32_t modified_nanoseconds;
};

/// Of what `name` stands for, links followed; nothing when it cannot be found.
[[nodiscard]] std::optional<FileFacts> STATF(std::string_view name);

/// The uses of a file, numbered as the system numbers them.
enum class Permission { execute = 1, write = 2, read = 4 };

/// Whether the running user may use the file or directory in that way.
[[nodiscard]] bool is_permitted(std::string_view name, Permission permission);

}  // namespace zor
