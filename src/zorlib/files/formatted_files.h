// Opening, creating and closing sequential text files by the user's name for them. Failures are
// told by the result alone; the caller knows what to say.
//
//   auto unit = ACREAT(name);
//   if (!unit || write_record(*unit, line) != Status::ok || ACLOSE(unit) != Status::ok) ...
#pragma once

#include <string_view>

#include "platform/vkbase/units.h"

namespace zor {

/// Opens a file for reading. Empty for a missing file and for a directory.
Owned<Unit> AOPEN(std::string_view name);

/// Opens a file that exists for adding records after its last one. Empty for a missing file and
/// for a directory. A last record without its line end gets one, so that nothing joins it.
Owned<Unit> AAPPEN(std::string_view name);

enum class Creation {
  /// The file takes its name in `ACLOSE`. Until then, and if the unit is dropped instead, a file of
  /// that name is untouched.
  when_closed,
  /// A file of that name is emptied now, and what is written stays whatever happens.
  at_once,
};

/// Creates a file, replacing one of that name. Empty for a blank name and for a directory.
Owned<Unit> ACREAT(std::string_view name, Creation creation = Creation::when_closed);

/// Closes the unit and keeps the file. Fails when anything written did not reach it.
Status ACLOSE(Owned<Unit>& unit);

}  // namespace zor
