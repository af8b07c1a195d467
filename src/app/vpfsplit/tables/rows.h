// A row as it lies in a table file: the fields back to back, each of a variable column behind a
// word that holds its element count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/vpfsplit/tables/header.h"
#include "app/vpfsplit/tables/values.h"
#include "support/status.h"

namespace zor::vpf {

/// Unpacks `bytes` into `row`, whose storage is used again. Fails when they hold no whole row.
Status decode_row(std::string_view bytes, const TableHeader& header, TableRow& row);

/// Packs `row` into `bytes`. A NUL in a text becomes a blank and a field without data zeros.
/// Fails, after a diagnostic, when a field does not suit its column.
Status encode_row(const TableRow& row, const TableHeader& header, std::string& bytes);

/// Where each field of a row lies in its bytes, found without unpacking them: a few fields can be
/// read or replaced and the others passed on as they are.
///
///   RowLayout row(table.header());
///   if (row.locate(bytes) != Status::ok) ...
///   row.decode(field, value); ... row.append_with(fields, values, new_bytes) ...
class RowLayout {
 public:
  /// The layout of rows of a table with this header, which must outlive it.
  explicit RowLayout(const TableHeader& header);

  [[nodiscard]] const TableHeader& header() const { return header_; }

  /// Fails, as `decode_row` does, when `bytes` hold no whole row. They must outlive every use of
  /// the layout until the next `locate`.
  Status locate(std::string_view bytes);

  /// As given to `locate`, bytes beyond the last field included.
  [[nodiscard]] std::string_view bytes() const { return bytes_; }

  /// Unpacks one field as `decode_row` would, using the storage of `value` again.
  void decode(std::size_t field, RowField& value) const;
  /// The triplet id of a field whose column holds exactly one (type K, count 1).
  [[nodiscard]] TripletId decode_triplet_id(std::size_t field) const;

  /// The bytes of the elements of a field whose column is neither of triplet ids nor of type X,
  /// its count word left out.
  [[nodiscard]] std::string_view elements(std::size_t field) const;

  /// Appends the row to `bytes` packed as `encode_row` packs it once decoded, with `values[i]` in
  /// place of field `fields[i]`; the fields ascend. Fails, after a diagnostic and with nothing
  /// appended, when a value does not suit its column.
  Status append_with(std::span<const std::size_t> fields, std::span<const RowField> values,
                     std::string& bytes) const;
  /// The same with triplet ids, for fields whose columns hold exactly one each.
  Status append_with(std::span<const std::size_t> fields, std::span<const TripletId> ids,
                     std::string& bytes) const;

 private:
  /// How the length of a field is found in the bytes of a row.
  enum class Sizing : std::uint8_t {
    fixed,           ///< The header fixes it: no count word and no triplet ids.
    one_triplet_id,  ///< By the type byte of its one triplet id.
    counted,         ///< By its count word, each element `element_width` bytes.
    general,         ///< Triplet ids behind a count, or a count of nothing.
  };

  /// What the header says of a column, and where its field lies in the row last located.
  struct Field {
    ColumnType type;
    std::int32_t count;
    /// Of an element; for a triplet id, the least it can take.
    std::size_t element_width;
    Sizing sizing;
    /// Of the whole field, where the header fixes it.
    std::size_t fixed_length = 0;
    /// Of the bytes of the field, its count word included.
    std::size_t offset = 0;
    std::size_t length = 0;
  };

  /// A byte or a word that gave the length of a field of the row last located, where it lay.
  struct Sizer {
    std::size_t offset;
    std::uint32_t bits;
    bool is_word;
  };

  /// Whether the row has its fields where the row last located had them: it is as long at least,
  /// and holds the same sizers in the same places.
  [[nodiscard]] bool sized_as_last(std::string_view bytes) const;
  Status locate_fields(std::string_view bytes);
  void keep_sizers();

  template <class Value>
  Status append_values(std::span<const std::size_t> fields, std::span<const Value> values,
                       std::string& bytes) const;

  const TableHeader& header_;
  std::vector<Field> fields_;
  /// The fields at the start whose places the header fixes, and the bytes they take.
  std::size_t fixed_prefix_fields_ = 0;
  std::size_t fixed_prefix_length_ = 0;
  /// The fields that are not packed again into the bytes they were read from, ascending.
  std::vector<std::size_t> repacked_;
  /// Whether every field's length is given by the header, a type byte or a count word, so that
  /// the sizers of a row tell where all its fields lie.
  bool sizers_tell_ = true;
  std::vector<Sizer> sizers_;
  /// Where the fields of the row last located end, when its sizers are kept.
  std::optional<std::size_t> located_end_;
  std::string_view bytes_;
};

/// The bytes the row takes in the file; none when a field does not suit its column.
[[nodiscard]] std::optional<std::size_t> row_byte_length(const TableRow& row,
                                                         const TableHeader& header);

/// The bytes that the elements of the fields before `field` take, count words left out.
[[nodiscard]] std::optional<std::size_t> row_field_offset(std::size_t field, const TableRow& row,
                                                          const TableHeader& header);

}  // namespace zor::vpf
