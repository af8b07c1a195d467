// A small TIFF layer of the raster library's own: a handle over an open file reads the 8-byte
// header and the chain of image file directories, finds tags, and reads their values converted
// from the file's byte order to the host's.
//
//   auto tiff = tifOpen(file, tiff_magic, TiffMode::read);
//   const auto first = tiff ? tifReadDirectory(*tiff) : std::nullopt;
//   if (const auto rows = tifReadTag(*tiff, *first, 257)) ...
//
// A handle holds at most 32 directories, which also ends a chain that loops. Every count and
// offset is checked against the file before it is used.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/file.h"
#include "support/status.h"

namespace zor::raster {

inline constexpr std::uint16_t tiff_magic = 42;
inline constexpr std::size_t tiff_directory_slots = 32;

enum class TiffMode { read = 0, write = 1 };

/// Whether samples of `bits` bits are of a depth that the readers take: 1 to 8, 16, 24 or 32.
[[nodiscard]] constexpr bool tiff_depth_is_readable(std::uint32_t bits) {
  return (bits >= 1 && bits <= 8) || bits == 16 || bits == 24 || bits == 32;
}

enum class TiffType : std::uint16_t {
  byte = 1,
  ascii = 2,
  short_ = 3,
  long_ = 4,
  rational = 5,
  sbyte = 6,
  undefined = 7,
  sshort = 8,
  slong = 9,
  srational = 10,
  float_ = 11,
  double_ = 12,
};

/// How `tifReadTagData` reads.
enum class TiffAccess {
  entry = 0,   ///< The entry's value or offset into the first word; the result is the count.
  values = 2,  ///< `count` values from number `select` on, in host order.
  bytes = 3,   ///< `count` bytes of the data as stored, continuing a read of the same tag.
  strip = 5,   ///< `count` bytes at offset number `select`, continuing a read of the same one.
};

/// One directory entry in host order. `field` keeps the four value bytes as the file has them.
struct TiffEntry {
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  /// A SHORT of count 1 as a plain number, else the 32-bit field: an offset, or packed values.
  std::uint32_t value = 0;
  std::array<char, 4> field{};
};

struct TiffDirectory {
  std::uint32_t offset = 0;
  /// The entries a directory created for writing has room for.
  std::size_t capacity = 0;
  std::vector<TiffEntry> entries;
  std::uint32_t next = 0;
};

/// The slot of a directory in its handle.
enum class TiffDirectoryId : std::uint32_t {};

struct TiffTag {
  std::uint32_t count = 0;
  std::uint32_t value = 0;
};

class TiffHandle {
 public:
  TiffHandle(File& file, std::endian host, TiffMode mode)
      : file_(&file), host_(host), mode_(mode) {}

  [[nodiscard]] File& file() const { return *file_; }
  [[nodiscard]] std::endian host_order() const { return host_; }
  [[nodiscard]] std::endian file_order() const { return file_order_; }
  [[nodiscard]] TiffMode mode() const { return mode_; }
  [[nodiscard]] std::uint32_t first_directory() const { return first_directory_; }
  /// The directory in `id`, or null when it is not one of this handle's.
  [[nodiscard]] const TiffDirectory* directory(TiffDirectoryId id) const;
  [[nodiscard]] std::size_t directory_count() const { return directories_.size(); }

 private:
  friend std::optional<TiffHandle> tifOpen(File&, std::uint16_t, TiffMode, std::endian);
  friend std::optional<TiffDirectoryId> tifReadDirectory(TiffHandle&);
  friend std::uint32_t tifReadTagData(TiffHandle&, TiffDirectoryId, std::uint16_t, std::uint32_t,
                                      std::span<char>, std::uint32_t, TiffAccess);
  friend Status tifClose(TiffHandle&, bool);
  friend class TiffWriter;

  struct Memo {
    std::optional<TiffDirectoryId> directory;
    std::uint16_t tag = 0;
    std::uint32_t select = 0;
    std::uint64_t position = 0;  ///< Where a continued read goes on.
  };

  File* file_;
  std::endian host_;
  TiffMode mode_;
  std::endian file_order_ = std::endian::little;
  std::uint16_t magic_ = 0;
  std::uint32_t first_directory_ = 0;
  std::vector<TiffDirectory> directories_;
  Memo memo_;
  /// Set once a directory is created: closing then writes the header and the directories.
  bool written_ = false;
  /// Where the next area reserved for writing begins.
  std::uint64_t next_free_ = 8;
};

/// A handle on `file`. Reading takes the header at the file's position and fails for a short
/// header, a byte order other than "II" or "MM", or another magic number; a handle for writing
/// takes the host's order.
[[nodiscard]] std::optional<TiffHandle> tifOpen(File& file, std::uint16_t magic, TiffMode mode,
                                                std::endian host = std::endian::little);

/// Reads the next directory of the chain. Nothing when 32 are held, the chain ends, or the
/// directory does not lie wholly in the file.
[[nodiscard]] std::optional<TiffDirectoryId> tifReadDirectory(TiffHandle& tiff);

/// The count and value of the first entry with `tag`. Nothing when it is absent, and also, with
/// "tifReadTag: invalid IFD\n", when the directory is not this handle's.
[[nodiscard]] std::optional<TiffTag> tifReadTag(TiffHandle& tiff, TiffDirectoryId directory,
                                                std::uint16_t tag);

/// The first entry with `tag`, or null when it is absent or the directory is not this handle's.
[[nodiscard]] const TiffEntry* tifFindEntry(const TiffHandle& tiff, TiffDirectoryId directory,
                                            std::uint16_t tag);

/// What a tag of one count holds, as ImageLength, ImageWidth or SamplesPerPixel do.
struct TiffCount {
  bool present = false;
  /// The count, when it is one SHORT or LONG; nothing when the tag is of another type or holds
  /// another number of values, which is damage.
  std::optional<std::uint32_t> value;
};
[[nodiscard]] TiffCount tifReadCount(const TiffHandle& tiff, TiffDirectoryId directory,
                                     std::uint16_t tag);

/// The entry at `index` from 0, or nothing.
[[nodiscard]] std::optional<TiffEntry> tifGetEntry(const TiffHandle& tiff,
                                                   TiffDirectoryId directory, std::size_t index);

/// Reads a tag's data into `buffer` as `access` says (see `TiffAccess`). Values that fit in the
/// entry's four bytes are taken from there for `values` and `strip`. The result is the entry's
/// count for `entry`, 1 or 0 for `values`, and the number of bytes read for `bytes` and `strip`;
/// 0 also for an absent tag, a select past the count or a buffer too small.
[[nodiscard]] std::uint32_t tifReadTagData(TiffHandle& tiff, TiffDirectoryId directory,
                                           std::uint16_t tag, std::uint32_t select,
                                           std::span<char> buffer, std::uint32_t count,
                                           TiffAccess access);

/// Whether data of more than 8 bits needs its bytes swapped.
[[nodiscard]] bool tifSwapped(const TiffHandle& tiff);

/// Bytes of one value of a field type; 0 for codes outside 1 to 12 and for FLOAT.
[[nodiscard]] std::uint32_t tifTypeSize(std::uint16_t type);

/// Writes the header and the directories of a handle that was written to, each sorted by tag;
/// releases the directories, and closes the file when `close_file` says so.
[[nodiscard]] Status tifClose(TiffHandle& tiff, bool close_file);

}  // namespace zor::raster
