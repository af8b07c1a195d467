// Rubber bands, marked lines, the event wait, pointer input and the drawing primitives under them,
// on a headless 200 x 100 canvas with the kernel's identity transformation (gfac 1).
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "platform/vkbase/inter_application.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "window/bitmaps/bitmap_file.h"
#include "window/bitmaps/bitmap_operations.h"
#include "window/canvases/canvas_record.h"
#include "window/canvases/repainting.h"
#include "window/checked_calls/api_error.h"
#include "window/colours/colours.h"
#include "window/controls/centring.h"
#include "window/images/image_records.h"
#include "window/input/event_wait.h"
#include "window/input/pointer_input.h"
#include "window/primitives/batch.h"
#include "window/primitives/figures.h"
#include "window/primitives/interaction_state.h"
#include "window/primitives/rectangles.h"
#include "window/rubber_bands/rubber_bands.h"
#include "window/rubber_bands/rubber_figures.h"
#include "window/scroll_windows/bitmap_scroll.h"
#include "window/settings/display_settings.h"
#include "window/status_line/status_line.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using ws::KeyState;
using ws::MessageKind;

// Pixels keep red in the low byte and blue in the high one, so white exclusive-or blue is
// 0x00FFFF, named yellow here.
constexpr ws::Pixel white = 0xFFFFFF, black = 0, blue = 0xFF0000, red = 0x0000FF, yellow = 0x00FFFF,
                    green = 0x00FF00;
/// Column by column, as the callers hold them.
constexpr KernelMatrix identity{1, 0, 0, 1, 0, 0};
// Held as two rows of three, unlike the kernel matrix above. Read column by column, these six
// numbers would not be an identity.
constexpr MapMatrix map_identity{1, 0, 0, 0, 1, 0};

// Leaves every message to the default procedure, so the window classes registered with it add no
// behaviour of their own.
std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

/// A frame whose 200 x 100 drawing window is canvas 1, white, with a backing store, current.
class CanvasInput : public ::testing::Test {
 public:
  void SetUp() override {
    // SetUp runs before each test while a registered class stays known, so the two classes are
    // registered the first time and then reused.
    if (!ws::class_registered("InputFrame")) {
      ASSERT_TRUE(ws::register_class({.name = "InputFrame", .procedure = plain}));
      ASSERT_TRUE(ws::register_class({.name = "InputDrawing", .procedure = plain}));
    }
    // White is the crosshair colour that gives exclusive-or drawing. A test that wants the other
    // mode changes the setting after the set-up. The backing store has to be switched on before
    // the canvas is attached, because backing_at and paint dereference it.
    display_settings() = {.crosshair_color = 0xFFFFFF, .backing_store = 1};
    // The interaction state is shared by the whole process. It is reset here and again in
    // TearDown, so a brush or pan left on by one test cannot reach the next.
    interaction() = {};
    install_canvas_interaction();
    // outer_area_of turns the wanted client area of 300 x 200 into the outer rectangle that window
    // creation takes.
    frame_ = xl_CreateWindow("InputFrame", "View 1", Style::overlapped_window | Style::visible,
                             ws::outer_area_of({0, 0, 300, 200}, Style::overlapped_window, 0), {});
    // The height of 100 sets the vertical arithmetic of the tests. With identity transformations a
    // kernel point (x, y) falls on pixel (x, 100 - y).
    drawing_ = xl_CreateWindow("InputDrawing", "", Style::child | Style::visible, {0, 0, 200, 100},
                               frame_, {}, 1);
    ASSERT_EQ(canvas_attach(drawing_, 1, canvas_plain, 0), 1);
    // The two transformation calls below take no canvas number, so the canvas has to be selected
    // before them.
    ASSERT_EQ(canvas_select(1), 1);
    ASSERT_EQ(canvas_set_transform(identity, identity), 1);
    ASSERT_EQ(canvas_set_map_transform(map_identity, map_identity), 1);
    // The record is borrowed, not owned by the fixture, and is used until TearDown detaches the
    // canvas.
    ASSERT_EQ(canvas_find(1, canvas_), 1);
    // Empties the queue, so that the first message a test posts is the first one its event wait
    // meets.
    drain();
  }
  void TearDown() override {
    // The rubber figures go while the drawing window and its canvas still exist to be drawn on.
    canvas_rubber_erase(rubber_all);
    (void)canvas_detach(drawing_);
    (void)ws::destroy_window(frame_);
    // Takes out what the destruction left in the queue. The queue outlives the fixture, and the
    // next test would otherwise find those messages.
    drain();
    display_settings() = {};
    interaction() = {};
  }
  /// Dispatches what is pending: paints, and what the set-up posted.
  static void drain() {
    // The bound turns a window that keeps asking for paint into a failure instead of a hang. A
    // queue of 1000 messages already counts as endless, since the loop then stops before it has
    // seen the queue empty.
    for (int left = 1000; left > 0; --left) {
      const auto message = ws::peek_message(ws::Removal::remove);
      if (!message) return;
      (void)ws::dispatch_message(*message);
    }
    FAIL() << "the queue never empties";
  }
  [[nodiscard]] ws::Pixel window_at(int x, int y) const {
    return ws::surface_of(drawing_)->at(x, y);
  }
  [[nodiscard]] ws::Pixel backing_at(int x, int y) const {
    return canvas_->backing->colour_pixels()->at(x, y);
  }
  /// Paints the box (l, t, r, b) of window and backing store.
  void paint(const PixelRect& box, ws::Pixel colour) const {
    // Both surfaces get the same colour, so painting a ground leaves changed() empty and a later
    // difference comes from the figure under test. Right and bottom are exclusive.
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        ws::surface_of(drawing_)->set(x, y, colour);
        canvas_->backing->colour_pixels()->set(x, y, colour);
      }
  }
  /// The pixels where the window differs from the backing store.
  [[nodiscard]] std::set<std::pair<int, int>> changed() const {
    // Works for figures drawn in the window alone. Anything drawn in both places alike does not
    // show up here and has to be checked with window_at and backing_at.
    std::set<std::pair<int, int>> differing;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        if (window_at(x, y) != backing_at(x, y)) differing.emplace(x, y);
    return differing;
  }
  // Sent, not posted, so the handlers have run when this returns and no motion is left in the
  // queue for a later wait.
  void move_mouse(int x, int y, KeyState keys = KeyState::none) const {
    (void)ws::send_message(drawing_, MessageKind::mouse_move, ws::key_state(keys),
                           ws::pack_point(x, y));
  }
  Window frame_, drawing_;
  CanvasRec* canvas_ = nullptr;
};

