/*
 * Turns CGM elements into bytes in the binary, character or clear text encoding of ISO 8632.
 * make_encoder picks the encoder; for each element the caller then runs begin, appends the
 * parameters in order, and calls end, which adds the finished element to the output. Parameters
 * gather in body_ first, because the binary header needs their total length. Values bound by a
 * declared precision pass through fit, which limits them and sets clamped_, and begin calls
 * clear_clamp before each element.
 */
#include "platform/cgm_writer/encodings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace zor::cgm_writer {
namespace {

// Binary: a command word holds lengths up to 30; longer elements go in partitions, every one but
// the last flagged. A partition of a multiple of eight bytes never splits a point or a colour.
constexpr std::size_t short_form_limit = 30;
// Fills all five length bits of the command word, which tells the reader that a separate length
// word follows.
constexpr std::size_t long_form_length = 31;
// 8 * 4095, which stays below 0x8000 and so leaves bit 15 of the length word free for the
// partition flag.
constexpr std::size_t partition_bytes = 32760;
constexpr unsigned partition_follows = 0x8000U;
// A length byte of 255 announces a long string, so 254 is the longest text for the one-byte form.
constexpr std::size_t short_string_limit = 254;
constexpr std::size_t string_chunk = 32767;

// Character: parameter bytes carry bit 6; a string runs from ESC X to ESC backslash.
constexpr int parameter_bit = 0x40;
// Set on each byte of a number but its last.
constexpr int more_bit = 0x20;
constexpr int sign_bit = 0x10;
constexpr int exponent_bit = 0x08;
constexpr char escape = 27;
// As many bits as a float's significand, so reals in the character encoding are rounded to about
// single precision.
constexpr int mantissa_bits = 24;

// Appends the low bits of `value`, high byte first: 0x1234 at 16 bits gives 0x12, 0x34. Widths
// count in whole bytes, so 12 bits would write only one, and widths above 64 write eight.
void put_bits(std::string& bytes, std::uint64_t value, int bits) {
  const auto count = static_cast<std::size_t>(std::clamp(bits / 8, 0, 8));
  // Most values are 16 or 32 bits wide: the bytes are written in place.
  const std::size_t at = bytes.size();
  bytes.resize(at + count);
  char* out = bytes.data() + at;
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<char>((value >> (8 * (count - 1 - i))) & 0xFFU);
}

// Bits packed most significant first into bytes.
class BitPacker {
 public:
  // Keeps a reference, so the string must outlive the packer. A part-filled byte reaches the
  // string only once pad_to completes it, so packing must end with that call.
  explicit BitPacker(std::string& bytes) : bytes_(bytes) {}
  void put(std::uint32_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      current_ = (current_ << 1U) | ((value >> b) & 1U);
      if (++filled_ == 8) flush_byte();
    }
  }
  /// Pads with zero bits to a multiple of `unit_bits` written since the start.
  void pad_to(int unit_bits) {
    // After 12 bits, pad_to(16) adds four zeros, and the last one flushes the second byte. On a
    // boundary it adds nothing.
    while ((written_ * 8 + filled_) % unit_bits != 0)
      put(0, 1);
  }

 private:
  void flush_byte() {
    bytes_.push_back(static_cast<char>(current_));
    current_ = 0;
    filled_ = 0;
    ++written_;
  }
  std::string& bytes_;
  std::uint32_t current_ = 0;
  int filled_ = 0;
  // Counts the bytes of this packer alone, since the string may already hold earlier parameters
  // that must not affect the padding.
  std::int64_t written_ = 0;
};

class BinaryEncoder final : public ElementEncoder {
 public:
  using ElementEncoder::ElementEncoder;

  void begin(int element_class, int id) override {
    clear_clamp();
    // The class goes into bits 12 and up and the id into bits 5 and up, leaving five bits for the
    // length that end adds. Class 4, id 1 gives 0x4020.
    command_ = (static_cast<unsigned>(element_class) << 12U) | (static_cast<unsigned>(id) << 5U);
    body_.clear();
  }
  void end(std::string& bytes) override;

