// Binary files of numbered records, counted from 1: V files, whose records have any length, and
// I files, whose records have one. Opening fails without a message; numbers in the files are
// big-endian. The tests and deletions by name are in files.h.
//
//   auto file = VCREAT(name, code);
//   if (!file || VWRITE(*file, bytes) != Status::ok || file.close() != Status::ok) ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/handle.h"
#include "support/status.h"

namespace zor {

enum class FileAccess { read = 1, update = 2 };

enum class [[nodiscard]] RecordStatus {
  ok = 0,
  end = -1,      ///< Past the last record.
  deleted = -2,  ///< Or never written.
  failed = -3,   ///< A bad handle or number, a damaged file, an error of the system.
};

using VFile = Handle<struct VFileTag>;
using UserHeader = std::array<std::int32_t, 10>;

/// Makes an empty file, or empties one. `code` says what kind of records it holds.
Owned<VFile> VCREAT(std::string_view name, std::int32_t code = 0);
/// Refuses what is no V file, and one that is cut short.
Owned<VFile> VOPEN(std::string_view name, FileAccess access);
Status VCLOSE(VFile file);
inline Status close_channel(VFile file) { return VCLOSE(file); }

[[nodiscard]] std::optional<std::int32_t> file_code(VFile file);
[[nodiscard]] std::optional<UserHeader> VHEADR(VFile file);
Status VHEADW(VFile file, const UserHeader& header);

/// The highest record number; 0 for a bad handle.
[[nodiscard]] std::int32_t VNREC(VFile file);

/// Writes a record after the last.
Status VWRITE(VFile file, std::string_view record);
/// Writes or replaces any record, with any length.
Status VWRITR(VFile file, std::int32_t number, std::string_view record);
inline Status VWRTR2(VFile file, std::int32_t number, std::string_view record) {
  return VWRITR(file, number, record);
}
/// Deletes a record; the others keep their numbers.
Status VDELR(VFile file, std::int32_t number);

RecordStatus VREADR(VFile file, std::int32_t number, std::string& record);
/// The same, but a deleted or never-written record is an empty one.
RecordStatus VRDR2(VFile file, std::int32_t number, std::string& record);
/// The record after the one read last, passing over deleted ones.
RecordStatus VREAD(VFile file, std::string& record);
Status VREWND(VFile file);

using IFile = Handle<struct IFileTag>;

/// An I file is its records and nothing else.
Owned<IFile> ICREAT(std::string_view name, std::size_t record_length);
Owned<IFile> IOPEN(std::string_view name, std::size_t record_length, FileAccess access);
Status ICLOSE(IFile file);
inline Status close_channel(IFile file) { return ICLOSE(file); }

/// The number of whole records; 0 for a bad handle.
[[nodiscard]] std::int32_t IRECS(IFile file);

/// A last record that is cut short is `failed`, not `end`.
RecordStatus IREAD(IFile file, std::int32_t number, std::string& record);
/// `record` has the file's record length. Records passed over read as zeros.
Status IWRITE(IFile file, std::int32_t number, std::string_view record);

}  // namespace zor
