/*
 * Reads TIFF structure on demand and writes it back on close. `tifOpen` takes the byte order,
 * magic number and first offset from the header, and each `tifReadDirectory` call follows one link
 * of the chain and keeps the unpacked entries in the handle. The tag functions search those
 * entries, and `tifReadTagData` goes to the file, or to the entry's own four bytes, for the
 * values. A memo in the handle records the last tag, element and position, so that repeated calls
 * walk through long data. `tifClose` writes out the directories of a handle in which one was
 * created, then empties it.
 */
#include "raster/tiff/tiff_handle.h"

#include <algorithm>
#include <string>

#include "raster/library/messages.h"
#include "support/bytes.h"

namespace zor::raster {

namespace {

constexpr std::size_t header_bytes = 8;
constexpr std::size_t entry_bytes = 12;

/// The bytes at `offset`, or nothing when the file does not hold them all.
std::optional<std::string> bytes_at(File& file, std::uint64_t offset, std::uint64_t count) {
  // The offset is compared first so that the subtraction cannot wrap. The check also comes before
  // the allocation, so a huge count from a damaged file cannot ask for more memory than the file
  // has bytes.
  if (offset > file.size() || count > file.size() - offset) return std::nullopt;
  std::string bytes(count, '\0');
  if (file.read_at(offset, bytes) != File::Read::ok) return std::nullopt;
  return bytes;
}

TiffEntry unpack_entry(ByteReader& in, std::endian order) {
  TiffEntry entry;
  entry.tag = in.read<std::uint16_t>();
  entry.type = in.read<std::uint16_t>();
  entry.count = in.read<std::uint32_t>();
  const auto field = in.bytes(4);
  if (field.size() != 4) return entry;
  // The stored bytes are kept beside the converted number because packed values, such as two
  // SHORTs, must be split before their bytes are swapped. One big-endian SHORT stored as 00 03 00
  // 00 gives a `value` of 3, where a 32-bit load would give 196608.
  std::copy(field.begin(), field.end(), entry.field.begin());
  // A single SHORT lies in the first two bytes of the field whatever the byte order.
  entry.value = entry.type == std::uint16_t(TiffType::short_) && entry.count == 1
                    ? load<std::uint16_t>(field.data(), order)
                    : load<std::uint32_t>(field.data(), order);
  return entry;
}

const TiffEntry* find_entry(const TiffDirectory& directory, std::uint16_t tag) {
  // When a tag occurs twice, the first entry in stored order wins.
  const auto found = std::find_if(directory.entries.begin(), directory.entries.end(),
                                  [tag](const TiffEntry& entry) { return entry.tag == tag; });
  return found == directory.entries.end() ? nullptr : &*found;
}

/// The width of the elements that conversion reverses: RATIONALs as two 32-bit halves.
std::uint32_t element_size(std::uint16_t type) {
  // A RATIONAL is two LONGs, so reversing its eight bytes as one unit would exchange numerator and
  // denominator.
  switch (TiffType(type)) {
    case TiffType::short_: return 2;
    case TiffType::long_:
    case TiffType::rational: return 4;
    case TiffType::double_: return 8;
    default: return 1;
  }
}

void to_host(std::span<char> data, std::uint16_t type, std::endian from, std::endian host) {
  const std::uint32_t size = element_size(type);
  if (from == host || size == 1) return;
  // Reverses whole elements in place and leaves a shorter remainder as it is. A big-endian LONG 00
  // 00 01 00 becomes 00 01 00 00, which a little-endian host reads as 256.
  for (std::size_t at = 0; at + size <= data.size(); at += size) {
    std::reverse(data.begin() + at, data.begin() + at + size);
  }
}

/// Reads up to `count` bytes at `offset`: how many were there.
std::uint32_t read_available(File& file, std::uint64_t offset, std::span<char> into) {
  if (offset >= file.size()) return 0;
  // A request that runs past the end is cut short rather than refused: 32 bytes wanted at offset
  // 90 of a 100-byte file give 10.
  const auto available = std::min<std::uint64_t>(into.size(), file.size() - offset);
  if (file.read_at(offset, into.first(available)) != File::Read::ok) return 0;
  return static_cast<std::uint32_t>(available);
}

}  // namespace

const TiffDirectory* TiffHandle::directory(TiffDirectoryId id) const {
  const auto slot = static_cast<std::size_t>(id);
  return slot < directories_.size() ? &directories_[slot] : nullptr;
}

std::optional<TiffHandle> tifOpen(File& file, std::uint16_t magic, TiffMode mode,
                                  std::endian host) {
  TiffHandle tiff(file, host, mode);
  // A handle for writing starts empty and leaves the file untouched; the header goes out in
  // `tifClose`.
  if (mode == TiffMode::write) {
    tiff.file_order_ = host;
    tiff.magic_ = magic;
    return tiff;
  }
  const auto header = bytes_at(file, file.position(), header_bytes);
  if (!header) return std::nullopt;
  if (header->starts_with("II")) {
    tiff.file_order_ = std::endian::little;
  } else if (header->starts_with("MM")) {
    tiff.file_order_ = std::endian::big;
  } else {
    return std::nullopt;
  }
  // The byte order has to be known before the first number is read: the bytes 2A 00 are 42 after
  // "II" but 10752 after "MM".
  ByteReader in(*header, tiff.file_order_);
  in.skip(2);
  tiff.magic_ = in.read<std::uint16_t>();
  tiff.first_directory_ = in.read<std::uint32_t>();
  if (tiff.magic_ != magic) return std::nullopt;
  return tiff;
}

std::optional<TiffDirectoryId> tifReadDirectory(TiffHandle& tiff) {
  if (tiff.directories_.size() >= tiff_directory_slots) return std::nullopt;
  // The chain goes on from the last directory held, so directories can only be read in order. A
  // failed call adds nothing, and the next one tries the same offset again.
  const std::uint32_t offset =
      tiff.directories_.empty() ? tiff.first_directory_ : tiff.directories_.back().next;
  if (offset == 0) return std::nullopt;
  const auto count_bytes = bytes_at(*tiff.file_, offset, 2);
  if (!count_bytes) return std::nullopt;
  const auto count = load<std::uint16_t>(count_bytes->data(), tiff.file_order_);
  // The body is the entries and the four-byte link behind them: 3 entries take 3 * 12 + 4 = 40
  // bytes. Reading it whole rejects a count that runs past the end of the file before any entry is
  // unpacked, and the 64-bit sum keeps an offset near the 32-bit limit from wrapping.
  const auto body = bytes_at(*tiff.file_, std::uint64_t{offset} + 2, count * entry_bytes + 4);
  if (!body) return std::nullopt;
  ByteReader in(*body, tiff.file_order_);
  TiffDirectory directory{offset, count, {}, 0};
  directory.entries.reserve(count);
  for (std::uint16_t index = 0; index < count; ++index) {
    directory.entries.push_back(unpack_entry(in, tiff.file_order_));
  }
  directory.next = in.read<std::uint32_t>();
  if (!in.ok()) return std::nullopt;
  // Growing the vector may move the directories, so a pointer from `directory` must not be kept
  // across this call. The returned id is a slot number and stays valid.
  tiff.directories_.push_back(std::move(directory));
  return TiffDirectoryId(tiff.directories_.size() - 1);
}

std::optional<TiffTag> tifReadTag(TiffHandle& tiff, TiffDirectoryId directory, std::uint16_t tag) {
  const auto* held = tiff.directory(directory);
  if (!held) {
    static_cast<void>(imgPrintf("tifReadTag: invalid IFD\n"));
    return std::nullopt;
  }
  const auto* entry = find_entry(*held, tag);
  if (!entry) return std::nullopt;
  // The value may be an offset instead of the number itself. The type is not part of the result,
  // so a caller that must tell them apart needs `tifFindEntry`.
  return TiffTag{entry->count, entry->value};
}

const TiffEntry* tifFindEntry(const TiffHandle& tiff, TiffDirectoryId directory,
                              std::uint16_t tag) {
  const auto* held = tiff.directory(directory);
  return held ? find_entry(*held, tag) : nullptr;
}

TiffCount tifReadCount(const TiffHandle& tiff, TiffDirectoryId directory, std::uint16_t tag) {
  const auto* entry = tifFindEntry(tiff, directory, tag);
  if (!entry) return {};
  const bool count = entry->type == std::uint16_t(TiffType::short_) ||
                     entry->type == std::uint16_t(TiffType::long_);
  // Keeps a tag of the wrong form apart from an absent one, so that a caller can limit a default
  // to the absent case. Two SHORTs packed into the field give no value here rather than one number
  // made of both.
  if (!count || entry->count != 1) return {true, std::nullopt};
  return {true, entry->value};
}

std::optional<TiffEntry> tifGetEntry(const TiffHandle& tiff, TiffDirectoryId directory,
                                     std::size_t index) {
  const auto* held = tiff.directory(directory);
  if (!held || index >= held->entries.size()) return std::nullopt;
  return held->entries[index];
}

namespace {

/// Whether the entry's values lie in its own four-byte field rather than elsewhere in the file.
bool held_in_entry(const TiffEntry& entry) {
  const std::uint32_t size = tifTypeSize(entry.type);
  // Two SHORTs (4 bytes) lie in the entry, one RATIONAL (8 bytes) does not. The product is taken
  // in 64 bits because 0x40000001 LONGs would wrap to 4 in 32 bits and pass for a value held here.
  return size != 0 && std::uint64_t{entry.count} * size <= 4;
}

/// The count of an entry, with its value field copied into `buffer`; 0 when there is none.
std::uint32_t entry_value(const TiffEntry* entry, std::span<char> buffer) {
  if (!entry || buffer.size() < 4) return 0;
  // Stored in native order, so the caller can read the first word of the buffer directly as a
  // 32-bit number.
  store(buffer.data(), entry->value, std::endian::native);
  return entry->count;
}

/// What a read of values answers, and where a read of the data as stored goes on from.
struct ValuesRead {
  std::uint32_t answer = 0;
  std::uint64_t position = 0;
};

/// Reads `count` values from element `select` on into `buffer`, in host order.
ValuesRead read_values(File& file, std::endian order, const TiffEntry& entry, std::uint32_t select,
                       std::span<char> buffer, std::uint32_t count, std::uint64_t last) {
  const std::uint32_t size = tifTypeSize(entry.type);
  // Widened before the multiplication, so that a large count cannot wrap and slip past the buffer
  // check. A request that does not fit is refused whole, not shortened.
  const std::uint64_t wanted = std::uint64_t{count} * size;
  if (wanted > buffer.size()) return {0, last};
  const auto into = buffer.first(wanted);
  if (held_in_entry(entry)) {
    if (std::uint64_t{select} + count > entry.count) return {0, last};
    // Copies from `field`, as `value` is already converted and no longer has the file's layout.
    // For big-endian SHORTs 3 and 5, stored as 00 03 00 05, `select` 1 takes the last two bytes,
    // and the conversion below makes them 5.
    std::copy_n(entry.field.begin() + select * size, wanted, into.begin());
    to_host(into, entry.type, order, std::endian::native);
    return {1, last};
  }
  // Here the entry's value is the offset of the array: LONGs at 100 with `select` 3 start at 100 +
  // 3 * 4 = 112.
  const std::uint64_t from = entry.value + std::uint64_t{select} * size;
  // Tests the whole range first, so that values reaching past the end of the file give 0 with
  // `buffer` still unwritten.
  if (!bytes_at(file, from, wanted)) return {0, last};
  if (file.read_at(from, into) != File::Read::ok) return {0, last};
  to_host(into, entry.type, order, std::endian::native);
  // The position behind the last value lets a later `bytes` read of the same tag go on from there.
  return {1, from + wanted};
}

/// Element `select` of an array of strip offsets, which is of SHORT or LONG.
std::optional<std::uint64_t> strip_offset(File& file, std::endian order, const TiffEntry& entry,
                                          std::uint32_t select) {
  if (entry.type != std::uint16_t(TiffType::short_) &&
      entry.type != std::uint16_t(TiffType::long_)) {
    return std::nullopt;
  }
  const std::uint32_t size = tifTypeSize(entry.type);
  std::string element;
  if (held_in_entry(entry)) {
    // The caller has checked `select` against the count, which keeps this index inside the four
    // bytes.
    element.assign(entry.field.begin() + select * size, size);
  } else {
    const auto stored = bytes_at(file, entry.value + std::uint64_t{select} * size, size);
    if (!stored) return std::nullopt;
    element = *stored;
  }
  return size == 2 ? load<std::uint16_t>(element.data(), order)
                   : load<std::uint32_t>(element.data(), order);
}

}  // namespace

std::uint32_t tifReadTagData(TiffHandle& tiff, TiffDirectoryId directory, std::uint16_t tag,
                             std::uint32_t select, std::span<char> buffer, std::uint32_t count,
                             TiffAccess access) {
  const auto* held = tiff.directory(directory);
  if (!held) return 0;
  const auto* entry = find_entry(*held, tag);
  // Must be worked out, like `last`, before `remember` replaces the memo.
  const bool continuing = tiff.memo_.directory == directory && tiff.memo_.tag == tag;
  const std::uint64_t last = tiff.memo_.position;
  const auto remember = [&](std::uint64_t position) {
    tiff.memo_ = {directory, tag, select, position};
  };
  if (access == TiffAccess::entry) {
    remember(last);
    return entry_value(entry, buffer);
  }
  if (access != TiffAccess::values && access != TiffAccess::bytes && access != TiffAccess::strip) {
    remember(last);
    return 0;
  }
  if (!entry) return 0;
  const auto chunk = buffer.first(std::min<std::size_t>(buffer.size(), count));
  if (access == TiffAccess::bytes) {
    // The first read starts at the entry's offset and later ones where the last stopped: with data
    // at 100, two reads of 32 bytes cover 100 to 131 and 132 to 163. At the end of the file the
    // result is 0 and the position stays.
    const std::uint64_t from = continuing ? last : entry->value;
    const auto read = read_available(*tiff.file_, from, chunk);
    remember(from + read);
    return read;
  }
  // `read_values` and `strip_offset` both rely on this check when they index the array with
  // `select`.
  if (select >= entry->count || tifTypeSize(entry->type) == 0) return 0;
  if (access == TiffAccess::values) {
    const auto values =
        read_values(*tiff.file_, tiff.file_order_, *entry, select, buffer, count, last);
    remember(values.position);
    return values.answer;
  }
  // A strip: its offset is element `select` of the array of offsets.
  const auto from = continuing && tiff.memo_.select == select
                        ? std::optional<std::uint64_t>(last)
                        : strip_offset(*tiff.file_, tiff.file_order_, *entry, select);
  if (!from) return 0;
  // Only the end of the file limits this read, not the end of the strip, so the caller has to keep
  // the sum of its counts within the strip's length.
  const auto read = read_available(*tiff.file_, *from, chunk);
  remember(*from + read);
  return read;
}

bool tifSwapped(const TiffHandle& tiff) { return tiff.file_order() != tiff.host_order(); }

std::uint32_t tifTypeSize(std::uint16_t type) {
  // Indexed by the type code. These are sizes of whole values, so a RATIONAL is 8 here but 4 in
  // `element_size`. Callers take 0 to mean a type whose values cannot be read.
  constexpr std::array<std::uint32_t, 13> sizes = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 0, 8};
  return type < sizes.size() ? sizes[type] : 0;
}

