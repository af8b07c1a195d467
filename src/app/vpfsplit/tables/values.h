// The values that VPF tables hold: column types, nulls, triplet ids, and their form in a file.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "support/bytes.h"

namespace zor::vpf {

enum class ColumnType : char {
  text = 'T',
  date = 'D',
  int16 = 'S',
  int32 = 'I',
  float32 = 'F',
  float64 = 'R',
  float32_xy = 'C',
  float32_xyz = 'Z',
  float64_xy = 'B',
  float64_xyz = 'Y',
  triplet = 'K',
  null = 'X',
};

/// The type that an upper-case letter stands for.
[[nodiscard]] std::optional<ColumnType> column_type(char letter);
[[nodiscard]] constexpr char type_letter(ColumnType type) { return static_cast<char>(type); }

inline constexpr std::size_t date_length = 20;

/// How many values make one element: the characters of a date, the axes of a coordinate, else 1.
[[nodiscard]] constexpr std::size_t values_per_element(ColumnType type) {
  switch (type) {
    case ColumnType::date: return date_length;
    case ColumnType::float32_xy:
    case ColumnType::float64_xy: return 2;
    case ColumnType::float32_xyz:
    case ColumnType::float64_xyz: return 3;
    default: return 1;
  }
}

[[nodiscard]] constexpr bool is_coordinate(ColumnType type) {
  return type != ColumnType::date && values_per_element(type) > 1;
}

/// The bytes of one element in a file; for a triplet id, the least it can take.
[[nodiscard]] std::size_t element_width(ColumnType type);

// Nulls. Rows and files hold a NaN pattern for a null float; callers see the largest value.

inline constexpr std::int16_t null_short = std::numeric_limits<std::int16_t>::min();
inline constexpr std::int32_t null_int = std::numeric_limits<std::int32_t>::min();
inline constexpr float null_float = std::numeric_limits<float>::max();
inline constexpr double null_double = std::numeric_limits<double>::max();

[[nodiscard]] inline float float_null_bits() { return std::bit_cast<float>(0x7FFF'FFFFU); }
[[nodiscard]] inline double double_null_bits() {
  return std::bit_cast<double>(std::uint64_t{0x7FFF'FFFF'FFFF'FFFF});
}
[[nodiscard]] inline bool float_is_null(float value) {
  return std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(float_null_bits());
}
[[nodiscard]] inline bool double_is_null(double value) {
  return std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(double_null_bits());
}

/// A stored value as callers see it.
[[nodiscard]] inline float from_stored(float value) {
  return float_is_null(value) ? null_float : value;
}
[[nodiscard]] inline double from_stored(double value) {
  return double_is_null(value) ? null_double : value;
}

enum class TripletPart { id, tile, external_id };
enum class PartWidth : std::uint8_t { absent, one_byte, two_bytes, four_bytes };

/// A reference to a primitive: its id in this tile, and a tile with the id it has there.
struct TripletId {
  /// Two bits for the stored width of each part, from the top.
  std::uint8_t type = 0;
  std::int32_t id = 0;
  std::int32_t tile = 0;
  std::int32_t external_id = 0;

  /// Where the two bits of the part's width lie in `type`.
  [[nodiscard]] static constexpr int width_shift(TripletPart part) {
    return 6 - 2 * static_cast<int>(part);
  }
  static constexpr unsigned width_mask = 0b11;

  [[nodiscard]] std::int32_t value(TripletPart part) const;
  [[nodiscard]] PartWidth width(TripletPart part) const;
  void set(TripletPart part, std::int32_t value, PartWidth width) {
    (part == TripletPart::id ? id : part == TripletPart::tile ? tile : external_id) = value;
    const unsigned others = type & ~(width_mask << width_shift(part));
    type = static_cast<std::uint8_t>(others | static_cast<unsigned>(width) << width_shift(part));
  }

  friend bool operator==(const TripletId&, const TripletId&) = default;
};

/// The narrowest width that holds a positive value; no other value is stored.
[[nodiscard]] PartWidth natural_width(std::int32_t value);

namespace detail {

/// By type: one byte for the type and 0, 1, 2 or 4 for each part.
inline constexpr auto triplet_byte_lengths = [] {
  constexpr std::array<std::uint8_t, 4> part_bytes{0, 1, 2, 4};
  std::array<std::uint8_t, 256> lengths{};
  for (std::size_t type = 0; type < lengths.size(); ++type) {
    lengths[type] = 1;
    for (const TripletPart part : {TripletPart::id, TripletPart::tile, TripletPart::external_id}) {
      lengths[type] += part_bytes[type >> TripletId::width_shift(part) & TripletId::width_mask];
    }
  }
  return lengths;
}();

}  // namespace detail

/// The bytes of a triplet id of the type, the type byte included.
[[nodiscard]] constexpr std::size_t triplet_byte_length(std::uint8_t type) {
  return detail::triplet_byte_lengths[type];
}

/// One and two bytes read as unsigned.
[[nodiscard]] TripletId read_triplet(ByteReader& in);
void write_triplet(const TripletId& triplet, ByteWriter& out);
/// Packs the triplet id at `to`, which has room for `triplet_byte_length(triplet.type)` bytes, and
/// gives their number.
std::size_t store_triplet(const TripletId& triplet, char* to, std::endian order);
/// The triplet id whose bytes lie at `from`, type first, as many as `triplet_byte_length` gives.
[[nodiscard]] TripletId load_triplet(const char* from, std::endian order);

/// Fills `values` in the reader's byte order. Floats keep every bit.
template <Scalar T>
void VpfRead(std::span<T> values, ByteReader& in) {
  for (T& value : values) {
    value = in.read<T>();
  }
}

template <Scalar T>
void VpfWrite(std::span<const T> values, ByteWriter& out) {
  for (const T value : values) {
    out.write(value);
  }
}

/// A field of `count` elements that holds no values: one of type X, or one not filled in yet.
struct NoData {
  std::int32_t count = 0;

  friend bool operator==(const NoData&, const NoData&) = default;
};

/// The elements of one field, `values_per_element` values each. Text and dates are the string.
using RowField =
    std::variant<NoData, std::string, std::vector<std::int16_t>, std::vector<std::int32_t>,
                 std::vector<float>, std::vector<double>, std::vector<TripletId>>;

/// One field for each column.
using TableRow = std::vector<RowField>;

/// `count` elements of the type, with every value zero.
[[nodiscard]] RowField zero_field(ColumnType type, std::size_t count);
/// Which alternative of `RowField` holds the values of the type: that of its `zero_field`.
[[nodiscard]] std::size_t alternative_of(ColumnType type);
/// `count` null elements of the type, as callers see them; text and dates are blank.
[[nodiscard]] RowField null_field(ColumnType type, std::size_t count);

/// Whether `field` holds whole elements of the type, or no data.
[[nodiscard]] bool holds_type(const RowField& field, ColumnType type);
[[nodiscard]] std::size_t element_count(const RowField& field, ColumnType type);

/// `field` with its floats as callers see them, and as rows hold them: there every NaN is null.
[[nodiscard]] RowField with_caller_nulls(RowField field);
[[nodiscard]] RowField with_stored_nulls(RowField field);

/// A visitor made of several function objects.
template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace zor::vpf
