/*
 * Exercises canvases, their frames and the drawing entries on the headless screen, with small
 * functions standing in for the map layer. A test calls the entries, then looks at the results,
 * the windows and what those functions noted. Each test on the fixture runs between VKWININIT,
 * which makes the workstation canvas 0, and VKWINCLOSE. The map layer's functions, the cursor kind
 * and the error answer are shared by the whole process, so they are put back before the next test.
 * The last tests check command values and the measuring text without any window.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_system/errors/errors.h"
#include "platform/window_system/resources/resources.h"
#include "platform/window_system/windows/cursors.h"
#include "platform/window_system/windows/mdi.h"
#include "platform/window_system/windows/menus.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "window/canvases/canvas_record.h"
#include "window/canvases/drawing_operations.h"
#include "window/checked_calls/api_error.h"
#include "window/checked_calls/trace.h"
#include "window/entries/drawing_entries.h"
#include "window/entries/driver_entries.h"
#include "window/form_api/form_api.h"
#include "window/forms/forms.h"
#include "window/frames/canvas_frames.h"
#include "window/frames/frame_commands.h"
#include "window/frames/mdi_frame.h"
#include "window/frames/measure_readout.h"
#include "window/map_layer/map_layer.h"
#include "window/settings/display_settings.h"
#include "window/startup/startup.h"

namespace zor::window {
namespace {

namespace ws = window_system;

/// The start as the map layer makes it: headless, the workstation canvas 0 of type 1, Pan/Zoom
/// allowed, no status lines; every call of `CANCLR` noted.
class Frames : public ::testing::Test {
 public:
  void SetUp() override {
    ::setenv("ZORWINDOWSTATS", "off", 1);
    ::unsetenv("ZORPANZOOM");
    ::unsetenv("ZORMDIAPP");
    allow_headless_start(true);
    // Counted before the start makes its first window, so that TearDown can tell whether one was
    // left behind.
    windows_before_ = ws::top_level_windows().size();
    // Set before VKWININIT, so the workstation canvas is already made with these functions in
    // place.
    map_layer().canvas_cleared = [this](int number) { cleared_.push_back(number); };
    map_layer().canvas_zoom = [](int) { return 1; };
    ASSERT_EQ(VKWININIT(1), 0);
    ASSERT_EQ(workstation_canvas(), 0);
  }
  void TearDown() override {
    (void)mdi_destroy();
    VKWINCLOSE(1);
    // Every top-level window made since SetUp must be gone, whatever the test did with its
    // canvases.
    EXPECT_EQ(ws::top_level_windows().size(), windows_before_);
    // Goes after VKWINCLOSE, so that canvases closed there can still be noted. It has to happen
    // before the fixture goes, since canvas_cleared holds a pointer to it.
    map_layer() = {};
    set_error_answer(std::nullopt);
    ws::clear_failures();
    allow_headless_start(false);
    ::unsetenv("ZORWINDOWSTATS");
    ::unsetenv("ZORMDIAPP");
  }
  // Makes a canvas at (100, 50) with an outer size of 208 by 144. An empty title gives the caption
  // with the number.
  static CanvasMade make(std::string_view title = "") {
    return CREATECANVAS(title, {0, 100, 50}, {1, 208, 144}, 1, 1, nullptr);
  }
  // The result of the search is ignored: for a number without a frame the default window comes
  // back.
  static Window frame_of(int number) {
    Window frame;
    (void)frame_get_window(number, frame);
    return frame;
  }
  // A missing entry gives 0xFF, which cannot be taken for MenuFlags::none in the checks for an
  // entry that is there and enabled.
  static ws::MenuFlags flags_of(Window frame, int command) {
    const auto item =
        ws::menu_item(ws::menu_of(frame), ws::ItemBy::command, static_cast<std::uint32_t>(command));
    return item ? item->flags : ws::MenuFlags{0xFF};
  }

  std::size_t windows_before_ = 0;
  // The canvas numbers in the order in which CANCLR was called for them, repeats included.
  std::vector<int> cleared_;
};

TEST_F(Frames, CanvasesAreNumberedFromTheWorkstationOnAndCaptionedByNumber) {
  const CanvasMade first = make();
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(GETWINLABEL(1, 80), "View 1");
  // A length of 4 gives three characters, one fewer than asked for.
  EXPECT_EQ(GETWINLABEL(1, 4), "Vie");
  EXPECT_EQ(make("Roads").number, 2);
  EXPECT_EQ(GETFRAME4LABEL("Roads"), 2);
  EXPECT_EQ(GETFRAME4LABEL("CANVAS_DRIVER"), -1);
  EXPECT_EQ(GETWINSIZE(1)->first, 208);
  EXPECT_EQ(GETWINSIZE(1)->second, 144);
  EXPECT_EQ(GETWINPOS(1)->first, 100);
  EXPECT_EQ(GETWINPOS(1)->second, 50);
  EXPECT_EQ(GETZRAST(1), 100.0F);  // a 200 x 100 client area
  EXPECT_FALSE(GETWINSIZE(5));
  // The two failures differ: 5 is a number a canvas could have but none has, while 9999 is refused
  // with another status.
  EXPECT_EQ(DESTROYCANVAS(9999), -1);
  EXPECT_EQ(DESTROYCANVAS(5), -2);
  EXPECT_EQ(DESTROYCANVAS(1), 0);
  // Once by the canvas record, once by the frame.
  EXPECT_EQ(cleared_, (std::vector<int>{1, 1}));
  EXPECT_EQ(DESTROYCANVAS(1), -2);
  EXPECT_EQ(make().number, 3);  // the counter goes on past freed numbers
}

TEST_F(Frames, AFormPlacedOnAFrameIsPlacedOnItsWindowRectangle) {
  ASSERT_EQ(make().number, 1);
  ASSERT_EQ(formwin_create(3, "Form", "DejaVu Sans", 8, Style::none, {0, 0, 20, 10}), 1);
  const BaseUnits units = formwin_find(3)->options.units;
  // Centred on the frame's window rectangle, in form units: -2 the workstation's, -10 - n canvas
  // n's; a frame that does not exist is the screen.
  int sw = 0;
  // The screen is converted into the form's units too, because place_form answers in those.
  int sh = 0;
  ASSERT_EQ(screen_size(sw, sh), 1);
  const PixelRect screen = units_from_pixels({0, 0, sw, sh}, units);
  // Each pair is an anchor and the canvas whose frame it means. -11 is -10 - 1, canvas 1; -15
  // would be canvas 5, which does not exist, so -1 here stands for the screen.
  for (const auto& [anchor, canvas] : {std::pair{-2, 0}, std::pair{-11, 1}, std::pair{-15, -1}}) {
    PixelRect frame = screen;
    if (canvas >= 0) {
      PixelRect pixels;
      ASSERT_EQ(xl_GetWindowRect(frame_of(canvas), pixels), 1);
      frame = units_from_pixels(pixels, units);
    }
    // The middle is taken in form units after the conversion. The form is 20 by 10, so it reaches
    // 10 to either side and 5 up and down.
    const int cx = frame.left + (frame.right - frame.left) / 2;
    const int cy = frame.top + (frame.bottom - frame.top) / 2;
    FormSize size;
    EXPECT_EQ(place_form(3, {.code = 15, .anchor = anchor, .anchor_point = 15}, size),
              (PixelRect{cx - 10, cy - 5, cx + 10, cy + 5}))
        << anchor;
  }
  // Below canvas 1's frame, its left edge with it.
  PixelRect pixels;
  ASSERT_EQ(xl_GetWindowRect(frame_of(1), pixels), 1);
  const PixelRect frame = units_from_pixels(pixels, units);
  FormSize size;
  // The form's upper left corner meets the frame's lower left one, and its size of 20 by 10 is
  // unchanged.
  EXPECT_EQ(place_form(3, {.code = 2, .anchor = -11, .anchor_point = 11}, size),
            (PixelRect{frame.left, frame.bottom, frame.left + 20, frame.bottom + 10}));
  (void)formwin_close(3);
}

TEST_F(Frames, AHundredthCanvasIsRefusedAndNumberingWrapsToFreeNumbers) {
  for (int number = 1; number <= last_canvas_number; ++number)
    ASSERT_EQ(make().number, number);
  // Counted with every number in use, so that the refused call can be shown to have left no
  // window.
  const auto windows = ws::top_level_windows().size();
  EXPECT_EQ(make().status, -1);
  EXPECT_EQ(ws::top_level_windows().size(), windows);
  EXPECT_EQ(DESTROYCANVAS(40), 0);
  // 40 is the one free number, so the search has to go round past the end to find it.
  EXPECT_EQ(make().number, 40);
}

TEST_F(Frames, AFrameThatCannotBeMadeLeavesNothingBehind) {
  set_error_answer(true);
  const auto windows = ws::top_level_windows().size();
  // Makes the next window creation fail. It holds for one call, since the canvas made at the end
  // of this test succeeds.
  ws::fail_call("CreateWindow", ws::ErrorCode{5});
  EXPECT_EQ(make().status, -1);
  EXPECT_EQ(ws::top_level_windows().size(), windows);
  FrameRec* record = nullptr;
  EXPECT_NE(frame_find(1, record), 1);
  // The failed attempt has used up number 1, although no canvas bears it.
  EXPECT_EQ(make().number, 2);
}

TEST_F(Frames, ThePanZoomBarFollowsTheZoomWordAndTheWorkstationFrameIsProtected) {
  // Replaced before the canvas is made, because the new frame's bar is checked as it was built.
  map_layer().canvas_zoom = [](int) { return 0; };
  const Window frame = frame_of(make().number);
  for (const int command : {1002, 1003, 1007, 1011})
    EXPECT_TRUE(ws::has(flags_of(frame, command), ws::MenuFlags::grayed)) << command;
  // These commands do not depend on the zoom word and stay enabled.
  for (const int command : {1001, 1008, 1012})
    EXPECT_EQ(flags_of(frame, command), ws::MenuFlags::none) << command;
  const Window workstation = frame_of(0);
  // The workstation's bar has no Quit entry at all, while the close entry of its system menu is
  // there but greyed.
  EXPECT_FALSE(ws::menu_item(ws::menu_of(workstation), ws::ItemBy::command, 1012));
  const auto close = ws::menu_item(ws::system_menu(workstation), ws::ItemBy::command,
                                   static_cast<std::uint32_t>(ws::SystemCommand::close));
  ASSERT_TRUE(close);
  EXPECT_TRUE(ws::has(close->flags, ws::MenuFlags::grayed));
  // Quit and the window manager's close leave the workstation canvas.
  (void)ws::send_message(workstation, ws::MessageKind::close);
  // The command counts as handled, giving 1, yet the window stays.
  EXPECT_EQ(frame_command(workstation, 1012), 1);
  EXPECT_TRUE(ws::is_window(workstation));
  ::setenv("ZORPANZOOM", "off", 1);
  // The variable counts for a frame made from now on: this one comes without a bar.
  EXPECT_FALSE(ws::menu_of(frame_of(make().number)));
  ::unsetenv("ZORPANZOOM");
}

TEST_F(Frames, QuitAndCloseDestroyAnOrdinaryFrame) {
  // Both windows are fetched first, since a frame can no longer be looked up by number once it is
  // closed.
  const Window by_quit = frame_of(make().number);
  const Window by_close = frame_of(make().number);
  (void)ws::send_message(by_quit, ws::MessageKind::command, 1012);
  (void)ws::send_message(by_close, ws::MessageKind::close);
  EXPECT_FALSE(ws::is_window(by_quit));
  EXPECT_FALSE(ws::is_window(by_close));
  // Either way of closing clears the canvas twice, just as DESTROYCANVAS does.
  EXPECT_EQ(cleared_, (std::vector<int>{1, 1, 2, 2}));
}

TEST_F(Frames, ClosingEveryFrameTriesEachOnceAndKeepsTheWorkstation) {
  (void)make();
  (void)make();
  // The workstation frame does not close, so a loop that ran until no frame was left would not
  // end. Trying each frame once does.
  canvas_destroy_all();
  FrameRec* record = nullptr;
  EXPECT_EQ(frame_find(0, record), 1);
  EXPECT_NE(frame_find(1, record), 1);
  EXPECT_NE(frame_find(2, record), 1);
}

TEST_F(Frames, TheFrameOfAllCanvasesHoldsThemAndTakesTheirRecordsWhenItCloses) {
  // SetUp has already started without ZORMDIAPP, so that start is closed and a new one made with
  // the variable set.
  VKWINCLOSE(1);
  ::setenv("ZORMDIAPP", "on", 1);
  ASSERT_EQ(VKWININIT(1), 0);
  const Window mdi = mdi_frame_window();
  ASSERT_TRUE(mdi);
  EXPECT_EQ(ws::window_text(mdi), "ZADIDOZO");
  EXPECT_EQ(ws::window_rect(mdi)->width(), 1000);
  EXPECT_EQ(ws::window_rect(mdi)->height(), 700);
  const CanvasMade made = make();
  const Window frame = frame_of(made.number);
  EXPECT_EQ(ws::mdi_client_of(frame), mdi_client_window());
  EXPECT_EQ(ws::mdi_client_of(frame_of(0)), mdi_client_window());
  EXPECT_FALSE(ws::menu_of(frame));  // no Pan/Zoom bar inside
  // Drops what closing the first start may have noted, so the list below holds this close alone.
  cleared_.clear();
  (void)ws::send_message(mdi, ws::MessageKind::command, 40013);
  EXPECT_FALSE(mdi_frame_window());
  // Closing the outer frame takes the workstation canvas too, though its own frame refuses to
  // close when asked directly.
  EXPECT_EQ(workstation_canvas(), -1);
  EXPECT_EQ(DESTROYCANVAS(made.number), -2);
  // The ordinary canvas goes first and the workstation last, each noted twice.
  EXPECT_EQ(cleared_, (std::vector<int>{made.number, made.number, 0, 0}));
  ASSERT_EQ(VKWININIT(1), 0);  // a new workstation canvas, in a new frame of all canvases
  EXPECT_NE(workstation_canvas(), -1);
}

TEST_F(Frames, ADrawingWindowShowsTheCursorOfTheKindOnlyInsideItsClientArea) {
  ASSERT_EQ(make().number, 1);
  Window drawing;
  ASSERT_EQ(canvas_get_window(1, drawing), 1);
  // The client area is 200 by 100, so (200, 100) lies one past its last pixel in both directions
  // and still counts as inside.
  const ws::PackedPoint corner = *ws::client_to_screen(drawing, {200, 100});  // edges count
  ASSERT_TRUE(ws::set_cursor_position(corner.x, corner.y));
  // A known cursor is set before each call that should change nothing, so a change would show.
  ws::set_cursor(CursorShape::arrow);
  set_cursor_kind(8);  // no cursor of its own
  EXPECT_EQ(canvas_set_kind_cursor(drawing), 0);
  EXPECT_EQ(ws::current_cursor(), CursorShape::arrow);
  set_cursor_kind(5);  // Pan
  EXPECT_EQ(canvas_set_kind_cursor(drawing), 1);
  EXPECT_EQ(ws::current_cursor(), *ws::resources::load_cursor(113));
  ws::set_cursor(CursorShape::arrow);
  // One pixel further right is outside: the call returns 0 and leaves the arrow, although the kind
  // is still Pan.
  ASSERT_TRUE(ws::set_cursor_position(corner.x + 1, corner.y));
  EXPECT_EQ(canvas_set_kind_cursor(drawing), 0);
  EXPECT_EQ(ws::current_cursor(), CursorShape::arrow);
  // The kind outlives the canvas, so it is put back for the next test.
  set_cursor_kind(0);
}

TEST_F(Frames, UnderCaptureAttributesAreRecordedAndAppliedAndGeometryOnlyRecorded) {
  ASSERT_EQ(make().number, 1);
  ASSERT_EQ(SELECTCANVAS(1), 0);
  // Two lists keep apart what is recorded as a single value and what is recorded as coordinates.
  // For the second, just the number of coordinates is kept.
  std::vector<std::pair<CaptureCommand, std::int64_t>> attributes;
  std::vector<std::pair<CaptureCommand, std::size_t>> geometry;
  map_layer().capture_active = [] { return true; };
  // Returning true says the command was recorded and lets the capture go on.
  map_layer().capture_simple_command = [&](CaptureCommand command, std::int64_t value) {
    attributes.emplace_back(command, value);
    return true;
  };
  map_layer().draw_captured_line = [&](double, double, double, double) {
    geometry.emplace_back(CaptureCommand::line, 4);
  };
  map_layer().draw_captured_polyline = [&](std::span<const float> points) {
    geometry.emplace_back(CaptureCommand::polyline, points.size());
  };
  map_layer().draw_captured_polygon = [&](std::span<const float> points) {
    geometry.emplace_back(CaptureCommand::polygon, points.size());
  };
  SETLINEWIDTH(0);
  SETVKLINECAP(3);
  SETVKLINEJOIN(2);
  std::int16_t width = 0;
  ASSERT_EQ(canvas_get_line_width(1, width), 1);
  EXPECT_EQ(width, 1);  // drawn 1 wide, recorded as 0
  DRAWLINE(0, 0, 10, 0);
  // 600 points as x and y in turn, 1200 values.
  const std::vector<float> points(2 * 600, 5.0F);
  DRAWLINES(600, points);
  // The same long array is passed, but the count decides: 3 points are recorded as 6 values.
  FILLPOLYGON(3, points);
  EXPECT_EQ(draw_buffer_counts().polylines, 0);  // nothing went to the canvas
  using C = CaptureCommand;
  // The cap and the join are recorded as 0x200 and 0x1000, not as the 3 and 2 passed in, while the
  // width is recorded as given.
  EXPECT_EQ(attributes, (std::vector<std::pair<C, std::int64_t>>{
                            {C::line_width, 0}, {C::line_cap, 0x200}, {C::line_join, 0x1000}}));
  EXPECT_EQ(geometry, (std::vector<std::pair<C, std::size_t>>{
                          {C::line, 4}, {C::polyline, 1200}, {C::polygon, 6}}));
}

TEST_F(Frames, AFailedRecordingSwitchesCaptureOffAndTheCanvasIsDrawnAgain) {
  ASSERT_EQ(make().number, 1);
  ASSERT_EQ(SELECTCANVAS(1), 0);
  // The two functions below share this flag: capture_stop clears what capture_active reads, so the
  // entries see the change at their next call.
  bool capturing = true;
  int lines_recorded = 0;
  map_layer().capture_active = [&capturing] { return capturing; };
  map_layer().capture_stop = [&capturing] { capturing = false; };
  // Returning false stands for a command that could not be recorded.
  map_layer().capture_simple_command = [](CaptureCommand, std::int64_t) { return false; };
  map_layer().draw_captured_line = [&](double, double, double, double) { ++lines_recorded; };
  DRAWLINE(0, 0, 10, 0);
  EXPECT_EQ(draw_buffer_counts().polylines, 0);
  // Setting the color is the first command recorded through the failing function. The line before
  // it went another way and left the capture on.
  SETLINECOLOR({0, 0, 0});
  EXPECT_FALSE(capturing);
  DRAWLINE(0, 0, 10, 0);
  // Still 1 from the first line: the second went to the canvas buffer and not to the recording.
  EXPECT_EQ(lines_recorded, 1);
  EXPECT_EQ(draw_buffer_counts().polylines, 1);
}

struct Traced {
  std::string routine, file;
  int line = 0;
};
// The trace routine below captures nothing, so it needs a list it can reach without a pointer to
// the test.
std::vector<Traced> traced;

TEST_F(Frames, EntriesNameThemselvesAndTheirPlaceToTheTraceRoutine) {
  ASSERT_EQ(make().number, 1);
  traced.clear();
  const TraceRoutine before =
      set_trace_routine([](std::string_view routine, std::string_view file, int line) {
        // The names come as views, so they are copied into strings that last until the checks.
        traced.push_back({std::string(routine), std::string(file), line});
      });
  EXPECT_EQ(SELECTCANVAS(1), 0);
  DRAWLINE(0, 0, 10, 0);
  PANMODE(1);
  (void)set_trace_routine(before);
  DRAWLINE(0, 0, 10, 0);  // no routine: nothing traced
  ASSERT_EQ(traced.size(), 3U);
  EXPECT_EQ(traced[0].routine, "SELECTCANVAS");
  EXPECT_EQ(traced[0].file, "src/window/entries/driver_entries.cpp");
  EXPECT_EQ(traced[1].routine, "DRAWLINE");
  EXPECT_EQ(traced[1].file, "src/window/entries/drawing_entries.cpp");
  EXPECT_EQ(traced[2].routine, "PANMODE");
  EXPECT_GT(traced[2].line, traced[1].line);  // PANMODE stands after DRAWLINE in its source
}

TEST_F(Frames, ATilePatternIsBuiltOncePerChangeOfItsThreeValues) {
  ASSERT_EQ(make().number, 1);
  std::vector<std::array<int, 3>> asked;
  // Notes what is asked for and fills the buffer. One call means one pattern built, so the list
  // shows when the cache was used.
  map_layer().pattern = [&](int slot, int columns, int rows, std::span<std::uint8_t> buffer) {
    asked.push_back({slot, columns, rows});
    std::fill(buffer.begin(), buffer.end(), 0xAA);
    return 0;
  };
  // Slot 5 can be asked for as -5 or as 10005. The sign also shows in the tile state, 1 for the
  // first form and 0 for the second.
  SETTILEPAT(-5, 8, 8);
  SETTILEPAT(-5, 8, 8);
  EXPECT_EQ(GetTileState(), 1);
  // The second value is the rows and the third the columns, so this asks for 4 columns and 300
  // rows, cut to 256.
  SETTILEPAT(10005, 300, 4);
  EXPECT_EQ(GetTileState(), 0);
  // The reset clears the three remembered values, so the same call builds the pattern a second
  // time.
  GRACONTEXTRESET();
  SETTILEPAT(10005, 300, 4);
  GRACONTEXTRESET();
  SETTILEPAT(0, 0, 0);  // what the cache was reset to: nothing is built
  // Slot, columns and rows, each side at most 256.
  EXPECT_EQ(asked, (std::vector<std::array<int, 3>>{{5, 8, 8}, {5, 4, 256}, {5, 4, 256}}));
}

TEST(FormCommands, IdsAboveTheFormRangeComeNegative) {
  EXPECT_EQ(form_command_value(1001), 1001);
  EXPECT_EQ(form_command_value(25000), 25000);
  EXPECT_EQ(form_command_value(25005), -5);
  // Not 25000 - 32768 = -7768: this one value comes out as 32768 reads in a signed 16-bit number.
  EXPECT_EQ(form_command_value(32768), -32768);
}

TEST(MeasureReadout, TheTextFollowsTheShapeFromTheLastAnchor) {
  // The anchors are kept outside the tests, so each measuring test starts by clearing them.
  measure_reset();
  canvas_record_anchor(1, 1);
  // From the anchor (1, 1) to (4, 5) is 3 across and 4 up, so the distance is 5 and the
  // rectangle's area 3 * 4 = 12. The last argument picks the shape: 1 adds the area, 2 the radius,
  // which equals the distance, and 0 nothing.
  EXPECT_EQ(measure_text(4, 5, 1),
            "X:4.00000 Y:5.00000 dx:3.00000 dy:4.00000 Dist 5.00000 Area 12.00000");
  EXPECT_EQ(measure_text(4, 5, 2),
            "X:4.00000 Y:5.00000 dx:3.00000 dy:4.00000 Dist 5.00000 Radius 5.00000");
  EXPECT_EQ(measure_text(4, 5, 0), "X:4.00000 Y:5.00000 dx:3.00000 dy:4.00000 Dist 5.00000");
}

TEST(MeasureReadout, APolygonKeepsAnyNumberOfVertices) {
  measure_reset();
  (void)measure_text(0, 0, 3);  // area tracking on
  // No polygon band: its first point reads as (0, 0). Vertices: (0, 0), (10, 0), then every
  // fourth anchor.
  canvas_record_anchor(10, 0);
  // One vertex for four anchors makes about a thousand. Copies of the same point add no area, so
  // the expected value stays easy to work out however many are kept.
  for (int i = 0; i < 4000; ++i)
    canvas_record_anchor(10, 10);
  // The triangle (0, 0), (10, 0), (10, 10) and more copies of (10, 10), closed through (0, 10):
  // the square's area.
  EXPECT_EQ(measure_text(0, 10, 3),
            "X:0.00000 Y:10.00000 dx:-10.00000 dy:0.00000 Dist 10.00000 Area 100.00000");
}

}  // namespace
}  // namespace zor::window
