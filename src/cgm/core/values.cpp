#include "cgm/core/values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "cgm/core/headers.h"
#include "cgm/core/input.h"

namespace zor::cgm {
namespace {

constexpr int escape = 27;
constexpr int end_of_data = -1000000;  // a character byte that is no parameter byte
constexpr std::int64_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t int_min = std::numeric_limits<std::int32_t>::min();

std::int64_t saturate(std::int64_t value) { return std::clamp(value, int_min, int_max); }

// Accumulates one more group of digits, held inside the 32-bit range.
std::int64_t shift_in(std::int64_t value, int base, int digit) {
  return saturate(value * base + digit);
}

bool valid_width(int width) { return width >= 1 && width <= 32; }

float sign_extend(std::uint32_t field, int width) {
  if (width >= 32) return static_cast<float>(static_cast<std::int32_t>(field));
  const std::uint32_t sign = 1U << (width - 1);
  const auto value = static_cast<std::int64_t>(field ^ sign) - static_cast<std::int64_t>(sign);
  return static_cast<float>(value);
}

// ------------------------------------------------------------------------------------------
// Binary.

int binary_slot(ParameterType type) {
  switch (type) {
    case ParameterType::name: return name_width;
    case ParameterType::point_list: return point_width;
    default: return static_cast<int>(type);
  }
}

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
    const std::uint32_t exponent = (high >> 23) & 0xFFU;
    if (exponent == 0xFFU && (high & 0x7FFFFFU) != 0)
      return static_cast<int>(Status::bad_floating_point);
    if (exponent == 0 && high != 0) return static_cast<int>(Status::underflow);
    value = std::bit_cast<float>(high);
    return 1;
  }
  const std::uint32_t exponent = (high >> 20) & 0x7FFU;
  const bool fraction = (high & 0xFFFFFU) != 0 || words[1] != 0;
  if (exponent == 0x7FFU && fraction) return static_cast<int>(Status::bad_floating_point);
  if (exponent == 0 && (high != 0 || words[1] != 0)) return static_cast<int>(Status::underflow);
  const auto bits = (static_cast<std::uint64_t>(high) << 32) | words[1];
  value = static_cast<float>(std::bit_cast<double>(bits));
  return 1;
}

// IEEE reals, single precision when the fraction width is 23, else double.
int read_binary_floats(Context& context, bool vdc, std::span<float> values) {
  const bool single = context.precision[vdc ? vdc_fraction_width : real_fraction_width] == 23;
  const int wanted = single ? 1 : 2;
  int read = 0;
  for (auto& value : values) {
    std::array<std::uint32_t, 2> words{};
    const int got =
        cgx_read_bits(context, 32, std::span(words).first(static_cast<std::size_t>(wanted)));
    if (got < 0) return got;
    if (got < wanted) return read;
    if (const int checked = ieee_value(single, words, value); checked < 0) return checked;
    ++read;
  }
  return read;
}

int read_binary_fixed(Context& context, int width, std::span<float> values) {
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

int read_binary_colour_list(Context& context, std::span<float> values) {
  const int components = context.current.colour_selection_mode == 1 ? 3 : 1;
  const int width = context.precision[local_width];
  if (!valid_width(width)) return 0;
  std::size_t at = 0;
  const auto entry_size = static_cast<std::size_t>(components) + 1;
  while (values.size() - at >= entry_size) {
    std::array<std::uint32_t, 3> fields{};
    float count = 1;
    if (context.run_length_colours) {
      const int got =
          cgx_read_bits(context, context.precision[integer_width], std::span(fields).first(1));
      if (got < 0) return got;
      if (got == 0) break;
      count = sign_extend(fields[0], context.precision[integer_width]);
    }
    const int got = cgx_read_bits(context, width,
                                  std::span(fields).first(static_cast<std::size_t>(components)));
    if (got < 0) return got;
    if (got < components) break;
    values[at++] = count;
    for (int c = 0; c < components; ++c)
      values[at++] = static_cast<float>(fields[static_cast<std::size_t>(c)]);
  }
  return static_cast<int>(at);
}

int read_binary_values(Context& context, ParameterType type, std::span<float> values) {
  const bool coordinate = type == ParameterType::vdc || type == ParameterType::point ||
                          type == ParameterType::point_list;
  if (coordinate && context.vdc_real) {
    if (context.vdc_real_floating) return read_binary_floats(context, true, values);
    return read_binary_fixed(context, context.precision[fixed_vdc_width], values);
  }
  if (type == ParameterType::colour_list) return read_binary_colour_list(context, values);
  if (type == ParameterType::floating_real ||
      (type == ParameterType::real && context.real_floating))
    return read_binary_floats(context, false, values);
  if (type == ParameterType::real)
    return read_binary_fixed(context, context.precision[fixed_real_width], values);
  const int width = context.precision[static_cast<std::size_t>(binary_slot(type))];
  if (!valid_width(width)) return 0;
  const bool sign = is_signed(type);
  int read = 0;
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
    if (got < static_cast<int>(want)) break;
  }
  return read;
}

