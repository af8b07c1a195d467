/*
 * Resolves each name to a path and hands it to system calls or `std::filesystem`. The existence
 * tests all rest on `STATF`, and the larger operations are built from the smaller ones: `DDCOPY`
 * makes its target with `DCREAT` and clears it away with `DDELET`. Where a failure halfway would
 * leave directories changed, `Rollback` objects undo the finished steps unless they are committed
 * at the end.
 */
#include "platform/vkbase/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/scratch.h"
#include "platform/vkbase/strings.h"
#include "support/rollback.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

constexpr mode_t open_to_all = 0777;  // The user's umask takes away from it.
constexpr std::size_t copy_chunk = 1 << 18;

std::error_code unresolved() { return std::make_error_code(std::errc::no_such_file_or_directory); }

Status rename_to_new(std::string_view from, std::string_view to) {
  const auto source = resolve_path(from);
  const auto target = resolve_path(to);
  if (!source || !target) return Status::failed;
  if (::renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) == 0) {
    return Status::ok;
  }
  // These two errors mean that the flag is not available here, so a plain rename follows once the
  // target is found free. Any other error, such as a target that exists, fails at once.
  const bool flag_unsupported = errno == EINVAL || errno == ENOSYS;
  return status_of(flag_unsupported && !mexistC(*target) &&
                   ::rename(source->c_str(), target->c_str()) == 0);
}

Status copy_bytes(File& from, File& to) {
  std::string chunk;
  // The size of the copy measures the progress: 600,000 bytes go over as 262,144, 262,144 and
  // 75,712. An empty source needs no pass.
  while (to.size() < from.size()) {
    chunk.resize(std::min<std::uint64_t>(copy_chunk, from.size() - to.size()));
    if (from.read(chunk) != File::Read::ok || to.write(chunk) != Status::ok) return Status::failed;
  }
  return Status::ok;
}

bool lies_within(std::string_view inner, std::string_view outer) {
  std::error_code error;
  const auto relative =
      fs::relative(ANAME(inner, PathCode::directory), ANAME(outer, PathCode::directory), error);
  // From "/a/b", the path "/a/b/c" is "c" and lies within, as does "/a/b" itself, which gives ".";
  // "/a/x" gives "../x" and does not. A failed comparison counts as within, so that `DDCOPY`
  // refuses when in doubt.
  return error || relative.empty() || *relative.begin() != "..";
}

}  // namespace

Result<File, std::error_code> open_file(std::string_view name, File::Mode mode) {
  const auto path = resolve_path(name);
  if (!path) return unresolved();
  return File::open(*path, mode);
}

Result<FileReplacement, std::error_code> replace_file(std::string_view name) {
  const auto path = resolve_path(name);
  if (!path) return unresolved();
  return FileReplacement::begin(*path);
}

Status AEXIST(std::string_view name) {
  const auto facts = STATF(name);
  return status_of(facts && facts->kind == EntryKind::file);
}

Status DEXIST(std::string_view name) {
  const auto facts = STATF(is_blank(name) ? "." : name);
  return status_of(facts && facts->kind == EntryKind::directory);
}

// `STATF` follows links, so a link that leads nowhere does not count as existing.
Status MEXIST(std::string_view name) { return status_of(STATF(name).has_value()); }

Status ADELET(std::string_view name) {
  const auto path = resolve_path(name);
  return status_of(path && ::unlink(path->c_str()) == 0);
}

Status ACOPY(std::string_view from, std::string_view to) {
  auto source = open_file(from, File::Mode::read);
  if (!source) return Status::failed;
  auto target = replace_file(to);
  if (!target || copy_bytes(*source, target->file()) != Status::ok) return Status::failed;
  return target->commit();
}

Status ARENAM(std::string_view from, std::string_view to) {
  // The test of the kind comes first because the rename itself would move a directory just as
  // readily.
  return aexistC(from) ? rename_to_new(from, to) : Status::failed;
}

Status DRENAM(std::string_view from, std::string_view to) {
  return dexistC(from) ? rename_to_new(from, to) : Status::failed;
}