/// The border of the pixels l <= x <= r, t <= y <= b.
std::set<std::pair<int, int>> border(int l, int t, int r, int b) {
  // The corners are added by both loops, and the set counts them once.
  std::set<std::pair<int, int>> pixels;
  for (int x = l; x <= r; ++x)
    pixels.emplace(x, t), pixels.emplace(x, b);
  for (int y = t; y <= b; ++y)
    pixels.emplace(l, y), pixels.emplace(r, y);
  return pixels;
}

TEST_F(CanvasInput, ARubberBoxIsXoredInTheWindowOnlyAndTakenAwayWhole) {
  // The blue ground covers rows 30 to 44, and the right side of the box at x = 60 runs through it,
  // so one figure is checked over two colours.
  paint({40, 30, 80, 45}, blue);
  canvas_rubber_mode(rubber_box, 0);
  ASSERT_EQ(canvas_rubber_move(1, 20, 80, 1), 1);  // kernel (20, 80) is pixel (20, 20)
  move_mouse(60, 50);
  const auto box = border(20, 20, 60, 50);
  // 41 columns twice and 31 rows twice, less the 4 corners counted double: 82 + 62 - 4 = 140.
  EXPECT_EQ(box.size(), 140U);
  EXPECT_EQ(changed(), box);
  EXPECT_EQ(window_at(20, 20), black);   // white under the white exclusive-or colour
  EXPECT_EQ(window_at(60, 35), yellow);  // blue under it
  EXPECT_EQ(backing_at(60, 35), blue);
  move_mouse(60, 50);  // the same place again: still one box
  EXPECT_EQ(changed(), box);
  // Taking the box away has to give back the white and the blue ground alike, which holds only if
  // it was on the screen an odd number of times.
  canvas_rubber_erase(rubber_all);
  EXPECT_TRUE(changed().empty());
}

TEST_F(CanvasInput, ANonWhiteCrosshairColourDrawsByNotXor) {
  display_settings().crosshair_color = static_cast<std::int32_t>(red);
  paint({40, 30, 80, 45}, blue);
  canvas_rubber_mode(rubber_box, 0);
  ASSERT_EQ(canvas_rubber_move(1, 20, 80, 1), 1);
  move_mouse(60, 50);
  // Not-exclusive-or with red: white ^ red is 0xFFFF00, whose complement is 0x0000FF, red itself.
  // On a white ground the figure therefore shows in its own colour.
  EXPECT_EQ(window_at(20, 20), red);
  // Blue ^ red is 0xFF00FF, and its complement is 0x00FF00, green.
  EXPECT_EQ(window_at(60, 35), green);
}

TEST_F(CanvasInput, ShapeFlagsExcludeEachOtherAndReportTheirState) {
  canvas_rubber_mode(rubber_crosshair, 0);
  canvas_rubber_mode(rubber_box, 0);
  // The shape asked for first stays. The box is ignored while the crosshair is on, until
  // canvas_rubber_off clears the flags.
  EXPECT_EQ(canvas_rubber_state(1).flags, rubber_crosshair);
  canvas_rubber_off(rubber_all);
  canvas_rubber_mode(rubber_ratio_box, 1.5);
  canvas_rubber_mode(rubber_crosshair, 0);
  const RubberState state = canvas_rubber_state(1);
  EXPECT_EQ(state.flags, 36);
  // The crosshair came second with a value of 0, and the ratio given with the box is still there.
  EXPECT_DOUBLE_EQ(state.value, 1.5);
}

// The callback is a plain function with no argument for user data, so what it hears is collected
// at namespace scope. The test clears it first.
std::vector<std::int32_t> shapes_seen;
void note_shape(Window, float, float, std::int32_t shape) { shapes_seen.push_back(shape); }

