/*
 * Reads one-bit pattern pictures from four file formats into one form: rows from the top down, the
 * leftmost pixel in a byte's highest bit, each row padded to 4 bytes. The first character of the
 * file picks one of three text readers; anything else is tried as a BMP. The text readers pass
 * their bytes through one collector and end in the same completeness check. BMP rows are read
 * straight into place, then inverted if need be and cleared past the width. `PATXBM` copies the
 * result into a caller's buffer.
 */
#include "display/symbols/bitmap_files.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "raster/bmp/bmp_headers.h"
#include "support/bitmap/bitmap.h"
#include "support/file.h"

namespace zor::symbols {
namespace {

using Result = BitmapFileResult;

/// Collects the bytes of a text format row by row, padding each row to 4 bytes.
class RowCollector {
 public:
  // For 20 by 2 pixels a row has 3 data bytes padded to 4, and the limit is 8 bytes. The size must
  // have passed `size_fault` first, since the whole limit is reserved at once.
  RowCollector(int width, int height)
      : data_bytes_((width + 7) / 8),
        row_bytes_(bitmap_row_bytes(width, 4)),
        limit_(static_cast<std::size_t>(row_bytes_) * static_cast<std::size_t>(height)) {
    bytes_.reserve(limit_);
  }
  /// False when the size is full already.
  [[nodiscard]] bool add(std::uint8_t byte) {
    if (bytes_.size() >= limit_) return false;
    bytes_.push_back(byte);
    // Once the last data byte of a row is in, the rest of the row is filled with zeros: at 20
    // pixels wide, one zero byte follows every third byte added. Callers thus add data bytes only.
    if (++in_row_ == data_bytes_) {
      bytes_.resize(
          std::min(limit_, bytes_.size() + static_cast<std::size_t>(row_bytes_ - in_row_)));
      in_row_ = 0;
    }
    return true;
  }
  [[nodiscard]] bool complete() const { return bytes_.size() == limit_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  int data_bytes_;
  int row_bytes_;
  // Must stay declared after `row_bytes_`: members are initialised in the order of declaration,
  // and the limit is computed from that value.
  std::size_t limit_;
  int in_row_ = 0;
  std::vector<std::uint8_t> bytes_;
};

/// The number after the first `key` in the line.
std::optional<int> number_after(std::string_view line, std::string_view key) {
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + key.size());
  // `from_chars` skips no blanks itself, so they and any equals sign are removed first. It stops
  // at the first character that is no digit, so "Width=64," gives 64.
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '='))
    rest.remove_prefix(1);
  int value = 0;
  if (std::from_chars(rest.data(), rest.data() + rest.size(), value).ec != std::errc{})
    return std::nullopt;
  return value;
}

/// 0 when the size fits the limits; else the result that refuses it.
std::optional<Result> size_fault(int width, int height) {
  // An empty optional means that the size fits. The lower limits are tested first, so a width of 4
  // is a bad header however great the height.
  if (width < 8 || height < 1) return Result::bad_header;
  if (width > most_bitmap_file_side || height > most_bitmap_file_side) return Result::too_large;
  return std::nullopt;
}

BitmapFile done(RowCollector& rows, int width, int height) {
  // Too few bytes give bad pixels, with the size still filled in but no bytes. The test must
  // precede `take`, which moves the bytes out of the collector.
  if (!rows.complete()) return {Result::bad_pixels, width, height, {}};
  return {Result::read, width, height, rows.take()};
}

/// Splits a line at blanks and commas; false when `each` refuses a token.
template <typename Each>
bool for_each_token(std::string_view line, Each each) {
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = line.find_first_of(" \t,", at);
    const std::string_view token =
        line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // Separators in a row leave empty tokens, which are passed over: "0x1f, 0x03" yields two
    // tokens, not three.
    if (!token.empty() && !each(token)) return false;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return true;
}

BitmapFile read_x_bitmap(File& file, std::string_view first) {
  std::string_view second;
  if (file.read_line(second) != File::Read::ok) return {};
  const auto width = number_after(first, "width");
  const std::optional<int> height = number_after(second, "height");
  if (!width || !height) return {};
  if (const auto fault = size_fault(*width, *height)) return {*fault};
  std::string_view line;
  bool in_data = false;
  RowCollector rows(*width, *height);
  while (file.read_line(line) == File::Read::ok) {
    if (!in_data) {
      // Everything before the line that starts with "static " is skipped, and so is that line
      // itself; pixel bytes are taken from the next line on.
      in_data = line.starts_with("static ");
      continue;
    }
    const bool fits = for_each_token(line, [&](std::string_view token) {
      const HexValue hex = hex_value(token);
      // A value wider than a byte is no pixel byte: cut to one, it would draw other pixels.
      if (hex.result == 1 || (hex.result == 0 && hex.value > 0xFFU)) return false;
      // A token without digits, such as "};", is passed over. X bitmaps keep the leftmost pixel in
      // the lowest bit, so each byte is turned round: 0x01 becomes 0x80.
      return hex.result != 0 || rows.add(bit_reverse(static_cast<std::uint8_t>(hex.value)));
    });
    if (!fits) return {Result::bad_pixels};
  }
  return done(rows, *width, *height);
}

