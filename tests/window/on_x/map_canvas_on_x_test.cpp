// A map on the canvas driver's workstation canvas, with the map display behind the window layer,
// on a private X server with and without a window manager: the Pan/Zoom commands, given by the
// keyboard and by the menu, scale and move the map as a person sees it on the screen; the
// information listing gives the new box; the crosshair takes the colour that the installed colour
// file gives its name.
//
// The map's extent is the client area, one map unit a pixel, and its feature a red square of 80
// by 60 about the centre. Zooming in at the centre halves the extent about the same centre: the
// square shows at twice its size; panning to a point moves that point to the centre.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/waiting.h"
#include "harness/x_server.h"

namespace zor::window {
namespace {

using testing::Rgb;
using testing::XServer;

constexpr Rgb white{255, 255, 255};
constexpr Rgb red{255, 0, 0};
// Orange of the installed colour file, cyan 0, magenta 35.1 and yellow 100 percent: green is
// trunc((32000 - 11232) / 125.4902) = 165.
constexpr Rgb orange{255, 165, 0};

// The Pan/Zoom bar lies in the 18 rows above the client area, its title 25 pixels in; its items
// are 18 rows each from 13 rows below the client area's top (the workstation's lacks Quit).
constexpr int bar_height = 18;
constexpr int bar_x = 25;
constexpr int bar_y = -9;
constexpr int item_x = 40;
[[nodiscard]] int item_y(int item) { return 13 + 18 * (item - 1); }
constexpr int zoom_in_centre_item = 5;
constexpr int zoom_out_centre_item = 6;

/// Where the client area stands on the screen and how large it is.
struct Client {
  int x = 0, y = 0, width = 0, height = 0;
};

/// Whether the screen shows the square about client point (cx, cy) with those half sides: red
/// two pixels inside each side and at the centre, white two pixels outside, so that the
/// rounding of its edges counts for nothing.
bool shows_square(const testing::Screenshot& shot, const Client& c, int cx, int cy, int half_width,
                  int half_height) {
  if (shot.width < c.x + c.width || shot.height < c.y + c.height) return false;
  const auto at = [&](int x, int y) { return shot.at(c.x + x, c.y + y); };
  const int in_x = half_width - 2, in_y = half_height - 2;
  const int out_x = half_width + 2, out_y = half_height + 2;
  for (const auto& [x, y] : {std::pair{cx, cy},
                             {cx - in_x, cy - in_y},
                             {cx + in_x, cy - in_y},
                             {cx - in_x, cy + in_y},
                             {cx + in_x, cy + in_y}})
    if (at(x, y) != red) return false;
  for (const auto& [x, y] :
       {std::pair{cx - out_x, cy}, {cx + out_x, cy}, {cx, cy - out_y}, {cx, cy + out_y}})
    if (at(x, y) != white) return false;
  return true;
}

class MapCanvasOnX : public ::testing::TestWithParam<XServer::Manager> {
 protected:
  MapCanvasOnX()
      : server_(GetParam()),
        script_(std::filesystem::temp_directory_path() /
                fmt::format("map_canvas_on_x_{}.txt", ::getpid())),
        output_(std::filesystem::temp_directory_path() /
                fmt::format("map_canvas_on_x_{}.out", ::getpid())),
        messages_(std::filesystem::temp_directory_path() /
                  fmt::format("map_canvas_on_x_{}.err", ::getpid())) {}
  ~MapCanvasOnX() override {
    if (driver_ > 0) XServer::stop(driver_);
    std::filesystem::remove(script_);
    std::filesystem::remove(output_);
    std::filesystem::remove(messages_);
  }

  /// Starts the driver on the map; false when it does not say where the map is.
  bool start() {
    std::ofstream(script_) << "SETENV ZORWINDOWSTATS off\nSETENV CANVASCOLOR white\n"
                              "SETENV CROSSHAIRCOLOR orange\nUNSETENV VKCOLORFILE\nMAPLAYER\n"
                              "MAPOPEN 40 30\nSETTLE\nSAY ready\nPUMP 120000\n";
    driver_ =
        server_.start({(test::program_directory() / "canvas_driver").string(), script_.string()},
                      output_.string(), messages_.string());
    if (!until([&] { return printed().find("ready\n") != std::string::npos; })) return false;
    std::istringstream line(printed().substr(printed().find("map ") + 4));
    line >> client_.x >> client_.y >> client_.width >> client_.height;
    frame_ = server_.window_named("CANVAS_DRIVER");
    // A window manager places the frame anew: its client area is where the screen shows it now,
    // once two looks agree.
    std::optional<std::pair<int, int>> before;
    return !frame_.empty() && until([&] {
      const auto now = frame_origin();
      const bool settled = now && now == before;
      before = now;
      if (settled) client_.x = now->first, client_.y = now->second + bar_height;
      return settled;
    });
  }