TEST_F(CanvasInput, APolygonKeepsItsFirstVertexAndTheCallbackHearsTheLastShape) {
  shapes_seen.clear();
  ASSERT_EQ(canvas_set_event_callback(drawing_, note_shape), 1);
  canvas_rubber_mode(rubber_circle | rubber_polygon, 0);
  ASSERT_EQ(canvas_rubber_move(1, 10, 90, 1), 1);
  ASSERT_EQ(canvas_rubber_move(1, 50, 60, 1), 1);
  // The first vertex stays at kernel (10, 90), which is pixel (10, 100 - 90), while last_pixel
  // follows the second move to (50, 100 - 60).
  EXPECT_EQ(canvas_->polygon.first_pixel.x, 10);
  EXPECT_EQ(canvas_->polygon.first_pixel.y, 10);
  EXPECT_EQ(canvas_->polygon.last_pixel.x, 50);
  EXPECT_EQ(canvas_->polygon.last_pixel.y, 40);
  // One call for each of the two moves, though two shapes are on.
  EXPECT_EQ(shapes_seen, (std::vector<std::int32_t>{3, 3}));
  const InteractionPositions at = interaction_positions();
  // These positions are in kernel units: the cursor's y is 60, where the pixel row is 40.
  EXPECT_DOUBLE_EQ(at.anchor_x, 50);
  EXPECT_DOUBLE_EQ(at.cursor_y, 60);
}

TEST_F(CanvasInput, RubberFiguresAsWorkedOut) {
  BoxFigure box{};
  (void)rubber_ratio_box_move(drawing_, 50, 90, 2, {100, 100}, box);
  // The ratio is height over width, and the box grows until it reaches the cursor in both
  // directions. From (100, 100) the cursor is 50 left and 10 up. A width of 50 needs a height of
  // 100, so the corner lies at (50, 0).
  EXPECT_EQ(box[2].x, 50);
  EXPECT_EQ(box[2].y, 0);
  (void)rubber_box_erase(drawing_, box);
  (void)rubber_ratio_box_move(drawing_, 10, 40, 0.5, {0, 0}, box);
  // Here the height decides. The cursor is 10 right and 40 down, and at ratio 0.5 a height of 40
  // needs a width of 80.
  EXPECT_EQ(box[2].x, 80);
  EXPECT_EQ(box[2].y, 40);
  (void)rubber_box_erase(drawing_, box);
  PixelRect circle;
  (void)rubber_circle_move(drawing_, 13, 14, {10, 10}, circle);
  // The cursor lies 3 and 4 pixels from the centre, so the radius is 5 and the circle's box
  // reaches from 5 to 15 both ways.
  EXPECT_EQ(circle, (PixelRect{5, 5, 15, 15}));
  (void)rubber_circle_erase(drawing_, circle);
  EXPECT_TRUE(changed().empty());
  // A polygon edge whose vertices are one point is one segment to the cursor.
  PolygonFigure edge{};
  (void)rubber_polygon_move(drawing_, 30, 10, {10, 10}, {10, 10}, edge);
  // Two coinciding exclusive-or lines would cancel out and show nothing, which is why equal
  // vertices need a single segment. The end pixel at x = 30 is not drawn.
  std::set<std::pair<int, int>> segment;
  for (int x = 10; x < 30; ++x)
    segment.emplace(x, 10);
  EXPECT_EQ(changed(), segment);
  (void)rubber_polygon_erase(drawing_, edge);
  EXPECT_TRUE(changed().empty());
}

TEST_F(CanvasInput, The128thMarkedLineStartsTheRecordAfresh) {
  for (int line = 0; line < 128; ++line)
    ASSERT_EQ(canvas_mark_line(0, 99 - line / 2 * 1.0, 100, 99 - line / 2 * 1.0), 1);
  // mark_count counts numbers, four to a line, so 4 means that the record holds the 128th line
  // alone.
  EXPECT_EQ(canvas_->mark_count, 4);
  // Lines 126 and 127 lie on one row: the 128th put back only its own, so the row is inverted.
  ASSERT_EQ(canvas_unmark(1), 1);
  // The last pair lies on y = 99 - 63 = 36, pixel row 64. Two inversions had left the row white,
  // and undoing one of them turns it black, in the window and in the backing store.
  EXPECT_EQ(window_at(50, 100 - 36), black);
  EXPECT_EQ(backing_at(50, 100 - 36), black);
  EXPECT_EQ(canvas_->mark_count, 0);
  // Three numbers are no whole line, so canvas_unmark answers 0.
  canvas_->mark_count = 3;
  EXPECT_EQ(canvas_unmark(1), 0);
}

// One button press with the keys held, and the code the wait should give for it.
struct Click {
  MessageKind kind;
  KeyState keys;
  int code;
};

