// Character encoding: parameter bytes carry bit 6; the low six bits are data.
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

int parameter_byte(cgx_context& context, Status& status) {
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

int basic_number(cgx_context& context, bool exponent_bit, BasicNumber& number) {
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

int character_integer(cgx_context& context, std::int64_t& value) {
  BasicNumber number;
  const int got = basic_number(context, false, number);
  if (got == 1) value = number.negative ? -number.magnitude : number.magnitude;
  return got;
}

// A real: a mantissa of the basic format times 2 to an exponent that follows it or the default.
int character_real(cgx_context& context, bool vdc, float& value) {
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
int stream_bits(cgx_context& context, int count, std::uint32_t& value) {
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
void next_stream_byte(cgx_context& context) { context.stream_bits = 0; }

// Three components of `width` bits sent interleaved from the most significant bit.
int character_colour(cgx_context& context, int width, std::array<float, 3>& colour) {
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

int character_coordinate(cgx_context& context, float& value) {
  if (context.vdc_real) return character_real(context, true, value);
  std::int64_t integer = 0;
  const int got = character_integer(context, integer);
  if (got == 1) value = static_cast<float>(integer);
  return got;
}

// One displacement of the compact point coding: a code moves a running position along the
// border of a square of half side H. Codes 00, 01 and 10 stand for 0, -1 and +1; the longer
// codes, which begin with 11, are not read here and end the list with -67.
int compact_displacement(cgx_context& context, Point& step) {
  std::uint32_t code = 0;
  if (const int got = stream_bits(context, 2, code); got != 1) return got;
  if (code == 3) return static_cast<int>(Status::not_supported);
  const int value = code == 0 ? 0 : code == 1 ? -1 : 1;
  const auto running = saturate(static_cast<std::int64_t>(context.delta_previous) +
                                (std::int64_t{1} << context.delta_shift) * value);
  context.delta_previous = static_cast<int>(running);
  const std::int64_t h = static_cast<std::int64_t>(context.delta_scale) * context.delta_unit;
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
  step = {step.x * context.delta_vdc_factor, step.y * context.delta_vdc_factor};
  return 1;
}

// After the first point of a list: 0x50 and a byte with non-zero low bits switch the compact
// coding on.
int test_compact_coding(cgx_context& context) {
  auto status = Status::ok;
  const int mark = cgx_next_byte(context, status, true);
  if (mark < 0) return static_cast<int>(status);
  if ((mark & 0x7F) != 0x50) return 0;
  context.cbpont += 8;
  const bool mark_ends_buffer = context.cbpont >= context.buffer_bits;
  const int mode = cgx_next_byte(context, status, true);
  if (mode < 0) return static_cast<int>(status);
  if ((mode & 0x40) == 0 || (mode & 0x3F) == 0) {
    // Minus zero, the first coordinate of an ordinary displacement. A refill has put the mark's
    // buffer behind the reader, so the coordinate is held rather than read again.
    if (mark_ends_buffer) {
      context.minus_zero_held = true;
    } else {
      context.cbpont -= 8;
    }
    return 0;
  }
  context.cbpont += 8;
  context.bitstream_mode = true;
  context.delta_previous = 0;
  context.delta_scale = 1;
  context.delta_shift = context.delta_initial_shift;
  const int fraction = context.precision[vdc_fraction_width];
  context.delta_vdc_factor =
      context.vdc_real && fraction < -8 ? std::ldexp(1.0F, -8 - fraction) : 1.0F;
  context.stream_bits = 0;
  return 0;
}

// The next point of a list: absolute, a displacement of two coordinates, or one of the compact
// coding. Answers 1, 0 at the end of the data, or a status.
int character_point(cgx_context& context, bool absolute, Point& point) {
  if (!absolute && context.bitstream_mode) {
    Point step;
    const int got = compact_displacement(context, step);
    if (got == 1) point = {context.last_point.x + step.x, context.last_point.y + step.y};
    return got;
  }
  Point read;
  if (context.minus_zero_held) {
    context.minus_zero_held = false;
    read.x = context.vdc_real ? -0.0F : 0.0F;
  } else if (const int got = character_coordinate(context, read.x); got != 1) {
    return got;
  }
  if (const int got = character_coordinate(context, read.y); got != 1) return got;
  point = absolute ? read : Point{context.last_point.x + read.x, context.last_point.y + read.y};
  return 1;
}

int read_character_points(cgx_context& context, ParameterType type, std::span<float> values) {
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
int character_list_colour(cgx_context& context, std::span<float> entry, std::int64_t& count) {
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
int character_list_index(cgx_context& context, std::span<float> entry, std::int64_t& count) {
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
int character_list_entry(cgx_context& context, bool direct, std::span<float> entry) {
  std::int64_t count = 1;
  const int got = direct ? character_list_colour(context, entry, count)
                         : character_list_index(context, entry, count);
  entry[0] = static_cast<float>(count);
  return got;
}

int read_character_colours(cgx_context& context, std::span<float> values) {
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

int read_character_list(cgx_context& context, std::span<float> values) {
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

// Passes over ESC pairs up to ESC X, the start of a string; 0 when no string starts here.
int open_character_string(cgx_context& context) {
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

}  // namespace

int cgx_read_character_values(cgx_context& context, ParameterType type, std::span<float> values) {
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

int cgx_read_character_string(cgx_context& context, std::size_t capacity, std::string* characters) {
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

}  // namespace zor::cgm
