/*
 * Turns raster images, bitmap glyphs and fill tiles into PostScript text, and assembles operator
 * lines. One static state holds the open image, the digits waiting to be written and the line
 * being built. An image runs from psimg_begin through one or more psimg_rows calls, which pack and
 * encode its rows as hexadecimal digits, and it closes itself at its last announced row. Operator
 * lines leave through the line writer but digits go straight to the first channel, so pending
 * digits must be flushed before an operator line that follows them.
 */
#include "display/plot/postscript/image_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "display/plot/options/channels.h"
#include "platform/vkbase/translation.h"

namespace zor::drawing::plot::postscript {
namespace {

constexpr std::size_t data_line_length = 78;
// The top bit of a count byte marks a repeat group, which leaves seven bits for the count: 127
// repeats give 0xFF.
constexpr std::int32_t group_limit = 127;

struct Image {
  std::int32_t columns = 0;
  std::int32_t remaining = 0;
  std::int32_t encoding = 0;
  std::int32_t mode = 0;
  std::int32_t bits = 8;
  std::int32_t threshold = 0;
  std::vector<std::uint8_t> row;  ///< One packed row.
};

struct Writer {
  // Engaged only while an image is open; psimg_rows and psimg_finish do nothing without it.
  std::optional<Image> image;
  std::string data;  ///< Pending hexadecimal digits.
  std::string line;  ///< The line builder's line.
  void (*line_writer)(std::string_view) = nullptr;
};

Writer& writer() {
  static Writer w;
  return w;
}

// Text is dropped silently until a line writer has been set.
void header_line(std::string_view text) {
  if (writer().line_writer) writer().line_writer(text);
}

void data_line() {
  Writer& w = writer();
  if (w.data.empty()) return;
  (void)chan_write_line(chan_list_first(), w.data, w.data.size());
  w.data.clear();
}

void hex(std::uint8_t byte) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  Writer& w = writer();
  w.data += digits[byte >> 4U];
  w.data += digits[byte & 0xFU];
  // Digits come in pairs, so a plain data line holds 39 bytes; text put in front by psimg_tile
  // counts towards the length too.
  if (w.data.size() >= data_line_length) data_line();
}

void hex(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes)
    hex(b);
}

std::uint8_t byte_of(std::uint32_t word, unsigned shift) {
  return static_cast<std::uint8_t>((word >> shift) & 0xFFU);
}

/// The bytes of a pixel as the mode paints it: one grey byte, or red, green and blue.
void components(std::int32_t pixel, std::int32_t mode, std::vector<std::uint8_t>& out) {
  const auto w = static_cast<std::uint32_t>(pixel);
  if (mode > 0) {
    out.push_back(psimg_grey(pixel));
    return;
  }
  // Ink becomes light by complement: full cyan, 0xFF000000, gives 0, 255, 255, and a zero word
  // gives white.
  for (const unsigned shift : {24U, 16U, 8U})
    out.push_back(static_cast<std::uint8_t>(255 - byte_of(w, shift)));
}

/// Packs one row: monochrome one bit a pixel (1 white), else the top `bits` of each component.
void pack_row(Image& image, std::span<const std::int32_t> pixels) {
  image.row.clear();
  std::uint32_t accumulator = 0;
  int filled = 0;
  // Appends the low `width` bits, first bit highest, and moves out whole bytes. Fewer than 8 bits
  // stay pending between calls, so the accumulator cannot overflow with widths up to 8.
  const auto put = [&](std::uint32_t value, int width) {
    accumulator = (accumulator << static_cast<unsigned>(width)) | value;
    filled += width;
    while (filled >= 8) {
      filled -= 8;
      image.row.push_back(static_cast<std::uint8_t>(accumulator >> static_cast<unsigned>(filled)));
      accumulator &= (1U << static_cast<unsigned>(filled)) - 1U;
    }
  };
  // A threshold of 50 gives 128, so greys from 128 up turn white. At 0 only pure white stays
  // white; at 100 every pixel does.
  const int t = 255 - image.threshold * 255 / 100;
  std::vector<std::uint8_t> bytes;
  for (const std::int32_t pixel : pixels) {
    if (image.mode < 0) {
      put(psimg_grey(pixel) >= t ? 1U : 0U, 1);
      continue;
    }
    bytes.clear();
    components(pixel, image.mode, bytes);
    for (const std::uint8_t b : bytes)
      put(static_cast<std::uint32_t>(b) >> static_cast<unsigned>(8 - image.bits), image.bits);
  }
  // Zero bits fill the last byte, so each row starts on a byte boundary, as the buffer size in
  // buffer_line expects: 10 monochrome pixels take 2 bytes.
  if (filled > 0) put(0, 8 - filled);
}