namespace {

std::string packed_directory(const TiffDirectory& directory, std::endian order) {
  // Sorts a copy, so the handle's own entries keep their order. TIFF asks for ascending tags, and
  // the stable sort leaves entries of equal tag in sequence.
  auto entries = directory.entries;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
  std::string bytes;
  ByteWriter out(bytes, order);
  out.write(static_cast<std::uint16_t>(entries.size()));
  for (const auto& entry : entries) {
    out.write(entry.tag);
    out.write(entry.type);
    out.write(entry.count);
    // A single SHORT lies in the first two bytes of the field.
    if (entry.type == std::uint16_t(TiffType::short_) && entry.count == 1) {
      out.write(static_cast<std::uint16_t>(entry.value));
      out.write(std::uint16_t{0});
    } else {
      out.write(entry.value);
    }
  }
  return bytes;
}

/// The header and every directory, each linked from the field before it.
bool write_directories(TiffHandle& tiff, std::span<const TiffDirectory> directories,
                       std::uint16_t magic) {
  File& file = tiff.file();
  const std::endian order = tiff.file_order();
  std::string header = order == std::endian::little ? "II" : "MM";
  ByteWriter(header, order).write(magic);
  bool written = file.write_at(0, header) == Status::ok;
  // The first link is the header's last field, at byte 4. Each later one follows the entries of
  // the directory before it: a directory at 8 with 3 entries packs into 2 + 3 * 12 = 38 bytes, so
  // its link lies at 46.
  std::uint64_t link_at = 4;
  for (const auto& directory : directories) {
    std::string link;
    ByteWriter(link, order).write(directory.offset);
    const std::string bytes = packed_directory(directory, order);
    // The write stands before `written` in the condition so that it is still attempted after an
    // earlier failure, while the failure is remembered.
    written = file.write_at(link_at, link) == Status::ok && written;
    written = file.write_at(directory.offset, bytes) == Status::ok && written;
    link_at = directory.offset + bytes.size();
  }
  // A link of 0 ends the chain, which is where `tifReadDirectory` stops.
  std::string end;
  ByteWriter(end, order).write(std::uint32_t{0});
  return file.write_at(link_at, end) == Status::ok && written;
}

}  // namespace

Status tifClose(TiffHandle& tiff, bool close_file) {
  bool written = true;
  // This must come before the file is closed. A handle that was only read skips it and leaves the
  // file's header alone.
  if (tiff.written_) written = write_directories(tiff, tiff.directories_, tiff.magic_);
  Status closed = Status::ok;
  if (close_file) closed = tiff.file().close();
  // The fresh handle holds no directories, so earlier ids and entry pointers are no longer valid.
  // It also clears `written_`, so a second call does not write the directories again.
  tiff = TiffHandle(tiff.file(), tiff.host_order(), tiff.mode());
  return status_of(written && closed == Status::ok);
}

}  // namespace zor::raster