  /// The frame's X window on the screen, its upper left corner.
  [[nodiscard]] std::optional<std::pair<int, int>> frame_origin() const {
    std::istringstream info(server_.output_of({"xwininfo", "-id", frame_}));
    std::optional<int> x, y;
    for (std::string line; std::getline(info, line);) {
      for (const auto& [key, into] :
           {std::pair{"Absolute upper-left X:", &x}, {"Absolute upper-left Y:", &y}})
        if (const auto at = line.find(key); at != std::string::npos)
          *into = std::stoi(line.substr(at + std::string_view(key).size()));
    }
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
  }

  /// What the driver printed; with `said`, its messages.
  [[nodiscard]] std::string printed(bool said = false) const {
    std::ifstream in(said ? messages_ : output_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  /// Polls until `done`, within the tests' patience.
  static bool until(const std::function<bool()>& done) {
    return testing::eventually(done, std::chrono::milliseconds(200));
  }
  /// Runs xdotool, whose waits for the window manager end within the tests' patience.
  void xdotool(std::vector<std::string> arguments) const {
    const auto seconds = std::chrono::seconds(testing::patience).count();
    arguments.insert(arguments.begin(), {"timeout", std::to_string(seconds), "xdotool"});
    (void)server_.run(arguments);
  }

  bool shows(int cx, int cy, int half_width, int half_height) const {
    return until([&] {
      return shows_square(server_.screenshot(), client_, cx, cy, half_width, half_height);
    });
  }

  void key(const std::string& keys) const {
    xdotool({"windowfocus", "--sync", frame_});
    xdotool({"key", keys});
  }

  /// Moves the pointer to the client point, and clicks there when asked.
  void point(int x, int y, bool click) const {
    std::vector<std::string> command{"mousemove", std::to_string(client_.x + x),
                                     std::to_string(client_.y + y)};
    if (click) command.insert(command.end(), {"click", "1"});
    xdotool(command);
  }

  /// Picks the item of the bar's menu once the menu is drawn over where the item is.
  void menu(int item) const {
    const testing::Screenshot before = server_.screenshot();
    const auto changed = [&](const testing::Screenshot& now) {
      int count = 0;
      for (int dx = -10; dx <= 10; ++dx) {
        const int x = client_.x + item_x + dx, y = client_.y + item_y(item);
        count += now.at(x, y) == before.at(x, y) ? 0 : 1;
      }
      return count > 5;
    };
    point(bar_x, bar_y, true);
    (void)until([&] { return changed(server_.screenshot()); });
    point(item_x, item_y(item), true);
  }

  XServer server_;
  std::filesystem::path script_, output_, messages_;
  int driver_ = 0;
  Client client_;
  std::string frame_;
};

TEST_P(MapCanvasOnX, PanAndZoomMoveTheMapAndTheListingGivesTheNewBox) {
  ASSERT_TRUE(server_.running());
  ASSERT_TRUE(start()) << printed();
  const int cx = client_.width / 2, cy = client_.height / 2;
  ASSERT_TRUE(shows(cx, cy, 40, 30)) << printed();

  key("ctrl+i");
  EXPECT_TRUE(shows(cx, cy, 80, 60)) << "zoomed in by the keyboard";
  menu(zoom_out_centre_item);
  EXPECT_TRUE(shows(cx, cy, 40, 30)) << "zoomed out by the menu";
  menu(zoom_in_centre_item);
  ASSERT_TRUE(shows(cx, cy, 80, 60)) << "zoomed in by the menu";

  // Pan: the crosshair follows the pointer in the colour file's orange, then the pick at 60
  // pixels right of the centre becomes the centre.
  // The pointer moves until the crosshair, which follows it once the key has started the pan,
  // shows.
  key("ctrl+a");
  bool nudged = false;
  EXPECT_TRUE(until([&] {
    nudged = !nudged;
    point(nudged ? 101 : 100, nudged ? 99 : 100, false);
    const testing::Screenshot shot = server_.screenshot();
    return shot.at(client_.x + 100, client_.y + 10) == orange &&
           shot.at(client_.x + 10, client_.y + 100) == orange;
  })) << "the crosshair";
  point(cx + 60, cy, true);
  EXPECT_TRUE(shows(cx - 60, cy, 80, 60)) << "panned";

  // The box at twice the scale is half the client area, 30 map units right of its centre.
  key("ctrl+g");
  const double w = client_.width, h = client_.height;
  const std::string extent = fmt::format(" Map extent: {:.3f} {:.3f} {:.3f} {:.3f}\n", w / 4 + 30,
                                         h / 4, 3 * w / 4 + 30, 3 * h / 4);
  EXPECT_TRUE(until([&] { return printed(true).find(extent) != std::string::npos; }))
      << extent << printed(true);
}

INSTANTIATE_TEST_SUITE_P(Managers, MapCanvasOnX,
                         ::testing::Values(XServer::Manager::none, XServer::Manager::openbox),
                         [](const auto& info) {
                           return info.param == XServer::Manager::none ? "Bare" : "Openbox";
                         });

}  // namespace
}  // namespace zor::window
