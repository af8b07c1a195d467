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

/// How a file is opened: to read it, or to read and change it.
enum class FileAccess { read = 1, update = 2 };

/// The outcome of reading one record.
enum class [[nodiscard]] RecordStatus {
  ok = 0,
  end = -1,      ///< Past the last record.
  deleted = -2,  ///< Or never written.
  failed = -3,   ///< A bad handle or number, a damaged file, an error of the system.
};

/// A V file open in this process.
using VFile = Handle<struct VFileTag>;
/// Ten words in the file's header that belong to its user.
using UserHeader = std::array<std::int32_t, 10>;

/// Makes an empty file, or empties one. `code` says what kind of records it holds.
Owned<VFile> VCREAT(std::string_view name, std::int32_t code = 0);
/// As `VCREAT`, but the new file is written beside `name` and takes its place at the close:
/// until then whatever `name` holds is untouched, and a run killed on the way leaves it so.
Owned<VFile> replace_v_file(std::string_view name, std::int32_t code = 0);
/// Refuses what is no V file, and one that is cut short.
Owned<VFile> VOPEN(std::string_view name, FileAccess access);
/// Writes what is buffered and closes. Fails for a bad handle and when the writing fails.
Status VCLOSE(VFile file);
/// What `Owned<VFile>` calls.
inline Status close_channel(VFile file) { return VCLOSE(file); }

/// The code given to `VCREAT`; nothing for a bad handle.
[[nodiscard]] std::optional<std::int32_t> file_code(VFile file);
/// The user's header words; nothing for a bad handle.
[[nodiscard]] std::optional<UserHeader> VHEADR(VFile file);
/// Replaces them. Fails for a bad handle and for a file opened to read.
Status VHEADW(VFile file, const UserHeader& header);

/// The highest record number; 0 for a bad handle.
[[nodiscard]] std::int32_t VNREC(VFile file);
/// The number of the first record at or after `number` that the file holds, so that a walk over a
/// file whose highest number is far past its records costs what the records do; 0 when there is
/// none or the handle is bad.
[[nodiscard]] std::int32_t next_held_record(VFile file, std::int32_t number);

/// Writes a record after the last.
Status VWRITE(VFile file, std::string_view record);
/// Writes or replaces any record, with any length.
Status VWRITR(VFile file, std::int32_t number, std::string_view record);
/// As `VWRITR`.
inline Status VWRTR2(VFile file, std::int32_t number, std::string_view record) {
  return VWRITR(file, number, record);
}
/// Deletes a record; the others keep their numbers.
Status VDELR(VFile file, std::int32_t number);

/// Record `number`, which becomes the one read last.
RecordStatus VREADR(VFile file, std::int32_t number, std::string& record);
/// The same, but a deleted or never-written record is an empty one.
RecordStatus VRDR2(VFile file, std::int32_t number, std::string& record);
/// The record after the one read last, passing over deleted ones.
RecordStatus VREAD(VFile file, std::string& record);
/// Makes `VREAD` start again at the first record. Fails for a bad handle.
Status VREWND(VFile file);

/// An I file open in this process.
using IFile = Handle<struct IFileTag>;

/// An I file is its records and nothing else.
Owned<IFile> ICREAT(std::string_view name, std::size_t record_length);
/// Opens a file whose records are taken to have `record_length` bytes.
Owned<IFile> IOPEN(std::string_view name, std::size_t record_length, FileAccess access);
/// As `VCLOSE`.
Status ICLOSE(IFile file);
/// What `Owned<IFile>` calls.
inline Status close_channel(IFile file) { return ICLOSE(file); }

/// The number of whole records; 0 for a bad handle.
[[nodiscard]] std::int32_t IRECS(IFile file);

/// A last record that is cut short is `failed`, not `end`.
RecordStatus IREAD(IFile file, std::int32_t number, std::string& record);
/// `record` has the file's record length. Records passed over read as zeros.
Status IWRITE(IFile file, std::int32_t number, std::string_view record);

}  // namespace zor
