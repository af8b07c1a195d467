// Binary encoding: values packed at the precisions the metafile sets, big-endian.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "cgm/core/headers.h"
#include "cgm/core/input.h"
#include "cgm/core/value_encodings.h"

namespace zor::cgm {
namespace {

using namespace value_encoding;

// Gives the index into `context.precision` for a type. Names and point lists borrow a slot; for
// the other types the enumerator's own value is the index, so the order of `ParameterType` and
// that of the precision slots must stay in step.
int binary_slot(ParameterType type) {
  switch (type) {
    case ParameterType::name: return name_width;
    case ParameterType::point_list: return point_width;
    default: return static_cast<int>(type);
  }
}

// Decides how a field's top bit is read: the same 8 bits 0xFF mean -1 for an index but 255 for a
// type that is not listed here.
bool is_signed(ParameterType type) {
  switch (type) {
    case ParameterType::index:
    case ParameterType::enumerated:
    case ParameterType::integer:
    case ParameterType::vdc:
    case ParameterType::point:
    case ParameterType::point_list:
    case ParameterType::name: return true;
    default: return false;
  }
}

// One IEEE real from its words: -25 for a NaN, -42 for a denormal or a signed zero.
int ieee_value(bool single, const std::array<std::uint32_t, 2>& words, float& value) {
  const std::uint32_t high = words[0];
  if (single) {
    // Single precision has 8 exponent bits above 23 fraction bits. A full exponent with a zero
    // fraction is an infinity and passes; 0x3F800000 has exponent 127 and gives 1.0.
    const std::uint32_t exponent = (high >> 23) & 0xFFU;
    if (exponent == 0xFFU && (high & 0x7FFFFFU) != 0)
      return static_cast<int>(Status::bad_floating_point);
    if (exponent == 0 && high != 0) return static_cast<int>(Status::underflow);
    value = std::bit_cast<float>(high);
    return 1;
  }
  // Double precision has 11 exponent bits, and its 52 fraction bits are split: 20 in the first
  // word and 32 in the second. Both words must be looked at to tell a NaN from an infinity, or a
  // true zero from a denormal.
  const std::uint32_t exponent = (high >> 20) & 0x7FFU;
  const bool fraction = (high & 0xFFFFFU) != 0 || words[1] != 0;
  if (exponent == 0x7FFU && fraction) return static_cast<int>(Status::bad_floating_point);
  if (exponent == 0 && (high != 0 || words[1] != 0)) return static_cast<int>(Status::underflow);
  const auto bits = (static_cast<std::uint64_t>(high) << 32) | words[1];
  // The result is a float, so the extra precision of a double is lost here.
  value = static_cast<float>(std::bit_cast<double>(bits));
  return 1;
}

// IEEE reals, single precision when the fraction width is 23, else double.
int cgx_read_binary_floats(cgx_context& context, bool vdc, std::span<float> values) {
  // The fraction width alone picks the format, and coordinates have their own slot for it, apart
  // from other reals.
  const bool single = context.precision[vdc ? vdc_fraction_width : real_fraction_width] == 23;
  const int wanted = single ? 1 : 2;
  int read = 0;
  for (auto& value : values) {
    std::array<std::uint32_t, 2> words{};
    const int got =
        cgx_read_bits(context, 32, std::span(words).first(static_cast<std::size_t>(wanted)));
    if (got < 0) return got;
    // Data that ends inside a value, such as after the first word of a double, drops that value;
    // the answer counts the complete ones.
    if (got < wanted) return read;
    if (const int checked = ieee_value(single, words, value); checked < 0) return checked;
    ++read;
  }
  return read;
}

// A fixed-point real is two fields of `width` bits, a signed whole part and an unsigned fraction
// counted in units of 1 / 2^width. At width 16 the fields 0xFFFF and 0x8000 give -1 + 32768 /
// 65536 = -0.5, so the fraction is added even when the whole part is negative.
int read_binary_fixed(cgx_context& context, int width, std::span<float> values) {
  if (!valid_width(width)) return 0;
  int read = 0;
  const double scale = std::ldexp(1.0, std::min(width, 32));
  for (auto& value : values) {
    std::array<std::uint32_t, 2> fields{};
    const int got = cgx_read_bits(context, width, fields);
    if (got < 0) return got;
    if (got < 2) return read;
    value = static_cast<float>(sign_extend(fields[0], width) + fields[1] / scale);
    ++read;
  }
  return read;
}

// Writes entries of a repeat count followed by the colour's components, three in selection mode 1
// and otherwise one. With run lengths the fields 5 and 7 become 5, 7; without them the field 7
// becomes 1, 7, so readers of the list see one layout. The answer is the number of floats written,
// not of colours.
int read_binary_colour_list(cgx_context& context, std::span<float> values) {
  const int components = context.current.colour_selection_mode == 1 ? 3 : 1;
  const int width = context.precision[local_width];
  if (!valid_width(width)) return 0;
  std::size_t at = 0;
  const auto entry_size = static_cast<std::size_t>(components) + 1;
  // Only whole entries are written: ten floats of room hold two entries of four, and the answer is
  // 8.
  while (values.size() - at >= entry_size) {
    std::array<std::uint32_t, 3> fields{};
    float count = 1;
    if (context.run_length_colours) {
      // The count has the integer precision while the components have the local one, so the two
      // need separate reads.
      const int got =
          cgx_read_bits(context, context.precision[integer_width], std::span(fields).first(1));
      if (got < 0) return got;
      if (got == 0) break;
      count = sign_extend(fields[0], context.precision[integer_width]);
    }
    const int got = cgx_read_bits(context, width,
                                  std::span(fields).first(static_cast<std::size_t>(components)));
    if (got < 0) return got;
    // An entry cut short is left out, although its count has already been consumed.
    if (got < components) break;
    values[at++] = count;
    for (int c = 0; c < components; ++c)
      values[at++] = static_cast<float>(fields[static_cast<std::size_t>(c)]);
  }
  return static_cast<int>(at);
}

}  // namespace

// Gives the number of floats written, which may be less than asked for when the data ends, or a
// negative status. A width that is not valid gives 0, the same as no data. The order of the tests
// matters: coordinates kept as reals must leave before the general path, which would read them as
// integers.
int cgx_read_binary_values(cgx_context& context, ParameterType type, std::span<float> values) {
  const bool coordinate = type == ParameterType::vdc || type == ParameterType::point ||
                          type == ParameterType::point_list;
  if (coordinate && context.vdc_real) {
    if (context.vdc_real_floating) return cgx_read_binary_floats(context, true, values);
    return read_binary_fixed(context, context.precision[fixed_vdc_width], values);
  }
  if (type == ParameterType::colour_list) return read_binary_colour_list(context, values);
  if (type == ParameterType::floating_real ||
      (type == ParameterType::real && context.real_floating))
    return cgx_read_binary_floats(context, false, values);
  if (type == ParameterType::real)
    return read_binary_fixed(context, context.precision[fixed_real_width], values);
  const int width = context.precision[static_cast<std::size_t>(binary_slot(type))];
  if (!valid_width(width)) return 0;
  const bool sign = is_signed(type);
  int read = 0;
  // Fields pass through a fixed buffer, at most 256 at a time, so a long list needs no allocation.
  std::array<std::uint32_t, 256> fields{};
  while (read < static_cast<int>(values.size())) {
    const auto want = std::min(fields.size(), values.size() - static_cast<std::size_t>(read));
    const int got = cgx_read_bits(context, width, std::span(fields).first(want));
    if (got < 0) return got;
    for (int i = 0; i < got; ++i) {
      const auto field = fields[static_cast<std::size_t>(i)];
      values[static_cast<std::size_t>(read) + static_cast<std::size_t>(i)] =
          sign ? sign_extend(field, width) : static_cast<float>(field);
    }
    read += got;
    // A batch that comes back short means the data has ended.
    if (got < static_cast<int>(want)) break;
  }
  return read;
}

// Reads a string in pieces of at most `capacity` characters. `string_open` and `string_left` carry
// the position between calls, so the length is read just once, at the start. A string of 300 with
// a capacity of 256 first answers open with 44 left, then complete. A null `characters` passes
// over the text without keeping it.
int cgx_read_binary_string(cgx_context& context, std::size_t capacity, std::string* characters) {
  if (!context.string_open) {
    std::array<std::uint32_t, 1> field{};
    int got = cgx_read_bits(context, context.precision[string_length_width], field);
    if (got < 0) return got;
    if (got == 0) return static_cast<int>(StringRead::none);
    std::uint32_t length = field[0];
    // A length of 255 announces the long form: a continuation field, whose value is overwritten
    // unused, and then the real length. If the data ends before that length, the answer is an
    // error rather than `none`.
    if (length == 255) {
      got = cgx_read_bits(context, context.precision[continuation_width], field);
      if (got < 0) return got;
      got = cgx_read_bits(context, context.precision[long_length_width], field);
      if (got < 0) return got;
      if (got == 0) return static_cast<int>(Status::string_too_long);
      length = field[0];
    }
    context.string_left = static_cast<int>(length);
    context.string_open = true;
  }
  // Each call replaces the text, so a caller that wants the whole string must join the pieces.
  if (characters) characters->clear();
  const auto take = std::min<std::size_t>(capacity, static_cast<std::size_t>(context.string_left));
  std::array<std::uint32_t, 256> octets{};
  std::size_t done = 0;
  while (done < take) {
    const auto want = std::min(octets.size(), take - done);
    const int got =
        cgx_read_bits(context, context.precision[octet_width], std::span(octets).first(want));
    if (got < 0) return got;
    if (got < static_cast<int>(want)) {
      // Closing the string makes the next call start with a length field again instead of waiting
      // for characters that did not come.
      context.string_open = false;
      return static_cast<int>(Status::string_too_long);
    }
    if (characters)
      for (std::size_t i = 0; i < want; ++i)
        characters->push_back(static_cast<char>(octets[i]));
    done += want;
  }
  context.string_left -= static_cast<int>(take);
  // An empty string skips the loop and is complete at once.
  if (context.string_left > 0) return static_cast<int>(StringRead::open);
  context.string_open = false;
  return static_cast<int>(StringRead::complete);
}

}  // namespace zor::cgm