int read_binary_string(Context& context, std::size_t capacity, std::string* characters) {
  if (!context.string_open) {
    std::array<std::uint32_t, 1> field{};
    int got = cgx_read_bits(context, context.precision[string_length_width], field);
    if (got < 0) return got;
    if (got == 0) return static_cast<int>(StringRead::none);
    std::uint32_t length = field[0];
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
      context.string_open = false;
      return static_cast<int>(Status::string_too_long);
    }
    if (characters)
      for (std::size_t i = 0; i < want; ++i)
        characters->push_back(static_cast<char>(octets[i]));
    done += want;
  }
  context.string_left -= static_cast<int>(take);
  if (context.string_left > 0) return static_cast<int>(StringRead::open);
  context.string_open = false;
  return static_cast<int>(StringRead::complete);
}

// ------------------------------------------------------------------------------------------
// Character encoding: parameter bytes carry bit 6; the low six bits are data.

int parameter_byte(Context& context, Status& status) {
  const int byte = cgx_next_byte(context, status, true);
  if (byte < 0) return byte;
  if ((byte & 0x40) == 0) return end_of_data;
  context.cbpont += 8;
  return byte & 0x3F;
}

// A number of the basic format: the first byte has a continuation bit, a sign and four bits
// (three when bit 3 flags an exponent); every further byte a continuation bit and five bits.
// Answers 0 when no parameter byte is there.
struct BasicNumber {
  bool negative = false;
  bool exponent_follows = false;
  std::int64_t magnitude = 0;
};

int basic_number(Context& context, bool exponent_bit, BasicNumber& number) {
  auto status = Status::ok;
  int byte = parameter_byte(context, status);
  if (byte == -1) return static_cast<int>(status);
  if (byte == end_of_data) return 0;
  bool more = (byte & 0x20) != 0;
  number.negative = (byte & 0x10) != 0;
  number.exponent_follows = exponent_bit && (byte & 0x08) != 0;
  number.magnitude = exponent_bit ? byte & 0x07 : byte & 0x0F;
  while (more) {
    byte = parameter_byte(context, status);
    if (byte == -1) return static_cast<int>(status);
    if (byte == end_of_data) break;
    more = (byte & 0x20) != 0;
    number.magnitude = shift_in(number.magnitude, 32, byte & 0x1F);
  }
  return 1;
}

int character_integer(Context& context, std::int64_t& value) {
  BasicNumber number;
  const int got = basic_number(context, false, number);
  if (got == 1) value = number.negative ? -number.magnitude : number.magnitude;
  return got;
}

// A real: a mantissa of the basic format times 2 to an exponent that follows it or the default.
int character_real(Context& context, bool vdc, float& value) {
  const bool no_exponent = (vdc ? context.vdc_exponents : context.real_exponents) == 1;
  const int default_exponent = vdc ? context.vdc_default_exponent : context.real_default_exponent;
  BasicNumber number;
  if (const int got = basic_number(context, !no_exponent, number); got != 1) return got;
  std::int64_t exponent = default_exponent;
  if (number.exponent_follows) {
    const int got = character_integer(context, exponent);
    if (got < 0) return got;
    if (got == 0 || exponent < -1024 || exponent > 1024)
      return static_cast<int>(Status::bad_floating_point);
  }
  const double magnitude =
      std::ldexp(static_cast<double>(number.magnitude), static_cast<int>(exponent));
  value = static_cast<float>(number.negative ? -magnitude : magnitude);
  return 1;
}

