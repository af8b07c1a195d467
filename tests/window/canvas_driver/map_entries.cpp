// The map display behind the canvas driver: a script that says MAPLAYER has the display library
// answer the window layer's calls upward, as a program's does, and MAPOPEN opens the workstation
// with a map on it whose redraw draws a red square of map coordinates. The square is a map
// feature: each pan and zoom moves or scales it as the map's transformation says.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "display/kernel/device_table.h"
#include "display/kernel/devices.h"
#include "display/kernel/entry.h"
#include "display/kernel/fills.h"
#include "display/maps/maps.h"
#include "display/maps/pages.h"
#include "display/startup.h"
#include "display/symbols/colour_models.h"
#include "entries.h"
#include "platform/window_system/windows/windows.h"
#include "window/canvases/canvas_record.h"
#include "window/entries/driver_entries.h"

namespace zor::window::driver {
namespace {

namespace ws = window_system;
namespace maps = drawing::maps;

constexpr std::int32_t workstation = 9999;

/// The square's corners in map coordinates: the map's extent is the client area, one unit a pixel.
std::array<double, 4>& square() {
  static std::array<double, 4> corners{};
  return corners;
}

/// The canvas's redraw: the page cleared, then the square, taken to the page by the map's scale
/// and offset as they stand after the last pan or zoom, filled in red.
void draw_map(std::int32_t& /*canvas*/) {
  maps::NEWPAG();
  const double scale = maps::VALMAP(1);
  const auto page_x = [scale](double x) { return static_cast<float>(scale * x + maps::VALMAP(2)); };
  const auto page_y = [scale](double y) { return static_cast<float>(scale * y + maps::VALMAP(3)); };
  const auto [x1, y1, x2, y2] = square();
  const std::vector<float> xs{page_x(x1), page_x(x2), page_x(x2), page_x(x1)};
  const std::vector<float> ys{page_y(y1), page_y(y1), page_y(y2), page_y(y2)};
  drawing::SHDCLR(zor::symbols::ColourFields{.magenta = 32000, .yellow = 32000}.record());
  drawing::FILPAN(0, 0);
  drawing::PANEL(xs, ys);
  drawing::DDSEND();
}

/// `MAPOPEN half-width half-height`: the workstation opened with the map's extent its client area
/// in pixels and the square of those half sides about its centre drawn; prints "map X Y WIDTH
/// HEIGHT", the client area's place on the screen and its size, or "no map" and ends the script.
void open_map(const Arguments& a) {
  std::int32_t model = workstation;
  std::int32_t variant = 1;
  drawing::NEWDEV(model, variant);
  Window drawn;
  const bool open =
      drawing::IERRNM(1) == 0 && canvas_get_window(canvas_number_in(workstation), drawn) == 1;
  const auto client = open ? ws::client_rect(drawn) : std::nullopt;
  const auto origin = open ? ws::client_to_screen(drawn, {0, 0}) : std::nullopt;
  if (!client || !origin) {
    say("no map");
    const char* display = std::getenv("DISPLAY");
    throw ScriptStops{fmt::format(
        "MAPOPEN: the workstation canvas did not open, so no map can be shown (DISPLAY is \"{}\")",
        display ? display : "")};
  }
  const double width = client->width(), height = client->height();
  square() = {width / 2 - a.real(0), height / 2 - a.real(1), width / 2 + a.real(0),
              height / 2 + a.real(1)};
  maps::MAPEXT(0, 0, width, height);
  maps::MAPLMT(0, 0, maps::VALPGE(2), maps::VALPGE(3));
  (void)SETCALLBACK(workstation, draw_map);
  REDRAWCANVAS(workstation);
  say(fmt::format("map {} {} {} {}", origin->x, origin->y, client->width(), client->height()));
}

constexpr std::array entries{
    Entry{"MAPLAYER", [](const Arguments&) { drawing::start_display(); }},
    Entry{"MAPOPEN", open_map},
};

}  // namespace

std::span<const Entry> map_entries() { return entries; }

}  // namespace zor::window::driver