/// The prolog procedures' scheme over units of `unit` bytes: repeat groups (n | 0x80) of one
/// unit, literal groups n of n units, n at most 127.
void scheme(std::span<const std::uint8_t> bytes, std::size_t unit) {
  const std::size_t count = bytes.size() / unit;
  const auto same = [&](std::size_t a, std::size_t b) {
    return std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(a * unit),
                      bytes.begin() + static_cast<std::ptrdiff_t>((a + 1) * unit),
                      bytes.begin() + static_cast<std::ptrdiff_t>(b * unit));
  };
  std::size_t i = 0;
  while (i < count) {
    std::size_t run = 1;
    // Comparison is against the first unit of the run, and stops at the group limit; a longer run
    // continues as a new group.
    while (i + run < count && run < group_limit && same(i, i + run))
      ++run;
    if (run >= 2) {
      hex(static_cast<std::uint8_t>(run | 0x80U));
      hex(bytes.subspan(i * unit, unit));
      i += run;
      continue;
    }
    // The unit at i differs from its successor or is the last, so it is taken unchecked. The group
    // then grows until a pair of equal units begins: AA AA BB CC CC becomes 82 AA 01 BB 82 CC.
    std::size_t literal = 1;
    while (i + literal < count && literal < group_limit &&
           !(i + literal + 1 < count && same(i + literal, i + literal + 1)))
      ++literal;
    hex(static_cast<std::uint8_t>(literal));
    hex(bytes.subspan(i * unit, literal * unit));
    i += literal;
  }
}

void write_row(Image& image, std::span<const std::int32_t> pixels) {
  // Packed bits serve the hexadecimal and run-length encodings and all monochrome images. Grey and
  // colour under the prolog's own encoding send whole 8-bit components, whatever `bits` says.
  if (image.encoding == 0 || image.encoding == 2 || image.mode < 0) {
    pack_row(image, pixels);
    if (image.encoding == 2) {
      const std::string packed = psimg_packbits(image.row);
      for (const char c : packed)
        hex(static_cast<std::uint8_t>(c));
    } else if (image.encoding == 0) {
      hex(image.row);
    } else {
      scheme(image.row, 1);
    }
    return;
  }
  std::vector<std::uint8_t> bytes;
  for (const std::int32_t pixel : pixels)
    components(pixel, image.mode, bytes);
  // Colour repeats are counted in pixels of three bytes, so a run of one colour is found even when
  // its components differ.
  scheme(bytes, image.mode > 0 ? 1 : 3);
}

void end_image() {
  Writer& w = writer();
  if (w.image->encoding == 2) {
    // Byte 128 is the end-of-data mark of RunLengthDecode, and the > below ends the ASCIIHexDecode
    // data beneath it.
    hex(static_cast<std::uint8_t>(128));
    data_line();
    header_line(">");
  } else {
    data_line();
  }
  header_line("IMGSAVE restore");
  // Closing the image here is what ends the loop in psimg_finish; references into it are invalid
  // from now on.
  w.image.reset();
}

// The PostScript that sizes the row buffer, `factor` being the bits a pixel. With /buf1 pushed, `2
// index` reaches the column count under the row count, so the operand order in psimg_begin must
// hold. Ten colour pixels of 8 bits give (10 * 24 + 7) / 8, cut to 30 bytes.
std::string buffer_line(std::int32_t factor) {
  return factor == 1 ? "/buf1 2 index 7 add 8 div cvi string def"
                     : fmt::format("/buf1 2 index {} mul 7 add 8 div cvi string def", factor);
}