// The six-bit stream of parameter bytes, most significant bit first. Answers 1, 0 when the
// element's data ends, or a negative status.
int stream_bits(Context& context, int count, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < count; ++i) {
    if (context.stream_bits == 0) {
      auto status = Status::ok;
      const int byte = parameter_byte(context, status);
      if (byte == -1) return static_cast<int>(status);
      if (byte == end_of_data) return 0;
      context.stream_byte = byte;
      context.stream_bits = 6;
    }
    --context.stream_bits;
    value = (value << 1) |
            ((static_cast<std::uint32_t>(context.stream_byte) >> context.stream_bits) & 1U);
  }
  return 1;
}

// The rest of the stream's byte is padding.
void next_stream_byte(Context& context) { context.stream_bits = 0; }

// Three components of `width` bits sent interleaved from the most significant bit.
int character_colour(Context& context, int width, std::array<float, 3>& colour) {
  if (!valid_width(width)) return 0;
  std::array<std::uint32_t, 3> components{};
  for (int level = 0; level < width; ++level) {
    for (auto& component : components) {
      std::uint32_t bit = 0;
      if (const int got = stream_bits(context, 1, bit); got != 1) return got;
      component = (component << 1) | bit;
    }
  }
  for (std::size_t c = 0; c < 3; ++c)
    colour[c] = static_cast<float>(components[c]);
  return 1;
}

int character_coordinate(Context& context, float& value) {
  if (context.vdc_real) return character_real(context, true, value);
  std::int64_t integer = 0;
  const int got = character_integer(context, integer);
  if (got == 1) value = static_cast<float>(integer);
  return got;
}

// One displacement of the compact point coding: a code moves a running position along the
// border of a square of half side H. Codes 00, 01 and 10 stand for 0, -1 and +1; the longer
// codes, which begin with 11, are not read here and end the list with -67.
int compact_displacement(Context& context, Point& step) {
  std::uint32_t code = 0;
  if (const int got = stream_bits(context, 2, code); got != 1) return got;
  if (code == 3) return static_cast<int>(Status::not_supported);
  const int value = code == 0 ? 0 : code == 1 ? -1 : 1;
  auto& delta = context.delta;
  const auto running = saturate(static_cast<std::int64_t>(delta.previous) +
                                (std::int64_t{1} << delta.shift) * value);
  delta.previous = static_cast<int>(running);
  const std::int64_t h = static_cast<std::int64_t>(delta.scale) * delta.unit;
  const std::int64_t n = running;
  const std::int64_t magnitude = n < 0 ? -n : n;
  const int sign = n < 0 ? -1 : 1;
  if (magnitude <= h) {
    step = {static_cast<float>(h), static_cast<float>(n)};
  } else if (magnitude <= 3 * h) {
    step = {static_cast<float>(2 * h - magnitude), static_cast<float>(sign * h)};
  } else {
    step = {static_cast<float>(-h), static_cast<float>(sign * (4 * h - magnitude))};
  }
  if (context.vdc_real && context.precision[vdc_fraction_width] < -8) {
    const float factor = std::ldexp(1.0F, -8 - context.precision[vdc_fraction_width]);
    step = {step.x * factor, step.y * factor};
  }
  return 1;
}

// After the first point of a list: 0x50 and a byte with non-zero low bits switch the compact
// coding on.
int test_compact_coding(Context& context) {
  auto status = Status::ok;
  const int mark = cgx_next_byte(context, status, true);
  if (mark < 0) return static_cast<int>(status);
  if ((mark & 0x7F) != 0x50) return 0;
  context.cbpont += 8;
  const int mode = cgx_next_byte(context, status, true);
  if (mode < 0) return static_cast<int>(status);
  if ((mode & 0x40) == 0 || (mode & 0x3F) == 0) {
    context.cbpont -= 8;  // minus zero: an ordinary displacement follows
    return 0;
  }
  context.cbpont += 8;
  context.bitstream_mode = true;
  context.delta = {0, 0, 1, context.delta.unit};
  context.stream_bits = 0;
  return 0;
}

