#include "platform/vkbase/record_files.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "platform/vkbase/files.h"
#include "support/bytes.h"
#include "support/file.h"

namespace zor {
namespace {

constexpr auto order = std::endian::big;
constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();

// Any value other than `read` opens for update.
File::Mode mode_for(FileAccess access) {
  return access == FileAccess::read ? File::Mode::read : File::Mode::update;
}

/// On disk: "ZORV", the file code, the user header, then entries of record number, length and
/// bytes. A later entry supersedes an earlier one of its number; the length -1 deletes the record.
class VariableRecords {
 public:
  explicit VariableRecords(File opened) : plain_(std::move(opened)) {}
  explicit VariableRecords(FileReplacement replacing) : replacing_(std::move(replacing)) {}

  /// The file the records are in; for a replacement, the new file beside the name.
  [[nodiscard]] File& file() { return replacing_ ? replacing_->file() : *plain_; }
  /// Writes what is buffered and closes; a replacement then takes its name.
  Status close() { return replacing_ ? replacing_->commit() : plain_->close(); }

  // The header has one size, 4 + 4 + 40 = 48 bytes, so it can be rewritten at any time without
  // moving the entries behind it.
  Status write_header() {
    std::string bytes(signature);
    ByteWriter out(bytes, order);
    out.write(code);
    for (const auto word : user_header)
      out.write(word);
    return file().write_at(0, bytes);
  }

  // Takes the parts in the order in which `write_header` puts them. A file shorter than the header
  // or with another signature is refused before its entries are looked at.
  Status load() {
    std::array<char, header_size> bytes;
    if (file().read_at(0, bytes) != File::Read::ok) return Status::failed;
    ByteReader in({bytes.data(), bytes.size()}, order);
    if (in.bytes(signature.size()) != signature) return Status::failed;
    code = in.read<std::int32_t>();
    for (auto& word : user_header)
      word = in.read<std::int32_t>();
    return index_entries();
  }

  /// No `record` deletes.
  Status write(std::int32_t number, std::optional<std::string_view> record) {
    // The length is kept as an int32, with -1 reserved for deletion, so a longer record cannot be
    // stored.
    if (number < 1 || (record && std::cmp_greater(record->size(), most))) return Status::failed;
    const auto length = record ? static_cast<std::int32_t>(record->size()) : deleted_length;
    // Entries lie end to end, so only a record of the same length can be overwritten where it is;
    // any other length is appended as a new entry. Deleted records are not in the map, so equal
    // lengths also mean that `record` has a value.
    if (const auto old = places_.find(number);
        old != places_.end() && old->second.length == length) {
      return file().write_at(old->second.offset, *record);
    }
    std::string entry;
    ByteWriter out(entry, order);
    out.write(number);
    out.write(length);
    out.bytes(record.value_or(""));
    // Taken before the append, this is where the new entry will start. The map changes only after
    // the append has succeeded; until then it still points at the old bytes.
    const auto start = file().size();
    if (file().append(entry) != Status::ok) return Status::failed;
    enter(number, {start + entry_head_size, length});
    return Status::ok;
  }

  RecordStatus read(std::int32_t number, std::string& record) {
    record.clear();
    if (number < 1) return RecordStatus::failed;
    // `highest` also counts deleted numbers: once record 5 of 5 is deleted, reading 5 gives
    // `deleted` and reading 6 gives `end`.
    if (number > highest) return RecordStatus::end;
    // Set even when the record turns out to be deleted, so that `read_next` goes on behind it. A
    // number refused above leaves the position alone.
    last_read = number;
    const auto place = places_.find(number);
    if (place == places_.end()) return RecordStatus::deleted;
    record.resize(static_cast<std::size_t>(place->second.length));
    // A record without bytes may lie at the very end of the file, so nothing is read for it.
    const bool read =
        record.empty() || file().read_at(place->second.offset, record) == File::Read::ok;
    return read ? RecordStatus::ok : RecordStatus::failed;
  }

  [[nodiscard]] std::int32_t next_held(std::int32_t number) const {
    const auto held = places_.lower_bound(number);
    return held == places_.end() ? 0 : held->first;
  }

