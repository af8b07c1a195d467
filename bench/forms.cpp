// The forms on a private X server: a form of fields of every kind, three to a row, built through
// the field entries, fitted and shown until the server has drawn it, against a bare Xlib client
// making as many child windows with the same texts; and four times the fields, whose overlap pass
// compares only rectangles that can meet.
#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bare_x_client.h"
#include "harness.h"
#include "harness/x_server.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/window_system/controls/controls.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/x11/x_display.h"
#include "window/form_api/fields.h"
#include "window/form_api/form_api.h"
#include "window/frames/canvas_frames.h"
#include "window/input/pointer_input.h"

namespace zor::bench {
namespace {

namespace ws = window_system;
using namespace zor::window;

// Fields take these types in turn, so 100 fields make seven full rounds of 13 and nine more.
constexpr std::array kinds{1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 13, 20, 30};
constexpr int bench_form = 900;
const char* const picture = "bench.xbm";
const std::vector<std::string> choices{"North", "East", "South", "West"};

// Messages must be removed as they are peeked, or the loop would see the same one again and never
// end.
void drain() {
  while (const auto message = ws::peek_message(ws::Removal::remove)) {
    (void)ws::translate_message(*message);
    (void)ws::dispatch_message(*message);
  }
}

std::string text_of(int i) { return "Field " + std::to_string(i); }

// Field 4, for example, gets type 5, column 1 + 1 * 26 = 27, row 1 + 4 / 3 = 2 and id 5. The
// widest field, 20, still fits the step of 26 between columns.
FieldSpec field(int i, const std::string& text) {
  const int type = kinds[static_cast<std::size_t>(i) % kinds.size()];
  FieldSpec spec{.text = text,
                 .limit = 20,
                 .width = 12,
                 .column = 1 + (i % 3) * 26,
                 .row = 1 + i / 3,
                 .type = type,
                 .field_id = i + 1};
  switch (type) {
    case 6: spec.width = 20, spec.real1 = 0, spec.real2 = 10, spec.real3 = 1, spec.flag = 1; break;
    case 7: spec.real1 = 4; break;
    case 8:
    // Types 8 and 12 carry the name of the picture file in place of their own text, so that file
    // must exist before the form is built.
    case 12: spec.text = picture, spec.width = 4, spec.real2 = 1; break;
    case 10: spec.real1 = 4, spec.real2 = 3; break;
    case 20: spec.limit = 3; break;
    default: break;
  }
  return spec;
}

/// Built and shown, until the server has drawn it.
void build_form(int fields) {
  (void)CREATEFORM(bench_form, "Bench", {.code = -99999}, {}, 0);
  for (int i = 0; i < fields; ++i) {
    // A named string, so that the text lives until CREATEFIELD has returned.
    const std::string text = text_of(i);
    (void)CREATEFIELD(bench_form, field(i, text));
  }
  SHOWFORM();
  // Handles the messages that showing the form has queued, so that the drawing they cause falls
  // within the measured time; the flush comes after it to cover those requests too.
  drain();
  ws::flush_display();
}

void close_form() {
  CLOSEFORM(bench_form);
  drain();
}

// `close_form` runs before each build, outside the measured time, so the form of the last run
// stays open for the caller to close.
Cost form_cost(int fields) {
  return measure_here([fields] { build_form(fields); }, close_form);
}

const Benchmark registered("forms", [](Report& report) {
  const testing::XServer server(testing::XServer::Manager::none, "1280x1024x24");
  if (!server.running()) {
    std::puts("forms: no X server; skipped");
    return;
  }
  install_canvas_interaction();
  install_frame_services();
  // A picture of 16 by 2 pixels. XBM puts the lowest bit leftmost, so the first row sets its two
  // end pixels and the second its left eight. The stream is a temporary, so the file is closed
  // before any field reads it.
  std::ofstream(picture) << "#define b_width 16\n#define b_height 2\n"
                            "static unsigned char b_bits[] = { 0x01, 0x80, 0xff, 0x00 };\n";
  // Choices are numbered from 1: 1 gives "North", 4 gives "West", and 0 or 5 an empty string.
  CALL_SetCall(choice_entry_slot, [](int n) {
    return n >= 1 && n <= static_cast<int>(choices.size()) ? choices[n - 1] : std::string();
  });
  const auto bare = [&server](int children) {
    BareClient client(server.name(), 900, 1000);
    return measure_here([&] { client.make_children(children); }, [&] { client.drop_children(); });
  };
  // The bare clients are measured and gone before the display is installed, so they never share
  // the server with the forms.
  const Cost bare_hundred = bare(100);
  const Cost bare_four_hundred = bare(400);
  ws::install_display(ws::open_x_display(server.name()));
  const Cost hundred = form_cost(100);
  report.add({.job = "form of 100 fields on X",
              .cost = hundred,
              .yardstick = "bare Xlib, 100 windows",
              .yardstick_cost = bare_hundred,
              .most_ratio = 3.0});
  // The form of 100 fields measured above serves as the quarter size, so it is not built again.
  report.add({.job = "form of 400 fields on X",
              .cost = form_cost(400),
              .yardstick = "bare Xlib, 400 windows",
              .yardstick_cost = bare_four_hundred,
              .quarter_cost = hundred});
  // Closes the last form of 400 fields while its display is still installed.
  close_form();
  CALL_SetCall(choice_entry_slot, nullptr);
  ws::install_display(nullptr);
});

/// From an xdotool click on a push button of a form to the event that `WAITFORM` reads, against
/// a bare Xlib client seeing the same click.
const Benchmark on_x("forms on X", [](Report& report) {
  constexpr int clicks = 10;
  const testing::XServer server;
  // Having no server is an error here, whereas the benchmark above skips.
  if (!server.running()) throw std::runtime_error("no private X server");
  const std::vector<std::string> click{"xdotool", "mousemove", "20", "40", "click", "1"};
  Cost bare;
  {
    // The block ends the bare client before the form is shown, so that its window is not there to
    // take the clicks meant for the button.
    BareClient client(server.name(), 300, 200);
    bare = measure_here([&] {
      for (int i = 0; i < clicks; ++i) {
        (void)server.run(click);
        // Each press is awaited before the next click is sent, so a round covers the whole way
        // from xdotool to the client.
        client.wait_for_press();
      }
    });
  }
  ws::install_display(ws::open_x_display(server.name()));
  (void)CREATEFORM(bench_form, "Click", {.code = -99999}, {}, 0);
  (void)CREATEFIELD(
      bench_form,
      {.text = "Press me", .width = 12, .column = 1, .row = 1, .type = 4, .field_id = 1});
  (void)CREATEFIELD(
      bench_form,
      {.text = "Press me", .width = 12, .column = 1, .row = 2, .type = 4, .field_id = 2});
  SHOWFORM();
  // Asked for after SHOWFORM, when the form has been laid out.
  const FieldPosition second = GETFIELDPOS(bench_form, 2);
  std::vector<std::string> on_button = click;
  // Elements 2 and 3 of the command are the pointer's x and y. A button with left 20 and bottom 60
  // would be clicked at 30, 52, a little inside its lower left corner; the position is used as it
  // stands, with no window origin added.
  on_button[2] = std::to_string(second.left + 10);
  on_button[3] = std::to_string(second.bottom - 8);
  report.add({.job = "xdotool click to WAITFORM",
              .cost = measure_here([&] {
                // One WAITFORM for each click, so that no event is left over for the next round.
                for (int i = 0; i < clicks; ++i) {
                  (void)server.run(on_button);
                  (void)WAITFORM();
                }
              }),
              .yardstick = "bare client's press",
              .yardstick_cost = bare,
              .most_ratio = 2});
  close_form();
  ws::install_display(nullptr);
});

}  // namespace
}  // namespace zor::bench