// The next point of a list: absolute, a displacement of two coordinates, or one of the compact
// coding. Answers 1, 0 at the end of the data, or a status.
int character_point(Context& context, bool absolute, Point& point) {
  if (!absolute && context.bitstream_mode) {
    Point step;
    const int got = compact_displacement(context, step);
    if (got == 1) point = {context.last_point.x + step.x, context.last_point.y + step.y};
    return got;
  }
  Point read;
  if (const int got = character_coordinate(context, read.x); got != 1) return got;
  if (const int got = character_coordinate(context, read.y); got != 1) return got;
  point = absolute ? read : Point{context.last_point.x + read.x, context.last_point.y + read.y};
  return 1;
}

int read_character_points(Context& context, ParameterType type, std::span<float> values) {
  int read = 0;
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
    const bool absolute = type == ParameterType::point || (context.first_points && read == 0);
    Point point;
    const int got = character_point(context, absolute, point);
    if (got <= 0) return got < 0 ? got : read;
    context.last_point = point;
    values[i] = point.x;
    values[i + 1] = point.y;
    read += 2;
    if (type == ParameterType::point_list && absolute) {
      context.bitstream_mode = false;
      if (const int tested = test_compact_coding(context); tested < 0) return tested;
    }
  }
  return read;
}

// A direct colour of a colour list: mode 0 and 3 and up start the next entry on a new byte, 3 and
// up with a count.
int character_list_colour(Context& context, std::span<float> entry, std::int64_t& count) {
  const int mode = context.list_mode;
  std::array<float, 3> colour{};
  if (const int got = character_colour(context, context.precision[local_width], colour); got != 1)
    return got;
  std::copy(colour.begin(), colour.end(), entry.begin() + 1);
  if (mode != 1 && mode != 2) next_stream_byte(context);
  return mode >= 3 ? character_integer(context, count) : 1;
}

// A colour index of a colour list: an integer in modes 0 and 2 (2 with a count), else bits of the
// local precision (3 and up with a count).
int character_list_index(Context& context, std::span<float> entry, std::int64_t& count) {
  const int mode = context.list_mode;
  std::int64_t index = 0;
  int got = 1;
  if (mode == 0 || mode == 2) {
    next_stream_byte(context);
    got = character_integer(context, index);
    if (got == 1 && mode == 2) got = character_integer(context, count);
  } else {
    std::uint32_t bits = 0;
    if (!valid_width(context.precision[local_width])) return 0;
    got = stream_bits(context, context.precision[local_width], bits);
    index = bits;
    if (got == 1 && mode >= 3) {
      next_stream_byte(context);
      got = character_integer(context, count);
    }
  }
  entry[1] = static_cast<float>(index);
  return got;
}

// One entry of a colour list by the list mode: its count, then a colour or an index.
int character_list_entry(Context& context, bool direct, std::span<float> entry) {
  std::int64_t count = 1;
  const int got = direct ? character_list_colour(context, entry, count)
                         : character_list_index(context, entry, count);
  entry[0] = static_cast<float>(count);
  return got;
}

int read_character_colours(Context& context, std::span<float> values) {
  int read = 0;
  for (std::size_t i = 0; i + 2 < values.size(); i += 3) {
    std::array<float, 3> colour{};
    const int got = character_colour(context, context.precision[colour_width], colour);
    next_stream_byte(context);  // every colour starts a byte of its own
    if (got <= 0) return got < 0 ? got : read;
    std::copy(colour.begin(), colour.end(), values.begin() + static_cast<std::ptrdiff_t>(i));
    read += 3;
  }
  return read;
}

