// Binary files: records of 32-bit words in the machine's byte order, written and read in turn,
// for work files that live no longer than the run that made them (the runs of a file sort).
//
//   auto out = BCREAT(SRTNAM(base, 1));
//   if (!out || BWRITE(*out, record) != Status::ok || BCLOSE(*out) != Status::ok) ...
//   auto in = BOPEN(SRTNAM(base, 1));  while (BREAD(*in, record) == BinaryRead::record) ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/file.h"
#include "support/status.h"

namespace zor {

/// What a read of a record found.
enum class BinaryRead { record, end, failed };

/// One open binary file, read or written from its start, through a buffer of its own.
class BinaryFile {
 public:
  BinaryFile(BinaryFile&&) noexcept = default;
  BinaryFile& operator=(BinaryFile&&) noexcept = default;
  ~BinaryFile() = default;

 private:
  friend std::optional<BinaryFile> BCREAT(const std::string& name);
  friend std::optional<BinaryFile> BOPEN(const std::string& name);
  friend BinaryRead BREAD(BinaryFile& file, std::span<std::int32_t> record);
  friend Status BWRITE(BinaryFile& file, std::span<const std::int32_t> record);
  friend Status BCLOSE(BinaryFile& file);

  explicit BinaryFile(File file) : file_(std::move(file)) {}
  /// Moves the buffer's bytes to the file; false once anything failed.
  bool drain();
  /// Refills the buffer from the file; false at its end or on a failure.
  bool refill();

  File file_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;  ///< Bytes of the buffer taken by reads so far.
  bool failed_ = false;
};

/// A new, empty binary file, open for writing; empty when the name is taken or cannot be made.
[[nodiscard]] std::optional<BinaryFile> BCREAT(const std::string& name);
/// An existing binary file, open for reading from its start.
[[nodiscard]] std::optional<BinaryFile> BOPEN(const std::string& name);
/// Fills `record` with the next record. A record cut short, or a read that fails, is `failed`,
/// never the end: the file holds more than it gives.
[[nodiscard]] BinaryRead BREAD(BinaryFile& file, std::span<std::int32_t> record);
/// Appends `record`.
Status BWRITE(BinaryFile& file, std::span<const std::int32_t> record);
/// Writes what is buffered and closes; reads and writes fail from then on.
Status BCLOSE(BinaryFile& file);
/// Removes the file of `name`; fails when there is none or it may not be removed.
Status BDELET(const std::string& name);

/// The name of run file `run` (from 1) of the sort whose work area is `base`.
[[nodiscard]] std::string SRTNAM(std::string_view base, std::int32_t run);

/// The four bytes of `value` as a file stores them: big-endian.
[[nodiscard]] std::string SWI4FN(std::int32_t value);
/// The value of four big-endian bytes from a file; `bytes` holds at least four.
[[nodiscard]] std::int32_t SWI4TN(std::string_view bytes);

}  // namespace zor
