/*
 * Creates directories and tags in a handle and sends tag data to the file at once, while the
 * entries stay in memory until `tifClose` writes them. `tifCreateDirectory` comes first, and
 * `tifWriteTag` then chooses the way of writing by `access`. New data goes to space taken from the
 * handle's `next_free_`, which only moves forward. The handle's memo of the last tag and element
 * tells a further block of the same data from the start of new data, so the blocks of one tag or
 * strip must follow each other with no other space reserved in between.
 */
#include "raster/tiff/tiff_writing.h"

#include <algorithm>
#include <limits>
#include <string>

#include "raster/library/messages.h"
#include "support/bytes.h"

namespace zor::raster {

/// The parts of a handle that writing changes.
class TiffWriter {
 public:
  explicit TiffWriter(TiffHandle& tiff) : tiff_(tiff) {}

  std::vector<TiffDirectory>& directories() { return tiff_.directories_; }
  TiffDirectory* directory(TiffDirectoryId id) {
    const auto slot = static_cast<std::size_t>(id);
    return slot < tiff_.directories_.size() ? &tiff_.directories_[slot] : nullptr;
  }
  void mark_written() { tiff_.written_ = true; }

  /// The offset of `size` bytes of new file space; nothing once offsets pass 32 bits.
  std::optional<std::uint32_t> reserve(std::uint64_t size) {
    // Tests the end of the area, not its start, and a refused request leaves `next_free_` where it
    // was. A new handle begins at 8, behind the header: a first request for 100 bytes gets offset
    // 8 and the next one 108.
    if (tiff_.next_free_ + size > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    const auto offset = static_cast<std::uint32_t>(tiff_.next_free_);
    tiff_.next_free_ += size;
    return offset;
  }

  bool last_written(TiffDirectoryId id, std::uint16_t tag) const {
    return tiff_.memo_.directory == id && tiff_.memo_.tag == tag;
  }
  bool last_written(TiffDirectoryId id, std::uint16_t tag, std::uint32_t select) const {
    return last_written(id, tag) && tiff_.memo_.select == select;
  }
  void remember(TiffDirectoryId id, std::uint16_t tag, std::uint32_t select) {
    tiff_.memo_ = {id, tag, select, 0};
  }

  bool write(std::uint64_t offset, std::span<const char> bytes) {
    return tiff_.file_->write_at(offset, std::string_view(bytes.data(), bytes.size())) ==
           Status::ok;
  }

 private:
  TiffHandle& tiff_;
};

namespace {

TiffEntry* find_entry(TiffDirectory& directory, std::uint16_t tag) {
  const auto found = std::find_if(directory.entries.begin(), directory.entries.end(),
                                  [tag](const TiffEntry& entry) { return entry.tag == tag; });
  return found == directory.entries.end() ? nullptr : &*found;
}

std::uint32_t write_block(TiffWriter& writer, TiffDirectory& held, TiffDirectoryId directory,
                          std::uint16_t tag, TiffType type, std::span<const char> data,
                          std::uint32_t count) {
  if (data.size() < count) return 0;
  TiffEntry* entry = find_entry(held, tag);
  if (!entry) {
    if (held.entries.size() >= held.capacity) {
      static_cast<void>(imgPrintf("no more room for new tags\n"));
      return 0;
    }
    // The entry starts with a count of 1, and the blocks written after it leave that count alone.
    held.entries.push_back({tag, std::uint16_t(type), 1, 0, {}});
    entry = &held.entries.back();
  }
  const bool continuing = writer.last_written(directory, tag);
  const auto offset = writer.reserve(count);
  if (!offset) return 0;
  // Only the first block sets the offset. Blocks of 100 and 50 bytes placed at 200 and 300 leave
  // the entry at 200; a write to another tag that changes the memo in between would make the
  // second block a new start and move the entry to it.
  if (!continuing) entry->value = *offset;
  writer.remember(directory, tag, 0);
  return writer.write(*offset, data.first(count)) ? count : 0;
}

std::uint32_t write_strip(TiffWriter& writer, TiffDirectory& held, TiffDirectoryId directory,
                          std::uint16_t tag, std::int64_t select, std::span<const char> data,
                          std::uint32_t count) {
  TiffEntry* entry = find_entry(held, tag);
  if (!entry) {
    static_cast<void>(imgPrintf("tag not found\n"));
    return 0;
  }
  // The LONG entry must exist before its strips are written, since `select` is an element of it,
  // from 0 to its count less 1.
  if (entry->type != std::uint16_t(TiffType::long_) || select < 0 || select >= entry->count) {
    static_cast<void>(imgPrintf("incorrect tag type or select is out of range"));
    return 0;
  }
  if (data.size() < count) return 0;
  const auto element = static_cast<std::uint32_t>(select);
  const auto offset = writer.reserve(count);
  if (!offset) return 0;
  bool placed = true;
  // Later blocks of the same strip skip this, so the stored offset stays that of the first block.
  if (!writer.last_written(directory, tag, element)) {
    // With one strip the field itself is the offset. With several it points at an array that must
    // already have its place in the file, and one element of it is overwritten: in an array at
    // 200, element 2 lies at 200 + 4 * 2 = 208.
    if (entry->count == 1) {
      entry->value = *offset;
    } else {
      std::string stored;
      ByteWriter(stored, std::endian::native).write(*offset);
      placed = writer.write(std::uint64_t{entry->value} + 4 * std::uint64_t{element}, stored);
    }
  }
  writer.remember(directory, tag, element);
  // If the strip's offset could not be stored, the data is not written either and the result is 0.
  return placed && writer.write(*offset, data.first(count)) ? count : 0;
}

}  // namespace

std::optional<TiffDirectoryId> tifCreateDirectory(TiffHandle& tiff, std::size_t capacity) {
  TiffWriter writer(tiff);
  // A directory stores its number of entries in 16 bits, hence the limit on `capacity`.
  if (writer.directories().size() >= tiff_directory_slots || capacity > 0xFFFF) {
    return std::nullopt;
  }
  // Covers the two-byte count, 12 bytes for each entry and the four-byte link, 12 * n + 6 in all,
  // with 6 bytes to spare. Room for 10 entries takes 132 bytes. The size is fixed here, which is
  // why adding a tag beyond `capacity` is refused.
  const auto offset = writer.reserve(capacity * 12 + 12);
  if (!offset) return std::nullopt;
  TiffDirectory directory;
  directory.offset = *offset;
  directory.capacity = capacity;
  directory.entries.reserve(capacity);
  writer.directories().push_back(std::move(directory));
  // Without this mark `tifClose` would write neither the header nor the directories.
  writer.mark_written();
  return TiffDirectoryId(writer.directories().size() - 1);
}

Status tifSetEntry(TiffHandle& tiff, TiffDirectoryId directory, std::uint16_t tag, TiffType type,
                   std::uint32_t count, std::uint32_t value) {
  TiffWriter writer(tiff);
  TiffDirectory* held = writer.directory(directory);
  if (!held) return Status::failed;
  // A tag already present is changed in place, so it needs no room and does not appear twice, even
  // in a full directory. It keeps the type it was created with.
  if (TiffEntry* entry = find_entry(*held, tag)) {
    entry->count = count;
    entry->value = value;
    return Status::ok;
  }
  if (held->entries.size() >= held->capacity) {
    static_cast<void>(imgPrintf("no more room for new tags\n"));
    return Status::failed;
  }
  held->entries.push_back({tag, std::uint16_t(type), count, value, {}});
  return Status::ok;
}

namespace {

/// Sets the entry's count and value field from the first four bytes of `data`.
std::uint32_t write_entry(TiffHandle& tiff, TiffWriter& writer, TiffDirectoryId directory,
                          std::uint16_t tag, TiffType type, std::uint32_t mark,
                          std::span<const char> data, std::uint32_t count) {
  if (data.size() < 4) return 0;
  // The caller passes a full 32-bit number in native order even for a single SHORT, whose low 16
  // bits are what `tifClose` writes: 3 goes in as a 32-bit 3.
  const auto value = load<std::uint32_t>(data.data(), std::endian::native);
  if (tifSetEntry(tiff, directory, tag, type, count, value) != Status::ok) return 0;
  writer.remember(directory, tag, mark);
  return count;
}

/// Writes all `count` values at a new place in the file and points the entry at them.
std::uint32_t write_all_values(TiffHandle& tiff, TiffWriter& writer, TiffDirectoryId directory,
                               std::uint16_t tag, TiffType type, std::span<const char> data,
                               std::uint32_t count) {
  const std::uint64_t size = std::uint64_t{tifTypeSize(std::uint16_t(type))} * count;
  if (size > data.size()) return 0;
  // Each call takes new space, so writing a tag again moves its entry to the new values and leaves
  // the old bytes unused in the file.
  const auto offset = writer.reserve(size);
  if (!offset || tifSetEntry(tiff, directory, tag, type, count, *offset) != Status::ok) {
    return 0;
  }
  // The bytes go out as given, with no change of byte order.
  return writer.write(*offset, data.first(size)) ? count : 0;
}

/// Overwrites element `select` of the entry's values already in the file.
std::uint32_t write_one_value(TiffWriter& writer, TiffDirectory& held, TiffDirectoryId directory,
                              std::uint16_t tag, std::int64_t select, std::span<const char> data) {
  const TiffEntry* entry = find_entry(held, tag);
  if (!entry || select >= entry->count) return 0;
  const auto mark = static_cast<std::uint32_t>(select);
  const std::uint32_t size = tifTypeSize(entry->type);
  if (size == 0 || data.size() < size) return 0;
  writer.remember(directory, tag, mark);
  // The entry's value has to be the offset of an array written earlier. For DOUBLEs at 300,
  // element 2 is overwritten at 300 + 2 * 8 = 316, and the entry itself does not change.
  return writer.write(entry->value + std::uint64_t{mark} * size, data.first(size)) ? 1 : 0;
}

}  // namespace

std::uint32_t tifWriteTag(TiffHandle& tiff, TiffDirectoryId directory, std::uint16_t tag,
                          TiffType type, std::int64_t select, std::span<const char> data,
                          std::uint32_t count, TiffAccess access) {
  TiffWriter writer(tiff);
  TiffDirectory* held = writer.directory(directory);
  if (!held) return 0;
  const auto mark = static_cast<std::uint32_t>(select);
  switch (access) {
    case TiffAccess::entry:
      return write_entry(tiff, writer, directory, tag, type, mark, data, count);
    case TiffAccess::values:
      // A negative `select` asks for all the values at once, so `write_one_value` receives only
      // elements from 0 on and ignores `count`.
      if (select < 0) return write_all_values(tiff, writer, directory, tag, type, data, count);
      return write_one_value(writer, *held, directory, tag, select, data);
    case TiffAccess::bytes: return write_block(writer, *held, directory, tag, type, data, count);
    case TiffAccess::strip: return write_strip(writer, *held, directory, tag, select, data, count);
  }
  // Reached only when `access` holds a number that is none of the enumerators.
  return 0;
}

}  // namespace zor::raster