int read_character_list(Context& context, std::span<float> values) {
  if (context.list_mode_pending) {
    std::int64_t mode = 0;
    if (const int got = character_integer(context, mode); got <= 0) return got;
    context.list_mode = static_cast<int>(mode);
    context.list_mode_pending = false;
  }
  const bool direct = context.current.colour_selection_mode == 1;
  const std::size_t size = direct ? 4 : 2;
  std::size_t at = 0;
  while (values.size() - at >= size) {
    const int got = character_list_entry(context, direct, values.subspan(at, size));
    if (got <= 0) return got < 0 ? got : static_cast<int>(at);
    at += size;
  }
  return static_cast<int>(at);
}

// Values of one kind each: `read_one` answers 1, 0 at the end of the data, or a status.
template <typename ReadOne>
int read_each(std::span<float> values, ReadOne read_one) {
  int read = 0;
  for (auto& value : values) {
    const int got = read_one(value);
    if (got <= 0) return got < 0 ? got : read;
    ++read;
  }
  return read;
}

int read_character_values(Context& context, ParameterType type, std::span<float> values) {
  switch (type) {
    case ParameterType::point:
    case ParameterType::point_list: return read_character_points(context, type, values);
    case ParameterType::colour: return read_character_colours(context, values);
    case ParameterType::colour_list: return read_character_list(context, values);
    case ParameterType::vdc:
      return read_each(values, [&](float& value) { return character_coordinate(context, value); });
    case ParameterType::real:
    case ParameterType::floating_real:
      return read_each(values, [&](float& value) { return character_real(context, false, value); });
    default:
      return read_each(values, [&](float& value) {
        std::int64_t integer = 0;
        const int got = character_integer(context, integer);
        if (got == 1) value = static_cast<float>(integer);
        return got;
      });
  }
}

// Passes over ESC pairs up to ESC X, the start of a string; 0 when no string starts here.
int open_character_string(Context& context) {
  auto status = Status::ok;
  while (true) {
    const int byte = cgx_next_byte(context, status, true);
    if (byte < 0) return static_cast<int>(status);
    if ((byte & 0x7F) != escape) return static_cast<int>(StringRead::none);
    context.cbpont += 8;
    const int next = cgx_next_byte(context, status);
    if (next < 0) return static_cast<int>(status);
    if ((next & 0x7F) == 'X') break;
  }
  context.string_open = true;
  return static_cast<int>(StringRead::complete);
}

int read_character_string(Context& context, std::size_t capacity, std::string* characters) {
  if (characters) characters->clear();
  if (!context.string_open) {
    if (const int opened = open_character_string(context); opened <= 0) return opened;
  }
  auto status = Status::ok;
  auto take = [&](int byte) {
    if (characters) characters->push_back(static_cast<char>(byte));
  };
  std::size_t taken = 0;
  while (taken < capacity) {
    const int byte = cgx_next_byte(context, status);
    if (byte < 0) return static_cast<int>(status);
    ++taken;
    if ((byte & 0x7F) != escape) {
      take(byte);
      continue;
    }
    const int next = cgx_next_byte(context, status);
    if (next < 0) return static_cast<int>(status);
    if ((next & 0x7F) == '\\') {
      context.string_open = false;
      return static_cast<int>(StringRead::complete);
    }
    // Any other ESC pair is two characters of the string.
    take(byte);
    if (taken >= capacity) {
      context.cbpont -= 8;  // the second byte of the pair goes with the next call
      break;
    }
    take(next);
    ++taken;
  }
  return static_cast<int>(StringRead::open);
}

// ------------------------------------------------------------------------------------------
// Clear text: values are tokens.

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

Status parse_integer(std::string_view token, std::int64_t& value) {
  std::size_t at = 0;
  bool negative = false;
  if (at < token.size() && (token[at] == '-' || token[at] == '+')) negative = token[at++] == '-';
  int base = 10;
  std::int64_t magnitude = 0;
  bool digits = false;
  for (; at < token.size(); ++at) {
    const char c = token[at];
    if (c == '#') {
      if (!digits || magnitude < 2 || magnitude > 16 || base != 10)
        return Status::bad_clear_text_character;
      base = static_cast<int>(magnitude);
      magnitude = 0;
      digits = false;
      continue;
    }
    const int digit = digit_value(c);
    if (digit >= base) return Status::bad_clear_text_character;
    magnitude = shift_in(magnitude, base, digit);
    digits = true;
  }
  if (!digits) return Status::bad_clear_text_character;
  value = negative ? -magnitude : magnitude;
  return Status::ok;
}

