// The buffered, checked, random-access file that all file I/O goes through.
//
//   auto file = File::open(path, File::Mode::create);
//   if (!file || file->write(bytes) != Status::ok) ...
//   if (file->close() != Status::ok) ...
//
// Paths are taken literally here; the base library resolves the user's spelling first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "support/result.h"
#include "support/status.h"

namespace zor {

/// A regular file behind a page cache of a few megabytes at most. Reads see earlier writes. A
/// failed write is remembered: every later write, flush and close fails too. Reads and writes that
/// go to the disk may throw `Interrupted`; flushing and closing never throw.
class File {
 public:
  /// How a file is opened. Every mode but `read` makes the file writable.
  enum class Mode {
    read,
    update,    ///< Read and write a file that exists.
    create,    ///< Read and write a new file; fails when the name is taken.
    truncate,  ///< Read and write an emptied or new file.
  };

  /// The outcome of a read.
  enum class [[nodiscard]] Read {
    ok,
    end,     ///< Nothing was left.
    cut,     ///< Something was left, but less than was asked for.
    failed,  ///< The system reported an error.
  };

  /// Opens a regular file at the start. Fails with the system's reason, with `is_a_directory` for
  /// a directory and `invalid_seek` for anything else that is not a regular file, and with
  /// `invalid_argument` for a path holding a NUL.
  static Result<File, std::error_code> open(const std::string& path, Mode mode);

  /// Takes over the open file; `other` may only be destroyed or assigned to.
  File(File&& other) noexcept;
  /// Closes this file, as `close` does, and takes over `other`.
  File& operator=(File&& other) noexcept;
  ~File();

  /// As given to `open`.
  [[nodiscard]] const std::string& path() const;
  /// In bytes, counting what is still buffered.
  [[nodiscard]] std::uint64_t size() const;
  /// Whether the file was opened for writing.
  [[nodiscard]] bool writable() const;
  /// The length that the system now gives the open file, which another process may have changed;
  /// none once it is closed or when the system cannot say. What is buffered is not counted.
  [[nodiscard]] std::optional<std::uint64_t> length_on_disk() const;

  /// Fills the whole of `bytes`, or tells why not. The position does not move.
  Read read_at(std::uint64_t offset, std::span<char> bytes);
  /// A gap before `offset` reads as zeros. The position does not move.
  Status write_at(std::uint64_t offset, std::string_view bytes);
  /// Writes at the end. The position does not move.
  Status append(std::string_view bytes) { return write_at(size(), bytes); }

  /// The `length` bytes from `offset` on where they stand in the cache, without a copy: nothing
  /// unless the file holds them all and one page that the cache holds has them. The view lasts
  /// until the next call on this file.
  [[nodiscard]] std::optional<std::string_view> held_at(std::uint64_t offset, std::size_t length);
  /// Room for `length` bytes at `offset` in a page that the cache holds, for a writer to fill in
  /// place of a `write_at` of the same bytes, which they count as from now on: the caller fills all
  /// of them before its next call on this file. Empty unless the room lies in one held page whose
  /// bytes before `offset` are set, or when the file is not writable or a write has failed.
  [[nodiscard]] std::span<char> room_at(std::uint64_t offset, std::size_t length);

  /// The byte offset at which `read` and `write` work; 0 after `open`.
  [[nodiscard]] std::uint64_t position() const;
  /// Moves the position, which may lie past the end.
  void seek(std::uint64_t position);
  /// As above, at the position, which moves on after a success.
  Read read(std::span<char> bytes);
  /// As `write_at`, at the position.
  Status write(std::string_view bytes);
  /// The next line without its LF or CR LF; the last one needs neither. `line` is valid until the
  /// next call on this file.
  Read read_line(std::string_view& line);

  /// Cuts the file short or fills it with zeros to `size` bytes, after a flush. Fails for a file
  /// that is not writable.
  Status resize(std::uint64_t size);
  /// Hands everything written to the system, where other processes see it.
  Status flush();
  /// Flushes and waits until the data are on the disk.
  Status sync();
  /// Flushes and closes; reads and writes fail from then on.
  Status close();
  /// Closes without writing what is buffered, for a file that is about to be removed.
  void abandon();

 private:
  /// Reports a replacement's failures under the name that it is to take.
  friend class FileReplacement;
  /// The descriptor, the pages held and the position.
  class Cache;
  /// The open file that `cache` holds.
  explicit File(std::unique_ptr<Cache> cache);
  /// `read_line` for a line that runs over the end of its page, or whose page is not held.
  [[gnu::noinline]] Read read_joined_line(std::string_view& line);

  std::unique_ptr<Cache> cache_;
};

/// A file written beside its final name and renamed over it by `commit`. Until then whatever has
/// that name is untouched, and without a commit nothing is left. A replaced file's permissions are
/// kept, and a symbolic link is followed.
class FileReplacement {
 public:
  /// Creates the new file beside `path`, with the permissions of the file it replaces. Fails with
  /// `is_a_directory` or `invalid_seek` when `path` is no regular file, and with the system's
  /// reason when it may not be written.
  static Result<FileReplacement, std::error_code> begin(const std::string& path);

  /// Takes over the new file and the name it is to take.
  FileReplacement(FileReplacement&& other) noexcept;
  /// Trades places with `other`, which then removes this replacement's file when it goes.
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  ~FileReplacement();

  /// The new file, to be written before `commit`.
  [[nodiscard]] File& file() { return file_; }
  /// Closes the new file and renames it over the old one. Fails, leaving the old file, when the
  /// close or the rename fails, or after an earlier commit.
  Status commit();

 private:
  /// The new `file`, to be renamed to `target`.
  FileReplacement(File file, std::string target);

  File file_;
  std::string target_;  ///< Empty once committed or moved from.
};

/// Removes the replacements that writers which have gone were writing in `directory`: a killed
/// writer leaves its half-written file behind. Each directory is tidied once in a run, by the first
/// replacement begun there or by this call.
void remove_abandoned_replacements(const std::string& directory);

/// The bytes of `path`; nothing when it cannot be opened or read whole.
[[nodiscard]] std::optional<std::string> read_whole_file(const std::string& path);
/// Creates or replaces `path` in one step.
Status write_whole_file(const std::string& path, std::string_view bytes);

/// "path: reason" for the first write that failed since the last call. A program's exit looks here,
/// both to tell the user the cause and so that no failed write can pass as success.
[[nodiscard]] std::optional<std::string> take_write_failure();

/// Notes that a file which the run relies on whole could not be read to its end: "path: why".
/// The run then fails, whatever it made of the part that it read.
void note_read_failure(const std::string& path, std::string_view why);
/// The first failure noted since the last call, which clears it.
[[nodiscard]] std::optional<std::string> take_read_failure();

}  // namespace zor