  void integer(std::int64_t value) override { signed_value(value, precisions().integer_bits); }
  void precision(std::int64_t value) override { integer(value); }
  void index(std::int64_t value) override { signed_value(value, precisions().index_bits); }
  // Always 16 bits, whatever the integer precision.
  void enumerated(EnumerationGroup, int value) override { signed_value(value, 16); }
  void real(double value) override;
  void floating_real(double value) override {
    put_bits(body_, std::bit_cast<std::uint32_t>(static_cast<float>(value)), 32);
  }
  void vdc(std::int64_t value) override { signed_value(value, precisions().vdc_integer_bits); }
  // Both coordinates are sent in full and packed into one value, so their widths together must not
  // exceed 64 bits. At 16 bits, x = 1 and y = -1 give 0x0001FFFF; without the mask, the sign
  // extension of y would overwrite x.
  void point(std::int64_t x, std::int64_t y, PointKind) override {
    const int bits = precisions().vdc_integer_bits;
    const auto packed = (static_cast<std::uint64_t>(fit(x, bits, true)) << bits) |
                        (static_cast<std::uint64_t>(fit(y, bits, true)) & ((1ULL << bits) - 1));
    put_bits(body_, packed, 2 * bits);
  }
  // Indexes are unsigned: a negative one is written as 0 and marks the element as clamped.
  void colour_index(std::int64_t value) override {
    const int bits = precisions().colour_index_bits;
    put_bits(body_, static_cast<std::uint64_t>(fit(value, bits, false)), bits);
  }
  void direct_colour(const std::array<std::int32_t, 3>& rgb) override {
    const int bits = precisions().colour_bits;
    for (const auto component : rgb)
      put_bits(body_, static_cast<std::uint64_t>(fit(component, bits, false)), bits);
  }
  void cells(std::span<const Colour> cells, int nx, int local_bits, CellLayout layout) override;
  void string(std::string_view text) override;
  void raw(std::string_view bytes) override { body_ += bytes; }

 private:
  void signed_value(std::int64_t value, int bits) {
    put_bits(body_, static_cast<std::uint64_t>(fit(value, bits, true)), bits);
  }
  void header_word(std::string& bytes, unsigned word) { put_bits(bytes, word, 16); }

  unsigned command_ = 0;
  std::string body_;
};

// Up to 30 bytes follow the command word directly. A body of 40000 bytes goes out as a partition
// of 32760, whose length word is 0xFFF8 with the flag, and a last one of 7240.
void BinaryEncoder::end(std::string& bytes) {
  if (body_.size() <= short_form_limit) {
    header_word(bytes, command_ | static_cast<unsigned>(body_.size()));
    bytes += body_;
  } else {
    header_word(bytes, command_ | long_form_length);
    for (std::size_t at = 0; at < body_.size(); at += partition_bytes) {
      const std::size_t length = std::min(partition_bytes, body_.size() - at);
      const bool more = at + length < body_.size();
      header_word(bytes, static_cast<unsigned>(length) | (more ? partition_follows : 0U));
      bytes.append(body_, at, length);
    }
  }
  // Keeps the next command word on a 16-bit boundary. The pad byte is not counted in the length,
  // and one is enough because only the last partition can be odd.
  if (body_.size() % 2 != 0) bytes.push_back('\0');
}

