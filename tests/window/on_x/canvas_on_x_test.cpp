// The canvas driver on a private X server: what is drawn reaches the screen as the backing store
// holds it, and Quit from the keyboard destroys a canvas.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/waiting.h"
#include "harness/x_server.h"
#include "platform/window_system/drawing/context.h"
#include "platform/window_system/drawing/text/font.h"

namespace zor::window {
namespace {

using testing::Rgb;
using testing::XServer;

const std::string start =
    "SETENV ZORWINDOWSTATS off\nSETENV CANVASCOLOR white\nVKWININIT 1\n"
    "CREATECANVAS \"\" 0 100 50 1 208 144 1 1\nSELECTCANVAS 1\n"
    "VGKTRANS 1 0 0 1 0 0 1 0 0 1 0 0\nSETLINECOLOR -1 0 32000 32000 0\n"
    "DRAWLINE 10 90 50 90\nDRAWLINES 2 10 50 10 65586\nMAKECURRENT\nSETTLE\n";

/// A file of this process in the temporary directory, gone when the test goes.
struct Marker {
  explicit Marker(std::string_view name)
      : path(std::filesystem::temp_directory_path() /
             fmt::format("canvas_on_x_{}_{}", name, ::getpid())) {
    std::filesystem::remove(path);
  }
  Marker(const Marker&) = delete;
  Marker& operator=(const Marker&) = delete;
  ~Marker() { std::filesystem::remove(path); }
  /// Makes the file, which a driver pumping until it is there waits for.
  void make() const { std::ofstream{path}; }
  [[nodiscard]] bool made() const { return std::filesystem::exists(path); }
  std::filesystem::path path;
};

/// Runs the script with DISPLAY naming the server; `meddle` runs beside it as it goes.
test::Outcome run_on(const XServer& server, const std::string& script,
                     std::function<bool(int)> meddle) {
  const auto file =
      std::filesystem::temp_directory_path() / fmt::format("canvas_on_x_{}.txt", ::getpid());
  std::ofstream(file) << script;
  const std::string old = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::setenv("DISPLAY", server.name().c_str(), 1);
  auto run = test::run_program({"canvas_driver", file.string()}, {.meddle = std::move(meddle)});
  if (old.empty())
    ::unsetenv("DISPLAY");
  else
    ::setenv("DISPLAY", old.c_str(), 1);
  std::filesystem::remove(file);
  return run;
}

/// Runs xdotool, whose waits for the window manager (`--sync`) end within the tests' patience.
int xdotool(const XServer& server, std::vector<std::string> arguments) {
  const auto seconds = std::chrono::seconds(testing::patience).count();
  arguments.insert(arguments.begin(), {"timeout", std::to_string(seconds), "xdotool"});
  return server.run(arguments);
}

/// The number of pixels of the client area at (left, top) that differ from the picture.
int differing(const testing::Screenshot& shot, int left, int top,
              const testing::Screenshot& stored) {
  int count = 0;
  for (int y = 0; y < stored.height; ++y)
    for (int x = 0; x < stored.width; ++x)
      count += shot.at(left + x, top + y) == stored.at(x, y) ? 0 : 1;
  return count;
}

TEST(CanvasOnX, TheScreenShowsWhatTheBackingStoreHolds) {
  const XServer server;
  ASSERT_TRUE(server.running());
  const auto stored = std::filesystem::temp_directory_path() /
                      fmt::format("canvas_on_x_backing_{}.ppm", ::getpid());
  std::optional<testing::Screenshot> shot;
  const Marker shot_taken("shot");
  const auto run = run_on(server,
                          start + fmt::format("SAVE backing 1 {}\nPUMPUNTIL {}\n", stored.string(),
                                              shot_taken.path.string()),
                          [&](int) {
                            if (shot || !std::filesystem::exists(stored)) return false;
                            shot = server.screenshot();
                            shot_taken.make();
                            return true;
                          });
  EXPECT_EQ(run.status, 0) << run;
  ASSERT_TRUE(shot);
  const testing::Screenshot backing = testing::read_picture(stored.string());
  std::filesystem::remove(stored);
  ASSERT_EQ(backing.width, 200);
  // The frame's outer rectangle starts at (100, 50); its client area lies 4 right and 22 + 18
  // (caption and menu bar) down.
  constexpr int left = 104, top = 90;
  constexpr Rgb red{255, 0, 0}, white{255, 255, 255};
  EXPECT_EQ(shot->at(left + 10, top + 10), red);
  EXPECT_EQ(shot->at(left + 49, top + 10), red);
  EXPECT_EQ(shot->at(left + 50, top + 10), white);
  EXPECT_EQ(shot->at(left + 10, top + 0), red);
  EXPECT_EQ(shot->at(left + 10, top + 51), white);
  EXPECT_EQ(differing(*shot, left, top, backing), 0);
}

TEST(CanvasOnX, ACoveringWindowAndAResizeLeaveTheScreenAsTheBackingStore) {
  const XServer server;
  ASSERT_TRUE(server.running());
  const auto directory = std::filesystem::temp_directory_path();
  const auto drawn = directory / fmt::format("canvas_on_x_drawn_{}.ppm", ::getpid());
  const auto resized = directory / fmt::format("canvas_on_x_resized_{}.ppm", ::getpid());
  const Marker resize_asked("resize"), shot_taken("shot");
  const std::string script =
      "SETENV ZORWINDOWSTATS off\nSETENV CANVASCOLOR white\nVKWININIT 1\n"
      "CREATECANVAS \"\" 0 100 50 1 208 144 1 1 redraw\nSELECTCANVAS 1\n"
      "VGKTRANS 1 0 0 1 0 0 1 0 0 1 0 0\nSETLINECOLOR -1 0 32000 32000 0\n"
      "DRAWLINE 10 90 50 90\nDRAWLINES 2 10 50 10 65586\nMAKECURRENT\nSETTLE\n" +
      fmt::format("SAVE backing 1 {}\nPUMPUNTIL {}\nSETTLE\nSAVE backing 1 {}\nPUMPUNTIL {}\n",
                  drawn.string(), resize_asked.path.string(), resized.string(),
                  shot_taken.path.string());
  constexpr int left = 104, top = 90;
  std::optional<testing::Screenshot> covered, uncovered, after_resize;
  const auto run = run_on(server, script, [&](int) {
    if (!std::filesystem::exists(drawn)) return false;
    if (!uncovered) {
      const testing::Screenshot stored = testing::read_picture(drawn.string());
      // Covered once xlogo has drawn over the canvas; uncovered once the program has drawn
      // what xlogo left bare.
      const int logo = server.start({"xlogo", "-geometry", "200x200+120+80"});
      (void)testing::eventually([&] {
        covered = server.screenshot();
        return differing(*covered, left, top, stored) != 0;
      });
      XServer::stop(logo);
      (void)testing::eventually([&] {
        uncovered = server.screenshot();
        return differing(*uncovered, left, top, stored) == 0;
      });
      // The X window holds the menu bar and the client area: 300 x 150 below an 18-pixel bar.
      (void)server.run({"xdotool", "search", "--name", "^View 1$", "windowsize", "300", "168"});
      resize_asked.make();
      return false;
    }
    // The screen is judged once the program has pumped the resize through and saved its backing
    // store, however long a loaded machine makes that take; it pumps on until it is shot.
    if (!std::filesystem::exists(resized)) return false;
    after_resize = server.screenshot();
    shot_taken.make();
    return true;
  });
  EXPECT_EQ(run.status, 0) << run;
  ASSERT_TRUE(uncovered && after_resize);
  const testing::Screenshot before = testing::read_picture(drawn.string());
  const testing::Screenshot after = testing::read_picture(resized.string());
  std::filesystem::remove(drawn);
  std::filesystem::remove(resized);
  EXPECT_NE(differing(*covered, left, top, before), 0);  // xlogo was there
  EXPECT_EQ(differing(*uncovered, left, top, before), 0);
  EXPECT_THAT(run.out, ::testing::HasSubstr("VGKRESIZE 300 150 1\nCMAP\nREDRAW 1\n"));
  ASSERT_EQ(after.width, 300);
  ASSERT_EQ(after.height, 150);
  EXPECT_EQ(differing(*after_resize, left, top, after), 0);
}

TEST(CanvasOnX, QuitFromTheKeyboardDestroysACanvasButNotTheWorkstationCanvas) {
  const XServer server(XServer::Manager::openbox);
  ASSERT_TRUE(server.running());
  const auto ready =
      std::filesystem::temp_directory_path() / fmt::format("canvas_on_x_ready_{}.ppm", ::getpid());
  bool pressed = false;
  const Marker keys_given("keys");
  // The keys reach the program through the window manager, which has sent on the close of Alt+F4
  // once it has activated the frame again after it.
  const auto run =
      run_on(server,
             start + fmt::format("SAVE window 1 {}\nPUMPUNTIL {}\nPUMPSAID 2 CANCLR\nSETTLE\n"
                                 "DESTROYCANVAS 1\nDESTROYCANVAS 9999\n",
                                 ready.string(), keys_given.path.string()),
             [&](int) {
               if (pressed || !std::filesystem::exists(ready)) return false;
               pressed = true;
               const std::string view = server.window_named("View 1");
               const std::string workstation = server.window_named("CANVAS_DRIVER");
               (void)xdotool(server, {"windowactivate", "--sync", view, "key", "ctrl+d"});
               for (const char* key : {"ctrl+d", "alt+F4"})
                 (void)xdotool(server, {"windowactivate", "--sync", workstation, "key", key});
               (void)xdotool(server, {"windowactivate", "--sync", workstation});
               keys_given.make();
               return true;
             });
  std::filesystem::remove(ready);
  EXPECT_EQ(run.status, 0) << run;
  // The workstation canvas is still there after its Quit and close: -1.
  EXPECT_THAT(run.out, ::testing::EndsWith("CANCLR 1\nCANCLR 1\n-2\n-1\n"));
}

TEST(CanvasOnX, ZoomInByKeyAndClickAndRedisplayByKey) {
  const XServer server(XServer::Manager::openbox);
  ASSERT_TRUE(server.running());
  const auto directory = std::filesystem::temp_directory_path();
  const auto script = directory / fmt::format("canvas_on_x_zoom_{}.txt", ::getpid());
  const auto output = directory / fmt::format("canvas_on_x_zoom_{}.out", ::getpid());
  // The map layer answers the zoom question with 1: Ctrl+V then waits for the point. Input sent
  // before the driver waits is lost, so the driver's output is watched as it runs: the point is
  // clicked until the zoom is printed, Ctrl+R given until the redraw is, each within a bound.
  std::ofstream(script) << "SETENV ZORWINDOWSTATS off\nSETENV CANVASCOLOR white\nVKWININIT 1\n"
                           "ZOOMWORD 1\nCREATECANVAS \"\" 0 100 50 1 208 144 1 1 redraw\n"
                           "SELECTCANVAS 1\nVGKTRANS 1 0 0 1 0 0 1 0 0 1 0 0\nMAKECURRENT\n"
                           "SETTLE\nSAY ready\nPUMP 120000\n";
  const int driver = server.start(
      {(test::program_directory() / "canvas_driver").string(), script.string()}, output.string());
  const auto printed = [&] {
    std::ifstream in(output);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // Each step is given again until its effect is printed.
  const auto until = [&](const std::function<bool()>& done, const std::function<void()>& step) {
    return testing::eventually(
        [&] {
          if (done()) return true;
          step();
          return false;
        },
        std::chrono::milliseconds(300));
  };
  const auto has = [&](std::string_view text) {
    return [&, text] { return printed().find(text) != std::string::npos; };
  };
  const bool ready = until(has("ready\n"), [] {});
  const std::string frame = server.window_named("View 1");
  const auto zoom_key = [&] {
    (void)xdotool(server, {"windowfocus", "--sync", frame});
    (void)xdotool(server, {"key", "ctrl+v"});
  };
  if (ready && !frame.empty()) zoom_key();
  // Within the frame's X window the client area starts below the 18-pixel bar.
  int clicks = 0;
  const bool zoomed =
      ready && !frame.empty() && until(has("CANZM2"), [&] {
        // A Ctrl+V lost to a focus that had not yet arrived is given again.
        if (++clicks % 50 == 0) zoom_key();
        (void)xdotool(server, {"mousemove", "--window", frame, "50", "48", "click", "1"});
      });
  const auto redrawn_after_zoom = [&] {
    const std::string text = printed();
    const auto zoom = text.find("CANZM2");
    return zoom != std::string::npos && text.find("REDRAW 1\n", zoom) != std::string::npos;
  };
  const bool redrawn = zoomed && until(redrawn_after_zoom, [&] {
                         (void)xdotool(server, {"key", "ctrl+r"});
                       });
  XServer::stop(driver);
  const std::string text = printed();
  std::filesystem::remove(script);
  std::filesystem::remove(output);
  ASSERT_TRUE(ready) << text;
  ASSERT_FALSE(frame.empty());
  ASSERT_TRUE(zoomed) << text;
  // (50, 30) from the top of a 100-pixel client is kernel y 70; the one pick zooms once.
  EXPECT_THAT(text, ::testing::HasSubstr("CANZM2 1 1 50 70 0 0\n"));
  const auto zooms = std::string_view(text).find("CANZM2");
  EXPECT_EQ(std::string_view(text).find("CANZM2", zooms + 1), std::string_view::npos) << text;
  // Ctrl+R afterwards calls the canvas's redraw callback.
  EXPECT_TRUE(redrawn) << text;
}

TEST(CanvasOnX, TheStatusLineReadsOutTheBoxUnderTheMouse) {
  const XServer server;
  ASSERT_TRUE(server.running());
  const auto ready =
      std::filesystem::temp_directory_path() / fmt::format("canvas_on_x_stats_{}.ppm", ::getpid());
  // The frame's outer rectangle starts at (100, 50): its client area, below the caption, frame
  // and the Pan/Zoom bar, at (104, 90). The status line writes in the standard face (the one
  // asked for is not on this machine) and is that face's height and 3 more, at the client's
  // bottom. The frame is made wide enough for the whole read-out and high enough to leave a
  // drawing area of 100 rows, so that kernel units are pixels.
  const auto& font = window_system::Font::standard();
  ASSERT_TRUE(font);
  const int line_height = font->metrics().height + 3;
  const int h = 100;
  const int client_left = 104, client_top = 90;
  // The expected read-out drawn in the same face, black on white: the status line shows it in
  // button text on button face, from (4, 2) of the line (the middle of its sunken panel).
  const std::string expected =
      "X:4.00000 Y:5.00000 dx:3.00000 dy:4.00000 Dist 5.00000 Area 12.00000";
  const auto extent = font->extent(expected);
  window_system::Surface rendering(extent.width + 8, extent.height, window_system::white);
  window_system::DrawingContext context(rendering, {0, 0}, rendering.bounds());
  context.set_background_mode(window_system::BackgroundMode::transparent);
  context.text({0, 0}, expected);
  const int text_left = client_left + 4, text_top = client_top + h + 2;
  // The inked pixels of the read-out, and those of the screen that differ from it.
  const auto compared = [&](const testing::Screenshot& shot) {
    int inked = 0, differ = 0;
    for (int y = 0; y < rendering.height(); ++y) {
      for (int x = 0; x < rendering.width(); ++x) {
        const bool want = rendering.at(x, y) != window_system::white;
        const Rgb seen = shot.at(text_left + x, text_top + y);
        const bool dark = seen.red < 64 && seen.green < 64 && seen.blue < 64;
        inked += want ? 1 : 0;
        differ += want == dark ? 0 : 1;
      }
    }
    return std::pair{inked, differ};
  };
  std::optional<testing::Screenshot> shot;
  const Marker shot_taken("shot");
  const auto run =
      run_on(server,
             "SETENV ZORWINDOWSTATS on\nSETENV CANVASCOLOR white\nVKWININIT 1\n" +
                 fmt::format("CREATECANVAS \"\" 0 100 50 1 608 {} 1 1\n", 144 + line_height) +
                 "SELECTCANVAS 1\nVGKTRANS 1 0 0 1 0 0 1 0 0 1 0 0\nMAKECURRENT\n"
                 "WINDOWBEGIN 1 1\nWINDOWBOXES\n" +
                 fmt::format("SAVE window 1 {}\nPUMPUNTIL {}\nWINDOWDONE\n", ready.string(),
                             shot_taken.path.string()),
             [&](int) {
               if (shot || !std::filesystem::exists(ready)) return false;
               // The mouse at (4, h - 5) of the drawing area: kernel (4, 5), 3 and 4 from the anchor.
               (void)server.run({"xdotool", "mousemove", std::to_string(client_left + 4),
                                 std::to_string(client_top + h - 5)});
               // Shot once the program has shown the read-out, or when it never does.
               (void)testing::eventually([&] {
                 shot = server.screenshot();
                 return compared(*shot).second == 0;
               });
               shot_taken.make();
               return true;
             });
  std::filesystem::remove(ready);
  EXPECT_EQ(run.status, 0) << run;
  ASSERT_TRUE(shot);
  if (const char* keep = std::getenv("ZOR_KEEP_SCREENSHOT")) {
    std::ofstream out(keep, std::ios::binary);
    out << "P6\n" << shot->width << " " << shot->height << "\n255\n";
    for (const Rgb& p : shot->pixels)
      out << p.red << p.green << p.blue;
  }
  const auto [inked, differ] = compared(*shot);
  EXPECT_GT(inked, 300);
  EXPECT_EQ(differ, 0) << "of " << inked << " inked pixels";
}

TEST(CanvasOnX, TheWindowManagersCloseOfTheFrameOfAllCanvasesTakesTheCanvases) {
  const XServer server(XServer::Manager::openbox);
  ASSERT_TRUE(server.running());
  const auto ready =
      std::filesystem::temp_directory_path() / fmt::format("canvas_on_x_mdi_{}.ppm", ::getpid());
  bool closed = false;
  // The close goes through the window manager and xdotool, which a loaded machine may hold for
  // seconds: the program pumps until it has told of each canvas.
  const auto run = run_on(
      server,
      "SETENV ZORMDIAPP on\n" + start +
          fmt::format(
              "SAVE window 1 {}\nPUMPSAID 4 CANCLR\nDESTROYCANVAS 1\nSAY again\nVKWININIT 1\n",
              ready.string()),
      [&](int) {
        if (closed || !std::filesystem::exists(ready)) return false;
        closed = true;
        (void)xdotool(
            server, {"windowactivate", "--sync", server.window_named("ZADIDOZO"), "key", "alt+F4"});
        return true;
      });
  std::filesystem::remove(ready);
  EXPECT_EQ(run.status, 0) << run;
  // Canvas 1 first, then the workstation canvas, which is no longer one: each told twice.
  EXPECT_THAT(run.out, ::testing::HasSubstr("CANCLR 1\nCANCLR 1\nCANCLR 0\nCANCLR 0\n-2\nagain\n"));
  // A new start makes a new workstation canvas.
  EXPECT_THAT(run.out, ::testing::EndsWith("9999\nCMAP\n0\n"));
}

}  // namespace
}  // namespace zor::window
