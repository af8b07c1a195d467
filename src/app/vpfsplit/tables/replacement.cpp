#include "app/vpfsplit/tables/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "app/vpfsplit/tables/diagnostics.h"
#include "app/vpfsplit/tables/files.h"
#include "platform/vkbase/names.h"
#include "support/file.h"

namespace zor::vpf {
namespace {

namespace fs = std::filesystem;

// What the staging directory holds. The new files of `roles` are in a directory of their own; the
// old ones, once linked for the switch, in the staging directory itself, which "current" names as
// "." until it is turned. Removing a directory costs more than all the rest of a replacement, so
// there is no third. A run that was killed before may have left the old files in a directory, "old",
// and links of the names of `roles` beside them; `settle` completes that too.
constexpr const char* old_files = "old";
constexpr const char* staged_old_files = ".";
constexpr const char* new_files = "new";
constexpr const char* current = "current";
constexpr const char* next = "next";
constexpr std::array roles{"tbl", "tbx"};
constexpr std::array links{"tbl.link", "tbx.link"};

fs::path staging_of(const fs::path& table) {
  return table.parent_path() / ("." + table.filename().string() + ".replacing");
}

/// The table and its index as they are spelt on disk.
std::vector<fs::path> files_of(std::string_view table_path) {
  const auto table = resolve_path(table_path);
  const auto index = table ? resolve_path(index_file_path(*table)) : std::nullopt;
  if (!index) return {};
  return {*table, *index};
}

fs::file_type type_of(const fs::path& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type();
}

bool rename_over(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool make_symlink(const fs::path& to, const fs::path& name) {
  return ::symlink(to.c_str(), name.c_str()) == 0;
}

bool make_hard_link(const fs::path& to, const fs::path& name) {
  return ::linkat(AT_FDCWD, to.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool make_directory(const fs::path& path) { return ::mkdir(path.c_str(), 0777) == 0; }

/// Gets a new file to the disk, and makes it as like the one it replaces as this user may.
bool finish_new_file(const fs::path& path, const fs::path& replaced) {
  auto file = File::open(path, File::Mode::update);
  if (!file || file->sync() != Status::ok || file->close() != Status::ok) return false;
  if (struct stat old{}; ::stat(replaced.c_str(), &old) == 0) {
    std::ignore = ::chown(path.c_str(), old.st_uid, old.st_gid);
    ::chmod(path.c_str(), old.st_mode & ALLPERMS);
  }
  return true;
}

/// The directory of the files that count, if it has been chosen. A staging directory may have come
/// with the library, so nothing in it is followed out of it.
std::optional<fs::path> chosen_files(const fs::path& staging) {
  std::error_code not_a_link;
  const fs::path name = fs::read_symlink(staging / current, not_a_link);
  if (!not_a_link && name != staged_old_files && name != old_files && name != new_files) {
    return std::nullopt;
  }
  const fs::path chosen = staging / (not_a_link ? current : name);
  if (type_of(chosen) != fs::file_type::directory) return std::nullopt;
  return chosen;
}

/// Removes what a replacement that went through leaves in the staging directory, and the
/// directory. False, with what it could removed, where anything else is there.
bool remove_finished_staging(const fs::path& staging) {
  for (const char* role : roles) {
    ::unlink((staging / role).c_str());
  }
  ::rmdir((staging / new_files).c_str());
  // The link that was turned, or the directory that took its name where there were no links.
  if (::unlink((staging / current).c_str()) != 0) ::rmdir((staging / current).c_str());
  return ::rmdir(staging.c_str()) == 0;
}

/// Removes the staging directory. What a replacement leaves is removed by name, which spares
/// listing the directories; anything else there, by listing them.
bool remove_staging(const fs::path& staging) {
  // Not through a link that came with the library in place of the directory.
  const int old_directory =
      ::open((staging / old_files).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (old_directory >= 0) {
    for (const char* role : roles) {
      ::unlinkat(old_directory, role, 0);
    }
    ::close(old_directory);
  }
  ::rmdir((staging / old_files).c_str());
  for (const char* link : links) {
    ::unlink((staging / link).c_str());
  }
  ::unlink((staging / next).c_str());
  if (remove_finished_staging(staging)) return true;
  std::error_code error;
  fs::remove_all(staging, error);
  return !error;
}

/// Gives the files that count their real names and removes the staging directory.
bool settle(const fs::path& staging, const std::vector<fs::path>& targets) {
  if (type_of(staging) != fs::file_type::directory) return true;
  if (const auto chosen = chosen_files(staging)) {
    const bool linked = chosen->filename() != current;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const fs::path file = *chosen / roles[i];
      const bool waiting = type_of(file) == fs::file_type::regular &&
                           (!linked || type_of(targets[i]) == fs::file_type::symlink);
      if (waiting && !rename_over(file, targets[i])) return false;
    }
  }
  return remove_staging(staging);
}

}  // namespace

std::optional<TableReplacement> TableReplacement::begin(std::string_view table_path,
                                                        IndexFile index) {
  // Settling a replacement that a killed run left changes which files are there, not their names.
  auto targets = files_of(table_path);
  if (!targets.empty() && !settle(staging_of(targets.front()), targets)) {
    diagnose("Cannot finish the interrupted replacement of <{}>", table_path);
    return std::nullopt;
  }
  if (!targets.empty()) {
    if (index == IndexFile::none) targets.pop_back();
    if (const fs::path staging = staging_of(targets.front()); make_directory(staging)) {
      TableReplacement replacement(staging, std::move(targets));
      if (make_directory(staging / new_files)) return replacement;
    }
  }
  diagnose("Cannot create files beside <{}>", table_path);
  return std::nullopt;
}

TableReplacement::TableReplacement(fs::path staging, std::vector<fs::path> targets)
    : staging_(std::move(staging)),
      targets_(std::move(targets)),
      clean_up_([staging = staging_, targets = targets_] { settle(staging, targets); }) {}

std::string TableReplacement::new_table() const { return staging_ / new_files / roles[0]; }

std::string TableReplacement::new_index() const { return staging_ / new_files / roles[1]; }

Status TableReplacement::commit() {
  const InterruptShield shield;
  return status_of(finish_new_files() && put_in_place());
}

void TableReplacement::start_writing_out() const {
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    const int file = ::open((staging_ / new_files / roles[i]).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) continue;
    // Only a start: `finish_new_files` waits for the disk, and says whether it failed.
    ::sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(file);
  }
}

bool TableReplacement::finish_new_files() const {
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (type_of(targets_[i]) == fs::file_type::directory ||
        !finish_new_file(staging_ / new_files / roles[i], targets_[i])) {
      return false;
    }
  }
  return true;
}

bool TableReplacement::put_in_place() const {
  const bool linked = targets_.size() > 1 && prepare_links();
  if (!(linked ? switch_links() : rename_over(staging_ / new_files, staging_ / current))) {
    return false;
  }
  // Settled as `settle` would, which need not look first: the new files are those that count.
  const fs::path chosen = staging_ / (linked ? new_files : current);
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (!rename_over(chosen / roles[i], targets_[i])) return false;
  }
  return remove_finished_staging(staging_) || remove_staging(staging_);
}

std::size_t ReplacementBatch::add(TableReplacement replacement, std::string table_path) {
  // The disk writes this table while the caller goes on to the next.
  replacement.start_writing_out();
  entries_.push_back({std::move(replacement), std::move(table_path)});
  return entries_.size() - 1;
}

// Each new file waits for its own sync, and the disk takes a few of those waits together about as
// fast as one: so several threads finish the replacements, and nothing is put in place before
// all of them have done.
std::vector<Status> ReplacementBatch::finish_new_files() const {
  constexpr std::size_t most_threads = 8;
  std::vector<Status> finished(entries_.size(), Status::failed);
  std::atomic<std::size_t> next = 0;
  const auto finish_some = [&] {
    for (std::size_t i = next++; i < entries_.size(); i = next++) {
      // A replacement that cannot finish leaves its table as it was, whatever the reason.
      try {
        finished[i] = status_of(entries_[i].replacement.finish_new_files());
      } catch (const std::exception&) {
        finished[i] = Status::failed;
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    try {
      while (helpers.size() + 1 < std::min(most_threads, entries_.size())) {
        helpers.emplace_back(finish_some);
      }
    } catch (const std::system_error&) {
      // Fewer threads take longer, no more.
    }
    finish_some();
  }
  return finished;
}

// A table whose new files cannot be finished keeps the others from being put in place, so that
// only a process that dies while the names are turned leaves some tables new and others old.
std::vector<Status> ReplacementBatch::commit() {
  const InterruptShield shield;
  std::vector<Status> replaced = finish_new_files();
  const bool all_finished = std::ranges::all_of(replaced, [](Status s) { return s == Status::ok; });
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (replaced[i] == Status::ok && !all_finished) {
      replaced[i] = Status::failed;
      continue;
    }
    if (replaced[i] == Status::ok && !entries_[i].replacement.put_in_place()) {
      replaced[i] = Status::failed;
    }
    if (replaced[i] != Status::ok)
      diagnose("write_row: error writing <{}>", entries_[i].table_path);
  }
  entries_.clear();
  return replaced;
}

/// Makes everything that needs room on the disk, before anything changes for a reader.
bool TableReplacement::prepare_links() const {
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (!make_hard_link(targets_[i], staging_ / roles[i]) ||
        !make_symlink(staging_.filename() / current / roles[i], staging_ / links[i])) {
      return false;
    }
  }
  return make_symlink(new_files, staging_ / next) &&
         make_symlink(staged_old_files, staging_ / current);
}

bool TableReplacement::switch_links() const {
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (!rename_over(staging_ / links[i], targets_[i])) return false;
  }
  return rename_over(staging_ / next, staging_ / current);
}

Status settle_table(std::string_view table_path) {
  const auto targets = files_of(table_path);
  if (targets.empty() || settle(staging_of(targets.front()), targets)) return Status::ok;
  diagnose("Cannot finish the interrupted replacement of <{}>", table_path);
  return Status::failed;
}

}  // namespace zor::vpf
