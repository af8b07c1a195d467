#include "zorlib/files/formatted_files.h"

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

Owned<Unit> ACREAT(std::string_view name, Creation creation) {
  return creation == Creation::when_closed ? unit_for(replace_file(name))
                                           : unit_for(open_file(name, File::Mode::truncate));
}

Status ACLOSE(Owned<Unit>& unit) {
  const Status committed = commit_unit(*unit);
  return status_of(unit.close() == Status::ok && committed == Status::ok);
}

}  // namespace zor
