// From a drawing call to its pixels on a private X server (XSync returned), against a plain Xlib
// client that puts the same size of picture with XPutImage and waits for XSync; and from an
// xdotool click to the pick that the event wait gives, against the same client seeing the press.

#include <array>
#include <stdexcept>
#include <vector>

#include "bare_x_client.h"
#include "harness.h"
#include "harness/x_server.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "window/canvases/canvas_record.h"
#include "window/canvases/drawing_operations.h"
#include "window/colours/colours.h"
#include "window/input/event_wait.h"
#include "window/input/pointer_input.h"
#include "window/settings/display_settings.h"

namespace zor::bench {
namespace {

namespace ws = window_system;

constexpr int repeats = 40;
// Fewer rounds than for the pictures, as each one runs an xdotool process.
constexpr int clicks = 10;

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

/// Canvas 1: a top-level drawing window at the top left of the screen, without a backing store.
class XCanvas {
 public:
  XCanvas(int width, int height) : width_(width), height_(height) {
    if (!ws::class_registered("BenchXCanvas"))
      (void)ws::register_class({.name = "BenchXCanvas", .procedure = plain});
    window::display_settings() = {.crosshair_color = 0xFFFFFF};
    window::install_canvas_interaction();
    window_ = window::xl_CreateWindow("BenchXCanvas", "", ws::Style::popup | ws::Style::visible,
                                      {0, 0, width, height}, {});
    (void)window::canvas_attach(window_, 1, window::canvas_plain, 0);
    (void)window::canvas_select(1);
    // Gives the server's first events for the new window some 200 milliseconds to arrive and be
    // drained, so that they don't fall into the measured part.
    for (int round = 0; round < 20; ++round) {
      ws::sleep_milliseconds(10);
      window::event_drain();
    }
    ws::flush_display();
  }
  XCanvas(const XCanvas&) = delete;
  XCanvas& operator=(const XCanvas&) = delete;
  // The flush sends the window's removal to the server now, before a following canvas or client
  // takes the same corner of the screen.
  ~XCanvas() {
    (void)window::canvas_detach(window_);
    (void)ws::destroy_window(window_);
    ws::flush_display();
  }
  // Alternates between two colours, so every round changes all the pixels of the canvas.
  void fill(int round) const {
    (void)window::canvas_set_fill_color(round % 2 == 0 ? 0x0000FFU : 0xFF0000U);
    const auto w = static_cast<float>(width_), h = static_cast<float>(height_);
    // The four corners as x, y pairs in order around the canvas; the first is not repeated.
    const std::array<float, 8> box{0, 0, w, 0, w, h, 0, h};
    (void)window::canvas_fill_polygon(box, 0);
    ws::flush_display();
  }
  void line(int round) const {
    // Moves down a row each round and starts again after 50. The 40 rounds here use rows 10 to 49,
    // so no line falls on an earlier one.
    const auto y = static_cast<float>(10 + round % 50);
    const std::array<float, 4> points{10, y, 110, y};
    (void)window::canvas_draw_lines(points, 1);
    (void)window::flush_draw_buffer();
    // Inside the timed call, so that the cost reaches as far as the server and not just the draw
    // buffer.
    ws::flush_display();
  }

 private:
  int width_, height_;
  ws::Window window_;
};

void pictures(Report& report, const testing::XServer& server) {
  // Connecting and creating the window stay outside the measurement; the client disconnects when
  // the lambda returns.
  const auto bare_cost = [&](int width, int height) {
    BareClient bare(server.name(), width, height);
    return measure_here([&] {
      for (int i = 0; i < repeats; ++i)
        bare.put();
    });
  };
  const auto fill_cost = [&](int width, int height) {
    const XCanvas canvas(width, height);
    return measure_here([&] {
      for (int i = 0; i < repeats; ++i)
        canvas.fill(i);
    });
  };
  // Measured once and used for both reports: the short line is also held against a full 800 x 600
  // picture, hence its much smaller ratio.
  const Cost bare = bare_cost(800, 600);
  report.add({.job = "full canvas to the X server",
              .cost = fill_cost(800, 600),
              .yardstick = "bare XPutImage + XSync",
              .yardstick_cost = bare,
              .most_ratio = 1.5,
              .quarter_cost = fill_cost(400, 300)});
  // Made only after the canvases of the fill runs are gone, since each attaches as canvas 1.
  const XCanvas canvas(800, 600);
  report.add({.job = "100-pixel line to the X server",
              .cost = measure_here([&] {
                for (int i = 0; i < repeats; ++i)
                  canvas.line(i);
              }),
              .yardstick = "bare XPutImage + XSync",
              .yardstick_cost = bare,
              .most_ratio = 0.1});
}

void picks(Report& report, const testing::XServer& server) {
  // The point (30, 40) lies inside both the client's and the canvas's window, each 200 x 100 at
  // the top left of the screen.
  const std::vector<std::string> click{"xdotool", "mousemove", "30", "40", "click", "1"};
  Cost bare;
  {
    // The inner scope closes this window before the canvas opens in the same place; otherwise one
    // would cover the other and take its clicks.
    BareClient client(server.name(), 200, 100);
    bare = measure_here([&] {
      for (int i = 0; i < clicks; ++i) {
        (void)server.run(click);
        // Takes one press for each click, so none is left queued to end a later wait early.
        client.wait_for_press();
      }
    });
  }
  const XCanvas canvas(200, 100);
  report.add({.job = "xdotool click to the pick",
              .cost = measure_here([&] {
                for (int i = 0; i < clicks; ++i) {
                  (void)server.run(click);
                  (void)window::event_wait();
                }
              }),
              .yardstick = "bare client's press",
              .yardstick_cost = bare,
              .most_ratio = 2});
}

const Benchmark registered("canvas on X", [](Report& report) {
  // Declared first, so the server outlives the display connection that is opened to it below.
  const testing::XServer server;
  if (!server.running()) throw std::runtime_error("no private X server");
  ws::install_display(ws::open_x_display(server.name()));
  pictures(report, server);
  picks(report, server);
  // Takes the display out of use while the server is still running; the server object ends with
  // the lambda.
  ws::install_display(nullptr);
});

}  // namespace
}  // namespace zor::bench