void procedure_lines(const Image& image) {
  const std::int32_t b = image.bits;
  const bool colour = image.mode == 0;
  const bool mono = image.mode < 0;
  // The prolog procedures take their operands from the stack and need no buffer or filter set up
  // here.
  if (image.encoding != 0 && image.encoding != 2) {
    header_line(colour ? "clrimg_a" : mono ? "mnoimg_a" : "gryimg_a");
    return;
  }
  header_line(buffer_line(mono ? 1 : colour ? 3 * b : b));
  const bool filtered = image.encoding == 2;
  if (filtered) header_line("/fil currentfile /ASCIIHexDecode filter /RunLengthDecode filter def");
  if (mono) {
    header_line(filtered ? "imgtrn 1 imgmtx { fil buf1 readstring pop } image"
                         : "imgtrn 1 imgmtx { currentfile buf1 readhexstring pop } image");
    return;
  }
  const std::string_view painting =
      filtered ? (colour ? "imgmtx { fil buf1 readstring pop } false 3 colorimage"
                         : "imgmtx { fil buf1 readstring pop } image")
               : (colour ? "imgmtx { currentfile buf1 readhexstring pop } false 3 colorimage"
                         : "imgmtx { currentfile buf1 readhexstring pop } image");
  header_line(fmt::format("imgtrn {} ", b) + std::string(painting));
}

}  // namespace

// The weights add up to 100, so the result stays within 0 to 255; full cyan alone gives 17851 /
// 100 = 178. The lowest byte of the word is ignored.
std::uint8_t psimg_grey(std::int32_t pixel) {
  const auto w = static_cast<std::uint32_t>(pixel);
  const int cyan = byte_of(w, 24);
  const int magenta = byte_of(w, 16);
  const int yellow = byte_of(w, 8);
  return static_cast<std::uint8_t>(
      (30 * (255 - cyan) + 59 * (255 - magenta) + 11 * (255 - yellow) + 1) / 100);
}

void psimg_set_line_writer(void (*line_writer)(std::string_view line)) {
  writer().line_writer = line_writer;
}

void psimg_begin(const ImagePlace& place, std::int32_t columns, std::int32_t rows,
                 std::int32_t colour_mode, std::int32_t /*binary*/, std::int32_t threshold,
                 std::int32_t encoding, std::int32_t bits) {
  Writer& w = writer();
  // An unfinished image is completed first, so that its data and its restore come before the new
  // save.
  if (w.image) psimg_finish();
  if (columns < 1 || rows < 1) return;
  const bool known_bits = bits == 1 || bits == 2 || bits == 4 || bits == 8;
  w.image = Image{.columns = columns,
                  .remaining = rows,
                  .encoding = encoding,
                  .mode = colour_mode,
                  .bits = known_bits ? bits : 8,
                  .threshold = std::clamp(threshold, 0, 100)};
  // Three bytes a pixel is the largest packed row, colour at 8 bits.
  w.image->row.reserve(static_cast<std::size_t>(columns) * 3);
  w.data.clear();
  header_line("");
  header_line("/IMGSAVE save def");
  // The vertical position passed is the top edge, y plus height.
  header_line(fmt::format("{:.3f} {:.3f} {:.3f} {:.3f} {} {}", place.x, place.y + place.height,
                          place.width, place.height, columns, rows));
  procedure_lines(*w.image);
}

void psimg_rows(std::int32_t columns, std::int32_t count, std::span<const std::int32_t> pixels) {
  Writer& w = writer();
  if (!w.image || columns < 1 || count < 1) return;
  Image& image = *w.image;
  const auto width = static_cast<std::size_t>(columns);
  const auto wanted = static_cast<std::size_t>(image.columns);
  // Rows beyond the announced number are ignored, since extra digits would be read as PostScript
  // after the image.
  const std::int32_t rows = std::min(count, image.remaining);
  std::vector<std::int32_t> row(wanted, 0);
  for (std::int32_t r = 0; r < rows; ++r) {
    // The step is the caller's row width, not the image's: with 3 columns sent to an image of 2,
    // row 1 starts at pixel 3 and each third pixel is dropped.
    const std::size_t first = static_cast<std::size_t>(r) * width;
    // Zero words are white, so columns the caller leaves out do not repeat the row before.
    std::ranges::fill(row, 0);
    for (std::size_t c = 0; c < wanted && c < width && first + c < pixels.size(); ++c)
      row[c] = pixels[first + c];
    write_row(image, row);
  }
  image.remaining -= rows;
  if (image.remaining <= 0) end_image();
}

