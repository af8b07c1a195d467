// The bitmaps of the window system: pictures that live apart from any window, drawn into through a
// context of their own and copied to and from windows. A bitmap holds either 32-bit colour pixels
// (a Surface) or one bit a pixel, with rows padded to 16 bits and the first pixel of a row in the
// highest bit of its first byte, as masks, patterns and icons come.
//
//   const std::uint8_t rows[] = {0xAA, 0x00, 0x55, 0x00};
//   auto pattern = Bitmap::mono(8, 2, rows);            // two rows of two bytes each
//   auto picture = Bitmap::colour(200, 100, colour_of(255, 255, 255));
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "platform/window_system/surface/surface.h"

namespace zor::window_system {

/// A picture of one bit a pixel. Row `y` starts at byte `y * row_bytes()`; bit 7 of a row's first
/// byte is its pixel 0. The padding bits at the end of a row are kept 0.
class MonoBitmap {
 public:
  MonoBitmap() = default;
  /// All bits 0; a size below 0 counts as 0.
  MonoBitmap(int width, int height);
  /// Rows taken from `rows`, laid out as above; rows that `rows` does not hold completely are 0.
  MonoBitmap(int width, int height, std::span<const std::uint8_t> rows);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] PixelRect bounds() const { return {0, 0, width_, height_}; }
  /// Bytes a row: the width rounded up to a multiple of 16 bits.
  [[nodiscard]] std::size_t row_bytes() const { return row_bytes_; }
  [[nodiscard]] static std::size_t row_bytes_for(int width);

  /// The bit at (x, y); the caller keeps inside the bounds.
  [[nodiscard]] bool at(int x, int y) const { return (row(y)[x >> 3] >> (7 - (x & 7)) & 1U) != 0; }
  /// Sets one bit; a place outside the bounds is ignored.
  void set(int x, int y, bool value);
  [[nodiscard]] std::uint8_t* row(int y) { return bits_.data() + index(y); }
  [[nodiscard]] const std::uint8_t* row(int y) const { return bits_.data() + index(y); }
  /// Every row, one after the other.
  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return bits_; }

 private:
  [[nodiscard]] std::size_t index(int y) const { return static_cast<std::size_t>(y) * row_bytes_; }

  int width_ = 0;
  int height_ = 0;
  std::size_t row_bytes_ = 0;
  std::vector<std::uint8_t> bits_;
};

/// A bitmap of either kind. Contexts, brushes and their owners share one through `BitmapHandle`,
/// so a bitmap lives as long as anything still uses it.
class Bitmap {
 public:
  explicit Bitmap(Surface pixels) : pixels_(std::move(pixels)) {}
  explicit Bitmap(MonoBitmap bits) : pixels_(std::move(bits)) {}

  /// A colour bitmap of the given size, every pixel `fill`.
  [[nodiscard]] static std::shared_ptr<Bitmap> colour(int width, int height, Pixel fill = 0);
  /// A one-bit bitmap of the given size, from `rows` as `MonoBitmap` takes them (0 when empty).
  [[nodiscard]] static std::shared_ptr<Bitmap> mono(int width, int height,
                                                    std::span<const std::uint8_t> rows = {});

  [[nodiscard]] bool is_mono() const { return std::holds_alternative<MonoBitmap>(pixels_); }
  [[nodiscard]] int width() const;
  [[nodiscard]] int height() const;
  [[nodiscard]] PixelRect bounds() const { return {0, 0, width(), height()}; }

  /// The pixels of a colour bitmap; null for a one-bit one.
  [[nodiscard]] Surface* colour_pixels() { return std::get_if<Surface>(&pixels_); }
  [[nodiscard]] const Surface* colour_pixels() const { return std::get_if<Surface>(&pixels_); }
  /// The bits of a one-bit bitmap; null for a colour one.
  [[nodiscard]] MonoBitmap* mono_bits() { return std::get_if<MonoBitmap>(&pixels_); }
  [[nodiscard]] const MonoBitmap* mono_bits() const { return std::get_if<MonoBitmap>(&pixels_); }

 private:
  std::variant<Surface, MonoBitmap> pixels_;
};

using BitmapHandle = std::shared_ptr<Bitmap>;

/// The bit a colour takes on a one-bit picture when it is drawn there as a pen or brush colour:
/// the nearer of black (0) and white (1).
[[nodiscard]] constexpr bool mono_bit_of(Pixel colour) {
  return (colour & 0xFFU) + (colour >> 8U & 0xFFU) + (colour >> 16U & 0xFFU) >= 383;
}

}  // namespace zor::window_system
