#include "platform/vkbase/staging.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/vkbase/messages.h"
#include "platform/vkbase/process.h"
#include "support/file.h"
#include "support/interrupt.h"
#include "support/process_state.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

/// Children find the run that they take part in here.
constexpr const char* run_variable = "ZOR_STAGING_RUN";
constexpr std::string_view hidden_mark = ".staging-";
constexpr std::string_view journal_prefix = "staging-";
constexpr std::string_view pending_ending = ".pending";
constexpr std::string_view renaming_ending = ".renaming";
constexpr std::string_view replaced_list_ending = ".replaced-";

/// What a line of a journal names: a hidden entry, a hidden list, or a tree in which the run
/// replaces files where they are.
enum class Kind : char { entry = 'E', list = 'L', replaced_under = 'R', kept_on_failure = 'K' };

struct Noted {
  Kind kind;
  std::string path;
};

struct StagedRun {
  std::optional<int> owner;  ///< The process whose id the hidden names carry.
  /// When the owner started: with its id, what tells the run from a gone one that had the id.
  std::optional<std::uint64_t> started;
  bool is_owner = false;
  StagedListSettler settler;
};

StagedRun run;

std::string hidden_of(const fs::path& path, int owner) {
  return path.parent_path() / fmt::format(".{}{}{}", path.filename().string(), hidden_mark, owner);
}

std::string journal_of(int owner, std::string_view ending) {
  return fmt::format("{}/{}{}{}", private_directory(), journal_prefix, owner, ending);
}

/// Where the run keeps what the shared list that its journal notes at `index` held before the run's
/// own copy replaced it, until the tables that the copy no longer names have gone: a run killed in
/// between leaves the next run to remove them, which only this tells it.
std::string replaced_list_of(int owner, std::size_t index) {
  return journal_of(owner, fmt::format("{}{}", replaced_list_ending, index));
}

std::optional<int> number_in(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

bool is_alive(int process) { return !has_ended(process); }

/// The process whose arguments or answer a file of the private directory holds: "zor<id>.arg"
/// and "zor<id>.res", which a killed parent or child leaves behind.
std::optional<int> exchange_owner(std::string_view name) {
  if (!name.starts_with("zor") || !(name.ends_with(".arg") || name.ends_with(".res"))) {
    return std::nullopt;
  }
  const auto owner = number_in(name.substr(3, name.size() - 7));
  if (!owner || *owner == ::getpid()) return std::nullopt;
  return owner;
}

/// A journal's first line names when its run's process started; one of the older form has none.
constexpr std::string_view start_mark = "S\t";

struct Journal {
  std::optional<std::uint64_t> started;
  std::vector<Noted> noted;
  bool keeps_on_failure = false;
};

Journal read_journal(const std::string& path) {
  Journal journal;
  std::vector<Noted>& noted = journal.noted;
  const std::string text = read_whole_file(path).value_or("");
  if (text.starts_with(start_mark)) {
    std::uint64_t ticks = 0;
    const char* first = text.data() + start_mark.size();
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), ticks);
    if (error == std::errc() && end != text.data() + text.size() && *end == '\n')
      journal.started = ticks;
  }
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = std::string_view(text).substr(at, end - at);
    // A line that a kill cut short names nothing that was created.
    const bool whole = end < text.size() && line.size() > 2 && line[1] == '\t';
    if (whole && (line[0] == 'E' || line[0] == 'L' || line[0] == 'R')) {
      noted.push_back({static_cast<Kind>(line[0]), std::string(line.substr(2))});
    }
    if (whole && line[0] == static_cast<char>(Kind::kept_on_failure)) {
      journal.keeps_on_failure = true;
    }
    at = end + 1;
  }
  return journal;
}

/// Whether the run that keeps a journal is still at work: its owner is there and is the process
/// that started the journal. A journal of the older form tells its owner by id alone, and one of
/// this process's own id cannot be this run's, since this run always writes the first line.
bool is_at_work(int owner, std::optional<std::uint64_t> started) {
  if (!is_alive(owner)) return false;
  if (!started) return owner != ::getpid();
  const auto now = start_time(owner);
  return !now || *now == *started;
}

