// image_driver: draws one image onto a canvas on the X display that DISPLAY names, as map drawing
// would, so that tests and measurements can watch it from outside.
//
//   image_driver TYPE PATH BANDS SIZE SCALE   the image of TYPE at PATH, one band or three (BANDS
//                                             1 or 3), SCALE device cells an image cell from the
//                                             corner of pixel (0, 0), on a
//                                             SIZE x SIZE canvas at the top left of the screen
//
// Prints "drawn" and keeps the canvas for IMAGE_DRIVER_HOLD milliseconds (none when unset); the
// exit status is the drawing's status negated (0 drawn), 1 when the library stopped the driver
// with an error or a signal stopped it, or 2 for wrong arguments.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/images/entries/display_entries.h"
#include "display/startup.h"
#include "display/symbols/colour_switch.h"
#include "platform/vkbase/messages.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/screen.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "support/interrupt.h"
#include "window/canvases/canvas_record.h"
#include "window/canvases/drawing_operations.h"
#include "window/colours/colours.h"
#include "window/input/event_wait.h"
#include "window/wrappers/wrappers.h"
#include "zorlib/arguments/program.h"

namespace {

namespace ws = zor::window_system;

int number(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::int64_t plain(const ws::Message& message) { return ws::default_procedure(message); }

/// Lets the window system answer the server for `milliseconds`.
void pump(int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 10) {
    zor::window::event_drain();
    ws::sleep_milliseconds(10);
  }
  ws::flush_display();
}

/// Rounds of answering the server, each after a round trip to it, which then has sent all it
/// had, until a round finds no message; at most two minutes.
void settle() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  do {
    ws::flush_display();
    zor::window::event_drain();
  } while (ws::peek_message(ws::Removal::keep) && std::chrono::steady_clock::now() < end);
  ws::flush_display();
}

int draw(int type, const std::string& path, int bands, int size, double scale, int hold) {
  (void)ws::register_class({.name = "ImageDriver", .procedure = plain});
  const auto window = zor::window::xl_CreateWindow(
      "ImageDriver", "", ws::Style::popup | ws::Style::visible, {0, 0, size, size}, {});
  if (!window || zor::window::canvas_attach(window, 1, zor::window::canvas_plain, 0) != 1 ||
      zor::window::canvas_select(1) != 1)
    return 1;
  // The canvas goes with the drawing, also when a signal ends it part way.
  struct Detach {
    decltype(window) attached;
    ~Detach() { (void)zor::window::canvas_detach(attached); }
  } const detach{window};
  (void)zor::window::palette_setup(window);
  (void)zor::symbols::cmap_set_device(zor::symbols::switch_device::window);
  // A canvas that is to be looked at must be on the screen before it is drawn.
  if (hold > 0) settle();
  zor::images::ImageRequest request{.imageType = type,
                                    .name = path,
                                    .threeBand = bands == 3,
                                    .band = 1,
                                    .bandParameters = {1, 2, 3},
                                    .transform = {scale, 0, 0, scale, scale / 2, scale / 2},
                                    .window = {0, 0, size - 1, size - 1}};
  if (bands != 3) request.bandParameters = {};
  const int status = zor::images::IMGDSP(request);
  (void)zor::window::flush_draw_buffer();
  ws::flush_display();
  std::printf("drawn %d\n", status);
  std::fflush(stdout);
  pump(hold);
  return -status;
}

}  // namespace

int main(int argc, char** argv) {
  zor::catch_signals();
  zor::drawing::start_display();
  ws::set_display_opener(ws::open_x_display);
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || !ws::open_display(display)) {
    std::fputs("image_driver: no X display\n", stderr);
    return 1;
  }
  if (argc != 6) {
    std::fputs("usage: image_driver TYPE PATH BANDS SIZE SCALE\n", stderr);
    return 2;
  }
  double scale = 1;
  const std::string scale_text = argv[5];
  std::from_chars(scale_text.data(), scale_text.data() + scale_text.size(), scale);
  int hold = 0;
  if (const char* text = std::getenv("IMAGE_DRIVER_HOLD"))
    std::from_chars(text, text + std::char_traits<char>::length(text), hold);
  int status = 0;
  const zor::ExitCode ending = zor::catch_endings([&] {
    status = draw(number(argv[1]), argv[2], number(argv[3]), number(argv[4]), scale, hold);
  });
  zor::MESFSH();
  return ending == zor::ExitCode::normal ? status : 1;
}
