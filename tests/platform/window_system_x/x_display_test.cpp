#include "platform/window_system/x11/x_display.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness/waiting.h"
#include "harness/x_server.h"
#include "platform/window_system/resources/resources.h"
#include "platform/window_system/windows/metrics.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "window/on_x/settle.h"

// Last: its macros would rename the names above.
#include <X11/Xlib.h>

namespace zor::window_system {
namespace {

using testing::Rgb;
using testing::XServer;

std::int64_t plain(const Message& message) { return default_procedure(message); }

// The next message of the kind, dispatching the others, within the tests' patience.
std::optional<Message> next_of(MessageKind kind) {
  const auto until = std::chrono::steady_clock::now() + testing::patience;
  while (std::chrono::steady_clock::now() < until) {
    if (const auto message = peek_message(Removal::remove)) {
      if (message->kind == kind) return message;
      dispatch_message(*message);
    } else {
      sleep_milliseconds(20);
    }
  }
  return std::nullopt;
}

class XDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    auto opened = open_x_display(server_.name());
    ASSERT_TRUE(opened);
    install_display(std::move(opened));
    if (!class_registered("Plain")) {
      ASSERT_TRUE(register_class({.name = "Plain", .procedure = plain}));
    }
    // 208 x 144 with a bar: a 200 x 100 client, the picture at (104, 72).
    frame_ = create_window({.class_name = "Plain",
                            .title = "View 1",
                            .style = Style::overlapped_window | Style::visible,
                            .rect = {100, 50, 308, 194},
                            .menu = resources::load_menu(102)});
    ASSERT_TRUE(frame_);
    while (const auto message = peek_message(Removal::remove))
      dispatch_message(*message);
  }
  void TearDown() override {
    for (const Window window : top_level_windows())
      (void)destroy_window(window);
    install_display(nullptr);
  }
  XServer server_;
  Window frame_;
};

TEST_F(XDisplayTest, ShowsMenuBarAndClientPixelsWhereTheyBelong) {
  Surface& client = *surface_of(frame_);
  client.fill(client.bounds(), colour_of(255, 255, 255));
  client.fill({10, 10, 50, 11}, colour_of(255, 0, 0));
  client.fill({20, 40, 60, 80}, colour_of(0, 0, 255));
  flush_display();
  const auto shot = server_.screenshot();
  ASSERT_EQ(shot.width, 1024);
  const int left = 104, top = 90;  // the client area on the screen
  EXPECT_EQ(shot.at(left + 10, top + 10), (Rgb{255, 0, 0}));
  EXPECT_EQ(shot.at(left + 49, top + 10), (Rgb{255, 0, 0}));
  EXPECT_EQ(shot.at(left + 50, top + 10), (Rgb{255, 255, 255}));
  EXPECT_EQ(shot.at(left + 20, top + 40), (Rgb{0, 0, 255}));
  EXPECT_EQ(shot.at(left + 59, top + 79), (Rgb{0, 0, 255}));
  EXPECT_EQ(shot.at(left + 60, top + 79), (Rgb{255, 255, 255}));
  EXPECT_EQ(shot.at(left + 199, top + 99), (Rgb{255, 255, 255}));
  EXPECT_EQ(shot.at(left + 190, top - 9), (Rgb{192, 192, 192}));  // the menu bar
  EXPECT_EQ(shot.at(left + 200, top + 50), (Rgb{0, 0, 0}));       // the empty root beside it
}

// Pushed without waiting, through shared memory when large and inside the request when small,
// the pieces reach the screen in the order they were drawn.
TEST_F(XDisplayTest, PiecesPushedWithoutWaitingArriveInOrder) {
  Surface& client = *surface_of(frame_);
  const auto push = [] { (void)peek_message(Removal::keep); };
  client.fill(client.bounds(), colour_of(0, 0, 255));  // the whole: 20000 pixels
  push();
  client.fill({10, 10, 20, 20}, colour_of(255, 0, 0));  // small, over the whole not yet drawn
  push();
  client.fill({0, 50, 200, 100}, colour_of(0, 255, 0));  // half
  push();
  client.set(0, 0, colour_of(255, 255, 255));  // the whole again, after the small ones
  client.set(199, 99, colour_of(255, 255, 255));
  push();
  client.fill({150, 60, 160, 70}, colour_of(255, 0, 0));  // small, over that
  flush_display();
  const auto shot = server_.screenshot();
  const int left = 104, top = 90;
  EXPECT_EQ(shot.at(left, top), (Rgb{255, 255, 255}));
  EXPECT_EQ(shot.at(left + 199, top + 99), (Rgb{255, 255, 255}));
  EXPECT_EQ(shot.at(left + 1, top + 1), (Rgb{0, 0, 255}));
  EXPECT_EQ(shot.at(left + 15, top + 15), (Rgb{255, 0, 0}));
  EXPECT_EQ(shot.at(left + 100, top + 49), (Rgb{0, 0, 255}));
  EXPECT_EQ(shot.at(left + 100, top + 50), (Rgb{0, 255, 0}));
  EXPECT_EQ(shot.at(left + 155, top + 65), (Rgb{255, 0, 0}));
  EXPECT_EQ(shot.at(left + 160, top + 65), (Rgb{0, 255, 0}));
}