Status note(Kind kind, std::string_view path) {
  const std::string journal = journal_of(*run.owner, pending_ending);
  auto file = File::open(journal, File::Mode::update);
  std::string line;
  if (!file) {
    file = File::open(journal, File::Mode::create);
    if (file && run.started) line = fmt::format("{}{}\n", start_mark, *run.started);
  }
  // Another process of the run may have made it meanwhile.
  if (!file) file = File::open(journal, File::Mode::update);
  if (!file) return Status::failed;
  line += fmt::format("{}\t{}\n", static_cast<char>(kind), path);
  return status_of(file->append(line) == Status::ok && file->close() == Status::ok);
}

void remove_hidden(const std::vector<Noted>& noted, int owner) {
  std::error_code ignored;
  for (const Noted& entry : noted) {
    if (entry.kind == Kind::replaced_under) continue;
    const std::string hidden = hidden_of(entry.path, owner);
    if (entry.kind == Kind::list && run.settler.abandoned != nullptr &&
        fs::exists(hidden, ignored)) {
      run.settler.abandoned(hidden, entry.path);
    }
    fs::remove_all(hidden, ignored);
  }
}

/// Keeps what each shared list that the run replaces holds now. Fails when one cannot be kept.
Status keep_replaced_lists(const std::vector<Noted>& noted, int owner) {
  for (std::size_t index = 0; index < noted.size(); ++index) {
    const Noted& entry = noted[index];
    std::error_code ignored;
    const bool hidden = fs::exists(fs::symlink_status(hidden_of(entry.path, owner), ignored));
    if (entry.kind != Kind::list || !hidden) continue;
    const std::string before = read_whole_file(entry.path).value_or("");
    if (write_whole_file(replaced_list_of(owner, index), before) != Status::ok) {
      return Status::failed;
    }
  }
  return Status::ok;
}

void remove_replaced_lists(const std::vector<Noted>& noted, int owner) {
  for (std::size_t index = 0; index < noted.size(); ++index) {
    std::error_code ignored;
    if (noted[index].kind == Kind::list) fs::remove(replaced_list_of(owner, index), ignored);
  }
}

/// Puts the hidden list noted at `index` in place, and has the settler remove what it dropped,
/// judged by the kept copy of the list that it replaced: also after a kill between the two, while
/// that copy is there. A journal of the older form keeps no copy, and the list is read as it is.
/// Answers false when the list could not be renamed.
bool put_list_in_place(const std::vector<Noted>& noted, std::size_t index, int owner) {
  const std::string& list = noted[index].path;
  const std::string hidden = hidden_of(list, owner);
  const std::string replaced = replaced_list_of(owner, index);
  std::optional<std::string> before = read_whole_file(replaced);
  std::error_code error;
  if (fs::exists(fs::symlink_status(hidden, error))) {
    if (!before) before = read_whole_file(list).value_or("");
    fs::rename(hidden, list, error);
    if (error) return false;
  }
  if (before && run.settler.committed != nullptr) run.settler.committed(list, *before);
  fs::remove(replaced, error);
  return true;
}

/// Keeps what the shared lists that the run replaces hold and marks its journal as renaming: from
/// here a run that is killed is finished by the next one.
bool begin_renaming(const std::vector<Noted>& noted, int owner) {
  if (keep_replaced_lists(noted, owner) != Status::ok) return false;
  std::error_code error;
  fs::rename(journal_of(owner, pending_ending), journal_of(owner, renaming_ending), error);
  return !error;
}

/// Renames what is still hidden into place. Lists go last: they name tables that the entries
/// hold. Answers false when something could not be renamed.
bool rename_into_place(const std::vector<Noted>& noted, int owner) {
  bool renamed = true;
  for (const Noted& entry : noted) {
    const std::string hidden = hidden_of(entry.path, owner);
    std::error_code error;
    if (entry.kind != Kind::entry || !fs::exists(fs::symlink_status(hidden, error))) continue;
    fs::rename(hidden, entry.path, error);
    if (error) renamed = false;
  }
  for (std::size_t index = 0; index < noted.size(); ++index) {
    if (noted[index].kind == Kind::list && !put_list_in_place(noted, index, owner)) {
      renamed = false;
    }
  }
  return renamed;
}