void BinaryEncoder::real(double value) {
  const auto& p = precisions();
  if (!p.real_fixed) {
    // More than 23 fraction bits do not fit a float, so the value goes out as a 64-bit double.
    if (p.real_fraction_bits > 23) {
      put_bits(body_, std::bit_cast<std::uint64_t>(value), 64);
    } else {
      floating_real(value);
    }
    return;
  }
  // Fixed point is a signed whole part plus a fraction that is never negative: -1.25 with 16
  // fraction bits becomes -2 and 0.75 * 65536 = 49152.
  const double whole = std::floor(value);
  const double scale = std::ldexp(1.0, p.real_fraction_bits);
  auto fraction = static_cast<std::int64_t>(std::lround((value - whole) * scale));
  auto integral = static_cast<std::int64_t>(whole);
  // Rounding can lift the fraction to a full unit: 0.999999 * 65536 rounds to 65536, which needs a
  // 17th bit. The unit is carried into the whole part instead of being lost.
  if (fraction >= static_cast<std::int64_t>(scale)) {
    fraction = 0;
    ++integral;
  }
  signed_value(integral, p.real_whole_bits);
  put_bits(body_, static_cast<std::uint64_t>(fraction), p.real_fraction_bits);
}

void BinaryEncoder::cells(std::span<const Colour> cells, int nx, int local_bits,
                          CellLayout layout) {
  const bool direct = precisions().colour_selection_mode == 1;
  // A local precision of 0 means the element falls back on the metafile's precision for its colour
  // mode.
  const int bits = local_bits != 0 ? local_bits
                   : direct        ? precisions().colour_bits
                                   : precisions().colour_index_bits;
  BitPacker packer(body_);
  std::size_t in_row = 0;
  for (const auto& cell : cells) {
    if (direct) {
      for (const auto component : cell.rgb)
        packer.put(static_cast<std::uint32_t>(fit(component, bits, false)), bits);
    } else {
      packer.put(static_cast<std::uint32_t>(fit(cell.index, bits, false)), bits);
    }
    // Each row of a cell array starts on a 16-bit word: three 8-bit indexes take 24 bits and are
    // padded to 32. In other layouts the cells run on without row breaks.
    if (layout == CellLayout::cell_array && ++in_row == static_cast<std::size_t>(nx)) {
      packer.pad_to(16);
      in_row = 0;
    }
  }
  // Complete cell-array rows are already aligned, so there this only closes an unfinished last
  // row.
  packer.pad_to(layout == CellLayout::cell_array ? 16 : 8);
}

// A text of 300 bytes becomes 0xFF, the length word 0x012C and the text. An empty text is a single
// zero byte.
void BinaryEncoder::string(std::string_view text) {
  if (text.size() <= short_string_limit) {
    body_.push_back(static_cast<char>(text.size()));
    body_ += text;
    return;
  }
  body_.push_back(static_cast<char>(0xFF));
  for (std::size_t at = 0; at < text.size(); at += string_chunk) {
    const std::size_t length = std::min(string_chunk, text.size() - at);
    const bool more = at + length < text.size();
    put_bits(body_, length | (more ? partition_follows : 0U), 16);
    body_.append(text, at, length);
  }
}

// Numbers here vary in length, so a precision limits a value but does not fix its byte count. The
// opcodes in the table lie below 0x40 and parameter bytes at or above it, which is why end needs
// no terminator.
class CharacterEncoder final : public ElementEncoder {
 public:
  using ElementEncoder::ElementEncoder;

  void begin(int element_class, int id) override {
    clear_clamp();
    const auto opcode = character_opcode(element_class, id);
    body_.clear();
    body_.push_back(static_cast<char>(opcode[0]));
    // A zero second byte marks a one-byte opcode and must not be written.
    if (opcode[1] != 0) body_.push_back(static_cast<char>(opcode[1]));
    // BEGIN METAFILE is followed by the substitution string, which this writer leaves empty.
    if (element_class == 0 && id == 1) {
      body_ += escape;
      body_ += '\\';
    }
  }
  void end(std::string& bytes) override { bytes += body_; }