Status parse_real(std::string_view token, float& value) {
  std::size_t at = 0;
  auto sign_at = [&] {
    bool negative = false;
    if (at < token.size() && (token[at] == '-' || token[at] == '+')) negative = token[at++] == '-';
    return negative;
  };
  auto digits_at = [&](double& number, double& scale, bool fraction) {
    bool any = false;
    for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at) {
      any = true;
      if (fraction) {
        scale /= 10;
        number += (token[at] - '0') * scale;
      } else {
        number = number * 10 + (token[at] - '0');
      }
    }
    return any;
  };
  const bool negative = sign_at();
  double number = 0;
  double scale = 1;
  bool any = digits_at(number, scale, false);
  if (at < token.size() && token[at] == '.') {
    ++at;
    any = digits_at(number, scale, true) || any;
  }
  if (!any) return Status::bad_clear_text_character;
  if (at < token.size() && (token[at] == 'E' || token[at] == 'e')) {
    ++at;
    const bool negative_exponent = sign_at();
    double exponent = 0;
    double unused = 1;
    if (!digits_at(exponent, unused, false)) return Status::bad_clear_text_character;
    number *= std::pow(10.0, negative_exponent ? -exponent : exponent);
  }
  if (at != token.size()) return Status::bad_clear_text_character;
  value = static_cast<float>(negative ? -number : number);
  return Status::ok;
}

// The next value token; empty when the element's values end here (terminator or string).
Status next_value_token(Context& context, std::string& token) {
  token.clear();
  if (context.element_end) return Status::ok;
  if (const auto status = cgx_skip_separators(context); status != Status::ok) return status;
  if (context.element_end) return Status::ok;
  auto status = Status::ok;
  const int c = cgx_next_text_character(context, status, true);
  if (c < 0) return status;
  if (c == '\'' || c == '"') return Status::ok;
  return cgx_read_token(context, token, token_capacity);
}