/// The three numbers that open a character picture.
struct PictureSize {
  int width = 0;
  int height = 0;
  int colours = 0;
};

std::optional<PictureSize> picture_size(std::string_view line) {
  PictureSize size;
  const char* at = line.data();
  const char* end = line.data() + line.size();
  // The numbers must come in this order; whatever follows the third on the line is ignored.
  for (int* value : {&size.width, &size.height, &size.colours}) {
    while (at < end && (*at == ' ' || *at == '\t'))
      ++at;
    const auto parsed = std::from_chars(at, end, *value);
    if (parsed.ec != std::errc{}) return std::nullopt;
    at = parsed.ptr;
  }
  return size;
}

/// The characters of set and of clear pixels, each the first of a line of its own.
struct PictureKey {
  char ink = '\0';
  char paper = '\0';
};

std::optional<PictureKey> picture_key(File& file) {
  std::string_view line;
  if (file.read_line(line) != File::Read::ok || line.empty()) return std::nullopt;
  // Copied out at once, because the next read replaces `line`.
  const char ink = line.front();
  if (file.read_line(line) != File::Read::ok || line.empty()) return std::nullopt;
  return PictureKey{ink, line.front()};
}

/// Packs the first `width` characters of `line`; false at one that is neither ink nor paper.
bool add_picture_row(std::string_view line, int width, PictureKey key, RowCollector& rows) {
  // The caller must have checked that the line holds at least `width` characters, as they are
  // indexed directly. With ink '#' and paper '.', "##..#..." packs to 0xC8. At a width of 12 the
  // second byte takes four pixels and its low four bits stay clear.
  for (int x = 0; x < width; x += 8) {
    std::uint8_t byte = 0;
    for (int bit = 0; bit < 8 && x + bit < width; ++bit) {
      const char c = line[static_cast<std::size_t>(x) + static_cast<std::size_t>(bit)];
      if (c != key.ink && c != key.paper) return false;
      if (c == key.ink) byte |= static_cast<std::uint8_t>(0x80U >> static_cast<unsigned>(bit));
    }
    (void)rows.add(byte);
  }
  return true;
}

BitmapFile read_character_picture(File& file) {
  std::string_view line;
  if (file.read_line(line) != File::Read::ok) return {};
  const std::optional<PictureSize> size = picture_size(line);
  if (!size) return {};
  const auto [width, height, colours] = *size;
  if (const auto fault = size_fault(width, height)) return {*fault};
  if (colours < 2) return {Result::bad_pixels};
  if (colours > 2) return {Result::unsupported};
  const std::optional<PictureKey> key = picture_key(file);
  if (!key) return {};
  RowCollector rows(width, height);
  int rows_read = 0;
  while (file.read_line(line) == File::Read::ok) {
    // Empty lines are allowed only after the last row. Before that they are shorter than the width
    // and so refused, as is any further line with text.
    if (rows_read == height && line.empty()) continue;
    if (rows_read == height || line.size() < static_cast<std::size_t>(width) ||
        !add_picture_row(line, width, *key, rows)) {
      return {Result::bad_pixels};
    }
    ++rows_read;
  }
  return done(rows, width, height);
}

BitmapFile read_sun_icon(File& file, std::string_view first) {
  const auto width = number_after(first, "Width=");
  const auto height = number_after(first, "Height=");
  const auto depth = number_after(first, "Depth=");
  if (!width || !height || !depth) return {};
  if (*depth != 1) return {Result::unsupported};
  if (const auto fault = size_fault(*width, *height)) return {*fault};
  std::string_view line;
  // The line after the one with the sizes is read and dropped; hexadecimal items are expected from
  // the next one.
  if (file.read_line(line) != File::Read::ok) return {Result::bad_pixels};
  // A row is whole 16-bit items; the bytes past the width's own are not kept.
  const int items = (*width + 15) / 16;
  const int kept = (*width + 7) / 8;
  RowCollector rows(*width, *height);
  int item = 0;
  while (file.read_line(line) == File::Read::ok) {
    const bool fits = for_each_token(line, [&](std::string_view token) {
      const HexValue hex = hex_value(token);
      if (hex.result == 1 || (hex.result == 0 && hex.value > 0xFFFFU)) return false;
      if (hex.result != 0) return true;
      // The place of the item's high byte within its row. At 20 pixels wide there are 2 items and
      // 3 kept bytes: item 0 gives bytes 0 and 1, item 1 gives byte 2, and its low byte, number 3,
      // is dropped because the collector pads the row itself.
      const int byte = item % items * 2;
      ++item;
      if (byte < kept && !rows.add(static_cast<std::uint8_t>(hex.value >> 8U & 0xFFU)))
        return false;
      return byte + 1 >= kept || rows.add(static_cast<std::uint8_t>(hex.value & 0xFFU));
    });
    if (!fits) return {Result::bad_pixels};
  }
  return done(rows, *width, *height);
}

