#include "platform/window_system/surface/surface.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace zor::window_system {
namespace {

/// Pixels of fewer pixels than this are not kept for another surface.
constexpr std::size_t kept_pixels = std::size_t{1} << 16;
constexpr std::size_t most_kept = 4;

/// The pixels of large surfaces let go lately, for the next ones.
class SparePixels {
 public:
  /// `count` pixels, each `fill`; without one, they are left as they come.
  PixelStore take(std::size_t count, std::optional<Pixel> fill) {
    PixelStore pixels = spare(count);
    pixels.resize(count);
    if (fill && count != 0) fill_pixels(pixels.data(), static_cast<int>(count), *fill);
    return pixels;
  }
  void give_back(PixelStore&& pixels) {
    if (pixels.capacity() < kept_pixels) return;
    const std::scoped_lock lock(mutex_);
    if (spare_.size() == most_kept) spare_.erase(spare_.begin());
    spare_.push_back(std::move(pixels));
  }

 private:
  /// The spare that fits `count` pixels most closely, or an empty store.
  PixelStore spare(std::size_t count) {
    if (count < kept_pixels) return {};
    const std::scoped_lock lock(mutex_);
    const auto fits = std::ranges::min_element(spare_, {}, [count](const auto& pixels) {
      return pixels.capacity() >= count ? pixels.capacity() : SIZE_MAX;
    });
    if (fits == spare_.end() || fits->capacity() < count) return {};
    PixelStore pixels = std::move(*fits);
    spare_.erase(fits);
    return pixels;
  }

  std::mutex mutex_;
  std::vector<PixelStore> spare_;
};

/// Never destroyed: surfaces of static storage give their pixels back as the program ends.
SparePixels& spare_pixels() {
  static auto* const spare = new SparePixels;
  return *spare;
}

}  // namespace

void fill_pixels(Pixel* pixels, int count, Pixel value) {
  // The C library's fill of 32-bit units runs at the speed of memset, aligned and as wide as the
  // machine allows, which no loop of baseline instructions reaches; a pixel is such a unit.
  static_assert(sizeof(wchar_t) == sizeof(Pixel));
  std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(value),
               static_cast<std::size_t>(count));
}

Surface::Surface(int width, int height, std::optional<Pixel> fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(spare_pixels().take(
          static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill)),
      changed_(bounds()) {}

Surface::Surface(int width, int height, Pixel fill)
    : Surface(width, height, std::optional<Pixel>(fill)) {}

Surface Surface::unfilled(int width, int height) { return Surface(width, height, std::nullopt); }

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this == &other) return *this;
  spare_pixels().give_back(std::move(pixels_));
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = std::move(other.pixels_);
  changed_ = other.changed_;
  watch_ = other.watch_;
  return *this;
}

Surface::~Surface() { spare_pixels().give_back(std::move(pixels_)); }

void Surface::set(int x, int y, Pixel value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[index(x, y)] = value;
  mark({x, y, x + 1, y + 1});
}

void Surface::resize(int width, int height, Pixel fill) {
  resize(width, height, std::optional<Pixel>(fill));
}

void Surface::resize_unfilled(int width, int height) { resize(width, height, std::nullopt); }

void Surface::resize(int width, int height, std::optional<Pixel> fill) {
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
  if (cut.empty()) return;
  if (cut.width() == width_) {
    // Whole rows lie end to end: one fill.
    fill_pixels(row(cut.top), cut.width() * cut.height(), value);
  } else {
    for (int y = cut.top; y < cut.bottom; ++y)
      fill_pixels(row(y) + cut.left, cut.width(), value);
  }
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