TEST_F(CanvasInput, AClickEndsTheWaitWithItsCodeAndPixelFromTheBottom) {
  // The codes fit left 1, middle 2 and right 3, plus 3 for shift or 6 for control. Control
  // outweighs shift when both are held: the left button then gives 1 + 6 = 7, not 10.
  const std::array clicks{
      Click{MessageKind::left_button_down, KeyState::none, 1},
      Click{MessageKind::right_button_down, KeyState::shift, 6},
      Click{MessageKind::left_button_down, KeyState::control | KeyState::shift, 7},
      Click{MessageKind::right_button_down, KeyState::control, 9},
      Click{MessageKind::middle_button_down, KeyState::none, 2},
  };
  // The messages are posted because the wait takes them from the queue. Pixel row 40 is reported
  // as 100 - 40 = 60.
  for (const Click& click : clicks) {
    ASSERT_TRUE(
        ws::post_message(drawing_, click.kind, ws::key_state(click.keys), ws::pack_point(30, 40)));
    EXPECT_EQ(event_wait(), (InputEvent{1, static_cast<std::int16_t>(click.code), 30, 60}));
    EXPECT_EQ(canvas_take_key(), click.code);
    // Taking the key clears it, so a second call finds 0.
    EXPECT_EQ(canvas_take_key(), 0);
  }
}

TEST_F(CanvasInput, DigitKeysPickAtTheCursorAndOtherKeysDoNothing) {
  // A character message carries no position here, so the pick uses the place where the mouse was
  // last seen.
  move_mouse(30, 40);
  // The letter is queued ahead of the digit. The wait has to pass over it and end on '4', whose
  // code is its own value.
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::character, 'a', 0));
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::character, '4', 0));
  EXPECT_EQ(event_wait(), (InputEvent{1, 4, 30, 60}));
}

TEST_F(CanvasInput, DiscardingButtonsLeavesMotion) {
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::left_button_down, 0, ws::pack_point(1, 1)));
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::mouse_move, 0, ws::pack_point(2, 2)));
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::right_button_up, 0, ws::pack_point(3, 3)));
  // The motion is queued between a press and a release, so the discard has to pick out the button
  // kinds on both sides of it instead of emptying the queue.
  event_discard_buttons();
  const auto left = ws::peek_message(ws::Removal::remove);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->kind, MessageKind::mouse_move);
  EXPECT_FALSE(ws::peek_message(ws::Removal::remove, ws::first_button_kind, ws::last_button_kind));
}

// Counters at namespace scope, since both handlers are plain functions. A test that reads them
// sets them to 0 first.
int requests = 0, replies = 0;
// Plays a partner with a single request: the first poll answers 1 and later ones 0, so a later
// wait is not ended by another request.
int one_request(std::span<char> buffer) {
  EXPECT_EQ(buffer.size(), 1024U);
  return requests++ == 0 ? 1 : 0;
}
void count_reply() { ++replies; }

TEST_F(CanvasInput, UnsetInterApplicationHooksAskNothingAndAnswerNothing) {
  iac_set_handlers(nullptr, nullptr);
  iac_poll_on();
  EXPECT_EQ(iac_poll_once(), 0);
  EXPECT_FALSE(iac_port_reply());
  // Marks a reply as owed although no reply routine is set. iac_poll_reply has to clear the mark
  // all the same, or it would stay owed.
  Set_IacPortReply(true);
  iac_poll_reply();  // nobody to answer: the reply is dropped
  EXPECT_FALSE(iac_port_reply());
  // With polling on and no poll routine the wait still ends on a click.
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::left_button_down, 0, ws::pack_point(5, 5)));
  EXPECT_EQ(event_wait().code, 1);
  // TearDown does not touch polling, so the test switches it off itself.
  iac_poll_off();
}

TEST_F(CanvasInput, ARequestEndsTheWaitEmptyAndIsAnsweredAtTheNextWait) {
  requests = replies = 0;
  iac_set_handlers(one_request, count_reply);
  iac_poll_on();
  // No message is needed: the request found by the poll ends the wait with an event of zeros.
  EXPECT_EQ(event_wait(), InputEvent{});
  EXPECT_TRUE(iac_port_reply());
  // The reply is owed but not yet given, which leaves the caller time to carry out the request
  // before it waits again.
  EXPECT_EQ(replies, 0);
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::left_button_down, 0, ws::pack_point(5, 5)));
  EXPECT_EQ(event_wait().code, 1);
  // The second wait sends the one reply and clears the mark, and it still returns the click.
  EXPECT_EQ(replies, 1);
  EXPECT_FALSE(iac_port_reply());
  iac_poll_off();
  iac_set_handlers(nullptr, nullptr);
}

TEST_F(CanvasInput, AStrokeCollectsMapPointsAndShiftMiddleEndsIt) {
  set_brush(1);
  // Starts at -1, so that a count of 2 at the end can only have been written by the stroke.
  std::int32_t count = -1;
  std::array<double, 3> xs{}, ys{};
  // The count and the arrays are filled during the wait below, so they have to outlive it.
  brush_setup(5, count, xs, ys);  // no more than the arrays hold
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::left_button_down, 0, ws::pack_point(10, 10)));
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::mouse_move, ws::key_state(KeyState::left),
                               ws::pack_point(20, 10)));
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::middle_button_down,
                               ws::key_state(KeyState::shift), ws::pack_point(20, 10)));
  // Middle with shift is 2 + 3 = 5. Canvas and position are 0, as the stroke's points are in the
  // arrays.
  EXPECT_EQ(event_wait(), (InputEvent{0, 5, 0, 0}));
  // The press and the drag give a point each, and the click that ends the stroke adds none.
  EXPECT_EQ(count, 2);
  // The end of the stroke also resets the brush: the mode is off, the last point is unset and the
  // capacity is 0. A new stroke needs set_brush and brush_setup again.
  EXPECT_FALSE(brush_mode_on());
  EXPECT_EQ(interaction().brush_last, (InputPixel{no_brush_point, no_brush_point}));
  EXPECT_EQ(interaction().brush_capacity, 0);
}

