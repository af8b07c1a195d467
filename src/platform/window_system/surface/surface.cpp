#include "platform/window_system/surface/surface.h"

#include <algorithm>
#include <utility>

namespace zor::window_system {

Surface::Surface(int width, int height, Pixel fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill),
      changed_(bounds()) {}

void Surface::set(int x, int y, Pixel value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[index(x, y)] = value;
  mark({x, y, x + 1, y + 1});
}

void Surface::resize(int width, int height, Pixel fill) {
  Surface resized(width, height, fill);
  const PixelRect kept = bounds().intersected(resized.bounds());
  for (int y = kept.top; y < kept.bottom; ++y)
    std::copy_n(row(y), kept.width(), resized.row(y));
  const bool told = !changed_.empty();
  resized.watch_ = watch_;
  *this = std::move(resized);
  if (!told && !changed_.empty() && watch_.changed) watch_.changed(watch_.tag);
}

void Surface::fill(const PixelRect& area, Pixel value) {
  const PixelRect cut = area.intersected(bounds());
  for (int y = cut.top; y < cut.bottom; ++y)
    std::fill_n(row(y) + cut.left, cut.width(), value);
  mark(cut);
}

void Surface::set_watch(ChangeWatch watch) {
  watch_ = watch;
  if (!changed_.empty() && watch_.changed) watch_.changed(watch_.tag);
}

PixelRect Surface::take_changed() {
  const PixelRect taken = changed_;
  changed_ = {};
  return taken;
}

}  // namespace zor::window_system