/// The first of the run's own names that its hidden entry could not be renamed to: a directory
/// takes the place only of nothing or of an empty directory, a file that of anything but a
/// directory. Found before the first rename, so that none is put in place when one cannot be.
std::optional<std::string> first_name_taken(const std::vector<Noted>& noted, int owner) {
  for (const Noted& entry : noted) {
    if (entry.kind == Kind::replaced_under) continue;
    std::error_code ignored;
    const fs::file_status hidden = fs::symlink_status(hidden_of(entry.path, owner), ignored);
    const fs::file_status own = fs::symlink_status(entry.path, ignored);
    if (!fs::exists(hidden) || !fs::exists(own)) continue;
    const bool taken = fs::is_directory(hidden)
                           ? !fs::is_directory(own) || !fs::is_empty(entry.path, ignored)
                           : fs::is_directory(own);
    if (taken) return entry.path;
  }
  return std::nullopt;
}

/// Removes under each tree in which a gone run replaced files the replacements that it left
/// half-written when it was killed.
void remove_abandoned_replacements_under(const std::vector<Noted>& noted) {
  for (const Noted& entry : noted) {
    if (entry.kind != Kind::replaced_under) continue;
    remove_abandoned_replacements(entry.path);
    std::error_code error;
    for (fs::recursive_directory_iterator at(entry.path, error), end; !error && at != end;
         at.increment(error)) {
      std::error_code ignored;
      if (at->is_directory(ignored) && !at->is_symlink(ignored)) {
        remove_abandoned_replacements(at->path().string());
      }
    }
  }
}

/// Whether a run that was killed while it renamed had put anything in place: an entry whose
/// hidden copy has gone, or a file that it replaced where it was.
bool has_put_any_in_place(const std::vector<Noted>& noted, int owner) {
  return std::ranges::any_of(noted, [&](const Noted& entry) {
    std::error_code ignored;
    return entry.kind == Kind::replaced_under ||
           !fs::exists(fs::symlink_status(hidden_of(entry.path, owner), ignored));
  });
}

/// The journals of runs that have gone: removes what a failed or killed run left, and finishes
/// the renaming of one that was killed while it renamed. One killed before its first rename has
/// changed nothing that anyone sees, and is removed like one that failed: its retry then finds
/// everything as it was.
void tidy_after_gone_runs() {
  std::error_code error;
  for (fs::directory_iterator entry(private_directory(), error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (const auto process = exchange_owner(name); process && !is_alive(*process)) {
      std::error_code ignored;
      fs::remove(entry->path(), ignored);
      continue;
    }
    if (!name.starts_with(journal_prefix)) continue;
    std::string_view rest = std::string_view(name).substr(journal_prefix.size());
    const bool renaming = rest.ends_with(renaming_ending);
    if (!renaming && !rest.ends_with(pending_ending)) continue;
    rest.remove_suffix(renaming ? renaming_ending.size() : pending_ending.size());
    const auto owner = number_in(rest);
    if (!owner) continue;
    const Journal journal = read_journal(entry->path());
    const std::vector<Noted>& noted = journal.noted;
    if (is_at_work(*owner, journal.started)) continue;
    if (renaming && has_put_any_in_place(noted, *owner)) {
      static_cast<void>(rename_into_place(noted, *owner));
    } else {
      remove_hidden(noted, *owner);
    }
    remove_abandoned_replacements_under(noted);
    remove_replaced_lists(noted, *owner);
    std::error_code ignored;
    fs::remove(entry->path(), ignored);
  }
}

}  // namespace

void begin_staged_run() {
  if (run.owner) return;
  if (const char* inherited = std::getenv(run_variable)) {
    const auto owner = number_in(inherited);
    if (owner && *owner != ::getpid() && is_alive(*owner)) {
      run.owner = owner;
      run.started = start_time(*owner);
      return;
    }
  }
  {
    const InterruptShield shield;
    tidy_after_gone_runs();
  }
  run.owner = ::getpid();
  run.started = start_time(*run.owner);
  run.is_owner = true;
  ::setenv(run_variable, fmt::format("{}", *run.owner).c_str(), 1);
}

bool is_staging() { return run.owner.has_value(); }

std::string staged_name(std::string_view path) { return hidden_of(fs::path(path), *run.owner); }

std::optional<std::string> stage(std::string_view path) {
  if (!run.owner) return std::nullopt;
  // Within a hidden entry of the run, all is hidden already and comes into sight with it.
  if (const std::string given(path); visible_path(given) != given) return given;
  if (note(Kind::entry, path) != Status::ok) return std::nullopt;
  return staged_name(path);
}