TEST_F(CanvasInput, AFullStrokeEndsWithCodeZeroAndLosingTheFocusBeforeAPointPostsNothing) {
  set_brush(1);
  // With no point taken yet, losing the focus leaves the brush on.
  brush_focus_lost();
  EXPECT_TRUE(brush_mode_on());
  std::int32_t count = 0;
  std::array<double, 4> xs{}, ys{};
  brush_setup(1, count, xs, ys);  // the caller's capacity, below the arrays' size
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::left_button_down, 0, ws::pack_point(10, 10)));
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::left_button_down, 0, ws::pack_point(12, 10)));
  EXPECT_EQ(event_wait(), (InputEvent{0, 0, 0, 0}));
  // Two clicks were queued, but the capacity of 1 holds, although the arrays have room for four.
  EXPECT_EQ(count, 1);
}

TEST_F(CanvasInput, PanningShiftsThePictureAndNineAbandonsIt) {
  paint({10, 10, 20, 20}, red);
  set_pan(1);
  // Press, drag and release move the picture by (60 - 50, 55 - 50) = (10, 5). The messages are
  // queued in the order a hand would make them, as the wait handles them one after another.
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::left_button_down, 0, ws::pack_point(50, 50)));
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::mouse_move, ws::key_state(KeyState::left),
                               ws::pack_point(60, 55)));
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::left_button_up, 0, ws::pack_point(60, 55)));
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::character, '9', 0));
  ASSERT_TRUE(ws::post_message(drawing_, MessageKind::left_button_down, 0, ws::pack_point(1, 1)));
  EXPECT_EQ(event_wait().code, 1);  // the pan took no click as a pick; '9' ended it
  EXPECT_FALSE(interaction().pan_on);
  // The red square covered 10 to 19 both ways. After the move its first pixel is (20, 15), and
  // (19, 14) lies just outside it.
  EXPECT_EQ(backing_at(20, 15), red);  // (10, 10) moved by (10, 5)
  EXPECT_EQ(backing_at(19, 14), white);
  EXPECT_EQ(backing_at(5, 2), white);  // an uncovered strip
}

TEST(PanStrips, TheTwoUncoveredParts) {
  const PixelRect client{0, 0, 100, 80};
  // A move by (10, 5) uncovers 5 rows at the top over the full width and 10 columns at the left
  // below them. The strips do not overlap, so the corner belongs to one of them.
  const PanStrips down = pan_strips(client, {10, 5, 110, 85});
  EXPECT_EQ(down.b, (PixelRect{0, 0, 100, 5}));
  EXPECT_EQ(down.a, (PixelRect{0, 5, 10, 80}));
  // A move the other way uncovers the bottom 5 rows and the right 10 columns above them.
  const PanStrips up = pan_strips(client, {-10, -5, 90, 75});
  EXPECT_EQ(up.b, (PixelRect{0, 75, 100, 80}));
  EXPECT_EQ(up.a, (PixelRect{90, 0, 100, 75}));
  PixelRect made;
  // The numbers are left, top, width and height, so right is 10 + 30 and bottom 20 + 40.
  // rect_split gives the width and height back.
  EXPECT_EQ(rect_make(made, 10, 20, 30, 40), (PixelRect{10, 20, 40, 60}));
  const RectParts parts = rect_split(made);
  EXPECT_EQ(parts.width, 30);
  EXPECT_EQ(parts.height, 40);
}