// The value of one clear-text token by the parameter type.
Status text_value(Context& context, ParameterType type, std::string& token, float& value) {
  const bool coordinate = type == ParameterType::vdc || type == ParameterType::point ||
                          type == ParameterType::point_list;
  if (type == ParameterType::enumerated) {
    std::ranges::transform(token, token.begin(), [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    const int found = cgx_enumeration_value(token, context.cdopcl == 5 ? context.cdopid : -1);
    if (found < 0) return Status::bad_enumeration;
    value = static_cast<float>(found);
    return Status::ok;
  }
  if (type == ParameterType::real || type == ParameterType::floating_real ||
      (coordinate && context.vdc_real))
    return parse_real(token, value);
  std::int64_t integer = 0;
  const auto status = parse_integer(token, integer);
  value = static_cast<float>(integer);
  return status;
}

int read_text_values(Context& context, ParameterType type, std::span<float> values) {
  // Every entry of a clear-text colour list is one cell: its count is 1.
  const std::size_t components =
      type == ParameterType::colour_list ? (context.current.colour_selection_mode == 1 ? 3 : 1) : 0;
  const std::size_t entry = components + 1;
  std::size_t read = 0;
  auto& token = context.token;
  for (; read < values.size(); ++read) {
    if (components > 0 && read % entry == 0) {
      if (values.size() - read < entry) break;
      values[read] = 1;
      continue;
    }
    if (const auto status = next_value_token(context, token); status != Status::ok)
      return static_cast<int>(status);
    if (token.empty()) break;
    if (const auto status = text_value(context, type, token, values[read]); status != Status::ok)
      return static_cast<int>(status);
  }
  if (components > 0) read -= read % entry;
  return static_cast<int>(read);
}

int read_text_string(Context& context, std::size_t capacity, std::string* characters) {
  if (characters) characters->clear();
  if (context.element_end) return static_cast<int>(StringRead::none);
  if (const auto status = cgx_skip_separators(context); status != Status::ok)
    return static_cast<int>(status);
  if (context.element_end) return static_cast<int>(StringRead::none);
  auto status = Status::ok;
  const int quote = cgx_next_text_character(context, status, true);
  if (quote < 0) return static_cast<int>(status);
  if (quote != '\'' && quote != '"') return static_cast<int>(StringRead::none);
  context.cbpont += 8;
  std::size_t taken = 0;
  while (true) {
    const int c = cgx_next_text_character(context, status);
    if (c < 0) return static_cast<int>(status);
    if (c == quote) {
      const int after = cgx_next_text_character(context, status, true);
      if (after != quote) break;  // the end of the file after the string ends it too
      context.cbpont += 8;
    }
    if (characters && taken < capacity) characters->push_back(static_cast<char>(c));
    ++taken;
  }
  return static_cast<int>(StringRead::complete);
}

}  // namespace

int cgx_to_integer(float value) {
  if (!std::isfinite(value)) return 0;
  const double held = std::clamp(static_cast<double>(value), static_cast<double>(int_min),
                                 static_cast<double>(int_max));
  return static_cast<int>(held);
}

int cgx_read_values(Context& context, ParameterType type, std::span<float> values) {
  switch (context.encoding) {
    case Encoding::binary: return read_binary_values(context, type, values);
    case Encoding::character: return read_character_values(context, type, values);
    case Encoding::clear_text: return read_text_values(context, type, values);
    case Encoding::unset: break;
  }
  return static_cast<int>(Status::encoding_not_supported);
}

int cgx_read_string(Context& context, std::size_t capacity, std::string* characters) {
  switch (context.encoding) {
    case Encoding::binary: return read_binary_string(context, capacity, characters);
    case Encoding::character: return read_character_string(context, capacity, characters);
    case Encoding::clear_text: return read_text_string(context, capacity, characters);
    case Encoding::unset: break;
  }
  return static_cast<int>(Status::encoding_not_supported);
}

Status cgx_discard_string(Context& context) {
  int got = static_cast<int>(StringRead::open);
  while (got == static_cast<int>(StringRead::open))
    got = cgx_read_string(context, scratch_words, nullptr);
  return got < 0 ? static_cast<Status>(got) : Status::ok;
}

void cgx_values_setup(Context& context) {
  auto& p = context.precision;
  p.fill(0);
  if (context.encoding == Encoding::character) {
    p[colour_index_width] = 10;
    p[colour_width] = 6;
    p[index_width] = 10;
    p[enumerated_width] = 10;
    p[integer_width] = 10;
    p[fixed_real_width] = 4;
    p[octet_width] = 7;
    p[vdc_integer_width] = 20;
    p[point_width] = 20;
    p[real_exponent_width] = 10;
    p[real_fraction_width] = -10;
    p[vdc_exponent_width] = 10;
    p[vdc_fraction_width] = -10;
    context.real_exponents = 1;
    context.real_default_exponent = -10;
    context.vdc_exponents = 1;
    context.vdc_default_exponent = -10;
    context.colour_value_extent = {{{0, 63}, {0, 63}, {0, 63}}};
    context.incremental_parameters = {0, 1};
  } else {
    p[name_width] = 16;
    p[colour_index_width] = 8;
    p[colour_width] = 8;
    p[index_width] = 16;
    p[enumerated_width] = 16;
    p[integer_width] = 16;
    p[fixed_real_width] = 16;
    p[octet_width] = 8;
    p[vdc_integer_width] = 16;
    p[point_width] = 16;
    p[string_length_width] = 8;
    p[continuation_width] = 1;
    p[long_length_width] = 15;
    p[run_width] = 8;
    p[real_exponent_width] = 9;
    p[real_fraction_width] = 23;
    p[vdc_exponent_width] = 9;
    p[vdc_fraction_width] = 23;
    p[fixed_vdc_width] = 16;
  }
  context.real_floating = false;
  context.vdc_real_floating = false;
  context.string_open = false;
}

}  // namespace zor::cgm