// A window after one that has gone, smaller than it, is pushed through the shared picture that
// the first let go, row by row at that picture's own width.
TEST_F(XDisplayTest, AWindowAfterALargerOneShowsItsOwnPixels) {
  flush_display();
  ASSERT_TRUE(destroy_window(frame_));
  // 188 x 126: a client of 180 x 100 at (104, 72), 18000 pixels.
  const Window second = create_window({.class_name = "Plain",
                                       .title = "View 2",
                                       .style = Style::overlapped_window | Style::visible,
                                       .rect = {100, 50, 288, 176}});
  while (const auto message = peek_message(Removal::remove))
    dispatch_message(*message);
  Surface& client = *surface_of(second);
  client.fill({0, 0, 90, 100}, colour_of(255, 0, 0));
  client.fill({90, 0, 180, 100}, colour_of(0, 255, 0));
  flush_display();
  const auto shot = server_.screenshot();
  EXPECT_EQ(shot.at(104, 72), (Rgb{255, 0, 0}));
  EXPECT_EQ(shot.at(104 + 89, 72 + 99), (Rgb{255, 0, 0}));
  EXPECT_EQ(shot.at(104 + 90, 72), (Rgb{0, 255, 0}));
  EXPECT_EQ(shot.at(104 + 179, 72 + 99), (Rgb{0, 255, 0}));
  EXPECT_EQ(shot.at(104 + 180, 72 + 50), (Rgb{0, 0, 0}));
}

int paints = 0;

std::int64_t paint_counting(const Message& message) {
  if (message.kind == MessageKind::paint) ++paints;
  return default_procedure(message);
}

TEST_F(XDisplayTest, BeingCoveredPaintsNothingAndThePictureComesBack) {
  if (!class_registered("PaintCounting")) {
    ASSERT_TRUE(register_class({.name = "PaintCounting", .procedure = paint_counting}));
  }
  const Window covered = create_window({.class_name = "PaintCounting",
                                        .style = Style::overlapped_window | Style::visible,
                                        .rect = {400, 300, 608, 426}});
  while (const auto message = peek_message(Removal::remove))
    dispatch_message(*message);
  surface_of(covered)->fill({0, 0, 200, 100}, colour_of(0, 128, 0));
  flush_display();
  paints = 0;
  const int logo = server_.start({"xlogo", "-geometry", "120x80+450+340"});
  const std::string logo_window = server_.window_named("xlogo");
  EXPECT_FALSE(logo_window.empty());
  EXPECT_NE(server_.screenshot().at(510, 380), (Rgb{0, 128, 0}));  // the logo lies over it
  XServer::stop(logo);
  // The picture comes back as the server's exposures are taken in, with nothing dispatched.
  const auto back = [](const testing::Screenshot& shot) {
    return shot.at(510, 380) == (Rgb{0, 128, 0});
  };
  (void)testing::eventually([&] {
    sleep_milliseconds(20);
    flush_display();
    return back(server_.screenshot());
  });
  while (const auto message = peek_message(Removal::remove))
    dispatch_message(*message);
  flush_display();
  EXPECT_EQ(paints, 0);
  const auto shot = server_.screenshot();
  for (const auto& [x, y] : {std::pair{404, 322}, {510, 380}, {603, 421}})
    EXPECT_EQ(shot.at(x, y), (Rgb{0, 128, 0})) << x << ", " << y;
}