TEST_F(CanvasInput, DotsBoxesAndTheInvertedSymbolBox) {
  const Pen pen = Pen::solid(blue);
  const Backing backing{1, canvas_->backing};
  (void)draw_dot(drawing_, {}, {10, 10}, 1, red, &pen, 0, backing);
  // A dot of size 1 is a single pixel in the dot's colour, not the pen's. The larger one below is
  // drawn with the blue pen.
  EXPECT_EQ(window_at(10, 10), red);
  EXPECT_EQ(backing_at(10, 10), red);
  (void)draw_dot(drawing_, {50, 50, 55, 55}, {52, 52}, 5, red, &pen, 0, backing);
  EXPECT_EQ(window_at(52, 52), white);  // an outline, not a disc
  EXPECT_EQ(window_at(52, 50), blue);
  // Kernel corners (100, 90) and (120, 70) are pixels (100, 10) and (120, 30). Right and bottom
  // are exclusive, so (119, 29) is the last pixel inverted.
  ASSERT_EQ(canvas_set_symbol_box(1, 1, 100, 90, 120, 70), 1);
  EXPECT_EQ(window_at(100, 10), black);
  EXPECT_EQ(backing_at(119, 29), black);
  // The zeros are not used as a place: the old box is inverted back where it was, in both
  // surfaces.
  ASSERT_EQ(canvas_set_symbol_box(1, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(window_at(100, 10), white);
  EXPECT_EQ(backing_at(119, 29), white);
}

TEST_F(CanvasInput, ATransparentFillPaintsOnlyThePatternsSetBits) {
  // Green is neither the fill colour nor black or white, so a background painted between the
  // pattern's bits would show.
  paint({0, 0, 200, 100}, green);
  // Sixteen bytes for eight rows: a row takes two bytes, of which the second is padding for a
  // pattern 8 pixels wide.
  const std::array<std::uint8_t, 16> rows{0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                          0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  const Brush tiles = Brush::pattern(ws::MonoBitmap(8, 8, rows));
  const std::array ring{PixelPoint{20, 20}, PixelPoint{40, 20}, PixelPoint{40, 40},
                        PixelPoint{20, 40}};
  ASSERT_EQ(fill_polygon_transparent(drawing_, ring, &tiles, red, {1, canvas_->backing}), 1);
  // The scan starts 2 pixels outside the ring, so paint beyond its edges is caught. The fill
  // covers 20 to 39 and leaves out column and row 40.
  for (int y = 18; y < 42; ++y)
    for (int x = 18; x < 42; ++x) {
      const bool inside = x >= 20 && x < 40 && y >= 20 && y < 40;
      // Row 0 of the pattern is 0xAA: its set bits lie where x + y is even.
      const ws::Pixel expected = inside && (x + y) % 2 == 0 ? red : green;
      ASSERT_EQ(window_at(x, y), expected) << x << ", " << y;
      ASSERT_EQ(backing_at(x, y), expected) << x << ", " << y;
    }
  EXPECT_EQ(window_at(5, 5), green);
}

TEST_F(CanvasInput, UnderDynamicPanAPolygonGoesToTheMiddleOfTheBackingStore) {
  // The setting comes before the store is created, because it decides the store's size. The
  // canvas's own store dates from the set-up without it, so a new one is made here.
  display_settings().dynamic_pan = 1;
  BitmapHandle wide;
  ASSERT_EQ(backing_store_create(drawing_, wide), 1);
  const Brush fill = Brush::solid(red);
  const std::array ring{PixelPoint{1, 1}, PixelPoint{3, 1}, PixelPoint{3, 3}, PixelPoint{1, 3}};
  ASSERT_EQ(fill_polygon(drawing_, ring, nullptr, &fill, 0, {1, wide}), 1);
  EXPECT_EQ(window_at(1, 1), red);
  // The window's (1, 1) lands one window width and height further in: (1 + 200, 1 + 100).
  EXPECT_EQ(wide->colour_pixels()->at(201, 101), red);
  EXPECT_EQ(wide->colour_pixels()->at(1, 1), white);
}

TEST_F(CanvasInput, ASecondBatchIsRefusedAndPolygonsGoThroughTheOpenOne) {
  // Without an open batch there is nothing to draw through, and the answer is 0.
  EXPECT_EQ(fill_polygon_batched({}), 0);
  const Brush fill = Brush::solid(blue);
  ASSERT_EQ(batch_open(drawing_, nullptr, 1, canvas_->backing, &fill), 1);
  // The refusal leaves the first batch open, as the polygon below shows.
  EXPECT_EQ(batch_open(drawing_, nullptr, 1, canvas_->backing, &fill), 0);
  const std::array ring{PixelPoint{5, 5}, PixelPoint{8, 5}, PixelPoint{8, 8}, PixelPoint{5, 8}};
  // Pen, brush and backing store are left empty on purpose: the blue fill and the second surface
  // come from the open batch.
  ASSERT_EQ(fill_polygon(drawing_, ring, nullptr, nullptr, 0, {}), 1);
  EXPECT_EQ(batch_close(), 1);
  EXPECT_EQ(batch_close(), 0);
  EXPECT_EQ(window_at(7, 7), blue);
  EXPECT_EQ(backing_at(7, 7), blue);
}

TEST_F(CanvasInput, FocusFramesAndButtonFaces) {
  Context context;
  ASSERT_EQ(xl_GetDC(drawing_, context), 1);
  (void)draw_focus_rect(*context, {0, 0, 20, 20});
  // The frame lies 5 pixels inside the given rectangle, from 5 up to but not including 20 - 5 =
  // 15.
  EXPECT_EQ(window_at(5, 5), black);
  EXPECT_EQ(window_at(4, 4), white);
  EXPECT_EQ(window_at(15, 15), white);
  (void)draw_button_face(*context, {100, 50, 140, 70}, 0);
  // From the outside in: a frame line at the edge, then a highlight at the top left and a shadow
  // at the bottom right, then the face. Column 139 and row 69 belong to the frame line, so the
  // shadow is read at (138, 68).
  EXPECT_EQ(window_at(100, 50), ws::frame_colour);
  EXPECT_EQ(window_at(101, 51), ws::button_highlight);
  EXPECT_EQ(window_at(138, 68), ws::button_shadow);
  EXPECT_EQ(window_at(120, 60), ws::button_face);
  (void)xl_ReleaseDC(drawing_, context);
}

/// Rows of a 24-bit record: blue, green, red a pixel, padded to 4 bytes.
std::vector<std::uint8_t> rows_of(int width, int height, std::uint8_t blue_byte) {
  // Rounds up to a multiple of 4: five pixels take 15 bytes, and (15 + 3) / 4 * 4 = 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height), 0);
  // Even columns get the blue byte and odd ones stay 0, so a five-pixel row has both drawn and
  // masked pixels.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 2)
      rows[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3] = blue_byte;
  return rows;
}

TEST_F(CanvasInput, ImageBlocksOpaqueAndThroughTheirMask) {
  ASSERT_EQ(palette_setup(drawing_), 1);  // a display of 24 bits, whatever ran before
  std::unique_ptr<ImageRecord> image;
  // The failure is used up by the next allocation, so the second image_create succeeds.
  ws::fail_call("LocalAlloc", ws::ErrorCode::no_memory);
  EXPECT_EQ(image_create(5, 4, image), 999) << "no memory for the record";
  EXPECT_FALSE(image);
  ASSERT_EQ(image_create(5, 4, image), 1);
  ASSERT_EQ(image->depth, 24);
  EXPECT_EQ(image->image_dc->stretch_mode(), ws::StretchMode::colour_on_colour);
  const auto rows = rows_of(5, 4, 0xFF);
  image_set_pixels(image.get(), rows);
  paint({0, 0, 200, 100}, green);
  ASSERT_EQ(image_set_bits(image.get(), {10, 10, 15, 14}, 0), 1);
  EXPECT_EQ(window_at(10, 10), blue);
  // Drawn opaquely, a pixel of 0 covers the green with black. Through the mask further down it
  // does not.
  EXPECT_EQ(window_at(11, 10), black);
  EXPECT_EQ(backing_at(14, 13), blue);
  ASSERT_EQ(image_put(image.get(), {0, 0, 5, 4}, 1, 0), 1);
  ASSERT_EQ(image_set_bits(image.get(), {20, 10, 25, 14}, 1), 1);
  EXPECT_EQ(window_at(20, 10), blue);
  EXPECT_EQ(window_at(21, 10), green);  // a pixel of 0 leaves the picture
  ASSERT_EQ(image_put(image.get(), {0, 0, 5, 4}, 0, red), 1);
  ASSERT_EQ(image_set_bits(image.get(), {30, 10, 35, 14}, 1), 1);
  // With 0 and a colour in place of 1 and 0, the pixels that are not 0 come out in that colour,
  // red, instead of their own.
  EXPECT_EQ(window_at(30, 10), red);
  EXPECT_EQ(window_at(31, 10), green);
  // Taller than the record, turned over, or more rows than given: nothing drawn.
  EXPECT_EQ(image_put(image.get(), {0, 0, 5, 5}, 0, red), 0);
  EXPECT_EQ(image_set_bits(image.get(), {40, 10, 45, 15}, 0), 0);
  EXPECT_EQ(image_set_bits(image.get(), {40, 10, 45, 9}, 0), 0);
  // Twenty bytes are one row of 16 and a bit, while four rows need 64.
  image_set_pixels(image.get(), std::span(rows).first(20));
  EXPECT_EQ(image_set_bits(image.get(), {40, 10, 45, 14}, 0), 0);
  EXPECT_EQ(window_at(40, 10), green);
  EXPECT_EQ(image_free(image), 1);
  // The first call empties the pointer, so freeing again is answered with 0.
  EXPECT_EQ(image_free(image), 0);
}

}  // namespace
}  // namespace zor::window

namespace zor::window {
namespace {

TEST(StatusLine, SitsAtTheFrameBottomAndShowsItsTextAtOnce) {
  if (!ws::class_registered("StatusFrame")) {
    ASSERT_TRUE(ws::register_class({.name = "StatusFrame", .procedure = plain}));
  }
  const Window frame =
      xl_CreateWindow("StatusFrame", "View 1", Style::overlapped_window | Style::visible,
                      ws::outer_area_of({0, 0, 300, 200}, Style::overlapped_window, 0), {});
  ASSERT_EQ(statline_create(frame, 300, "", 0, ""), 1);
  EXPECT_EQ(statline_create(frame, 301, "", 0, ""), 0);  // one a frame
  StatusLineRec* record = nullptr;
  ASSERT_EQ(statline_find(frame, record), 1);
  ASSERT_GT(record->char_height, 0);
  int height = 0;
  ASSERT_EQ(statline_height(frame, height), 1);
  EXPECT_EQ(height, record->char_height + 3);
  PixelRect placed;
  ASSERT_EQ(xl_GetWindowRectInParent(record->window, placed), 1);
  // The frame's client area is 200 high, so the line fills its width and ends at its bottom edge.
  EXPECT_EQ(placed, (PixelRect{0, 200 - height, 300, 200}));
  const ws::Surface& pixels = *ws::surface_of(record->window);
  // Text and the top edge share one colour, so the edge is counted first and the text shows as an
  // increase over it.
  const auto text_pixels = [&pixels] {
    int count = 0;
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x)
        count += pixels.at(x, y) == ws::frame_colour ? 1 : 0;
    return count;
  };
  (void)ws::update_window(record->window);
  const int frame_line = text_pixels();  // the black top edge alone
  EXPECT_EQ(frame_line, 300);
  // No update or dispatch follows before the pixels are counted, so the call itself has to paint
  // the text.
  ASSERT_EQ(statline_set_text(frame, "X:4.00000 Y:5.00000"), 1);
  EXPECT_GT(text_pixels(), frame_line);
  // The panel inside, shrunk to (1, 2, 299, height - 1): shadow left and top, highlight right
  // and bottom.
  EXPECT_EQ(pixels.at(1, 3), ws::button_shadow);
  EXPECT_EQ(pixels.at(5, 2), ws::button_shadow);
  EXPECT_EQ(pixels.at(299, height - 2), ws::button_highlight);
  EXPECT_EQ(pixels.at(5, height - 1), ws::button_highlight);
  ASSERT_EQ(statline_destroy(frame), 1);
  // The record and the surface behind pixels belong to the destroyed line and must not be used
  // from here on.
  EXPECT_EQ(statline_find(frame, record), 0);
  (void)ws::destroy_window(frame);
}

}  // namespace
}  // namespace zor::window

