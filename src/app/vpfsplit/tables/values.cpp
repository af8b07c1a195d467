/*
 * Converts triplet ids between structs and packed bytes, builds zero and null fields for a column
 * type, checks fields against a type, and swaps the two forms of a null float. A triplet's type
 * byte governs its packing: each part's width comes from two of its bits, and the offset of a part
 * from the widths before it. For fields, `zero_field` decides which alternative of `RowField` a
 * type uses, and the null and type checks build on that choice.
 */
#include "app/vpfsplit/tables/values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace zor::vpf {
namespace {

// Indexed by the value of `TripletPart`, so the order must match that enumeration.
constexpr std::array part_members{&TripletId::id, &TripletId::tile, &TripletId::external_id};

/// The part at `from` in the width it is stored in.
std::int32_t load_part(PartWidth width, const char* from, std::endian order) {
  switch (width) {
    case PartWidth::absent: return 0;
    case PartWidth::one_byte: return load<std::uint8_t>(from, order);
    case PartWidth::two_bytes: return load<std::uint16_t>(from, order);
    case PartWidth::four_bytes: return load<std::int32_t>(from, order);
  }
  return 0;
}

/// The triplet id of the type whose parts lie at `from`, as many bytes as the type gives.
TripletId load_parts(std::uint8_t type, const char* from, std::endian order) {
  // Masking the type leaves one part's width bits, and the 1 taken off is the type byte that
  // `triplet_byte_length` counts. For type 0x64 the id takes 1 byte, the tile 2 and the external
  // id 1, so they lie at offsets 0, 1 and 3 from `from`.
  TripletId triplet{type};
  triplet.id = load_part(triplet.width(TripletPart::id), from, order);
  from += triplet_byte_length(type & 0xC0) - 1;
  triplet.tile = load_part(triplet.width(TripletPart::tile), from, order);
  from += triplet_byte_length(type & 0x30) - 1;
  triplet.external_id = load_part(triplet.width(TripletPart::external_id), from, order);
  return triplet;
}

/// Puts the part at `to` in the width it is stored in, and gives that width in bytes.
std::size_t store_part(std::int32_t value, PartWidth width, char* to, std::endian order) {
  // The width decides, not the value: 300 stored in one byte keeps its low bits and becomes 44,
  // and an absent part writes nothing. Callers advance by the returned length.
  switch (width) {
    case PartWidth::absent: return 0;
    case PartWidth::one_byte: store(to, static_cast<std::uint8_t>(value), order); return 1;
    case PartWidth::two_bytes: store(to, static_cast<std::uint16_t>(value), order); return 2;
    case PartWidth::four_bytes: store(to, value, order); return 4;
  }
  return 0;
}

// `T` is deduced from `value`, so the exact type of the null constant selects the vector. A field
// that holds another alternative is left alone.
template <class T>
void fill_if_held(RowField& field, T value) {
  if (auto* values = std::get_if<std::vector<T>>(&field)) std::ranges::fill(*values, value);
}

template <class T, class Change>
void change_if_held(RowField& field, Change change) {
  if (auto* values = std::get_if<std::vector<T>>(&field)) {
    std::ranges::transform(*values, values->begin(), change);
  }
}

}  // namespace

std::optional<ColumnType> column_type(char letter) {
  constexpr std::string_view letters = "TDSIFRCZBYKX";
  if (letters.find(letter) == std::string_view::npos) return std::nullopt;
  return ColumnType{letter};
}

// Multi-value types count all their axes: an element of type Z takes 3 * 4 = 12 bytes. A triplet
// id counts as its type byte alone, since its parts may all be absent.
std::size_t element_width(ColumnType type) {
  switch (type) {
    case ColumnType::null: return 0;
    case ColumnType::text:
    case ColumnType::triplet: return 1;
    case ColumnType::date: return date_length;
    case ColumnType::int16: return sizeof(std::int16_t);
    case ColumnType::int32: return sizeof(std::int32_t);
    case ColumnType::float32:
    case ColumnType::float32_xy:
    case ColumnType::float32_xyz: return sizeof(float) * values_per_element(type);
    case ColumnType::float64:
    case ColumnType::float64_xy:
    case ColumnType::float64_xyz: return sizeof(double) * values_per_element(type);
  }
  return 0;
}

std::int32_t TripletId::value(TripletPart part) const {
  return this->*part_members.at(static_cast<std::size_t>(part));
}

PartWidth TripletId::width(TripletPart part) const {
  // The shift binds tighter than the mask. For the tile of type 0x64, 0x64 >> 4 is 6, and 6 & 3 is
  // 2: two bytes.
  return static_cast<PartWidth>(type >> width_shift(part) & width_mask);
}

// The limits are inclusive: 255 takes one byte, 256 two, 65535 two and 65536 four. Zero and
// negative values get no bytes and therefore load as 0.
PartWidth natural_width(std::int32_t value) {
  if (value <= 0) return PartWidth::absent;
  if (value <= std::numeric_limits<std::uint8_t>::max()) return PartWidth::one_byte;
  if (value <= std::numeric_limits<std::uint16_t>::max()) return PartWidth::two_bytes;
  return PartWidth::four_bytes;
}