void psimg_finish() {
  Writer& w = writer();
  if (!w.image) return;
  const std::vector<std::int32_t> white(static_cast<std::size_t>(w.image->columns), 0);
  // The image is tested again each time round because psimg_rows closes it after the last row.
  while (w.image && w.image->remaining > 0)
    psimg_rows(w.image->columns, 1, white);
}

std::string psimg_packbits(std::span<const std::uint8_t> bytes) {
  std::string out;
  // For example 5 5 5 7 becomes 254 5 0 7: a run of three, then a literal group of one.
  run_length(bytes, out, [](std::string& to, std::uint8_t b) { to += static_cast<char>(b); });
  return out;
}

void psimg_mask(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::int32_t bit_width, std::int32_t rows, std::span<const std::uint8_t> bitmap,
                std::int32_t /*binary*/) {
  if (bit_width < 1 || rows < 1) return;
  const auto size = static_cast<std::size_t>(rows) * static_cast<std::size_t>(bit_width) / 8;
  // A bitmap that is too short writes nothing at all, so no save is left without its restore.
  if (bitmap.size() < size) return;
  writer().data.clear();
  header_line("");
  header_line("/IMGSAVE save def");
  header_line(fmt::format("{} {} {} {} {} {}", x, y, width, height, bit_width, rows));
  header_line("imgmsk_a");
  scheme(bitmap.first(size), 1);
  data_line();
  header_line("IMGSAVE restore");
}

void psimg_tile(std::int32_t tile, std::int32_t width, std::int32_t height,
                std::span<const std::uint8_t> bits) {
  if (width < 1 || height < 1) return;
  const auto row_bytes = static_cast<std::size_t>(width + 7) / 8;
  const std::size_t stride = (row_bytes + 3) / 4 * 4;
  // The last row may lack its padding: 33 by 2 bits has rows of 5 bytes at a stride of 8 and needs
  // 13 bytes.
  if (bits.size() < stride * static_cast<std::size_t>(height - 1) + row_bytes) return;
  // The opening of the hexadecimal string goes into the digit buffer so that it precedes the
  // digits on the same channel; the header line after the flush closes it.
  writer().data = fmt::format("/_t{} <", tile);
  for (std::size_t r = 0; r < static_cast<std::size_t>(height); ++r)
    hex(bits.subspan(r * stride, row_bytes));
  data_line();
  header_line(fmt::format("> def /t{} {{ {} {} {{_t{}}} TL }} bdf", tile, width, height, tile));
}

std::string psimg_octal(char character) {
  const std::string converted = CPGCNVTNU(std::string_view(&character, 1));
  // The unsigned cast keeps bytes above 127 within three octal digits instead of turning negative.
  // An empty conversion falls back to the character itself.
  return fmt::format("\\{:03o}",
                     static_cast<unsigned char>(converted.empty() ? character : converted.front()));
}

std::array<double, 6> psimg_text_matrix(double angle, double x, double y, double scale) {
  using Matrix = std::array<double, 6>;
  // Points are row vectors, so `a` acts before `b`. A scale of 2, a quarter turn and a move to
  // (10, 20) give about [0 2 -1 0 10 20]: the stretch follows the baseline.
  const auto concat = [](const Matrix& a, const Matrix& b) {
    return Matrix{a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
                  a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
                  a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
  };
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return concat(concat({scale, 0, 0, 1, 0, 0}, {c, s, -s, c, 0, 0}), {1, 0, 0, 1, x, y});
}

// Starts a new line; psline_get does not clear the builder, so without this the next line would be
// appended to the old one.
void psline_reset() { writer().line.clear(); }

namespace {
void separate() {
  if (!writer().line.empty()) writer().line += ' ';
}
}  // namespace

void psline_int(std::int64_t value) {
  separate();
  writer().line += fmt::format("{}", value);
}

void psline_real(double value, int decimals) {
  separate();
  std::array<char, 64> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                     std::chars_format::fixed, decimals);
  // A value too long for the 64 characters, such as 1e70, takes the formatting branch instead.
  if (written.ec == std::errc{}) {
    writer().line.append(digits.data(), written.ptr);
  } else {
    writer().line += fmt::format("{:.{}f}", value, decimals);
  }
}

void psline_text(std::string_view text) {
  separate();
  writer().line += text;
}

// The reference is to the live line, which later builder calls change.
const std::string& psline_get() { return writer().line; }

}  // namespace zor::drawing::plot::postscript
