/*
 * Turns the bytes of rows into fields and back. `decode_row` and `encode_row` handle a whole row,
 * while `RowLayout` finds where each field of a row lies and unpacks or replaces just some of
 * them. Its `locate` has to succeed first: `decode`, `decode_triplet_id`, `elements` and
 * `append_with` use the offsets and the view of the row's bytes that it stores, so those bytes
 * must stay alive and unchanged. The offsets are kept from one row to the next and reused when the
 * next is sized alike.
 */
#include "app/vpfsplit/tables/rows.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/vpfsplit/tables/diagnostics.h"

namespace zor::vpf {
namespace {

// Reads one field, taking the count from the header or from a word in front of the elements.
// Failure is recorded in `in` rather than returned. A field of type X is its count alone, whatever
// that is, and no element bytes are read for it.
void decode_field(ByteReader& in, const ColumnDef& column, RowField& field) {
  const auto count = column.count == variable ? in.read<std::int32_t>() : column.count;
  if (column.type == ColumnType::null) {
    field = NoData{count};
    return;
  }
  // Asked before anything is resized, so that a damaged count cannot cause a huge allocation.
  if (!in.holds(count, element_width(column.type))) return in.fail();
  // A value of the right kind is kept, so that decoding row after row can reuse its storage.
  if (field.index() != alternative_of(column.type)) field = zero_field(column.type, 0);

  const std::size_t size = static_cast<std::size_t>(count) * values_per_element(column.type);
  const auto read = Overloaded{[](NoData) {}, [&](std::string& text) { text = in.bytes(size); },
                               [&](std::vector<TripletId>& triplets) {
                                 triplets.resize(size);
                                 std::ranges::generate(triplets, [&] { return read_triplet(in); });
                               },
                               [&]<class T>(std::vector<T>& numbers) {
                                 numbers.resize(size);
                                 VpfRead<T>(numbers, in);
                               }};
  std::visit(read, field);
}

/// The bytes that a field whose length the header leaves open takes at the start of `bytes`, as
/// `decode_field` reads it: a count word unless the header fixes the count, then `element_width`
/// bytes for each element, or each triplet id by its type. None where reading it fails: at a
/// negative count, or where the bytes run out.
std::optional<std::size_t> field_length(ColumnType type, std::int32_t column_count,
                                        std::size_t element_width, std::string_view bytes,
                                        std::endian order) {
  std::int32_t count = column_count;
  std::size_t length = 0;
  if (count == variable) {
    length = sizeof count;
    if (bytes.size() < length) return std::nullopt;
    count = load<std::int32_t>(bytes.data(), order);
  }
  if (type == ColumnType::null) return length;
  if (count < 0) return std::nullopt;
  if (type != ColumnType::triplet) return length + static_cast<std::size_t>(count) * element_width;
  for (std::int32_t i = 0; i < count; ++i) {
    if (length >= bytes.size()) return std::nullopt;
    // Only the type byte has to be present here, so the total may run past `bytes`;
    // `locate_fields` compares it with what is left of the row.
    length += triplet_byte_length(static_cast<std::uint8_t>(bytes[length]));
  }
  return length;
}

/// Whether a field packs again into exactly the bytes it was read from. A text loses its NULs,
/// and a field of type X a negative count.
bool packs_as_read(ColumnType type) { return type != ColumnType::text && type != ColumnType::null; }

// Writes a count word only for a variable column. A field without data still takes up the room of
// its elements, so that the fields after it stay where a reader looks for them.
void encode_field(const RowField& field, const ColumnDef& column, ByteWriter& out) {
  const std::size_t count = element_count(field, column.type);
  if (column.count == variable) out.write(static_cast<std::int32_t>(count));
  const auto write =
      Overloaded{[&](NoData) {
                   const bool is_text = column.type == ColumnType::text;
                   out.text({}, count * element_width(column.type), is_text ? ' ' : '\0');
                 },
                 [&](const std::string& text) {
                   if (column.type == ColumnType::date) return out.bytes(text);
                   for (const char c : text) {
                     out.write(c == '\0' ? ' ' : c);
                   }
                 },
                 [&](const std::vector<TripletId>& triplets) {
                   for (const TripletId& triplet : triplets) {
                     write_triplet(triplet, out);
                   }
                 },
                 [&]<class T>(const std::vector<T>& numbers) { VpfWrite<T>(numbers, out); }};
  std::visit(write, field);
}

/// A triplet id as the one element of a field of type K and count 1: as it is packed among others.
void encode_field(const TripletId& id, const ColumnDef&, ByteWriter& out) {
  write_triplet(id, out);
}

// The length without the count word, which `row_byte_length` adds itself. Triplet ids are added up
// one by one, as each is as long as its type byte says.
std::size_t elements_length(const RowField& field, ColumnType type) {
  const auto* triplets = std::get_if<std::vector<TripletId>>(&field);
  if (!triplets) return element_count(field, type) * element_width(type);
  std::size_t length = 0;
  for (const TripletId& triplet : *triplets) {
    length += triplet_byte_length(triplet.type);
  }
  return length;
}

bool suits(const RowField& field, const ColumnDef& column) {
  return holds_type(field, column.type) &&
         (column.count == variable ||
          element_count(field, column.type) == static_cast<std::size_t>(column.count));
}

bool suits(const TripletId&, const ColumnDef& column) {
  return column.type == ColumnType::triplet && column.count == 1;
}

void report_unsuitable_row() {
  vpf_diagnostic("write_row: the row does not suit the columns of the table");
}

bool check_row(const TableRow& row, const TableHeader& header) {
  const auto suits_column = [](const RowField& field, const ColumnDef& column) {
    return suits(field, column);
  };
  // Unequal numbers of fields and columns also come out as false, so after a success both can be
  // indexed by the same `i`.
  if (std::ranges::equal(row, header.columns, suits_column)) return true;
  report_unsuitable_row();
  return false;
}

}  // namespace

Status decode_row(std::string_view bytes, const TableHeader& header, TableRow& row) {
  ByteReader in(bytes, header.byte_order);
  row.resize(header.columns.size());
  // Stops at the first field that fails, leaving `row` partly new and partly old, so its contents
  // count only on success.
  for (std::size_t i = 0; i < row.size() && in.ok(); ++i) {
    decode_field(in, header.columns[i], row[i]);
  }
  // Bytes that no field takes mean a count or an id that damage has made smaller.
  return status_of(in.ok() && in.remaining() == 0);
}

Status encode_row(const TableRow& row, const TableHeader& header, std::string& bytes) {
  // Checked before `bytes` is cleared: an unsuitable row leaves the caller's bytes as they were.
  if (!check_row(row, header)) return Status::failed;
  bytes.clear();
  ByteWriter out(bytes, header.byte_order);
  for (std::size_t i = 0; i < row.size(); ++i) {
    encode_field(row[i], header.columns[i], out);
  }
  return Status::ok;
}

RowLayout::RowLayout(const TableHeader& header) : header_(header) {
  fields_.reserve(header.columns.size());
  for (const ColumnDef& column : header.columns) {
    // The number of the field about to be added. The list therefore ascends, which `append_values`
    // needs for its merge.
    if (!packs_as_read(column.type)) repacked_.push_back(fields_.size());
    const std::size_t width = element_width(column.type);
    // General until the header shows a cheaper way. Three elements of 4 bytes make a fixed length
    // of 12; a single triplet id is sized by its type byte; a counted field by its count word.
    // Triplet columns with any count but 1 and variable columns of type X stay general and go
    // through `field_length`.
    Field field{column.type, column.count, width, Sizing::general};
    if (column.type == ColumnType::null && column.count != variable) field.sizing = Sizing::fixed;
    if (column.type != ColumnType::triplet && column.count >= 0) {
      field.sizing = Sizing::fixed;
      field.fixed_length = static_cast<std::size_t>(column.count) * width;
    } else if (column.type == ColumnType::triplet && column.count == 1) {
      field.sizing = Sizing::one_triplet_id;
    } else if (column.count == variable && column.type != ColumnType::triplet &&
               column.type != ColumnType::null) {
      field.sizing = Sizing::counted;
    }
    fields_.push_back(field);
  }
  // The fields before the first whose length a row gives lie where they lie in every row.
  for (Field& field : fields_) {
    // With fixed fields of 4 and 8 bytes before a counted one, the offsets are 0 and 4, the prefix
    // is 12 bytes and 2 fields, and `locate_fields` starts at 12. It does not set the offsets of
    // the prefix again.
    if (field.sizing != Sizing::fixed) break;
    field.offset = fixed_prefix_length_;
    field.length = field.fixed_length;
    fixed_prefix_length_ += field.fixed_length;
    ++fixed_prefix_fields_;
  }
  // The length of a general field can depend on bytes that no single sizer covers, so one such
  // field turns off the shortcut through `sized_as_last`.
  sizers_tell_ = std::ranges::none_of(
      fields_, [](const Field& field) { return field.sizing == Sizing::general; });
}

// Every row of a table passes through here, most of them sized as the one before: their ids of a
// width and their lines of a length that change now and then.
Status RowLayout::locate(std::string_view bytes) {
  const bool as_last = sized_as_last(bytes);
  bytes_ = bytes;
  if (as_last) return Status::ok;
  // `locate_fields` overwrites offsets as it goes. Should it fail halfway, they belong to no one
  // row, and without this reset the next row could be matched against them.
  located_end_.reset();
  if (locate_fields(bytes) != Status::ok) return Status::failed;
  if (sizers_tell_) keep_sizers();
  return Status::ok;
}

// Equal sizers at equal offsets mean equal lengths all along. Take a prefix of 12 bytes, an id of
// 3 bytes at 12, a count word at 15 and 5 characters, ending at 24: another row of 24 bytes with
// the same type byte at 12 and the same word at 15 has the same layout.
bool RowLayout::sized_as_last(std::string_view bytes) const {
  if (!located_end_ || bytes.size() != *located_end_) return false;
  return std::ranges::all_of(sizers_, [&](const Sizer& sizer) {
    const char* at = bytes.data() + sizer.offset;
    // Native order will do, since the word is only compared with one that `keep_sizers` loaded the
    // same way.
    const std::uint32_t bits = sizer.is_word ? load<std::uint32_t>(at, std::endian::native)
                                             : static_cast<std::uint8_t>(*at);
    return bits == sizer.bits;
  });
}

void RowLayout::keep_sizers() {
  sizers_.clear();
  for (const Field& field : std::span(fields_).subspan(fixed_prefix_fields_)) {
    const char* at = bytes_.data() + field.offset;
    if (field.sizing == Sizing::one_triplet_id) {
      sizers_.push_back({field.offset, static_cast<std::uint8_t>(*at), false});
    } else if (field.sizing == Sizing::counted) {
      sizers_.push_back({field.offset, load<std::uint32_t>(at, std::endian::native), true});
    }
  }
  located_end_ = fields_.empty() ? 0 : fields_.back().offset + fields_.back().length;
}

Status RowLayout::locate_fields(std::string_view bytes) {
  const std::size_t size = bytes.size();
  if (size < fixed_prefix_length_) return Status::failed;
  std::size_t at = fixed_prefix_length_;
  for (Field& field : std::span(fields_).subspan(fixed_prefix_fields_)) {
    std::size_t length = field.fixed_length;
    switch (field.sizing) {
      case Sizing::fixed: break;
      case Sizing::one_triplet_id:
        if (at >= size) return Status::failed;
        length = triplet_byte_length(static_cast<std::uint8_t>(bytes[at]));
        break;
      case Sizing::counted: {
        if (size - at < sizeof(std::int32_t)) return Status::failed;
        const auto count = load<std::int32_t>(bytes.data() + at, header_.byte_order);
        if (count < 0) return Status::failed;
        // Widened before the multiplication, so that a large count is not multiplied as a signed
        // int. Five elements of 8 bytes give 4 + 40 = 44.
        length = sizeof count + static_cast<std::size_t>(count) * field.element_width;
        break;
      }
      case Sizing::general: {
        const auto found = field_length(field.type, field.count, field.element_width,
                                        bytes.substr(at), header_.byte_order);
        if (!found) return Status::failed;
        length = *found;
        break;
      }
    }
    // Compared with what is left, not added to `at` first: `at` thus never passes `size`, and
    // `size - at` cannot wrap round.
    if (length > size - at) return Status::failed;
    field.offset = at;
    field.length = length;
    at += length;
  }
  // As for `decode_row`: the fields fill the row.
  return status_of(at == size);
}

void RowLayout::decode(std::size_t field, RowField& value) const {
  const Field& where = fields_.at(field);
  ByteReader in(bytes_.substr(where.offset, where.length), header_.byte_order);
  decode_field(in, header_.columns[field], value);
}

TripletId RowLayout::decode_triplet_id(std::size_t field) const {
  const Field& where = fields_.at(field);
  // Located by its type byte, the field holds the whole id.
  if (where.sizing == Sizing::one_triplet_id) {
    return load_triplet(bytes_.data() + where.offset, header_.byte_order);
  }
  // Reached only for a column that is not a single triplet id; such a column is refused by
  // `append_with`, not here.
  ByteReader in(bytes_.substr(where.offset, where.length), header_.byte_order);
  return read_triplet(in);
}

std::string_view RowLayout::elements(std::size_t field) const {
  const Field& where = fields_.at(field);
  const std::size_t count_word =
      header_.columns[field].count == variable ? sizeof(std::int32_t) : 0;
  return bytes_.substr(where.offset + count_word, where.length - count_word);
}

Status RowLayout::append_with(std::span<const std::size_t> fields, std::span<const RowField> values,
                              std::string& bytes) const {
  return append_values(fields, values, bytes);
}

// Where no field is packed again as decoded, the row is the bytes it was read from with the ids
// in their places: sized once, and filled by copies of the runs between them.
Status RowLayout::append_with(std::span<const std::size_t> fields, std::span<const TripletId> ids,
                              std::string& bytes) const {
  if (!repacked_.empty()) return append_values(fields, ids, bytes);
  // Starts from the old row and swaps lengths: in a row of 40 bytes, an id going from 3 to 5 bytes
  // gives 42. The checks come before `resize`, so an unsuitable column leaves `bytes` as it was.
  std::size_t length = fields_.empty() ? 0 : fields_.back().offset + fields_.back().length;
  const std::size_t end = length;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!suits(ids[i], header_.columns.at(fields[i]))) {
      report_unsuitable_row();
      return Status::failed;
    }
    length -= fields_[fields[i]].length;
    length += triplet_byte_length(ids[i].type);
  }
  const std::size_t start = bytes.size();
  bytes.resize(start + length);
  // Taken after `resize`, which may move the buffer.
  char* to = bytes.data() + start;
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& where = fields_[fields[i]];
    // Copies from the end of the previous id to the start of this one, so `fields` must ascend
    // without repeats.
    to = std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(run_start),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(where.offset), to);
    to += store_triplet(ids[i], to, header_.byte_order);
    run_start = where.offset + where.length;
  }
  std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(run_start),
            bytes_.begin() + static_cast<std::ptrdiff_t>(end), to);
  return Status::ok;
}