  void integer(std::int64_t value) override { basic(fit(value, precisions().integer_bits, true)); }
  // Not passed through fit, unlike integer, so a precision goes out in full whatever integer_bits
  // holds.
  void precision(std::int64_t value) override { basic(value); }
  void index(std::int64_t value) override { basic(fit(value, precisions().index_bits, true)); }
  void enumerated(EnumerationGroup, int value) override { basic(value); }
  void real(double value) override;
  void floating_real(double value) override { real(value); }
  void vdc(std::int64_t value) override { basic(fit(value, precisions().vdc_integer_bits, true)); }
  void point(std::int64_t x, std::int64_t y, PointKind kind) override {
    // Later points are sent as steps from the one before: (100, 50) followed by (103, 48) sends 3
    // and -2. begin does not reset the last point, so a list must open with a point of another
    // kind.
    if (kind == PointKind::later) {
      vdc(x - last_x_);
      vdc(y - last_y_);
    } else {
      vdc(x);
      vdc(y);
    }
    last_x_ = x;
    last_y_ = y;
  }
  void colour_index(std::int64_t value) override {
    basic(fit(value, precisions().colour_index_bits, false));
  }
  void direct_colour(const std::array<std::int32_t, 3>& rgb) override {
    bit_colour(rgb, precisions().colour_bits);
  }
  void cells(std::span<const Colour> cells, int nx, int local_bits, CellLayout layout) override;
  void string(std::string_view text) override {
    body_ += escape;
    body_ += 'X';
    body_ += text;
    body_ += escape;
    body_ += '\\';
  }
  void raw(std::string_view bytes) override { body_ += bytes; }

 private:
  // The basic format: a first byte of four bits (three beside an exponent flag), then five bits a
  // byte, most significant first.
  void basic(std::int64_t value, int first_bits = 4, int flags = 0);
  // Three components of `bits` bits, interleaved from the most significant bit, six bits a byte.
  void bit_colour(const std::array<std::int32_t, 3>& rgb, int bits);

  std::string body_;
  std::int64_t last_x_ = 0;
  std::int64_t last_y_ = 0;
};

// Writes sign and magnitude. For 100, four bits are too few, so one more group is needed: the
// first byte is 0x40 | 0x20 | 3 = 0x63 and the second 0x40 | 4 = 0x44. For -100 the sign bit makes
// the first byte 0x73.
void CharacterEncoder::basic(std::int64_t value, int first_bits, int flags) {
  const bool negative = value < 0;
  const auto magnitude = static_cast<std::uint64_t>(negative ? -value : value);
  int extra_groups = 0;
  while (extra_groups < 13 && (magnitude >> (first_bits + 5 * extra_groups)) != 0)
    ++extra_groups;
  int byte = parameter_bit | flags | (negative ? sign_bit : 0) |
             static_cast<int>((magnitude >> (5 * extra_groups)) & ((1U << first_bits) - 1U));
  if (extra_groups > 0) byte |= more_bit;
  body_.push_back(static_cast<char>(byte));
  for (int group = extra_groups - 1; group >= 0; --group) {
    byte = parameter_bit | static_cast<int>((magnitude >> (5 * group)) & 0x1FU);
    if (group > 0) byte |= more_bit;
    body_.push_back(static_cast<char>(byte));
  }
}

void CharacterEncoder::real(double value) {
  const auto& p = precisions();
  // Zero has to leave here, because the loop below that strips factors of two would never end on
  // it. Infinities and NaN are written as 0.
  if (!p.real_exponents || value == 0.0 || !std::isfinite(value)) {
    // The value is counted in units of two to the default exponent: 1.5 with exponent -4 becomes
    // 24.
    const double scaled = std::isfinite(value) ? std::ldexp(value, -p.real_default_exponent) : 0.0;
    // The clamp keeps llround within the range of its result before fit applies the 53-bit limit.
    basic(
        fit(static_cast<std::int64_t>(std::llround(std::clamp(scaled, -9.0e15, 9.0e15))), 53, true),
        p.real_exponents ? 3 : 4);
    return;
  }
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  auto mantissa = static_cast<std::int64_t>(std::llround(std::ldexp(fraction, mantissa_bits)));
  exponent -= mantissa_bits;
  // Removing factors of two shortens the number without changing it: 0.75 starts as 12582912 with
  // exponent -24 and ends as 3 with exponent -2.
  while (mantissa % 2 == 0) {
    mantissa /= 2;
    ++exponent;
  }
  // The default exponent is left out, and the clear exponent bit in the first byte says so. Only
  // three value bits fit beside that bit.
  if (exponent == p.real_default_exponent) {
    basic(mantissa, 3);
    return;
  }
  // 0.75 gives 0x4B for mantissa 3 with the exponent flag, then 0x52 for exponent -2.
  basic(mantissa, 3, exponent_bit);
  basic(exponent);
}