/// Zeroes the bits past the width in every row, as the text formats leave them.
void clear_fill_bits(std::span<std::uint8_t> bytes, int width, int row_bytes) {
  const auto last = static_cast<std::size_t>((width - 1) / 8);
  // The mask keeps the used upper bits of the last data byte. A width of 20 uses 4 bits of byte 2,
  // and 0xFF00 shifted by 4 and cut to a byte is 0xF0; a width of 16 uses all 8 bits of byte 1 and
  // gives 0xFF.
  const auto mask =
      static_cast<std::uint8_t>(0xFF00U >> static_cast<unsigned>((width - 1) % 8 + 1));
  for (std::size_t row = 0; row < bytes.size(); row += static_cast<std::size_t>(row_bytes)) {
    bytes[row + last] &= mask;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(row + last + 1),
              bytes.begin() + static_cast<std::ptrdiff_t>(row) + row_bytes, std::uint8_t{0});
  }
}

BitmapFile read_bmp(std::string_view path) {
  if (!raster::bmpIdentify(path)) return {};
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return {Result::cannot_open};
  const auto header = raster::bmpReadHeader(*file);
  if (!header) return {};
  const int width = header->width;
  const int height = header->height;
  // A depth of no bits is no picture at all: a damaged header, not one-bit pixels.
  if (width < 8 || height < 1 || header->compression != 0 || header->bits < 1) return {};
  if (width > most_bitmap_file_side || height > most_bitmap_file_side) return {Result::too_large};
  if (header->bits > 1) return {Result::unsupported};
  // Pixels that would start inside the headers or palette are no pixels of the pattern.
  if (header->data_offset < raster::bmp_pixels_from(*header)) return {};
  const auto palette =
      raster::bmpReadPalette(*file, 14 + std::uint64_t{header->info_size}, 1, header->info_size);
  if (!palette) return {};
  const int row_bytes = bitmap_row_bytes(width, 4);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(row_bytes) *
                                  static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint64_t at =
        header->data_offset +
        static_cast<std::uint64_t>(raster::bmp_stored_row(*header, y)) * row_bytes;
    const auto row =
        std::span(bytes).subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(row_bytes),
                                 static_cast<std::size_t>(row_bytes));
    if (file->read_at(at, std::span(reinterpret_cast<char*>(row.data()), row.size())) !=
        File::Read::ok) {
      return {Result::bad_pixels, width, height, {}};
    }
  }
  const raster::BmpColour zero = palette->front();
  // When the first palette colour is black, clear bits are the dark pixels, so all bits are
  // inverted to make set bits the ink. Any other first colour leaves them as they are.
  if (zero.red == 0 && zero.green == 0 && zero.blue == 0) {
    for (std::uint8_t& b : bytes)
      b = static_cast<std::uint8_t>(~b);
  }
  // Has to come after the inversion, which would otherwise turn cleared padding into set pixels.
  clear_fill_bits(bytes, width, row_bytes);
  return {Result::read, width, height, std::move(bytes)};
}

}  // namespace

HexValue hex_value(std::string_view token) {
  HexValue out;
  for (const char c : token) {
    // Prefix and punctuation are skipped wherever they stand, so "0x1F};" gives 31: the 0 adds
    // nothing, the x is passed over, then 1 and F are shifted in.
    if (c == '\n' || c == ' ' || c == '\t' || c == 'x' || c == ',' || c == '}' || c == ';')
      continue;
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return {1, out.value};
    }
    out.value = (out.value << 4U | digit) & 0xFFFFFFFFU;
    // Set only when a digit is found, so a token of mere punctuation keeps the initial result,
    // which the readers take as nothing to add.
    out.result = 0;
  }
  return out;
}

BitmapFile bitmap_read_file(std::string_view path) {
  auto file = File::open(std::string(path), File::Mode::read);
  if (!file) return {Result::cannot_open};
  std::string_view first;
  const File::Read read = file->read_line(first);
  const char kind = read == File::Read::ok && !first.empty() ? first.front() : '\0';
  // The text readers go on reading from the same file, so the first line is held in a string of
  // its own.
  const std::string line(first);
  switch (kind) {
    case '#': return read_x_bitmap(*file, line);
    case '!': return read_character_picture(*file);
    case '/': return read_sun_icon(*file, line);
    // An empty file or a failed first read also ends here, and `bmpIdentify` then decides. The BMP
    // reader opens the path anew, so the line already read does not matter to it.
    default: return read_bmp(path);
  }
}

PatternFile PATXBM(std::string_view name, std::span<std::uint8_t> bits) {
  const BitmapFile file = bitmap_read_file(name.substr(0, 255));
  if (file.result != Result::read) return {file.result};
  // A picture larger than the buffer is refused before anything is copied, so the buffer is never
  // partly filled.
  if (file.bytes.size() > bits.size()) return {Result::bad_pixels};
  std::ranges::copy(file.bytes, bits.begin());
  // The last value counts 4-byte words: 20 by 2 pixels take 8 bytes, hence 2.
  return {Result::read, file.width, file.height, static_cast<int>(file.bytes.size() / 4)};
}

}  // namespace zor::symbols
