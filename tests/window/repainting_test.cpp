/*
 * Checks that a canvas window and its off-screen backing store stay in step through painting,
 * masks, resizing, clearing and copying. The fixture attaches a drawing window as canvas 1 and
 * keeps a pointer to its record, so tests can plant a pixel in the store and see whether it
 * reaches the window. Redraw requests come back through a callback that logs canvas numbers in a
 * shared vector. Display settings are global too, so they are set before the canvas is attached
 * and reset after each test.
 */
#include "window/canvases/repainting.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/windows.h"
#include "window/map_layer/map_layer.h"
#include "window/settings/display_settings.h"

namespace zor::window {
namespace {

namespace ws = window_system;

// Red sits in the lowest byte and blue in the highest of the three.
constexpr ws::Pixel white = 0xFFFFFF, blue = 0xFF0000, red = 0x0000FF;

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

// At namespace scope because the redraw callback is a plain function with no object to write to;
// SetUp empties it.
std::vector<int> redrawn;
void remember(std::int32_t& number) { redrawn.push_back(number); }

/// A frame whose 200 x 100 drawing window is canvas 1, white, current.
class Repainting : public ::testing::Test {
 public:
  void SetUp() override {
    // The two classes are registered together, so testing for one answers for both.
    if (!ws::class_registered("PaintFrame")) {
      ASSERT_TRUE(ws::register_class({.name = "PaintFrame", .procedure = plain}));
      ASSERT_TRUE(ws::register_class({.name = "PaintDrawing", .procedure = plain}));
    }
    display_settings() = {.black_background = 0, .backing_store = 1};
    redrawn.clear();
    // The client area is made 300 x 200, so the drawing window fits inside it even when a test
    // enlarges it to 250 x 120.
    frame_ = xl_CreateWindow("PaintFrame", "View 1", Style::overlapped_window | Style::visible,
                             ws::outer_area_of({0, 0, 300, 200}, Style::overlapped_window, 0), {});
    drawing_ = xl_CreateWindow("PaintDrawing", "", Style::child | Style::visible, {0, 0, 200, 100},
                               frame_, {}, 1);
    ASSERT_EQ(canvas_attach(drawing_, 1, canvas_plain, 0), 1);
    ASSERT_EQ(canvas_set_redraw_callback(1, remember), 1);
    ASSERT_EQ(canvas_select(1), 1);
    // canvas_ is borrowed from the canvas code, not owned here; it is not used once TearDown
    // detaches the canvas.
    ASSERT_EQ(canvas_find(1, canvas_), 1);
  }
  void TearDown() override {
    (void)canvas_detach(drawing_);
    (void)ws::destroy_window(frame_);
    display_settings() = {};
  }
  [[nodiscard]] ws::Pixel window_at(int x, int y) const {
    return ws::surface_of(drawing_)->at(x, y);
  }
  // Has the same signature as window_at, so a test can run one check over both through member
  // pointers.
  [[nodiscard]] ws::Pixel backing_at(int x, int y) const {
    return canvas_->backing->colour_pixels()->at(x, y);
  }
  Window frame_, drawing_;
  CanvasRec* canvas_ = nullptr;
};

TEST_F(Repainting, TheBackingStoreStartsAsTheBackgroundAndPaintsComeFromIt) {
  ASSERT_TRUE(canvas_->backing);
  EXPECT_EQ(canvas_->backing->width(), 200);
  EXPECT_EQ(canvas_->backing->height(), 100);
  EXPECT_EQ(backing_at(199, 99), white);
  // Written to the store alone: the window can turn red here only if painting copies from the
  // store.
  canvas_->backing->colour_pixels()->set(5, 6, red);
  (void)ws::invalidate(drawing_);
  (void)ws::update_window(drawing_);
  EXPECT_EQ(window_at(5, 6), red);
  EXPECT_EQ(window_at(6, 6), white);
}

TEST_F(Repainting, AMaskSetsItsBitsInTheColourOnWindowAndBackingStore) {
  // The highest bit is the leftmost pixel: 0x8001 at x 10 sets 10 and 25, and 0xFFFF fills 10 to
  // 25 on the next row.
  const std::array<std::uint16_t, 2> words{0x8001, 0xFFFF};
  ASSERT_EQ(canvas_draw_mask(words, 1, 2, 10, 20, blue), 1);
  for (const auto& pixel_at : {&Repainting::window_at, &Repainting::backing_at}) {
    std::vector<std::pair<int, int>> set;
    // The scan reaches beyond the mask on all sides to catch stray pixels, and runs row by row,
    // the order in which expected is built.
    for (int y = 18; y < 24; ++y)
      for (int x = 5; x < 30; ++x)
        if ((this->*pixel_at)(x, y) == blue) set.emplace_back(x, y);
    std::vector<std::pair<int, int>> expected{{10, 20}, {25, 20}};
    for (int x = 10; x <= 25; ++x)
      expected.emplace_back(x, 21);
    EXPECT_EQ(set, expected);
  }
  EXPECT_EQ(canvas_draw_mask(words, 1, 3, 10, 20, blue), 0);  // more rows than words
  // A second mask of the same size sets its own bits, nothing of the first's.
  const std::array<std::uint16_t, 2> other{0x0100, 0};
  // 0x0100 has seven clear bits before its set one, hence x 40 + 7 = 47.
  ASSERT_EQ(canvas_draw_mask(other, 1, 2, 40, 20, blue), 1);
  std::vector<std::pair<int, int>> set;
  for (int y = 18; y < 24; ++y)
    for (int x = 35; x < 60; ++x)
      if (window_at(x, y) == blue) set.emplace_back(x, y);
  EXPECT_EQ(set, (std::vector<std::pair<int, int>>{{47, 20}}));
  // Nine words a row: the first eight are turned together, the ninth alone.
  std::array<std::uint16_t, 9> wide{};
  wide[0] = 0x8000;
  wide[7] = 0x0001;
  wide[8] = 0x4000;
  // Word 7 ends at 10 + 7 * 16 + 15 = 137; the second bit of word 8 falls on 10 + 8 * 16 + 1 =
  // 139.
  ASSERT_EQ(canvas_draw_mask(wide, 9, 1, 10, 30, blue), 1);
  set.clear();
  for (int x = 0; x < 200; ++x)
    if (window_at(x, 30) == blue) set.emplace_back(x, 30);
  EXPECT_EQ(set, (std::vector<std::pair<int, int>>{{10, 30}, {137, 30}, {139, 30}}));
}

TEST_F(Repainting, ResizingRebuildsTheBackingStoreAndRedrawsUnlessMinimised) {
  // A marker in the old store: finding white there after the resize shows that the contents were
  // not carried over.
  canvas_->backing->colour_pixels()->set(5, 6, red);
  ASSERT_EQ(xl_SetWindowPos(drawing_, {0, 0, 250, 120}), 1);
  EXPECT_EQ(canvas_->backing->width(), 250);
  EXPECT_EQ(backing_at(5, 6), white);
  EXPECT_EQ(canvas_->transform.height, 120);
  // The factor follows the height, 120 / 100, and not the width, 250 / 200 = 1.25.
  EXPECT_FLOAT_EQ(canvas_->transform.gfac, 1.2F);
  EXPECT_EQ(redrawn, std::vector<int>{1});

  (void)send_message(drawing_, ws::MessageKind::size,
                     static_cast<std::uint32_t>(ws::SizeKind::minimized), 0);
  EXPECT_EQ(redrawn.size(), 1U);
  EXPECT_EQ(canvas_->backing->width(), 250);
}

TEST_F(Repainting, ClearingSavingAndRestoringRectangles) {
  // With a factor of 1, canvas units equal pixels. The rectangle saved below counts y from the
  // bottom, so y 10 to 30 covers pixel rows 70 to 90 and includes the red one.
  canvas_->transform.gfac = 1.0F;
  canvas_->backing->colour_pixels()->set(12, 80, red);
  int width = 0, height = 0;
  ASSERT_EQ(canvas_save_rect(10, 10, 20, 30, width, height), 1);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(canvas_save_rect(20, 10, 10, 30, width, height), 0);  // the earlier one is kept
  ASSERT_EQ(canvas_restore_at(100, 50), 1);
  // (12, 80) lies 2 right and 10 down from the saved top-left (10, 70); restored at (100, 50).
  EXPECT_EQ(window_at(102, 60), red);
  EXPECT_EQ(backing_at(102, 60), red);

  // These corners are pixels counted from the top, unlike those of canvas_save_rect: rows 50 to 70
  // include the red pixel at 60.
  ASSERT_EQ(canvas_clear_rect(100, 50, 110, 70), 1);
  EXPECT_EQ(backing_at(102, 60), white);
  int px = 0, py = 0;
  // Here y again counts up from the bottom: 30 gives row 100 - 30 = 70, leaving 200 - 150 = 50
  // across and 30 down.
  ASSERT_EQ(canvas_space_after(150, 30, px, py, width, height), 1);
  EXPECT_EQ(px, 150);
  EXPECT_EQ(py, 70);
  EXPECT_EQ(width, 50);
  EXPECT_EQ(height, 30);

  BitmapHandle copy;
  // Four zero corners stand for the whole canvas.
  ASSERT_EQ(canvas_copy_region(1, 1, 0, 0, 0, 0, copy), 1);
  EXPECT_EQ(copy->width(), 200);
  EXPECT_EQ(copy->colour_pixels()->at(12, 80), red);
  ASSERT_EQ(canvas_clear(), 1);
  EXPECT_EQ(backing_at(12, 80), white);
}

TEST_F(Repainting, UnderDynamicPanTheWindowShowsTheMiddleOfTheBackingStore) {
  // Must be set before the store is created, since it makes the store three times the window's
  // size each way.
  display_settings().dynamic_pan = 1;
  BitmapHandle wide;
  ASSERT_EQ(backing_store_create(drawing_, wide), 1);
  EXPECT_EQ(wide->width(), 600);
  EXPECT_EQ(wide->height(), 300);
  // The middle third starts at (200, 100), which the window shows at its own (0, 0).
  wide->colour_pixels()->set(200, 100, blue);
  canvas_->backing = wide;
  (void)ws::invalidate(drawing_);
  (void)ws::update_window(drawing_);
  EXPECT_EQ(window_at(0, 0), blue);
}

}  // namespace
}  // namespace zor::window