TEST_F(XDisplayTest, ClicksAndKeysReachTheQueueWithTheirModifiers) {
  const int x = 104 + 30, y = 90 + 40;
  server_.run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "keydown", "shift",
               "click", "3", "keyup", "shift"});
  const auto click = next_of(MessageKind::right_button_down);
  ASSERT_TRUE(click);
  EXPECT_EQ(click->window, frame_);
  EXPECT_EQ(unpack_point(click->data).x, 30);
  EXPECT_EQ(unpack_point(click->data).y, 40);
  EXPECT_TRUE(has(KeyState{click->word}, KeyState::shift | KeyState::right));
  EXPECT_FALSE(has(KeyState{click->word}, KeyState::control));
  server_.run({"xdotool", "key", "ctrl+r"});
  auto key = next_of(MessageKind::key_down);
  while (key && (key->word == static_cast<std::uint32_t>(Key::control)))
    key = next_of(MessageKind::key_down);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->word, static_cast<std::uint32_t>('R'));
  EXPECT_TRUE(has(KeyState{static_cast<std::uint32_t>(key->data)}, KeyState::control));
}

// The X window of the top-level window of that title, looked up from a connection of its own.
::Window x_window_titled(::Display* connection, const char* title) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ::Window found = 0;
  if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count) == 0)
    return 0;
  for (unsigned child = 0; child < count && found == 0; ++child) {
    char* name = nullptr;
    if (XFetchName(connection, children[child], &name) != 0 && name) {
      if (std::strcmp(name, title) == 0) found = children[child];
      XFree(name);
    }
  }
  XFree(children);
  return found;
}

// A spin, not a sleep: a sleep oversleeps by more than the moments that matter here.
void spin(int microseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  while (std::chrono::steady_clock::now() < until) {
  }
}

// A wait for input must wake for a click that comes while it is getting ready to wait, however
// near the moment of blocking it comes: another client clicks at random moments around each
// wait, and each wait must end with the click taken, long before its time is out.
TEST_F(XDisplayTest, AWaitWakesForInputThatComesJustAsItBlocks) {
  ::Display* other = XOpenDisplay(server_.name().c_str());
  ASSERT_NE(other, nullptr);
  const ::Window target = x_window_titled(other, "View 1");
  ASSERT_NE(target, 0U);
  std::atomic<int> round{0};
  std::atomic<bool> done{false};
  std::thread clicker([&] {
    std::minstd_rand random(7);
    std::uniform_int_distribution<int> delay(0, 100);
    for (int sent = 0; !done;) {
      if (round.load() == sent) {
        std::this_thread::yield();
        continue;
      }
      sent = round.load();
      spin(delay(random));
      XEvent press{};
      press.xbutton = {.type = ButtonPress,
                       .display = other,
                       .window = target,
                       .root = DefaultRootWindow(other),
                       .x = 30,
                       .y = 40,
                       .button = Button1,
                       .same_screen = True};
      XSendEvent(other, target, False, ButtonPressMask, &press);
      XFlush(other);
    }
  });
  constexpr int rounds = 3000;
  constexpr auto wait_limit = std::chrono::milliseconds(4000);
  int late = 0;
  std::minstd_rand random(11);
  std::uniform_int_distribution<int> delay(0, 100);
  for (int at = 1; at <= rounds && late == 0; ++at) {
    round = at;
    spin(delay(random));
    const auto start = std::chrono::steady_clock::now();
    std::optional<Message> click;
    while (!click && std::chrono::steady_clock::now() - start < wait_limit) {
      (void)display().take_input(static_cast<int>(wait_limit.count()));
      click = peek_message(Removal::remove, MessageKind::left_button_down,
                           MessageKind::left_button_down);
    }
    if (!click || std::chrono::steady_clock::now() - start >= wait_limit / 2) late = at;
  }
  done = true;
  clicker.join();
  XCloseDisplay(other);
  EXPECT_EQ(late, 0) << "the click of round " << late << " waited for the time to run out";
}

std::vector<Message> sizes;

std::int64_t size_recording(const Message& message) {
  if (message.kind == MessageKind::size) sizes.push_back(message);
  return default_procedure(message);
}

// Pumps the queue until `done` holds, for at most `limit`.
template <class Condition>
bool pump_until(Condition done, std::chrono::seconds limit = testing::patience) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < until) {
    if (const auto message = peek_message(Removal::remove))
      dispatch_message(*message);
    else
      sleep_milliseconds(20);
  }
  return done();
}

