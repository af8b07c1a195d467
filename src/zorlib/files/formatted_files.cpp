/*
 * Opens files by name and hands them over as owned units; a failed open comes out as an empty
 * unit.
 */
#include "zorlib/files/formatted_files.h"

#include <array>
#include <utility>

#include "platform/vkbase/files.h"

namespace zor {
namespace {

template <class Opened>
Owned<Unit> unit_for(Opened opened) {
  return opened ? LUNGET(std::move(*opened)) : Owned<Unit>();
}

}  // namespace

Owned<Unit> AOPEN(std::string_view name) { return unit_for(open_file(name, File::Mode::read)); }

Owned<Unit> AAPPEN(std::string_view name) {
  auto file = open_file(name, File::Mode::update);
  if (!file) return {};
  std::array<char, 1> last{};
  // An empty file has no last byte to read and needs no line end. One that ends in "B" without a
  // newline gets it before the position moves to the new end.
  const bool is_open_ended = file->size() > 0 &&
                             file->read_at(file->size() - 1, last) == File::Read::ok &&
                             last[0] != '\n';
  if (is_open_ended && file->append("\n") != Status::ok) return {};
  file->seek(file->size());
  return LUNGET(std::move(*file));
}

Owned<Unit> ACREAT(std::string_view name, Creation creation) {
  return creation == Creation::when_closed ? unit_for(replace_file(name))
                                           : unit_for(open_file(name, File::Mode::truncate));
}

Status ACLOSE(Owned<Unit>& unit) {
  // The unit must not be empty. The commit's result is kept rather than returned at once, so that
  // the unit is closed even when committing fails.
  const Status committed = commit_unit(*unit);
  return status_of(unit.close() == Status::ok && committed == Status::ok);
}

}  // namespace zor
