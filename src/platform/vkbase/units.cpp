/*
 * Keeps open files in one table under unit numbers. An entry is a plain file or a replacement:
 * reading, writing and rewinding reach both through `file_of`, while closing and committing tell
 * them apart. A number without an entry makes these calls fail.
 */
#include "platform/vkbase/units.h"

#include <variant>

namespace zor {
namespace {

using UnitFile = std::variant<File, FileReplacement>;

/// Never destroyed, for owners with static storage close their units after this file's objects end.
HandleTable<Unit, UnitFile>& units() {
  static auto& table = *new HandleTable<Unit, UnitFile>;
  return table;
}

}  // namespace

Owned<Unit> LUNGET(File file) { return Owned(units().emplace(std::move(file))); }

Owned<Unit> LUNGET(FileReplacement replacement) {
  return Owned(units().emplace(std::move(replacement)));
}

Status LUNGIV(Unit unit) {
  // The entry leaves the table first, so the number no longer finds the file even when `close`
  // fails.
  const auto held = units().remove(unit);
  if (!held) return Status::failed;
  auto* file = std::get_if<File>(held.get());
  return file != nullptr ? file->close() : Status::ok;
}

Status commit_unit(Unit unit) {
  auto* held = units().find(unit);
  if (held == nullptr) return Status::failed;
  auto* file = std::get_if<File>(held);
  return file != nullptr ? file->flush() : std::get<FileReplacement>(*held).commit();
}

File* file_of(Unit unit) {
  auto* held = units().find(unit);
  // `get_if` gives null for a null pointer, so an unknown unit passes through both lookups and
  // comes out as null.
  auto* replacement = std::get_if<FileReplacement>(held);
  return replacement != nullptr ? &replacement->file() : std::get_if<File>(held);
}

File::Read read_record(Unit unit, std::string_view& record) {
  auto* file = file_of(unit);
  return file != nullptr ? file->read_line(record) : File::Read::failed;
}

Status write_record(Unit unit, std::string_view record) {
  auto* file = file_of(unit);
  // After a failed first write no line end follows.
  return status_of(file != nullptr && file->write(record) == Status::ok &&
                   file->write("\n") == Status::ok);
}

Status rewind_unit(Unit unit) {
  auto* file = file_of(unit);
  if (file != nullptr) file->seek(0);
  return status_of(file != nullptr);
}

}  // namespace zor
