// Bitmaps and masks put onto a canvas of 1024 x 768 through the display layer, with its
// contexts and checks, against memcpy and memset of the same pixels in the same run.

#include <cstring>
#include <vector>

#include "harness.h"
#include "platform/window_system/windows/windows.h"
#include "window/bitmaps/bitmap_operations.h"
#include "window/canvases/canvas_record.h"
#include "window/canvases/repainting.h"
#include "window/settings/display_settings.h"

namespace zor::bench {
namespace {

namespace ws = window_system;
using window::Status16;

constexpr int width = 1024;
constexpr int height = 768;
constexpr int repeats = 200;

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

/// A headless drawing window of the given size as canvas 1, current, without a backing store.
class Canvas {
 public:
  Canvas(int side_x, int side_y) {
    // The constructor runs for each measured size, but the class is registered just once.
    if (!ws::class_registered("BenchCanvas"))
      (void)ws::register_class({.name = "BenchCanvas", .procedure = plain});
    // Resets the shared display settings, so that nothing set earlier carries over into the
    // timing.
    window::display_settings() = {};
    window_ = window::xl_CreateWindow("BenchCanvas", "", ws::Style::popup | ws::Style::visible,
                                      {0, 0, side_x, side_y}, {});
    (void)window::canvas_attach(window_, 1, window::canvas_plain, 0);
    (void)window::canvas_select(1);
  }
  // A copy would detach and destroy the same window a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() {
    (void)window::canvas_detach(window_);
    (void)ws::destroy_window(window_);
  }
  [[nodiscard]] ws::Window window() const { return window_; }

 private:
  ws::Window window_;
};

// Both buffers are allocated and filled before the measurement, so that just the repeated copies
// are timed.
Cost memcpy_cost(std::size_t bytes) {
  std::vector<char> from(bytes, 1), to(bytes);
  return measure_here([&] {
    for (int i = 0; i < repeats; ++i)
      std::memcpy(to.data(), from.data(), bytes);
  });
}

// Writes one byte value over the whole buffer: the least work that touches as many bytes as the
// mask's full rectangle of pixels.
Cost memset_cost(std::size_t bytes) {
  std::vector<char> to(bytes);
  return measure_here([&] {
    for (int i = 0; i < repeats; ++i)
      std::memset(to.data(), 0x5A, bytes);
  });
}

void bitmap_copies(Report& report) {
  // The canvas and the picture are made outside the timed part. The canvas goes away when the
  // lambda returns, so canvas 1 is detached before the next size attaches its own window under
  // that number.
  const auto cost_of = [](int side_x, int side_y) {
    const Canvas canvas(side_x, side_y);
    const ws::BitmapHandle picture = ws::Bitmap::colour(side_x, side_y, 0x123456);
    return measure_here([&] {
      for (int i = 0; i < repeats; ++i)
        (void)window::blit_bitmap(canvas.window(), picture, 0, 0, side_x, side_y, 0, 0,
                                  ws::BlockOperation::source_copy, {});
    });
  };
  // Both sides handle 1024 x 768 pixels, 200 times over. The quarter run halves each side, 512 x
  // 384, which gives a quarter of the pixels.
  report.add({.job = "canvas bitmap copy",
              .cost = cost_of(width, height),
              .yardstick = "memcpy of the bytes",
              .yardstick_cost = memcpy_cost(std::size_t{width} * height * sizeof(ws::Pixel)),
              .most_ratio = 2,
              .quarter_cost = cost_of(width / 2, height / 2)});
}

void masks(Report& report) {
  const auto cost_of = [](int side_x, int side_y) {
    const Canvas canvas(side_x, side_y);
    // A mask word covers 16 pixels, so side_x must be a multiple of 16: 1024 gives 64 words to a
    // row and 512 gives 32.
    const int words = side_x / 16;
    std::vector<std::uint16_t> bits(static_cast<std::size_t>(words) * side_y);
    // The multiplication gives a mixed pattern of set and clear bits that is the same in every
    // run: words 0, 1 and 2 are 0, 40503 and 15470, the last from 81006 cut to 16 bits.
    for (std::size_t i = 0; i < bits.size(); ++i)
      bits[i] = static_cast<std::uint16_t>(i * 40503U);
    return measure_here([&] {
      for (int i = 0; i < repeats; ++i)
        (void)window::canvas_draw_mask(bits, words, side_y, 0, 0, 0xFF0000);
    });
  };
  report.add({.job = "canvas mask in a colour",
              .cost = cost_of(width, height),
              .yardstick = "memset of the pixels",
              .yardstick_cost = memset_cost(std::size_t{width} * height * sizeof(ws::Pixel)),
              .most_ratio = 3,
              .quarter_cost = cost_of(width / 2, height / 2)});
}

// Constructed during static initialisation, which hands the lambda over under its name; no call
// from elsewhere in this file is needed.
const Benchmark registered("canvas copies", [](Report& report) {
  bitmap_copies(report);
  masks(report);
});

}  // namespace
}  // namespace zor::bench