// Takes one bit of red, green and blue per level. At 8 bits the 24 bits fill four bytes exactly;
// pure red repeats the pattern 100100, so each byte is 0x64.
void CharacterEncoder::bit_colour(const std::array<std::int32_t, 3>& rgb, int bits) {
  std::array<std::uint32_t, 3> fitted{};
  for (std::size_t c = 0; c < 3; ++c)
    fitted[c] = static_cast<std::uint32_t>(fit(rgb[c], bits, false));
  int byte = 0;
  int filled = 0;
  for (int level = bits - 1; level >= 0; --level) {
    for (const auto component : fitted) {
      byte = (byte << 1) | static_cast<int>((component >> level) & 1U);
      if (++filled == 6) {
        body_.push_back(static_cast<char>(parameter_bit | byte));
        byte = 0;
        filled = 0;
      }
    }
  }
  // Left-over bits move to the top of the six: at one bit a component, 101 becomes 101000 and the
  // byte 0x68.
  if (filled > 0) body_.push_back(static_cast<char>(parameter_bit | (byte << (6 - filled))));
}

void CharacterEncoder::cells(std::span<const Colour> cells, int, int local_bits,
                             CellLayout layout) {
  const bool direct = precisions().colour_selection_mode == 1;
  // Applies to direct colours only; indexes go through colour_index and its own precision.
  const int bits = local_bits != 0 ? local_bits : precisions().colour_bits;
  if (layout == CellLayout::cell_array) integer(0);  // each cell starts a byte of its own
  for (const auto& cell : cells) {
    if (direct) {
      bit_colour(cell.rgb, bits);
    } else {
      colour_index(cell.index);
    }
  }
}

// Writes the element name, then each parameter with a blank before it. The numbers are text, so
// precisions serve only to limit values.
class ClearTextEncoder final : public ElementEncoder {
 public:
  using ElementEncoder::ElementEncoder;

  void begin(int element_class, int id) override {
    clear_clamp();
    body_ = element_name(element_class, id);
  }
  void end(std::string& bytes) override {
    bytes += body_;
    bytes += ";\n";
  }

  void integer(std::int64_t value) override { number(fit(value, precisions().integer_bits, true)); }
  void precision(std::int64_t value) override { number(value); }
  void index(std::int64_t value) override { number(fit(value, precisions().index_bits, true)); }
  void enumerated(EnumerationGroup group, int value) override {
    const auto name = enumeration_name(group, value);
    // A value without a name in its group is written as a number.
    if (name.empty()) {
      number(value);
    } else {
      body_ += ' ';
      body_ += name;
    }
  }
  void real(double value) override {
    // Six decimals guarantee a point, so stripping zeros stops there at the latest and 100 keeps
    // its own. 2.5 stays 2.5, and 3 becomes "3." and then "3.0".
    auto text = fmt::format("{:.6f}", std::isfinite(value) ? value : 0.0);
    while (text.back() == '0')
      text.pop_back();
    if (text.back() == '.') text.push_back('0');
    body_ += ' ';
    body_ += text;
  }
  void floating_real(double value) override { real(value); }
  void vdc(std::int64_t value) override { number(fit(value, precisions().vdc_integer_bits, true)); }
  void point(std::int64_t x, std::int64_t y, PointKind) override {
    vdc(x);
    vdc(y);
  }
  void colour_index(std::int64_t value) override {
    number(fit(value, precisions().colour_index_bits, false));
  }
  void direct_colour(const std::array<std::int32_t, 3>& rgb) override {
    for (const auto component : rgb)
      number(fit(component, precisions().colour_bits, false));
  }
  void cells(std::span<const Colour> cells, int, int, CellLayout) override {
    for (const auto& cell : cells)
      colour(cell);
  }
  void string(std::string_view text) override {
    body_ += " '";
    for (const char c : text) {
      // A quote inside the text is doubled so that it does not end the string: it's becomes
      // 'it''s'.
      if (c == '\'') body_ += '\'';
      body_ += c;
    }
    body_ += '\'';
  }
  void raw(std::string_view bytes) override { body_ += bytes; }