TripletId read_triplet(ByteReader& in) {
  const auto type = in.read<std::uint8_t>();
  // The type byte has to be read first, because it tells how many bytes follow. When the reader
  // has failed, the parts are not decoded and stay 0.
  const std::string_view parts = in.bytes(triplet_byte_length(type) - 1);
  return in.ok() ? load_parts(type, parts.data(), in.order()) : TripletId{type};
}

// Nothing here checks the length; the caller must have the type byte and all the bytes it calls
// for at `from`.
TripletId load_triplet(const char* from, std::endian order) {
  return load_parts(static_cast<std::uint8_t>(*from), from + 1, order);
}

void write_triplet(const TripletId& triplet, ByteWriter& out) {
  // Sized for the longest form, 1 + 3 * 4 = 13 bytes; just the bytes that `store_triplet` reports
  // are written out.
  std::array<char, triplet_byte_length(0xFF)> packed{};
  out.bytes({packed.data(), store_triplet(triplet, packed.data(), out.order())});
}

std::size_t store_triplet(const TripletId& triplet, char* to, std::endian order) {
  to[0] = static_cast<char>(triplet.type);
  std::size_t length = 1;
  length += store_part(triplet.id, triplet.width(TripletPart::id), to + length, order);
  length += store_part(triplet.tile, triplet.width(TripletPart::tile), to + length, order);
  length +=
      store_part(triplet.external_id, triplet.width(TripletPart::external_id), to + length, order);
  return length;
}

RowField zero_field(ColumnType type, std::size_t count) {
  // `count` is in elements: two dates make a string of 40 characters, three elements of type Z
  // make 9 floats.
  const std::size_t values = count * values_per_element(type);
  switch (type) {
    case ColumnType::text:
    case ColumnType::date: return std::string(values, '\0');
    case ColumnType::int16: return std::vector<std::int16_t>(values);
    case ColumnType::int32: return std::vector<std::int32_t>(values);
    case ColumnType::float32:
    case ColumnType::float32_xy:
    case ColumnType::float32_xyz: return std::vector<float>(values);
    case ColumnType::float64:
    case ColumnType::float64_xy:
    case ColumnType::float64_xyz: return std::vector<double>(values);
    case ColumnType::triplet: return std::vector<TripletId>(values);
    case ColumnType::null: break;
  }
  return NoData{static_cast<std::int32_t>(count)};
}

std::size_t alternative_of(ColumnType type) {
  // Built once, on the first call, by making an empty field for each known letter and noting its
  // index. A new column type thus needs no entry here as long as its letter is below 128. Other
  // letters keep 0, the index of `NoData`.
  static const auto alternatives = [] {
    std::array<std::size_t, 128> by_letter{};
    for (std::size_t letter = 0; letter < by_letter.size(); ++letter) {
      const auto known = column_type(static_cast<char>(letter));
      if (known) by_letter[letter] = zero_field(*known, 0).index();
    }
    return by_letter;
  }();
  return alternatives[static_cast<unsigned char>(type) % alternatives.size()];
}

RowField null_field(ColumnType type, std::size_t count) {
  RowField field = zero_field(type, count);
  if (auto* text = std::get_if<std::string>(&field)) std::ranges::fill(*text, ' ');
  // At most one of these fills takes effect, since a field holds a single alternative. Triplet ids
  // stay zero, and `NoData` keeps its count.
  fill_if_held(field, null_short);
  fill_if_held(field, null_int);
  fill_if_held(field, null_float);
  fill_if_held(field, null_double);
  return field;
}

// Types that share a vector differ here by divisibility alone: four floats pass as type C or F but
// not as Z. `NoData` passes for every type.
bool holds_type(const RowField& field, ColumnType type) {
  const auto is_whole = Overloaded{[](NoData) { return true; },
                                   [&](const auto& values) {
                                     return field.index() == alternative_of(type) &&
                                            values.size() % values_per_element(type) == 0;
                                   }};
  return std::visit(is_whole, field);
}

// A negative count in `NoData` reads as 0. The division drops a partial element, so seven floats
// of type Z count as 2; `holds_type` is what rejects such a field.
std::size_t element_count(const RowField& field, ColumnType type) {
  const auto count =
      Overloaded{[](NoData none) { return static_cast<std::size_t>(std::max(none.count, 0)); },
                 [&](const auto& values) { return values.size() / values_per_element(type); }};
  return std::visit(count, field);
}

RowField with_caller_nulls(RowField field) {
  // `from_stored` compares bits, so a NaN with another pattern reaches the caller unchanged.
  change_if_held<float>(field, [](float value) { return from_stored(value); });
  change_if_held<double>(field, [](double value) { return from_stored(value); });
  return field;
}

RowField with_stored_nulls(RowField field) {
  change_if_held<float>(field, [](float value) {
    // The NaN test is separate because a NaN equals nothing. Any NaN becomes the one null pattern,
    // so a caller's own NaN comes back from `with_caller_nulls` as the largest value.
    return value == null_float || std::isnan(value) ? float_null_bits() : value;
  });
  change_if_held<double>(field, [](double value) {
    return value == null_double || std::isnan(value) ? double_null_bits() : value;
  });
  return field;
}

}  // namespace zor::vpf