  RecordStatus read_next(std::string& record) {
    // The map is ordered by number and holds no deleted records, so the next key above `last_read`
    // is the next record to give.
    const auto next = places_.upper_bound(last_read);
    return next == places_.end() ? RecordStatus::end : read(next->first, record);
  }

  std::int32_t code = 0;
  UserHeader user_header{};
  std::int32_t highest = 0;
  std::int32_t last_read = 0;

 private:
  std::optional<File> plain_;
  std::optional<FileReplacement> replacing_;

  static constexpr std::string_view signature = "ZORV";
  static constexpr std::size_t header_size = signature.size() + sizeof code + sizeof user_header;
  static constexpr std::size_t entry_head_size = 2 * sizeof(std::int32_t);
  static constexpr std::int32_t deleted_length = -1;

  // Where a record's own bytes begin, past the number and length of its entry.
  struct Place {
    std::uint64_t offset;
    std::int32_t length;
  };

  // Reads only the head of each entry and skips its bytes. A first record of 5 bytes has its head
  // at 48 and its bytes at 56, and the next entry starts at 61.
  Status index_entries() {
    std::uint64_t offset = header_size;
    while (offset < file().size()) {
      std::array<char, entry_head_size> head;
      if (file().read_at(offset, head) != File::Read::ok) return Status::failed;
      ByteReader in({head.data(), head.size()}, order);
      const auto number = in.read<std::int32_t>();
      const auto length = in.read<std::int32_t>();
      if (number < 1 || length < deleted_length) return Status::failed;
      offset += entry_head_size;
      enter(number, {offset, length});
      // A deletion has the length -1 but no bytes behind its head.
      offset += static_cast<std::uint64_t>(std::max(length, 0));
    }
    // A last record that claims more bytes than the file has carries the offset past the end, and
    // the file is refused.
    return status_of(offset == file().size());
  }

  // Must be called in the order of the entries, as the last call for a number wins. A deletion
  // still raises `highest`, so its number is not given out again by `VWRITE`.
  void enter(std::int32_t number, Place place) {
    highest = std::max(highest, number);
    if (place.length == deleted_length) {
      places_.erase(number);
    } else {
      // The hint makes the usual case cheap, numbers that arrive in rising order; other orders
      // work too.
      places_.insert_or_assign(places_.end(), number, place);
    }
  }

  std::map<std::int32_t, Place> places_;
};

struct FixedRecords {
  File file;
  std::size_t length;