 private:
  void number(std::int64_t value) { fmt::format_to(std::back_inserter(body_), " {}", value); }

  std::string body_;
};

}  // namespace

// Signed 16 bits allow -32768 to 32767, so 40000 comes back as 32767 with clamped_ set; unsigned 8
// bits allow 0 to 255. Capping the width at 63 keeps the shifts within an int64.
std::int64_t ElementEncoder::fit(std::int64_t value, int bits, bool is_signed) {
  const int width = std::clamp(bits, 1, 63);
  const std::int64_t high =
      is_signed ? (std::int64_t{1} << (width - 1)) - 1 : (std::int64_t{1} << width) - 1;
  const std::int64_t low = is_signed ? -high - 1 : 0;
  if (value < low || value > high) {
    clamped_ = true;
    return std::clamp(value, low, high);
  }
  return value;
}

// Returns the two opcode bytes of an element in the character encoding: a second byte of 0 means
// there is only one, and {-1, -1} that the element is not listed.
std::array<int, 2> character_opcode(int element_class, int id) {
  struct Range {
    int element_class, low, high, first, offset;
  };
  // The opcode rows of ISO 8632-2: first byte, and second byte = id + offset.
  static constexpr std::array<Range, 15> rows{{
      {0, 1, 23, '0', 31},
      {1, 1, 12, '1', 31},
      {1, 255, 255, '1', -211},
      {1, 13, 23, '1', 32},
      {2, 1, 16, '2', 31},
      {3, 1, 20, '3', 31},
      {4, 12, 31, '4', 20},
      {5, 1, 8, '5', 31},
      {5, 9, 20, '5', 39},
      {5, 37, 44, '5', 3},
      {5, 21, 33, '6', 11},
      {5, 34, 36, '6', 14},
      {5, 45, 47, '6', 0},
      {6, 1, 1, '7', 31},
      {7, 1, 3, '7', 32},
  }};
  // These ids have one-byte opcodes from 0x20 to 0x2A.
  if (element_class == 4 && id >= 1 && id <= 11) return {0x1F + id, 0};
  if (element_class == 2 && id == 17) return {'2', '0'};
  // Must precede the table search, whose last row also covers id 3 and would give 35 as the second
  // byte.
  if (element_class == 7 && id == 3) return {'7', '0'};
  // Class 5, id 21 matches the row with offset 11 and gives '6' and 32.
  for (const auto& row : rows) {
    if (row.element_class == element_class && id >= row.low && id <= row.high)
      return {row.first, id + row.offset};
  }
  return {-1, -1};
}

std::unique_ptr<ElementEncoder> make_encoder(Encoding encoding, const Precisions& precisions) {
  switch (encoding) {
    case Encoding::binary: return std::make_unique<BinaryEncoder>(precisions);
    case Encoding::character: return std::make_unique<CharacterEncoder>(precisions);
    case Encoding::clear_text: return std::make_unique<ClearTextEncoder>(precisions);
  }
  // Reached only by a value that none of the cases names, so callers that pass such a value get no
  // encoder.
  return nullptr;
}

}  // namespace zor::cgm_writer