// Under a window manager: its iconify, restore and resize come as size messages, its close as the
// system menu's close, which closes the window.
TEST(XDisplayWithManager, IconifyRestoreAndCloseByTheWindowManager) {
  XServer server(XServer::Manager::openbox);
  ASSERT_TRUE(server.running());
  install_display(open_x_display(server.name()));
  struct Headless {
    ~Headless() {
      for (const Window window : top_level_windows())
        (void)destroy_window(window);
      install_display(nullptr);
    }
  } headless_after;
  if (!class_registered("SizeRecording")) {
    ASSERT_TRUE(register_class({.name = "SizeRecording", .procedure = size_recording}));
  }
  const Window frame = create_window({.class_name = "SizeRecording",
                                      .title = "Closable",
                                      .style = Style::overlapped_window | Style::visible,
                                      .rect = {100, 50, 308, 194}});
  ASSERT_TRUE(frame);
  // Let the window manager take the window in.
  window::settle(server);
  sizes.clear();
  server.run({"xdotool", "search", "--name", "Closable", "windowminimize"});
  ASSERT_TRUE(pump_until([] { return !sizes.empty(); }));
  EXPECT_EQ(sizes.back().word, static_cast<std::uint32_t>(SizeKind::minimized));
  EXPECT_EQ(sizes.back().data, 0);
  EXPECT_TRUE(is_iconic(frame));
  server.run({"xdotool", "search", "--name", "Closable", "windowactivate", "--sync"});
  ASSERT_TRUE(pump_until([] { return sizes.size() >= 2; }));
  EXPECT_EQ(sizes.back().word, static_cast<std::uint32_t>(SizeKind::restored));
  EXPECT_EQ(sizes.back().data, pack_point(200, 118));
  EXPECT_FALSE(is_iconic(frame));
  server.run({"xdotool", "search", "--name", "Closable", "windowsize", "--sync", "300", "150"});
  ASSERT_TRUE(pump_until([] { return sizes.back().data == pack_point(300, 150); }));
  EXPECT_EQ(client_rect(frame), (PixelRect{0, 0, 300, 150}));
  EXPECT_EQ(surface_of(frame)->width(), 300);
  // The window manager's close key; pressed again, as a person would, when a loaded server lets
  // the first press go by before the window manager has taken the activation in.
  const bool closed = testing::eventually(
      [&] {
        server.run({"xdotool", "search", "--name", "Closable", "windowactivate", "--sync", "key",
                    "alt+F4"});
        return pump_until([&] { return !is_window(frame); }, std::chrono::seconds(4));
      },
      std::chrono::milliseconds(0));
  EXPECT_TRUE(closed);
}

// Two sizes asked one after the other: the window manager reports both, late, and the report of
// the first must not size the window back.
TEST(XDisplayWithManager, TheReportOfAReplacedSizeDoesNotSizeTheWindowBack) {
  XServer server(XServer::Manager::openbox);
  ASSERT_TRUE(server.running());
  install_display(open_x_display(server.name()));
  struct Headless {
    ~Headless() {
      for (const Window window : top_level_windows())
        (void)destroy_window(window);
      install_display(nullptr);
    }
  } headless_after;
  if (!class_registered("SizeRecording")) {
    ASSERT_TRUE(register_class({.name = "SizeRecording", .procedure = size_recording}));
  }
  const Window frame = create_window({.class_name = "SizeRecording",
                                      .title = "Resized",
                                      .style = Style::overlapped_window | Style::visible,
                                      .rect = {100, 50, 308, 194}});
  ASSERT_TRUE(frame);
  window::settle(server);
  sizes.clear();
  // Clients of 300 x 150, then 250 x 120. The manager has sent its reports of both once the
  // server holds the second size; the rounds of the settling take them in.
  ASSERT_TRUE(move_window(frame, {100, 50, 408, 226}, true));
  ASSERT_TRUE(move_window(frame, {100, 50, 358, 196}, true));
  const std::string x_window = server.window_named("Resized");
  EXPECT_TRUE(testing::eventually([&] {
    flush_display();
    return server.output_of({"xwininfo", "-id", x_window}).find("Width: 250\n") !=
           std::string::npos;
  }));
  window::settle(server);
  EXPECT_EQ(client_rect(frame), (PixelRect{0, 0, 250, 120}));
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().data, pack_point(250, 120));
  const auto back_to_first = [](const Message& size) { return size.data == pack_point(300, 150); };
  EXPECT_EQ(std::ranges::count_if(sizes, back_to_first), 1);  // only when it was asked for
}

}  // namespace
}  // namespace zor::window_system