Status exchange_directories(std::string_view one, std::string_view other) {
  const auto a = resolve_path(one);
  const auto b = resolve_path(other);
  if (!a || !b || !dexistC(*a) || !dexistC(*b)) return Status::failed;
  if (::renameat2(AT_FDCWD, a->c_str(), AT_FDCWD, b->c_str(), RENAME_EXCHANGE) == 0) {
    return Status::ok;
  }
  if (errno != EINVAL && errno != ENOSYS) return Status::failed;

  // Without the exchange flag it takes three renames: the first directory steps aside, the second
  // takes its name, and the first then takes the name of the second.
  const std::string aside = GENNAM(EDIR(*a), "");
  if (DRENAM(*a, aside) != Status::ok) return Status::failed;
  Rollback restore_one([&] { static_cast<void>(DRENAM(aside, *a)); });
  if (DRENAM(*b, *a) != Status::ok) return Status::failed;
  // Rollbacks run in reverse order of declaration. This one must run first, as it frees the name
  // that `restore_one` needs.
  Rollback restore_other([&] { static_cast<void>(DRENAM(*a, *b)); });
  if (DRENAM(aside, *b) != Status::ok) return Status::failed;
  restore_other.commit();
  restore_one.commit();
  return Status::ok;
}

Status DCREAT(std::string_view name) {
  const auto path = resolve_path(name);
  return status_of(path && ::mkdir(path->c_str(), open_to_all) == 0);
}

Status DDELET(std::string_view name) {
  // Rejoining drops a final slash, through which a link would be followed.
  const auto last = EFILE(name);
  // With "." or ".." the call would remove the directory itself or its parent under another name.
  if (last.empty() || last == "." || last == "..") return Status::failed;
  const auto path = resolve_path(EJOIN(EDIR(name), last));
  // A link to a directory passes this test, but `remove_all` then removes only the link.
  if (!path || !dexistC(*path)) return Status::failed;
  std::error_code error;
  fs::remove_all(*path, error);
  return status_of(!error);
}

Status DDCOPY(std::string_view from, std::string_view to) {
  const auto target = resolve_path(to);
  // The copy must not lie inside its source, or the recursion would walk into its own output.
  // `DCREAT` comes last, so that a refusal by the other tests leaves nothing behind.
  if (!dexistC(from) || !target || lies_within(*target, from) || DCREAT(*target) != Status::ok) {
    return Status::failed;
  }
  // Set up only after `DCREAT` has succeeded, so a directory that was there before is never
  // removed.
  Rollback remove_copy([&] { static_cast<void>(DDELET(*target)); });
  std::error_code error;
  // The added "." leads through a `from` that is itself a link; with `copy_symlinks` it would
  // otherwise be treated as a link to copy.
  fs::copy(EJOIN(ANAME(from, PathCode::directory), "."), *target,
           fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  if (error) return Status::failed;
  remove_copy.commit();
  return Status::ok;
}

std::optional<std::vector<ListedFile>> DOPEN(std::string_view directory) {
  const auto path = resolve_path(is_blank(directory) ? "." : directory);
  if (!path) return std::nullopt;
  std::vector<ListedFile> entries;
  std::error_code error;
  for (fs::directory_iterator entry(*path, error), end; !error && entry != end;
       entry.increment(error)) {
    // Kept apart from `error`, so that a link leading nowhere is listed as a file and does not end
    // the loop.
    std::error_code dangling;
    entries.push_back({entry->path().filename().string(),
                       entry->is_directory(dangling) ? EntryKind::directory : EntryKind::file,
                       entry->is_symlink(dangling)});
  }
  // A failure partway also ends the loop, and the entries gathered so far are dropped rather than
  // passed off as the whole directory.
  if (error) return std::nullopt;
  std::ranges::sort(entries,
                    [](const auto& a, const auto& b) { return CHRCOL(a.name, b.name) < 0; });
  return entries;
}

std::optional<FileFacts> STATF(std::string_view name) {
  const auto path = resolve_path(name);
  struct stat facts {};
  if (!path || ::stat(path->c_str(), &facts) != 0) return std::nullopt;
  return FileFacts{S_ISDIR(facts.st_mode) ? EntryKind::directory : EntryKind::file,
                   static_cast<std::uint64_t>(facts.st_size), facts.st_mtim.tv_sec,
                   static_cast<std::int32_t>(facts.st_mtim.tv_nsec)};
}

bool is_permitted(std::string_view name, Permission permission) {
  const auto path = resolve_path(name);
  // The values of `Permission` equal X_OK, W_OK and R_OK, and the effective user counts, not the
  // real one.
  return path && ::euidaccess(path->c_str(), static_cast<int>(permission)) == 0;
}

}  // namespace zor