  [[nodiscard]] std::uint64_t offset_of(std::int32_t number) const {
    // Widened before the multiplication, so that large files do not overflow 32 bits. Record 3 of
    // length 80 starts at byte 160.
    return static_cast<std::uint64_t>(number - 1) * length;
  }
};

HandleTable<VFile, VariableRecords> v_files;
HandleTable<IFile, FixedRecords> i_files;

/// The records in `file`, once `prepare` has read or written their header.
Owned<VFile> add_v_file(auto file, auto prepare) {
  if (!file) return {};
  auto records = std::make_unique<VariableRecords>(std::move(*file));
  // The handle is made only after the header is done, so a failure here leaves no entry in the
  // table.
  if (prepare(*records) != Status::ok) return {};
  return Owned(v_files.add(std::move(records)));
}

Owned<VFile> open_v_file(std::string_view name, File::Mode mode, auto prepare) {
  return add_v_file(open_file(name, mode), prepare);
}

Owned<IFile> open_i_file(std::string_view name, std::size_t record_length, File::Mode mode) {
  // `IRECS` divides by the length.
  if (record_length == 0) return {};
  auto file = open_file(name, mode);
  if (!file) return {};
  return Owned(i_files.emplace(FixedRecords{std::move(*file), record_length}));
}

}  // namespace

Owned<VFile> VCREAT(std::string_view name, std::int32_t code) {
  return open_v_file(name, File::Mode::truncate, [&](VariableRecords& records) {
    records.code = code;
    return records.write_header();
  });
}

Owned<VFile> replace_v_file(std::string_view name, std::int32_t code) {
  return add_v_file(replace_file(name), [&](VariableRecords& records) {
    records.code = code;
    return records.write_header();
  });
}

Owned<VFile> VOPEN(std::string_view name, FileAccess access) {
  return open_v_file(name, mode_for(access),
                     [](VariableRecords& records) { return records.load(); });
}

Status VCLOSE(VFile file) {
  // The handle is gone from the table even when the close then fails, so a close cannot be tried
  // again.
  const auto records = v_files.remove(file);
  return records ? records->close() : Status::failed;
}

std::optional<std::int32_t> file_code(VFile file) {
  const auto* records = v_files.find(file);
  return records ? std::optional(records->code) : std::nullopt;
}

std::optional<UserHeader> VHEADR(VFile file) {
  const auto* records = v_files.find(file);
  return records ? std::optional(records->user_header) : std::nullopt;
}

Status VHEADW(VFile file, const UserHeader& header) {
  auto* records = v_files.find(file);
  // Checked before the change, so that the words in memory stay those of the file when it is open
  // only to read.
  if (!records || !records->file().writable()) return Status::failed;
  records->user_header = header;
  return records->write_header();
}

std::int32_t VNREC(VFile file) {
  const auto* records = v_files.find(file);
  return records ? records->highest : 0;
}

std::int32_t next_held_record(VFile file, std::int32_t number) {
  const auto* records = v_files.find(file);
  return records ? records->next_held(number) : 0;
}

Status VWRITE(VFile file, std::string_view record) {
  // A bad handle gives 0 here and then fails in `VWRITR`. The comparison keeps `highest + 1` from
  // overflowing.
  const auto highest = VNREC(file);
  return highest < most ? VWRITR(file, highest + 1, record) : Status::failed;
}

Status VWRITR(VFile file, std::int32_t number, std::string_view record) {
  auto* records = v_files.find(file);
  return records ? records->write(number, record) : Status::failed;
}

Status VDELR(VFile file, std::int32_t number) {
  auto* records = v_files.find(file);
  // A number above the highest is refused, since its deletion entry would raise `highest`.
  return records && number <= records->highest ? records->write(number, {}) : Status::failed;
}

RecordStatus VREADR(VFile file, std::int32_t number, std::string& record) {
  auto* records = v_files.find(file);
  return records ? records->read(number, record) : RecordStatus::failed;
}

RecordStatus VRDR2(VFile file, std::int32_t number, std::string& record) {
  const auto status = VREADR(file, number, record);
  // `read` has already emptied `record` by the time it answers `deleted`.
  return status == RecordStatus::deleted ? RecordStatus::ok : status;
}

RecordStatus VREAD(VFile file, std::string& record) {
  auto* records = v_files.find(file);
  return records ? records->read_next(record) : RecordStatus::failed;
}

Status VREWND(VFile file) {
  auto* records = v_files.find(file);
  if (records) records->last_read = 0;
  return status_of(records != nullptr);
}

Owned<IFile> ICREAT(std::string_view name, std::size_t record_length) {
  return open_i_file(name, record_length, File::Mode::truncate);
}

Owned<IFile> IOPEN(std::string_view name, std::size_t record_length, FileAccess access) {
  return open_i_file(name, record_length, mode_for(access));
}

Status ICLOSE(IFile file) {
  const auto records = i_files.remove(file);
  return records ? records->file.close() : Status::failed;
}

std::int32_t IRECS(IFile file) {
  const auto* records = i_files.find(file);
  if (!records) return 0;
  // The division drops a last record that is cut short: 250 bytes of length 80 make 3 records.
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(records->file.size() / records->length, most));
}

RecordStatus IREAD(IFile file, std::int32_t number, std::string& record) {
  auto* records = i_files.find(file);
  if (!records || number < 1) return RecordStatus::failed;
  // The size of the buffer decides how much is read. It keeps that size when the reading fails, so
  // `record` has meaning only with `ok`.
  record.resize(records->length);
  switch (records->file.read_at(records->offset_of(number), record)) {
    case File::Read::ok: return RecordStatus::ok;
    case File::Read::end: return RecordStatus::end;
    default: return RecordStatus::failed;
  }
}

Status IWRITE(IFile file, std::int32_t number, std::string_view record) {
  auto* records = i_files.find(file);
  // A shorter or longer record would leave part of the old one or run into its neighbour.
  if (!records || number < 1 || record.size() != records->length) return Status::failed;
  return records->file.write_at(records->offset_of(number), record);
}

}  // namespace zor
