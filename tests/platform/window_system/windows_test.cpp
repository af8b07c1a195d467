/*
 * Drives the window system through its public calls, from window geometry, messages, painting,
 * focus and z-order to MDI, menus and message boxes, and checks the results as rectangles and
 * recorded messages. Windows are made of one class whose procedure notes each message in a shared
 * list and then lets the default procedure act. A test usually drains the queue, clears the list,
 * does one thing, drains again and reads the list; skipping the first two steps would mix in the
 * messages of creating the window. Menus and message boxes are answered by scripts handed to the
 * headless screen beforehand.
 */
#include <array>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/window_system/dialogs/dialogs.h"
#include "platform/window_system/errors/errors.h"
#include "platform/window_system/resources/resources.h"
#include "platform/window_system/windows/chrome_text.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/mdi.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"

namespace zor::window_system {
namespace {

using ::testing::ElementsAre;

// Messages that reached a Recording window, sent or dispatched, in order of arrival. It is shared
// by all the tests here, so SetUp empties it.
std::vector<Message> seen;

// Passing the message on keeps normal behaviour: the default procedure validates paints and
// carries out closing, which the tests rely on.
std::int64_t recording_procedure(const Message& message) {
  seen.push_back(message);
  return default_procedure(message);
}

class WindowsTest : public ::testing::Test {
 protected:
  // The class outlives a single test, so it is registered just once per process. The drain comes
  // before the clear because dispatching leftover messages records them.
  void SetUp() override {
    if (!class_registered("Recording")) {
      ASSERT_TRUE(register_class({.name = "Recording", .procedure = recording_procedure}));
    }
    drain();
    seen.clear();
  }
  void TearDown() override {
    // Destroying a top-level window takes its children with it.
    for (const Window window : top_level_windows())
      (void)destroy_window(window);
    // An injected failure that no call used up would otherwise strike in the next test.
    clear_failures();
    drain();
  }
  // Peeks because get_message would wait once the queue is empty. Messages that a dispatch posts
  // are handled in the same loop, which ends because dispatching a paint validates its window.
  static void drain() {
    while (const auto message = peek_message(Removal::remove))
      dispatch_message(*message);
  }
  // The default rectangle is 208 x 144. Less the 4-pixel frame on each side and the 18-pixel
  // caption, that leaves a client area of 200 x 118, or 200 x 100 under a one-line menu bar.
  static Window top(PixelRect rect = {100, 50, 308, 194}, Menu menu = {}) {
    return create_window({.class_name = "Recording",
                          .title = "View",
                          .style = Style::overlapped_window | Style::visible,
                          .rect = rect,
                          .menu = menu});
  }
  static std::vector<MessageKind> kinds_for(Window window) {
    std::vector<MessageKind> kinds;
    for (const Message& message : seen) {
      if (message.window == window) kinds.push_back(message.kind);
    }
    return kinds;
  }
};

TEST_F(WindowsTest, FramesAndMenuBarsHaveFixedMeasures) {
  const Menu bar = resources::load_menu(102);
  const Window frame = top({100, 50, 308, 194}, bar);
  ASSERT_TRUE(frame);
  // 208 - 2 * 4 = 200 across and 144 - 2 * 4 - 18 - 18 = 100 down; the client area then starts at
  // 50 + 4 + 18 + 18 = 90 on the screen.
  EXPECT_EQ(client_rect(frame), (PixelRect{0, 0, 200, 100}));
  EXPECT_EQ(client_origin(frame)->x, 104);
  EXPECT_EQ(client_origin(frame)->y, 90);
  // The picture the display shows: the menu bar and client area, at (left + 4, top + 22).
  EXPECT_EQ(picture_on_screen(frame), (PixelRect{104, 72, 304, 190}));
  // Without the bar its 18 rows go to the client area, and the window's surface has to grow with
  // it.
  ASSERT_TRUE(set_menu(frame, {}));
  EXPECT_EQ(client_rect(frame), (PixelRect{0, 0, 200, 118}));
  EXPECT_EQ(surface_of(frame)->height(), 118);
}

TEST_F(WindowsTest, AChildsRectangleInItsParentIsWhereItLiesOnTheScreenLessTheParentsClient) {
  const Window frame = top({100, 50, 308, 194}, resources::load_menu(102));
  const Window child = create_window({.class_name = "Recording",
                                      .style = Style::child | Style::caption | Style::visible,
                                      .rect = {-7, 12, 150, 90},
                                      .parent = frame});
  const Window inner = create_window({.class_name = "Recording",
                                      .style = Style::child | Style::visible,
                                      .rect = {5, 6, 25, 16},
                                      .parent = child});
  ASSERT_TRUE(child && inner);
  // A top-level window has no parent client area to subtract, so its screen rectangle is returned
  // as it is.
  EXPECT_EQ(window_rect_in_parent(frame), window_rect(frame));
  for (const auto& [window, made] :
       {std::pair{child, PixelRect{-7, 12, 150, 90}}, std::pair{inner, PixelRect{5, 6, 25, 16}}}) {
    // The frame's client area starts at (104, 90), so the child made at (-7, 12) lies at (97, 102)
    // on the screen; subtracting the origin gives back the numbers it was made with, the negative
    // one included.
    const PixelRect outer = *window_rect(window);
    const PackedPoint origin = *client_origin(parent_of(window));
    EXPECT_EQ(window_rect_in_parent(window),
              (PixelRect{outer.left - origin.x, outer.top - origin.y, outer.right - origin.x,
                         outer.bottom - origin.y}));
    EXPECT_EQ(window_rect_in_parent(window), made);
  }
  ASSERT_TRUE(destroy_window(inner));
  EXPECT_FALSE(window_rect_in_parent(inner));
  EXPECT_EQ(last_error(), ErrorCode::bad_window);
}

TEST_F(WindowsTest, BarItemsLieInLinesBelowTheCaptionAndWrapWhenNarrow) {
  const Menu bar = create_menu();
  for (const char* title : {"File", "Help"}) {
    ASSERT_TRUE(append_menu(bar, MenuItem::popup_of(create_popup_menu(), title)));
  }
  const Window frame = top({100, 50, 308, 194}, bar);
  // The bar starts inside the 4-pixel frame, below the 18-pixel caption, one 18-pixel line high.
  const PixelRect file = menu_bar_item_rect(frame, 0);
  const PixelRect help = menu_bar_item_rect(frame, 1);
  EXPECT_EQ(file.left, 104);
  EXPECT_EQ(file.top, 72);
  EXPECT_EQ(file.bottom, 90);
  EXPECT_EQ(help.left, file.right);
  EXPECT_EQ(help.top, 72);
  // An index past the last item gives an empty rectangle.
  EXPECT_EQ(menu_bar_item_rect(frame, 2), PixelRect{});
  // One pixel inside the frame: each item on a line of its own.
  ASSERT_TRUE(move_window(frame, {100, 50, 109, 194}));
  EXPECT_EQ(menu_bar_lines(frame), 2);
  // Wrapping moves the item to the next line, at 72 + 18 = 90, but keeps its width even though the
  // frame is now narrower than the item.
  EXPECT_EQ(menu_bar_item_rect(frame, 1), (PixelRect{104, 90, 104 + help.right - help.left, 108}));
}

TEST_F(WindowsTest, QueueIsFirstInFirstOutAndSendRunsAtOnce) {
  const Window window = top();
  drain();
  seen.clear();
  ASSERT_TRUE(post_message(window, MessageKind::user, 1));
  ASSERT_TRUE(post_message(window, MessageKind::mouse_move, 2));
  ASSERT_TRUE(post_message(window, MessageKind::left_button_down, 3));
  // A sent message goes straight to the procedure, ahead of the three that wait, so it is the one
  // recorded so far.
  send_message(window, MessageKind::user, 9);
  EXPECT_THAT(kinds_for(window), ElementsAre(MessageKind::user));
  // Peeking over the buttons alone takes the click and leaves the motion queued.
  const auto button = peek_message(Removal::remove, first_button_kind, last_button_kind);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->word, 3U);
  // Taking the click out of the middle has not disturbed the order of the other two.
  EXPECT_EQ(get_message()->word, 1U);
  EXPECT_EQ(get_message()->kind, MessageKind::mouse_move);
  EXPECT_FALSE(post_message(Window{999999}, MessageKind::user));
  EXPECT_EQ(last_error(), ErrorCode::bad_window);
}

TEST_F(WindowsTest, PaintComesOnShowResizeAndInvalidationOnly) {
  // Made without Style::visible, so there is nothing to paint until it is shown.
  const Window window = create_window(
      {.class_name = "Recording", .style = Style::overlapped_window, .rect = {0, 0, 208, 126}});
  EXPECT_FALSE(peek_message(Removal::keep, MessageKind::paint, MessageKind::paint));
  show_window(window, Show::show);
  const auto paint = get_message();
  ASSERT_EQ(paint->kind, MessageKind::paint);
  dispatch_message(*paint);  // the default procedure validates
  EXPECT_FALSE(peek_message(Removal::keep, MessageKind::paint, MessageKind::paint));
  ASSERT_TRUE(move_window(window, {0, 0, 308, 226}));
  EXPECT_TRUE(peek_message(Removal::keep, MessageKind::paint, MessageKind::paint));
  drain();
  invalidate(window, PixelRect{5, 5, 10, 10});
  // The drain has validated the area left by the resize, so the area to paint is just the
  // rectangle invalidated since.
  EXPECT_EQ(begin_paint(window).area, (PixelRect{5, 5, 10, 10}));
  // Hidden and shown again, the window and its shown children are painted; being covered by
  // another window paints nothing.
  const Window child = create_window({.class_name = "Recording",
                                      .style = Style::child | Style::visible,
                                      .rect = {0, 0, 20, 20},
                                      .parent = window});
  drain();
  const Window cover = top({0, 0, 308, 226});
  drain();
  // Cleared after the cover is drawn and before it is destroyed, so a paint caused by uncovering
  // the window would be counted below.
  seen.clear();
  (void)destroy_window(cover);
  show_window(window, Show::hide);
  show_window(window, Show::show);
  drain();
  EXPECT_THAT(kinds_for(child), ElementsAre(MessageKind::paint));
  // One paint for the hide and show together; the count leaves aside the other messages that the
  // window itself receives.
  EXPECT_EQ(std::ranges::count(kinds_for(window), MessageKind::paint), 1);
}

TEST_F(WindowsTest, PaintsComeInTheOrderWindowsWereMadeAndOnlyForShownOnes) {
  const Window window = top();
  std::vector<Window> children;
  for (int id = 1; id <= 4; ++id) {
    children.push_back(create_window({.class_name = "Recording",
                                      .style = Style::child | Style::visible,
                                      .rect = {0, 0, 20, 20},
                                      .parent = window,
                                      .child_id = id}));
  }
  drain();
  seen.clear();
  // Invalidated out of order, with the parent last and one child hidden meanwhile. The paints
  // still come parent first, then the first and fourth child, in the order they were made.
  invalidate(children[3]);
  invalidate(children[0]);
  invalidate(children[2]);
  show_window(children[2], Show::hide);
  invalidate(window);
  drain();
  std::vector<Window> painted;
  for (const Message& message : seen)
    if (message.kind == MessageKind::paint) painted.push_back(message.window);
  EXPECT_THAT(painted, ElementsAre(window, children[0], children[3]));
  seen.clear();
  // The hidden child was invalid when it was left out; showing it brings its paint.
  show_window(children[2], Show::show);
  drain();
  EXPECT_THAT(kinds_for(children[2]), ::testing::Contains(MessageKind::paint));

  // Children are found by id whatever their place in the z-order, and a destroyed one is gone.
  ASSERT_TRUE(set_z_order(children[1], ZOrder::bottom));
  ASSERT_TRUE(set_z_order(children[0], ZOrder::top));
  // With the first child on top and the second at the bottom, z-order and order of creation
  // differ, so a lookup by position would find the wrong window.
  EXPECT_EQ(child_with_id(window, 1), children[0]);
  EXPECT_EQ(child_with_id(window, 2), children[1]);
  ASSERT_TRUE(destroy_window(children[1]));
  EXPECT_FALSE(child_with_id(window, 2));
  EXPECT_EQ(child_with_id(window, 3), children[2]);
  EXPECT_EQ(child_with_id(window, 4), children[3]);
}

TEST_F(WindowsTest, SizeMessagesTellIconifyAsKindOneAndNothing) {
  const Window window = top();
  seen.clear();
  show_window(window, Show::minimize);
  show_window(window, Show::restore);
  std::vector<std::pair<std::uint32_t, std::int64_t>> sizes;
  for (const Message& message : seen) {
    if (message.kind == MessageKind::size) sizes.emplace_back(message.word, message.data);
  }
  // Iconifying gives word 1 with no size, and restoring gives word 0 with the client size, 200 x
  // 118, packed into the data.
  EXPECT_THAT(sizes,
              ElementsAre(std::pair{1U, std::int64_t{0}}, std::pair{0U, pack_point(200, 118)}));
}

TEST_F(WindowsTest, TimerOfZeroFiresAtOnceAndKilledTimersStop) {
  const Window window = top();
  drain();
  ASSERT_TRUE(set_timer(window, 7, 0));
  const auto fired = peek_message(Removal::remove, MessageKind::timer, MessageKind::timer);
  ASSERT_TRUE(fired);
  EXPECT_EQ(fired->word, 7U);
  EXPECT_TRUE(kill_timer(window, 7));
  // The timer is already gone, so a second kill reports failure.
  EXPECT_FALSE(kill_timer(window, 7));
  ASSERT_TRUE(set_timer(window, 8, 30));
  // The peek has to run before the delay is over; with a much shorter delay the timer could
  // already be due here.
  EXPECT_FALSE(peek_message(Removal::remove, MessageKind::timer, MessageKind::timer));
  EXPECT_EQ(get_message()->word, 8U);  // waits for it
  kill_timer(window, 8);
}

TEST_F(WindowsTest, FocusMovesWithItsMessagesAndCaptureTakesTheMouse) {
  const Window first = top({0, 0, 208, 126});
  const Window second = top({300, 0, 508, 126});
  const Window child = create_window({.class_name = "Recording",
                                      .style = Style::child | Style::visible,
                                      .rect = {10, 10, 50, 50},
                                      .parent = second});
  set_focus(first);
  seen.clear();
  // Returns the window that had the focus before. The top-level window above the child becomes the
  // active one.
  EXPECT_EQ(set_focus(child), first);
  EXPECT_EQ(focus(), child);
  EXPECT_EQ(active_window(), second);
  // The window that loses the focus hears of that first and then of its deactivation.
  EXPECT_THAT(kinds_for(first), ElementsAre(MessageKind::kill_focus, MessageKind::activate));
  EXPECT_THAT(kinds_for(child), ElementsAre(MessageKind::set_focus));
  drain();
  // A click over the child goes to it in its own coordinates, unless another window holds the
  // capture.
  input::button(second, input::Button::left, true, 15, 20, KeyState::shift);
  auto click = peek_message(Removal::remove, first_button_kind, last_button_kind);
  ASSERT_TRUE(click);
  EXPECT_EQ(click->window, child);
  // The point is given in the picture of the second window, which without a menu bar starts at its
  // client area. The child lies at (10, 10) there, so (15, 20) becomes (5, 10).
  EXPECT_EQ(unpack_point(click->data).x, 5);
  EXPECT_EQ(unpack_point(click->data).y, 10);
  EXPECT_TRUE(has(KeyState{click->word}, KeyState::shift | KeyState::left));
  set_capture(first);
  input::button(second, input::Button::left, false, 15, 20, KeyState::none);
  click = peek_message(Removal::remove, first_button_kind, last_button_kind);
  EXPECT_EQ(click->window, first);
  // The captured point is turned into the first window's coordinates, though it lies outside that
  // window: 300 + 4 + 15 = 319 on the screen, less its client origin of 4.
  EXPECT_EQ(unpack_point(click->data).x, 315);
  release_capture();
  (void)destroy_window(second);
  // The child goes with its parent, and the focus must not stay on a window that is gone.
  EXPECT_FALSE(is_window(child));
  EXPECT_FALSE(focus() == child);
}

TEST_F(WindowsTest, TopmostWindowsStayAbove) {
  const Window below = top();
  const Window above = top();
  ASSERT_TRUE(set_z_order(below, ZOrder::topmost));
  const Window later = top();
  // The list runs from the lowest window to the highest, so the topmost one stays last even though
  // another was made after it.
  EXPECT_THAT(top_level_windows(), ElementsAre(above, later, below));
  ASSERT_TRUE(set_z_order(below, ZOrder::not_topmost));
  ASSERT_TRUE(set_z_order(above, ZOrder::top));
  // Losing topmost leaves the window above the ordinary ones, and the next one brought to the top
  // can then pass it.
  EXPECT_THAT(top_level_windows(), ElementsAre(later, below, above));
}

TEST_F(WindowsTest, MdiChildrenCascadeAndTile) {
  const Window frame = top({0, 0, 1000, 700}, resources::load_menu(115));
  // The menu given to the client is the bar's fourth popup, as indices start at 0.
  const Window client = create_mdi_client(frame, sub_menu(menu_of(frame), 3));
  ASSERT_TRUE(client);
  const auto area = *client_rect(client);
  // 1000 - 2 * 4 = 992 across and 700 - 2 * 4 - 18 - 18 = 656 down.
  EXPECT_EQ(area, (PixelRect{0, 0, 992, 656}));
  std::vector<Window> children;
  children.reserve(3);
  for (int i = 0; i < 3; ++i)
    children.push_back(
        create_mdi_child(client, "Recording", "Zor", Style::visible, {0, 0, 100, 100}));
  mdi_cascade(client);
  const auto placed = [&](Window child) { return *window_rect(child); };
  const auto origin = *client_origin(client);
  // Each step of the cascade is 22 pixels, a frame and a caption, so the third child lies 44 down.
  // The size is three quarters of the area: 744 of 992 and 492 of 656.
  EXPECT_EQ(placed(children[0]).left - origin.x, 0);
  EXPECT_EQ(placed(children[2]).top - origin.y, 44);
  EXPECT_EQ(placed(children[2]).width(), 744);
  EXPECT_EQ(placed(children[2]).height(), 492);
  // Three children tiled in rows: two lines, two in the first, one taking the whole second.
  mdi_tile(client, true);
  // Two columns and two lines halve the area into cells of 496 x 328.
  EXPECT_EQ(placed(children[0]), (PixelRect{origin.x, origin.y, origin.x + 496, origin.y + 328}));
  EXPECT_EQ(placed(children[1]),
            (PixelRect{origin.x + 496, origin.y, origin.x + 992, origin.y + 328}));
  EXPECT_EQ(placed(children[2]),
            (PixelRect{origin.x, origin.y + 328, origin.x + 992, origin.y + 656}));
  // The child made last is active, and arranging the children has not changed that.
  EXPECT_EQ(mdi_active_child(client), children[2]);
}

TEST_F(WindowsTest, MenusFindCommandsInPopupsAndAcceleratorsSkipGreyedOnes) {
  const Window frame = top({0, 0, 300, 200}, resources::load_menu(102));
  const Menu bar = menu_of(frame);
  EXPECT_EQ(menu_item_count(sub_menu(bar, 0)), 12);
  // The search starts at the bar but finds the item inside a popup. The text keeps its & mark and
  // the tab before the key's name.
  EXPECT_EQ(menu_item(bar, ItemBy::command, 1011)->text, "&Redisplay\tCtrl+r");
  ASSERT_TRUE(enable_menu_item(bar, ItemBy::command, 1003, false));
  const auto keys = *resources::load_accelerators(103);
  drain();
  seen.clear();
  // Builds a key press as the queue would deliver it: the upper-case letter as key code, the held
  // keys in the data.
  const auto ctrl = [&](char letter) {
    return Message{frame, MessageKind::key_down, static_cast<std::uint32_t>(letter),
                   key_state(KeyState::control)};
  };
  EXPECT_TRUE(translate_accelerator(frame, keys, ctrl('V')));  // taken, but greyed: nothing
  EXPECT_TRUE(translate_accelerator(frame, keys, ctrl('R')));
  EXPECT_FALSE(translate_accelerator(frame, keys, {frame, MessageKind::key_down, 'R', 0}));
  // Nothing is dispatched after the clear, so the one command seen was sent at once. The greyed
  // key and the R without Control left no message.
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(low_half(seen[0].word), 1011U);
  EXPECT_TRUE(delete_menu(bar, ItemBy::command, 1012));
  EXPECT_FALSE(menu_item(bar, ItemBy::command, 1012));
  EXPECT_FALSE(delete_menu(bar, ItemBy::command, 1012));
  EXPECT_EQ(last_error(), ErrorCode::not_found);
}

TEST_F(WindowsTest, AClickOnTheMenuBarOpensItsPopupAndAClickThereGivesTheCommand) {
  const Window frame = top({0, 0, 600, 400}, resources::load_menu(115));
  drain();
  // Adds up the widths of the three headers before the wanted one, each its text plus 16 pixels,
  // to find where the fourth begins.
  int window_header = 0;
  for (const char* label : {"File", "Edit", "View"})
    window_header += chrome_text_width(label) + 16;
  // The popup opens under "&Window"; its second item, Tile, lies 18 to 36 pixels down inside a
  // frame of 3.
  headless_screen()->script([] {
    // The popup is the highest window while it is open, hence the last in the list. The script is
    // handed over before the drain, because that is when the menu opens and needs its second
    // click.
    const Window popup = top_level_windows().back();
    input::button(popup, input::Button::left, true, 3 + 10, 3 + 20, KeyState::none);
  });
  // A frame's picture begins with the menu bar, so a y of 5 falls into the bar's first line.
  input::button(frame, input::Button::left, true, window_header + 5, 5, KeyState::none);
  seen.clear();
  drain();
  std::vector<std::uint32_t> commands;
  for (const Message& message : seen) {
    if (message.kind == MessageKind::command) commands.push_back(low_half(message.word));
  }
  EXPECT_THAT(commands, ElementsAre(1002U));
  EXPECT_THAT(top_level_windows(), ElementsAre(frame));  // the popup is gone
}

TEST_F(WindowsTest, CaptionsAndAltSpaceOpenSystemMenus) {
  const Window frame = top({0, 0, 600, 400}, resources::load_menu(115));
  const Window client = create_mdi_client(frame, sub_menu(menu_of(frame), 3));
  const Window child =
      create_mdi_child(client, "Recording", "Zor", Style::visible, {10, 10, 210, 110});
  // The added item has to come back as a system_command message with its own number, not as an
  // ordinary command.
  ASSERT_TRUE(append_menu(system_menu(child), MenuItem::command(9999, "Always On &Top")));
  drain();
  const auto outer = *window_rect(child);
  const auto picture = *picture_on_screen(frame);
  // The menu's last item, Always On Top, lies below Restore, Minimize, Maximize, a separator and
  // Close: 4 * 18 + 8 pixels down, inside a frame of 3.
  headless_screen()->script([] {
    // 3 + 72 + 8 + 5 = 88, five pixels into the added item.
    input::button(top_level_windows().back(), input::Button::left, true, 13, 3 + 4 * 18 + 8 + 5,
                  KeyState::none);
  });
  // Aims 5 pixels inside the child's frame, at the left end of its caption. The child's rectangle
  // is in screen coordinates and the click is in those of the frame's picture, so the picture's
  // corner is subtracted.
  input::button(frame, input::Button::left, true, outer.left + 4 + 5 - picture.left,
                outer.top + 4 + 5 - picture.top, KeyState::none);
  seen.clear();
  drain();
  std::vector<std::uint32_t> commands;
  for (const Message& message : seen) {
    if (message.kind == MessageKind::system_command) commands.push_back(message.word);
  }
  EXPECT_THAT(commands, ElementsAre(9999U));
  // Alt+Space opens the top-level window's: Close is its fifth item.
  headless_screen()->script([] {
    // Restore, Minimize and Maximize take 3 * 18 pixels and the separator 8, so 3 + 54 + 8 + 5 =
    // 70 falls into Close.
    input::button(top_level_windows().back(), input::Button::left, true, 13, 3 + 3 * 18 + 8 + 5,
                  KeyState::none);
  });
  input::key(frame, Key::space, true, KeyState::alt);
  seen.clear();
  drain();
  EXPECT_FALSE(is_window(frame));  // closed through its system menu
}

TEST_F(WindowsTest, KeysTranslateToCharacters) {
  const Window window = top();
  // The loop below takes the next message from the queue, so the messages of creating the window
  // must be gone first.
  drain();
  struct Case {
    std::uint32_t key;
    KeyState held;
    std::uint32_t character;
  };
  // Control with a letter gives the letter's place in the alphabet: R is the 18th.
  const std::array cases{Case{'A', KeyState::none, 'a'}, Case{'A', KeyState::shift, 'A'},
                         Case{'R', KeyState::control, 18}, Case{'4', KeyState::none, '4'}};
  for (const auto& [key, held, character] : cases) {
    ASSERT_TRUE(translate_message({window, MessageKind::key_down, key, key_state(held)}));
    EXPECT_EQ(get_message()->word, character) << key;
  }
  // A function key has no character, so nothing is translated.
  EXPECT_FALSE(
      translate_message({window, MessageKind::key_down, static_cast<std::uint32_t>(Key::f1), 0}));
}

TEST_F(WindowsTest, ClosingThroughTheSystemMenuRespectsItsGreyedClose) {
  const Window window = top();
  (void)enable_menu_item(system_menu(window), ItemBy::command,
                         static_cast<std::uint32_t>(SystemCommand::close), false);
  input::close_requested(window);
  // Lets whatever the request has queued take effect, so that the window is not found alive merely
  // because its close still waits.
  drain();
  EXPECT_TRUE(is_window(window));
  (void)enable_menu_item(system_menu(window), ItemBy::command,
                         static_cast<std::uint32_t>(SystemCommand::close), true);
  input::close_requested(window);
  drain();
  EXPECT_FALSE(is_window(window));
}

TEST_F(WindowsTest, InjectedFailuresNameTheCallAndTheCode) {
  // The failure is matched by the call's name and used up by the first window creation; the second
  // succeeds.
  fail_call("CreateWindow", ErrorCode::refused);
  EXPECT_FALSE(top());
  EXPECT_EQ(last_error(), ErrorCode::refused);
  EXPECT_TRUE(top());  // once only
  EXPECT_EQ(error_text(5), "The window system refuses the request in this state.");
  EXPECT_FALSE(error_text(4242));
}

TEST_F(WindowsTest, MessageBoxTakesAScriptedClickAndNothingAnswersNo) {
  // The box is centred on the 1024 x 768 screen; its Yes button is found and clicked.
  headless_screen()->script([] {
    // This runs while message_box waits for an answer, when the box is the active window. Its
    // buttons are children whose ids are the values of Answer.
    const Window box = active_window();
    const Window yes = child_with_id(box, static_cast<int>(Answer::yes));
    const auto origin = *client_origin(yes);
    const auto picture = *picture_on_screen(box);
    // The button's client origin is a screen position; less the corner of the box's picture, it
    // becomes the coordinates that input expects. The point lies 5 pixels inside the button, and
    // the press and the release both use it.
    input::button(box, input::Button::left, true, origin.x - picture.left + 5,
                  origin.y - picture.top + 5, KeyState::none);
    input::button(box, input::Button::left, false, origin.x - picture.left + 5,
                  origin.y - picture.top + 5, KeyState::none);
  });
  EXPECT_EQ(message_box({}, "Line one\nContinue?", "Question", Buttons::yes_no, Icon::question),
            Answer::yes);
  // No script is left for the second box, so with no input to come it answers no and does not wait
  // for ever.
  EXPECT_EQ(message_box({}, "Nobody answers", "Question", Buttons::yes_no, Icon::none), Answer::no);
  EXPECT_TRUE(top_level_windows().empty());
}

}  // namespace
}  // namespace zor::window_system