// Checks all values before it writes any. Then it merges two ascending lists, the caller's
// `fields` and `repacked_`. With 1 and 3 in `repacked_` and 3 and 4 in `fields`, it unpacks and
// repacks field 1 from the row, then packs 3 and 4 from `values`.
template <class Value>
Status RowLayout::append_values(std::span<const std::size_t> fields, std::span<const Value> values,
                                std::string& bytes) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!suits(values[i], header_.columns.at(fields[i]))) {
      report_unsuitable_row();
      return Status::failed;
    }
  }
  ByteWriter out(bytes, header_.byte_order);
  // The fields between those packed here are passed on as they were read, a run at a time.
  std::size_t run_start = 0;
  const auto pack = [&](std::size_t field, const auto& value) {
    const Field& where = fields_[field];
    // The reference columns of an edge table lie side by side, with no run between them.
    if (where.offset > run_start) out.bytes(bytes_.substr(run_start, where.offset - run_start));
    run_start = where.offset + where.length;
    encode_field(value, header_.columns[field], out);
  };
  auto repacked = repacked_.begin();
  for (std::size_t i = 0; i < fields.size() || repacked != repacked_.end();) {
    if (i == fields.size() || (repacked != repacked_.end() && *repacked < fields[i])) {
      RowField unpacked;
      decode(*repacked, unpacked);
      pack(*repacked++, unpacked);
    } else {
      // The caller's value takes the place of the one in the row; without this step the field
      // would be packed twice.
      if (repacked != repacked_.end() && *repacked == fields[i]) ++repacked;
      pack(fields[i], values[i]);
      ++i;
    }
  }
  const std::size_t end = fields_.empty() ? 0 : fields_.back().offset + fields_.back().length;
  out.bytes(bytes_.substr(run_start, end - run_start));
  return Status::ok;
}

// Works out how long the result of `encode_row` would be, without packing. A variable column with
// 3 elements of 8 bytes counts as its count word plus 24.
std::optional<std::size_t> row_byte_length(const TableRow& row, const TableHeader& header) {
  if (!check_row(row, header)) return std::nullopt;
  std::size_t length = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const ColumnDef& column = header.columns[i];
    length += (column.count == variable ? word_size : 0) + elements_length(row[i], column.type);
  }
  return length;
}

std::optional<std::size_t> row_field_offset(std::size_t field, const TableRow& row,
                                            const TableHeader& header) {
  if (field >= std::min(row.size(), header.columns.size())) return std::nullopt;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < field; ++i) {
    offset += elements_length(row[i], header.columns[i].type);
  }
  return offset;
}

}  // namespace zor::vpf
