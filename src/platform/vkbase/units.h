// Units: numbered sequential text files, read and written a record (a line) at a time. The
// runtime's `AOPEN` and `ACREAT` make them.
//
//   static const RecordFormat pair("(2F11.2)");
//   if (write_record(*unit, pair, x, y) != Status::ok) ...
//   if (unit.close() != Status::ok) ...
#pragma once

#include <string>
#include <string_view>

#include "platform/vkbase/record_format.h"
#include "support/file.h"
#include "support/handle.h"
#include "support/status.h"

namespace zor {

/// A unit open in this process.
using Unit = Handle<struct UnitTag>;

/// Gives an open file a unit number.
Owned<Unit> LUNGET(File file);

/// The same for a file that replaces another. Closing discards it unless `commit_unit` came first.
Owned<Unit> LUNGET(FileReplacement replacement);

/// Closes the file and gives the number back.
Status LUNGIV(Unit unit);
/// What `Owned<Unit>` calls.
inline Status close_channel(Unit unit) { return LUNGIV(unit); }

/// Finishes the file: everything is written, and a replacement takes its final name.
Status commit_unit(Unit unit);

/// The file behind a unit, for its path, position and size; null for a unit that is not open.
[[nodiscard]] File* file_of(Unit unit);

/// The next record without its line end. `record` is valid until the next call on the unit.
File::Read read_record(Unit unit, std::string_view& record);

/// Reads the next record by a format. A field that does not read gives `failed`.
template <class... Targets>
File::Read read_record(Unit unit, const RecordFormat& format, Targets&... targets) {
  std::string_view record;
  const auto read = read_record(unit, record);
  if (read != File::Read::ok) return read;
  return format.read(record, targets...) == Status::ok ? File::Read::ok : File::Read::failed;
}

/// Writes `record` and a line end.
Status write_record(Unit unit, std::string_view record);

/// Writes a record made by a format from `values`, and a line end.
template <class... Values>
Status write_record(Unit unit, const RecordFormat& format, const Values&... values) {
  static std::string record;  // Kept for its capacity.
  record.clear();
  format.append(record, values...);
  return write_record(unit, record);
}

/// Goes back to the first record.
Status rewind_unit(Unit unit);

}  // namespace zor
