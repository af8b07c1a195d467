// The pixels of the window system: every window, and every colour bitmap, keeps one surface of
// 32-bit pixels that drawing writes into and that the display shows. A surface remembers the
// rectangle drawn since the display last took it, so that only what changed is pushed, and can
// tell its owner when it first changes, so that an owner of many surfaces looks only at those.
//
//   Surface picture(200, 100, colour_of(255, 255, 255));
//   picture.set(10, 20, colour_of(255, 0, 0));
//   const PixelRect changed = picture.take_changed();  // (10, 20, 11, 21)
#pragma once

#include <cstdint>
#include <optional>

#include "support/unset_storage.h"

namespace zor::window_system {

/// A pixel as the display holds it: red | green << 8 | blue << 16, the top byte 0.
using Pixel = std::uint32_t;

/// The pixel of a colour given as three channels of 0 to 255.
[[nodiscard]] constexpr Pixel colour_of(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return Pixel{red} | Pixel{green} << 8U | Pixel{blue} << 16U;
}

/// Sets `count` pixels from `pixels` on to `value`, at the speed of a block copy.
void fill_pixels(Pixel* pixels, int count, Pixel value);

/// The storage of a surface's pixels, whose new pixels are left as they come: a surface fills what
/// it must itself, and a second fill of a large one costs as much as the first.
using PixelStore = UnsetVector<Pixel>;

/// A rectangle of pixels, `left` <= x < `right`, `top` <= y < `bottom`; empty when either range is.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  [[nodiscard]] constexpr bool empty() const { return right <= left || bottom <= top; }
  [[nodiscard]] constexpr int width() const { return empty() ? 0 : right - left; }
  [[nodiscard]] constexpr int height() const { return empty() ? 0 : bottom - top; }
  /// The smallest rectangle holding both; an empty side does not count.
  [[nodiscard]] constexpr PixelRect united(const PixelRect& other) const {
    if (empty()) return other;
    if (other.empty()) return *this;
    return {left < other.left ? left : other.left, top < other.top ? top : other.top,
            right > other.right ? right : other.right,
            bottom > other.bottom ? bottom : other.bottom};
  }
  /// The part of this rectangle that lies in `other`; empty when they do not meet.
  [[nodiscard]] constexpr PixelRect intersected(const PixelRect& other) const {
    const PixelRect cut{left > other.left ? left : other.left, top > other.top ? top : other.top,
                        right < other.right ? right : other.right,
                        bottom < other.bottom ? bottom : other.bottom};
    return cut.empty() ? PixelRect{} : cut;
  }
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// Whom a surface tells, once, when it changes after `take_changed` left it unchanged: `changed`
/// is called with `tag`.
struct ChangeWatch {
  void (*changed)(std::uint32_t tag) = nullptr;
  std::uint32_t tag = 0;
};

/// A picture of `width` x `height` pixels in rows from the top, each row `width` pixels long.
/// Writers mark what they change with `mark`; the display takes it with `take_changed`.
class Surface {
 public:
  Surface() = default;
  /// A surface of the given size, every pixel `fill`; a size below 0 counts as 0. A large one
  /// takes its pixels from those a large surface let go lately, when they suffice: windows come
  /// and go at the same sizes, and fresh memory costs the kernel a fault for every page.
  Surface(int width, int height, Pixel fill = 0);
  /// A surface whose pixels are left as they come: for an owner that sets every one of them
  /// before anything reads it.
  [[nodiscard]] static Surface unfilled(int width, int height);
  Surface(const Surface&) = default;
  Surface(Surface&&) noexcept = default;
  Surface& operator=(const Surface&) = default;
  Surface& operator=(Surface&& other) noexcept;
  ~Surface();

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] PixelRect bounds() const { return {0, 0, width_, height_}; }

  /// The pixel at (x, y); the caller keeps inside the bounds.
  [[nodiscard]] Pixel at(int x, int y) const { return pixels_[index(x, y)]; }
  /// Sets one pixel and marks it changed; a pixel outside the bounds is ignored.
  void set(int x, int y, Pixel value);
  /// The row `y` as a span of `width` pixels, for writers that mark what they change themselves.
  [[nodiscard]] Pixel* row(int y) { return pixels_.data() + index(0, y); }
  [[nodiscard]] const Pixel* row(int y) const { return pixels_.data() + index(0, y); }

  /// Gives the surface a new size, keeping the pixels that still fit and filling the rest with
  /// `fill`; the whole surface counts as changed. The watch stays.
  void resize(int width, int height, Pixel fill);
  /// `resize`, leaving the pixels that do not fit as they come: for an owner that sets them
  /// before anything reads one.
  void resize_unfilled(int width, int height);
  /// Sets every pixel of `area` within the bounds to `value` and marks it.
  void fill(const PixelRect& area, Pixel value);

  /// Adds `area`, cut to the bounds, to what changed since the last `take_changed`.
  void mark(const PixelRect& area) {
    const PixelRect cut = area.intersected(bounds());
    if (cut.empty()) return;
    if (changed_.empty() && watch_.changed) watch_.changed(watch_.tag);
    changed_ = changed_.united(cut);
  }
  /// What changed since the last call, which then starts afresh.
  [[nodiscard]] PixelRect take_changed();
  /// Tells `watch` of the next change, and of a change not yet taken at once. A surface that is
  /// copied or assigned takes the watch of its source.
  void set_watch(ChangeWatch watch);

 private:
  /// Without a fill, the pixels are left as they come.
  Surface(int width, int height, std::optional<Pixel> fill);
  void resize(int width, int height, std::optional<Pixel> fill);

  [[nodiscard]] std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  PixelStore pixels_;
  PixelRect changed_;
  ChangeWatch watch_;
};

}  // namespace zor::window_system