namespace zor::window {
namespace {

TEST(Centring, OverTheOwnerUnlessThatLeavesTheScreen) {
  if (!ws::class_registered("CentredWindow")) {
    ASSERT_TRUE(ws::register_class({.name = "CentredWindow", .procedure = plain}));
  }
  int screen_width = 0, screen_height = 0;
  ASSERT_EQ(screen_size(screen_width, screen_height), 1);
  // It has no owner, so it is centred on the screen.
  const Window alone = xl_CreateWindow("CentredWindow", "", Style::popup, {0, 0, 100, 50}, {});
  ASSERT_EQ(xl_CenterWindow(alone), 1);
  PixelRect placed;
  ASSERT_EQ(xl_GetWindowRect(alone, placed), 1);
  EXPECT_EQ(placed, (PixelRect{(screen_width - 100) / 2, (screen_height - 50) / 2,
                               (screen_width - 100) / 2 + 100, (screen_height - 50) / 2 + 50}));
  const Window huge = xl_CreateWindow("CentredWindow", "", Style::popup,
                                      {0, 0, screen_width + 40, screen_height + 20}, {});
  ASSERT_EQ(xl_CenterWindow(huge), 1);
  ASSERT_EQ(xl_GetWindowRect(huge, placed), 1);
  // The window is 40 wider and 20 higher than the screen, and half of each sticks out: -40 / 2 and
  // -20 / 2. The position is not pushed back to 0.
  EXPECT_EQ(placed.left, -20);
  EXPECT_EQ(placed.top, -10);
  // A move that fails is reported as the move it is.
  set_error_answer(true);
  ws::fail_call("SetWindowPos", ws::ErrorCode::refused);
  ::testing::internal::CaptureStderr();
  // The answer is 1 even though the move was refused; the failure appears in the error report
  // alone.
  EXPECT_EQ(xl_CenterWindow(alone), 1);
  const std::string report = ::testing::internal::GetCapturedStderr();
  // The preset answer is process-wide and is withdrawn before the checks that follow.
  set_error_answer(std::nullopt);
  EXPECT_NE(report.find(" from MoveWindow on line "), std::string::npos) << report;
  EXPECT_EQ(rect_intersect({0, 0, 10, 10}, {5, 5, 20, 20}), (PixelRect{5, 5, 10, 10}));
  // The rectangles share the edge x = 10, but right is exclusive, so they have no pixel in common
  // and the result is empty.
  EXPECT_FALSE(rect_intersect({0, 0, 10, 10}, {10, 0, 20, 10}));
  (void)ws::destroy_window(alone);
  (void)ws::destroy_window(huge);
}

}  // namespace
}  // namespace zor::window

