#include "platform/window_system/drawing/bitmaps/bitmap.h"

#include <algorithm>

namespace zor::window_system {

std::size_t MonoBitmap::row_bytes_for(int width) {
  return width <= 0 ? 0 : (static_cast<std::size_t>(width) + 15) / 16 * 2;
}

MonoBitmap::MonoBitmap(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      row_bytes_(row_bytes_for(width_)),
      bits_(row_bytes_ * static_cast<std::size_t>(height_)) {}

MonoBitmap::MonoBitmap(int width, int height, std::span<const std::uint8_t> rows)
    : MonoBitmap(width, height) {
  if (row_bytes_ == 0) return;
  const std::size_t whole_rows = std::min<std::size_t>(rows.size() / row_bytes_, height_);
  std::copy_n(rows.begin(), whole_rows * row_bytes_, bits_.begin());
  // The bits past the width stay 0, so that rows compare and combine as whole bytes.
  const int used = width_ % 8;
  const std::size_t last = (static_cast<std::size_t>(width_) - 1) / 8;
  for (std::size_t y = 0; y < whole_rows; ++y) {
    std::uint8_t* bytes = bits_.data() + y * row_bytes_;
    if (used != 0) bytes[last] &= static_cast<std::uint8_t>(0xFF00U >> used);
    std::fill(bytes + last + 1, bytes + row_bytes_, std::uint8_t{0});
  }
}

void MonoBitmap::set(int x, int y, bool value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t& byte = row(y)[x >> 3];
  const auto bit = static_cast<std::uint8_t>(0x80U >> (x & 7));
  byte = value ? byte | bit : byte & static_cast<std::uint8_t>(~bit);
}

std::shared_ptr<Bitmap> Bitmap::colour(int width, int height, Pixel fill) {
  return std::make_shared<Bitmap>(Surface(width, height, fill));
}

std::shared_ptr<Bitmap> Bitmap::mono(int width, int height, std::span<const std::uint8_t> rows) {
  return std::make_shared<Bitmap>(MonoBitmap(width, height, rows));
}

int Bitmap::width() const {
  return std::visit([](const auto& pixels) { return pixels.width(); }, pixels_);
}

int Bitmap::height() const {
  return std::visit([](const auto& pixels) { return pixels.height(); }, pixels_);
}

}  // namespace zor::window_system