std::optional<std::string> stage_list(std::string_view path) {
  if (!run.owner || note(Kind::list, path) != Status::ok) return std::nullopt;
  return staged_name(path);
}

Status note_replacements_under(std::string_view directory) {
  if (!run.owner) return Status::failed;
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(directory), error);
  if (error) return Status::failed;
  return note(Kind::replaced_under, absolute.string());
}

Status keep_staged_on_failure() {
  if (!run.owner) return Status::failed;
  return note(Kind::kept_on_failure, "-");
}

Status put_in_place_now(std::string_view path) {
  if (!run.owner) return Status::failed;
  const std::string hidden = staged_name(path);
  const std::string visible(path);
  if (::renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, visible.c_str(), RENAME_NOREPLACE) == 0) {
    return Status::ok;
  }
  std::error_code ignored;
  const bool flag_unsupported = errno == EINVAL || errno == ENOSYS;
  return status_of(flag_unsupported && !fs::exists(fs::symlink_status(visible, ignored)) &&
                   ::rename(hidden.c_str(), visible.c_str()) == 0);
}

std::optional<std::string> staged_entry(const std::string& directory, std::string_view name) {
  if (!run.owner || name.empty() || name.starts_with('.')) return std::nullopt;
  const fs::path hidden =
      hidden_of(fs::path(directory.empty() ? "." : directory) / name, *run.owner);
  std::error_code ignored;
  if (!fs::exists(fs::symlink_status(hidden, ignored))) return std::nullopt;
  return hidden.filename().string();
}

std::string visible_name(std::string_view name) {
  const std::size_t mark = name.rfind(hidden_mark);
  if (!name.starts_with('.') || mark == std::string_view::npos ||
      !number_in(name.substr(mark + hidden_mark.size()))) {
    return std::string(name);
  }
  return std::string(name.substr(1, mark - 1));
}

std::string visible_path(const std::string& path) {
  if (!run.owner) return path;
  fs::path visible;
  for (const auto& component : fs::path(path))
    visible /= visible_name(component.string());
  return visible.string();
}

std::string seen_path(const std::string& path) {
  if (!run.owner) return path;
  std::error_code ignored;
  if (fs::exists(fs::symlink_status(path, ignored))) return path;
  fs::path seen;
  for (const auto& component : fs::path(path)) {
    const std::string name = component.string();
    std::optional<std::string> hidden;
    if (!seen.empty() && name != "." && name != ".." && !fs::exists(seen / name, ignored)) {
      hidden = staged_entry(seen.string(), name);
    }
    seen /= hidden.value_or(name);
  }
  return seen.string();
}

void set_staged_list_settler(StagedListSettler settler) { run.settler = settler; }

Status finish_staged_run(bool succeeded) {
  if (!std::exchange(run.is_owner, false)) return Status::ok;
  const InterruptShield shield;
  const int owner = *std::exchange(run.owner, std::nullopt);
  const std::string pending = journal_of(owner, pending_ending);
  const Journal journal = read_journal(pending);
  const std::vector<Noted>& noted = journal.noted;
  std::error_code ignored;
  if (!succeeded && !journal.keeps_on_failure) {
    remove_hidden(noted, owner);
    fs::remove(pending, ignored);
    return Status::ok;
  }
  if (noted.empty()) {
    fs::remove(pending, ignored);
    return Status::ok;
  }
  if (const auto taken = first_name_taken(noted, owner)) {
    NONFTL("Cannot put %1% in place: something else has that name.", *taken);
    remove_hidden(noted, owner);
    fs::remove(pending, ignored);
    return Status::failed;
  }
  if (!begin_renaming(noted, owner)) {
    remove_hidden(noted, owner);
    remove_replaced_lists(noted, owner);
    fs::remove(pending, ignored);
    return Status::failed;
  }
  const bool renamed = rename_into_place(noted, owner);
  // What could not be renamed would otherwise stay hidden for good, since its journal goes.
  if (!renamed) remove_hidden(noted, owner);
  remove_replaced_lists(noted, owner);
  fs::remove(journal_of(owner, renaming_ending), ignored);
  return status_of(renamed);
}

}  // namespace zor