namespace zor::window {
namespace {

TEST(BitmapScroll, ScrollPositionsStayWithinTheBitmap) {
  // A 200-pixel window over a 1000-row bitmap: ymax 800.
  struct Step {
    ws::ScrollCode request;
    int from;
    int to;
  };
  // Both ends are clamped: 798 stops at 800 and 3 at 0. A page is 50 here, from 100 to 150. The
  // thumb position 432 is passed every time and counts only for thumb_track.
  for (const Step step :
       {Step{ws::ScrollCode::line_down, 798, 800}, Step{ws::ScrollCode::line_up, 3, 0},
        Step{ws::ScrollCode::page_up, 30, 0}, Step{ws::ScrollCode::page_down, 100, 150},
        Step{ws::ScrollCode::bottom, 10, 800}, Step{ws::ScrollCode::top, 10, 0},
        Step{ws::ScrollCode::thumb_track, 10, 432}})
    EXPECT_EQ(bmscroll_position(static_cast<std::uint32_t>(step.request), 432, step.from, 800),
              step.to)
        << static_cast<int>(step.request);
  // The end of scrolling asks for no move, so there is no position at all, which differs from a
  // position of 0.
  EXPECT_FALSE(
      bmscroll_position(static_cast<std::uint32_t>(ws::ScrollCode::end_scroll), 0, 5, 800));
}

TEST(BitmapScroll, NoSymbolSelectedReadsMinusOne) {
  EXPECT_EQ(bmscroll_value_text({}, 7, 10), "-1");
  // The last argument limits the length: of "-1" a limit of 1 leaves "-".
  EXPECT_EQ(bmscroll_value_text({}, 7, 1), "-");
}

}  // namespace
}  // namespace zor::window
