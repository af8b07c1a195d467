// A table that the export reads from front to back. Whatever goes wrong fails the conversion.
//
//   SourceTable table(name, "S2FLIN");
//   const auto feature = table.require("FEAT-ID");
//   while (table.next()) use(table.id(feature));
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/slfbridge/format/layout.h"
#include "platform/vkfeat/tables/table.h"
#include "support/bytes.h"

namespace zor::slf {

class SourceTable {
 public:
  /// `routine` is named in the messages; `unreadable`, given the table's name, says that a row
  /// cannot be read.
  SourceTable(TableName name, std::string_view routine,
              std::string_view unreadable = "Unable to read DABL file %1%.");

  [[nodiscard]] const std::string& name() const { return name_.name; }
  [[nodiscard]] TableHandle handle() const { return *table_; }
  [[nodiscard]] std::size_t size() const { return static_cast<std::size_t>(count_); }

  /// The item, or a failure with `complaint`, which is given the table's name and the item's.
  [[nodiscard]] ItemDescriptor require(
      std::string_view item, std::string_view complaint = "%1% must contain item %2%.") const;

  /// Moves to the next row that is not deleted; false at the end.
  [[nodiscard]] bool next();
  [[nodiscard]] std::int32_t row_number() const { return number_; }

  // The values of the current row. A character item may spell a number.
  [[nodiscard]] double number(const ItemDescriptor& item) const;
  /// Rounded, halves away from zero. A value that no four-byte integer holds fails.
  [[nodiscard]] Id id(const ItemDescriptor& item) const {
    if (const auto binary = binary_id(item)) return *binary;
    return decoded_id(item);
  }
  /// As `id`, but none for a value that no four-byte integer holds: no point, arc or polygon has
  /// such an id, and no SLF feature.
  [[nodiscard]] std::optional<Id> id_in_reach(const ItemDescriptor& item) const {
    if (const auto binary = binary_id(item)) return *binary;
    return reachable_id(item);
  }
  [[nodiscard]] std::string_view text(const ItemDescriptor& item) const { return row_.text(item); }
  /// The feature code that `item` holds: its first eight characters, without the blanks behind
  /// them. A blank code is empty.
  [[nodiscard]] std::string_view feature_code(const ItemDescriptor& item) const {
    constexpr std::size_t code_width = 8;
    return trim_right(text(item).substr(0, code_width));
  }
  /// The bytes of the current row; every row of a table has as many.
  [[nodiscard]] std::string_view row() const { return row_.bytes(); }
  /// The bytes that hold the item in the current row; none for an item that lies outside it.
  [[nodiscard]] std::string_view bytes(const ItemDescriptor& item) const {
    const std::string_view row = row_.bytes();
    if (item.position < 1 || item.width < 1) return {};
    const auto first = static_cast<std::size_t>(item.position) - 1;
    const auto width = static_cast<std::size_t>(item.width);
    return first + width <= row.size() ? row.substr(first, width) : std::string_view();
  }

 private:
  [[noreturn]] void fail_to_read() const;
  /// Most ids are four-byte binary integers, which are read as they stand.
  [[nodiscard]] std::optional<Id> binary_id(const ItemDescriptor& item) const {
    const std::string_view row = row_.bytes();
    if (item.type == ItemType::binary && item.width == 4 && item.position >= 1 &&
        static_cast<std::size_t>(item.position) - 1 + 4 <= row.size()) {
      return load<std::int32_t>(row.data() + (item.position - 1), std::endian::native);
    }
    return std::nullopt;
  }
  /// The id of an item that holds a whole number as a binary integer or as plain digits; none for
  /// any other, which takes the road of every number.
  [[nodiscard]] std::optional<Id> plain_id(const ItemDescriptor& item) const;
  /// `id_in_reach` of any item.
  [[nodiscard]] std::optional<Id> reachable_id(const ItemDescriptor& item) const;
  /// `id` of any item.
  [[nodiscard]] Id decoded_id(const ItemDescriptor& item) const;

  TableName name_;
  std::string_view routine_;
  std::string_view unreadable_;
  Table table_;
  Record row_;
  std::int32_t count_ = 0;
  std::int32_t number_ = 0;
};

}  // namespace zor::slf
