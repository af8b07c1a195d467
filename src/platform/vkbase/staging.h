// What a run creates stays out of sight until the run succeeds. A new coverage, transfer, table
// directory or table list is made under a hidden name beside its own, and the run's last step
// renames all of them to their own names at once. A run that fails removes them; one that was
// killed leaves them to the next run, which removes them first, or finishes the renaming when it
// had begun.
//
//   begin_staged_run();                           // once, where the run starts
//   const std::string hidden = stage(new_path);   // create `hidden`, then use `new_path` as usual
//   if (finish_staged_run(succeeded) != Status::ok) ...
//
// While a run stages, every path that names a missing entry of which the run holds a hidden copy
// leads to that copy, in this process and in the sub-programs that it starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor {

/// Starts staging in this process, unless the program that started it stages already, and first
/// tidies what runs that have gone left behind.
void begin_staged_run();

/// Whether creations are staged in this process.
[[nodiscard]] bool is_staging();

/// The hidden name of the new entry `path` in this run.
[[nodiscard]] std::string staged_name(std::string_view path);

/// Notes that the run is about to create the hidden entry of `path`, and answers its name; within
/// a hidden entry, `path` itself. Nothing when the run does not stage, or when the note cannot be
/// written.
[[nodiscard]] std::optional<std::string> stage(std::string_view path);

/// Notes that the run is about to replace files where they are under the directory `directory`:
/// when it is killed, the next run removes the replacements that it left half-written there.
/// Refused when the run does not stage, or when the note cannot be written.
Status note_replacements_under(std::string_view directory);

/// Notes that the run's end is to put what it staged in place even when the run fails: for a run
/// asked to leave what it made, finished or not, to be looked at. It holds for the whole run, so
/// for all that any of its processes staged. Any process of the run may ask it; refused when the
/// run does not stage, or when the note cannot be written.
Status keep_staged_on_failure();
/// Puts the run's hidden entry of `path` in place now, for what must outlast a later failure of
/// the run: a copy whose original the run may go on to delete. Refused when `path` is taken.
Status put_in_place_now(std::string_view path);

/// The hidden entry of `name` in `directory` that this run holds, if there is one.
[[nodiscard]] std::optional<std::string> staged_entry(const std::string& directory,
                                                      std::string_view name);

/// `name` as it is to be seen: a hidden entry's own name, anything else as it is.
[[nodiscard]] std::string visible_name(std::string_view name);

/// `path` with every hidden entry under its own name, as a file that outlasts the run records it.
[[nodiscard]] std::string visible_path(const std::string& path);

/// `path` as the run finds it: a component that is missing leads to the hidden entry of the run.
[[nodiscard]] std::string seen_path(const std::string& path);

/// What a library above does as a table list of its own is put in place or given up. The list's
/// files are shared by every run, so it is settled by the library that knows them.
struct StagedListSettler {
  /// After the hidden list `staged` has replaced `list`, whose entries were `before`. For a run
  /// that was killed before this returned, the next run calls it again with the same `before`.
  void (*committed)(const std::string& list, const std::string& before) = nullptr;
  /// Before the hidden list `staged` of `list` is removed.
  void (*abandoned)(const std::string& staged, const std::string& list) = nullptr;
};

void set_staged_list_settler(StagedListSettler settler);

/// Notes that the run is about to write the hidden copy of the existing shared list `path`, and
/// answers its name; the settler is told when it is put in place or given up.
[[nodiscard]] std::optional<std::string> stage_list(std::string_view path);

/// The owner of the run renames what it staged into place when `succeeded`, and removes it
/// otherwise. Any other process leaves that to the owner. When something else has the name of an
/// entry, and the entry could not take its place, nothing is put in place and the run fails.
Status finish_staged_run(bool succeeded);

}  // namespace zor
