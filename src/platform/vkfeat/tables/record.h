// A record is the values of a table's items, packed without gaps in the machine's byte order.
//
//   Record row = DABIBF(table);
//   if (row.set(*DABEXI(table, "LENGTH"), 12.5) != EncodeStatus::ok) ...
//   if (DABPUT(table, number, row) != Status::ok) ...
//
// `DABENC` and `DABDEC` do the same for any buffer of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/vkfeat/tables/item.h"

namespace zor {

enum class EncodeStatus {
  ok = 0,
  text_cut = 1,       ///< The text is wider than the item; as much as fits was stored.
  illegal_item = -1,  ///< No such type or width, or the item lies outside the record.
  bad_value = -2,     ///< The item cannot hold the value; the record is unchanged.
};

enum class DecodeStatus {
  ok = 0,
  illegal_item = -1,  ///< No such type or width, or the item lies outside the record.
  bad_number = -2,    ///< A D, I or N item holds something other than a number.
  no_value = -3,      ///< An item of a related table, and no record there matches.
  unreadable = -4,    ///< An item of a related table, and that table cannot be read.
};

/// A decoded item.
struct ItemValue {
  DecodeStatus status = DecodeStatus::ok;
  /// The value of any but a C item; 0 for blanks.
  double number = 0;
  /// The characters of a C item without trailing blanks, those of a D, I or N item without any.
  /// Points into the record; for a related item it lasts until the next decoding through the
  /// relate.
  std::string_view text = {};

  explicit operator bool() const { return status == DecodeStatus::ok; }
};

/// Decodes one item, which may be one that `DABEX2` found through a relate.
[[nodiscard]] ItemValue DABDEC(std::string_view record, const ItemDescriptor& item);

/// Stores a number in any but a C item. D, I and B items round it to a whole number, halves away
/// from zero; an N item rounds to its decimals or, having `no_decimals`, to as many as fit.
[[nodiscard]] EncodeStatus DABENC(std::span<char> record, const ItemDescriptor& item,
                                  double number);

/// Stores a text in a C item, or in any other the number that it spells (blank: no value, read as
/// 0). The digits of an I item are kept exactly, also beyond the precision of a double.
[[nodiscard]] EncodeStatus DABENC(std::span<char> record, const ItemDescriptor& item,
                                  std::string_view text);

/// Stores `text` in a C item and `number` in any other.
[[nodiscard]] inline EncodeStatus DABENC(std::span<char> record, const ItemDescriptor& item,
                                         double number, std::string_view text) {
  return item.is_text() ? DABENC(record, item, text) : DABENC(record, item, number);
}

/// Stores numbers in one item of records of one length, as `DABENC` does, with the item's type
/// and place looked at once, when it is made, rather than for every value:
///
///   const auto length = NumberEncoder::of(*DABEXI(table, "LENGTH"), record_length(table));
///   for (...) if ((*length)(row, value) != EncodeStatus::ok) ...
class NumberEncoder {
 public:
  /// How a number goes into the field of an item: its bytes, its decimals, the number.
  using Put = EncodeStatus(std::span<char> field, int decimals, double number);

  /// Nothing for a C item, one of a related table, or one that does not lie within a record of
  /// `record_size` bytes.
  [[nodiscard]] static std::optional<NumberEncoder> of(const ItemDescriptor& item,
                                                       std::size_t record_size);

  /// `record` is a record of the length given to `of`, or longer.
  [[nodiscard]] EncodeStatus operator()(std::span<char> record, double number) const {
    if (record.size() < end_) return EncodeStatus::illegal_item;
    return put_(record.subspan(end_ - width_, width_), decimals_, number);
  }

 private:
  NumberEncoder(Put* put, const ItemDescriptor& item)
      : put_(put),
        end_(static_cast<std::size_t>(item.position - 1 + item.width)),
        width_(static_cast<std::size_t>(item.width)),
        decimals_(item.decimals) {}

  Put* put_;
  std::size_t end_;  ///< Behind the item's last byte.
  std::size_t width_;
  int decimals_;
};

/// One record in memory. Converts to a view of its bytes, so it goes wherever a buffer does.
class Record {
 public:
  Record() = default;

  /// A blank record for these items: blanks in D, C, I and N items, zero in B and F items.
  explicit Record(std::span<const ItemDefinition> items);

  /// The item's number; 0 when it has none.
  [[nodiscard]] double number(const ItemDescriptor& item) const {
    return DABDEC(bytes_, item).number;
  }

  /// The item's number rounded, halves away from zero; 0 when it has none or is out of range.
  [[nodiscard]] std::int32_t integer(const ItemDescriptor& item) const;

  /// The item's characters, as in `ItemValue::text`.
  [[nodiscard]] std::string_view text(const ItemDescriptor& item) const {
    return DABDEC(bytes_, item).text;
  }

  [[nodiscard]] EncodeStatus set(const ItemDescriptor& item, double number) {
    return DABENC(bytes_, item, number);
  }
  [[nodiscard]] EncodeStatus set(const ItemDescriptor& item, std::string_view text) {
    return DABENC(bytes_, item, text);
  }

  [[nodiscard]] std::size_t size() const { return bytes_.size(); }
  [[nodiscard]] char* data() { return bytes_.data(); }
  [[nodiscard]] const char* data() const { return bytes_.data(); }
  [[nodiscard]] std::span<char> bytes() { return bytes_; }
  [[nodiscard]] std::string_view bytes() const { return bytes_; }
  operator std::span<char>() & { return bytes_; }
  operator std::string_view() const { return bytes_; }

  friend bool operator==(const Record&, const Record&) = default;

 private:
  std::string bytes_;
};

[[nodiscard]] inline ItemValue dabdecC(std::string_view record, const ItemDescriptor& item) {
  return DABDEC(record, item);
}
[[nodiscard]] inline EncodeStatus dabencC(std::span<char> record, const ItemDescriptor& item,
                                          double number, std::string_view text) {
  return DABENC(record, item, number, text);
}

}  // namespace zor
