#include "support/bitmap/bitmap.h"

#include <algorithm>
#include <bit>

namespace zor {

namespace {

/// The pixels as an owned copy, so that operations may replace them.
std::vector<std::uint8_t> owned_copy(const BitmapImage& image) {
  const auto pixels = image.pixels();
  return {pixels.begin(), pixels.end()};
}

void own(BitmapImage& image, std::vector<std::uint8_t> pixels) {
  image.storage = std::move(pixels);
  image.borrowed = nullptr;
  image.owns = true;
}

/// One pass of eight-neighbour growth of the set bits: each row spread sideways, then the rows
/// above and below joined.
std::vector<std::uint8_t> grow(const std::vector<std::uint8_t>& in, int row_bytes, int rows) {
  const auto width = static_cast<std::size_t>(row_bytes);
  std::vector<std::uint8_t> sideways(in.size());
  for (std::size_t r = 0; r < static_cast<std::size_t>(rows); ++r) {
    const std::uint8_t* row = &in[r * width];
    for (std::size_t i = 0; i < width; ++i) {
      const unsigned b = row[i];
      const unsigned before = i > 0 ? row[i - 1] : 0u, after = i + 1 < width ? row[i + 1] : 0u;
      sideways[r * width + i] =
          static_cast<std::uint8_t>(b | b >> 1 | b << 1 | before << 7 | after >> 7);
    }
  }
  std::vector<std::uint8_t> out(sideways);
  for (std::size_t r = 0; r < static_cast<std::size_t>(rows); ++r) {
    for (std::size_t i = 0; i < width; ++i) {
      if (r > 0) out[r * width + i] |= sideways[(r - 1) * width + i];
      if (r + 1 < static_cast<std::size_t>(rows))
        out[r * width + i] |= sideways[(r + 1) * width + i];
    }
  }
  return out;
}

void invert(std::vector<std::uint8_t>& pixels) {
  for (auto& b : pixels)
    b = static_cast<std::uint8_t>(~b);
}

}  // namespace

int bitmap_init(BitmapImage& image, int width, int height, int alignment,
                const std::uint8_t* pixels) {
  if (width < 1 || height < 1) return 1;
  if (alignment != 1 && alignment != 2 && alignment != 4) return 2;
  image = {};
  image.alignment = alignment;
  image.row_bytes = alignment * ((width + 8 * alignment - 1) / (8 * alignment));
  image.rows = height;
  if (pixels) {
    image.borrowed = pixels;
  } else {
    own(image, std::vector<std::uint8_t>(static_cast<std::size_t>(image.row_bytes) *
                                         static_cast<std::size_t>(height)));
  }
  return 0;
}

int bitmap_free(BitmapImage& image) {
  if (image.pixels().empty()) return 1;
  image = {};
  return 0;
}

int bitmap_margins(const BitmapImage& image, InkIs ink, BitmapMargins& margins) {
  const auto pixels = image.pixels();
  const std::uint8_t blank = ink == InkIs::clear ? 0xff : 0;
  int left = image.row_bytes * 8, right_end = 0, top = -1, bottom = 0;
  for (int r = 0; r < image.rows; ++r) {
    for (int i = 0; i < image.row_bytes; ++i) {
      const unsigned b =
          (pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(image.row_bytes) +
                  static_cast<std::size_t>(i)] ^
           blank) &
          0xffu;
      if (b == 0) continue;
      if (top < 0) top = r;
      bottom = r;
      left = std::min(left, i * 8 + (7 - static_cast<int>(std::bit_width(b)) + 1));
      right_end = std::max(right_end, i * 8 + 8 - static_cast<int>(std::countr_zero(b)));
    }
  }
  if (top < 0) return -1;
  margins = {left, image.row_bytes * 8 - right_end, top, image.rows - 1 - bottom};
  return 0;
}

int bitmap_pad(BitmapImage& image, InkIs ink, int n, BitmapMargins& margins) {
  const auto missing = [n](int margin) { return std::max(0, n - margin); };
  const int left = missing(margins.left), right = missing(margins.right);
  const int top = missing(margins.top), bottom = missing(margins.bottom);
  if (left == 0 && right == 0 && top == 0 && bottom == 0) return -1;
  const auto bytes = [&](int pixels) {
    const int whole = (pixels + 7) / 8;
    return (whole + image.alignment - 1) / image.alignment * image.alignment;
  };
  const int left_bytes = bytes(left), right_bytes = bytes(right);
  const int row_bytes = image.row_bytes + left_bytes + right_bytes;
  const int rows = image.rows + top + bottom;
  std::vector<std::uint8_t> out(
      static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(rows),
      ink == InkIs::clear ? 0xff : 0);
  const auto in = image.pixels();
  for (int r = 0; r < image.rows; ++r) {
    std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(r) * image.row_bytes, image.row_bytes,
                out.begin() + static_cast<std::ptrdiff_t>(r + top) * row_bytes + left_bytes);
  }
  image.row_bytes = row_bytes;
  image.rows = rows;
  own(image, std::move(out));
  margins = {left_bytes * 8, right_bytes * 8, top, bottom};
  return 0;
}

int bitmap_bold(BitmapImage& image, InkIs ink, int passes) {
  if (passes < 1) return 2;
  std::vector<std::uint8_t> pixels = owned_copy(image);
  if (ink == InkIs::clear) invert(pixels);
  for (int pass = 0; pass < passes; ++pass)
    pixels = grow(pixels, image.row_bytes, image.rows);
  if (ink == InkIs::clear) invert(pixels);
  own(image, std::move(pixels));
  return 0;
}

}  // namespace zor
