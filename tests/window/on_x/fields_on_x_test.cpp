// A form of every field type as a person sees and uses it: made through the field entries on a
// private X server with a window manager, laid out and fitted, clicked and typed into by xdotool,
// its events read by the form loop.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "../choice_list.h"
#include "harness/x_server.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "platform/window_system/x11/x_display.h"
#include "settle.h"
#include "window/form_api/fields.h"
#include "window/form_api/form_api.h"
#include "window/forms/forms.h"
#include "window/frames/canvas_frames.h"
#include "window/input/pointer_input.h"

namespace zor::window {
namespace {

namespace ws = window_system;
using testing::Rgb;
using testing::XServer;

constexpr int form = 8;
// The fields, by type.
constexpr int name_label = 1, name = 2, code_label = 3, code = 4, password = 5, press = 6,
              scale = 7, radio = 8, picture_button = 9, list = 10, picture = 12, check = 13,
              message = 15, symbols = 20, selector = 30;
// Sets how long act() waits when nothing is reported: the timer then ends WAITFORM with an empty
// FormEvent{}. Steps that expect no event take this full time, so a larger value slows the test
// with each of them.
constexpr int give_up_ms = 2500;

// Builds the same form afresh for each test. Tests send input through act(), which pairs one
// xdotool run with one WAITFORM, and look up places through rect_of(), whose client coordinates
// become screen coordinates by adding origin_.
class FieldsOnX : public ::testing::Test {
 protected:
  // The display has to be installed before the form is created, and the choice list before the
  // fields that read it. The ASSERT lines leave SetUp at the first failure, so TearDown must cope
  // with a form that was never made.
  void SetUp() override {
    ASSERT_TRUE(server_.running());
    ws::install_display(ws::open_x_display(server_.name()));
    ASSERT_TRUE(ws::display().is_real());
    install_canvas_interaction();
    install_frame_services();
    install_choice_list();
    // An XBM row of 16 pixels takes two bytes, lowest bit leftmost, so 0x01, 0x80 sets just the
    // first and last pixel of a row and 0xff, 0xff a full one: the picture is a 16 x 8 outline.
    // The unnamed stream closes at the end of this statement, so the file is complete before a
    // field names it.
    std::ofstream(picture_file_) << "#define p_width 16\n#define p_height 8\n"
                                    "static unsigned char p_bits[] = {\n"
                                    "0xff, 0xff, 0x01, 0x80, 0x01, 0x80, 0x01, 0x80,\n"
                                    "0x01, 0x80, 0x01, 0x80, 0x01, 0x80, 0xff, 0xff };\n";
    ASSERT_EQ(CREATEFORM(form, "Every field", {.code = 0, .x = 40, .y = 40}, {}, 0), 0);
    const std::string file = picture_file_.string();
    const std::vector<FieldSpec> fields{
        {.text = "Name:", .width = 6, .column = 1, .row = 1, .type = 2, .field_id = name_label},
        {.text = "abc",
         .limit = 20,
         .width = 12,
         .column = 8,
         .row = 1,
         .type = 1,
         .field_id = name},
        {.text = "Code:", .width = 6, .column = 1, .row = 2, .type = 3, .field_id = code_label},
        {.limit = 20, .width = 12, .column = 8, .row = 2, .type = 1, .field_id = code},
        {.text = "pw",
         .limit = 8,
         .width = 12,
         .column = 8,
         .row = 3,
         .type = 5,
         .field_id = password},
        {.text = "Press", .width = 8, .column = 1, .row = 4, .type = 4, .field_id = press},
        {.column = 14, .row = 4, .type = 13, .field_id = check},
        {.width = 20,
         .real1 = 0,
         .real2 = 10,
         .real3 = 1,
         .column = 1,
         .row = 5,
         .type = 6,
         .flag = 1,
         .field_id = scale},
        {.real1 = 4, .column = 5, .row = 6, .type = 7, .field_id = radio},
        {.text = file,
         .width = 4,
         .real2 = 1,
         .column = 1,
         .row = 7,
         .type = 8,
         .field_id = picture_button},
        {.text = file,
         .width = 4,
         .real2 = 1,
         .column = 12,
         .row = 7,
         .type = 12,
         .field_id = picture},
        {.text = "list",
         .width = 10,
         .real1 = 4,
         .real2 = 3,
         .column = 1,
         .row = 8,
         .type = 10,
         .field_id = list},
        {.text = "1-5",
         .limit = 3,
         .width = 8,
         .column = 14,
         .row = 8,
         .type = 20,
         .flag = 1,
         .field_id = symbols},
        {.text = "3",
         .width = 8,
         .column = 1,
         .row = 12,
         .type = 30,
         .flag = 1,
         .field_id = selector},
        {.text = "Ready", .type = 15, .field_id = message},
    };
    // Types 7 and 10 take their entries from the shared choice list, not from the spec, so the
    // list is filled right before the field that needs it. Both specs give real1 as 4, which
    // matches the four entries.
    for (const FieldSpec& field : fields) {
      if (field.type == 7) choice_entries() = {"A", "BB", "C", "DDD"};
      if (field.type == 10) choice_entries() = {"one", "two", "three", "four"};
      ASSERT_EQ(CREATEFIELD(form, field), 0) << "field " << field.field_id;
    }
    SHOWFORM();
    settle(server_);
    // Read after settling, because the window manager may place and decorate the window
    // differently from the 40, 40 asked for. Clicks and screenshot lookups rest on this point, so
    // a test that moved the form would have to read it again.
    origin_ = *ws::client_origin(widget_window(form));
  }
  void TearDown() override {
    // The events test closes the form itself, so it may be gone by now. The form goes before the
    // display it is shown on.
    if (formwin_find(form)) (void)formwin_close(form);
    remove_choice_list();
    ws::install_display(nullptr);
    std::filesystem::remove(picture_file_);
  }
  /// The control's rectangle in the client area, pixels.
  [[nodiscard]] static PixelRect rect_of(int id) {
    // A failed lookup is reported with the control's id and the rectangle is still returned, so
    // the test runs on.
    PixelRect rect;
    EXPECT_EQ(xl_GetWindowRectInParent(control_window(form, id), rect), 1) << id;
    return rect;
  }
  // Uses EXPECT, since the fatal ASSERT forms can't be used in a function that returns a value.
  FormEvent act(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    EXPECT_EQ(server_.run(arguments), 0);
    // Armed after xdotool has finished, so the time it takes to run doesn't eat into the wait.
    // Killing the timer afterwards keeps a late tick from ending the next wait with an empty
    // event.
    EXPECT_TRUE(ws::set_timer(widget_window(form), 1, give_up_ms));
    const FormEvent event = WAITFORM();
    (void)ws::kill_timer(widget_window(form), 1);
    return event;
  }
  /// A click at a point of the client area.
  FormEvent click_at(int x, int y, const char* button = "1") {
    return act({"mousemove", std::to_string(origin_.x + x), std::to_string(origin_.y + y), "click",
                button});
  }
  // Aims at the middle of the control. Button "1" is the left button and "3" the right one.
  FormEvent click(int id, const char* button = "1") {
    const PixelRect r = rect_of(id);
    return click_at((r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
  }
  static std::string value(int id) {
    // GETFIELDVALUE gets a buffer of 40 blanks and reports the length in use; cutting to that
    // length drops the padding, so "xy" comes back as two characters.
    std::string text(40, ' ');
    int length = 0;
    EXPECT_EQ(GETFIELDVALUE(form, id, text, length), 0);
    return text.substr(0, static_cast<std::size_t>(length));
  }
  // For a check box or radio field the answer comes back in the length argument: 1 for a checked
  // box, 3 for the third radio button. Starting at -1 keeps an untouched result from passing as a
  // real one.
  static int number(int id) {
    std::string text;
    int length = -1;
    EXPECT_EQ(GETFIELDVALUE(form, id, text, length), 0);
    return length;
  }
  // A window manager is needed for the windowactivate and alt+F4 step, which closes the form from
  // outside.
  XServer server_{XServer::Manager::openbox};
  // The process id in the name keeps test processes that run side by side from overwriting or
  // removing each other's picture.
  std::filesystem::path picture_file_ =
      std::filesystem::temp_directory_path() / fmt::format("fields_on_x_{}.xbm", ::getpid());
  ws::PackedPoint origin_;
};

TEST_F(FieldsOnX, EveryFieldLiesInTheClientAreaAndNoTwoOverlap) {
  const ControlList* controls = formwin_controls(form);
  ASSERT_NE(controls, nullptr);
  const PixelRect client = *ws::client_rect(widget_window(form));
  std::vector<std::pair<int, PixelRect>> placed;
  for (const ControlRec& record : controls->records())
    placed.emplace_back(record.id, rect_of(record.id));
  // 14 fields with a control, the 2 labels of the scale and 3 more radio buttons.
  ASSERT_EQ(placed.size(), 19U);
  // Starting b at a + 1 compares each pair once, 171 pairs for 19 controls, and never a control
  // with itself.
  for (std::size_t a = 0; a < placed.size(); ++a) {
    const PixelRect& r = placed[a].second;
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
        << "control " << placed[a].first;
    for (std::size_t b = a + 1; b < placed.size(); ++b) {
      EXPECT_TRUE(r.intersected(placed[b].second).empty())
          << "controls " << placed[a].first << " and " << placed[b].first;
    }
  }
  // The radio buttons stand one pixel apart after the fit; the scale bar one pixel right of its
  // minimum label.
  const int second = subcontrol_id_find(form, radio, 2);
  // The right edge is exclusive, so + 1 leaves exactly one free column: a button covering columns
  // 40 to 51 has right 52, and the next one starts at 53.
  EXPECT_EQ(rect_of(second).left, rect_of(radio).right + 1);
  EXPECT_EQ(rect_of(scale).left, rect_of(subcontrol_id_find(form, scale, 2)).right + 1);
}

TEST_F(FieldsOnX, EachLabelsTextLiesInsideItsRectangle) {
  const testing::Screenshot shot = server_.screenshot();
  // Kept where ZOR_KEEP_SCREENSHOT says, when it is set, for a person to look at.
  if (const char* keep = std::getenv("ZOR_KEEP_SCREENSHOT")) {
    // P6 is the binary PPM form, a short text header followed by three raw bytes a pixel, hence
    // the binary mode.
    std::ofstream picture(keep, std::ios::binary);
    picture << "P6\n" << shot.width << ' ' << shot.height << "\n255\n";
    for (const Rgb& pixel : shot.pixels)
      picture << pixel.red << pixel.green << pixel.blue;
  }
  for (const int id : {name_label, code_label, subcontrol_id_find(form, scale, 2),
                       subcontrol_id_find(form, scale, 3)}) {
    const PixelRect p = rect_of(id);
    int inside = 0;
    // Dark pixels of the text: some inside the label, none in the three pixels around it.
    for (int y = p.top - 3; y < p.bottom + 3; ++y) {
      for (int x = p.left - 3; x < p.right + 3; ++x) {
        // The margin of a label near the client's edge reaches to negative coordinates, which lie
        // on the window's frame; dark pixels there are not label text.
        if (x < 0 || y < 0) continue;
        const Rgb pixel = shot.at(origin_.x + x, origin_.y + y);
        // Dark means that all three channels are below 64, so black text counts while a mid grey
        // edge of 128 does not.
        if (pixel.red >= 64 || pixel.green >= 64 || pixel.blue >= 64) continue;
        const bool in = x >= p.left && x < p.right && y >= p.top && y < p.bottom;
        if (in) {
          ++inside;
        } else {
          ADD_FAILURE() << "label " << id << ": text at " << x << "," << y;
        }
      }
    }
    // Without this a label that drew nothing would pass, as it has no stray pixels either.
    EXPECT_GT(inside, 5) << "label " << id;
  }
}

// The steps build on each other: focus, typed text and selection carry over, so moving one changes
// what later ones should see. The expected codes are 1001 for a left click or a new selection,
// 1002 for a right click and 1000 for Return or Tab in an edit.
TEST_F(FieldsOnX, ClicksAndKeysGiveTheFieldsEvents) {
  EXPECT_EQ(click(name), (FormEvent{form, name, 1001}));
  EXPECT_EQ(click(name), FormEvent{}) << "a second click into the same field";
  EXPECT_EQ(click(code), (FormEvent{form, code, 1001}));
  EXPECT_EQ(act({"type", "xy"}), FormEvent{});
  EXPECT_EQ(act({"key", "Return"}), (FormEvent{form, code, 1000}));
  // Tab is still reported for the code field, which shows that Return before it did not move the
  // focus on.
  EXPECT_EQ(act({"key", "Tab"}), (FormEvent{form, code, 1000}));
  EXPECT_EQ(value(code), "xy");
  EXPECT_EQ(click(press), (FormEvent{form, press, 1001}));
  EXPECT_EQ(click(check), (FormEvent{form, check, 1001}));
  EXPECT_EQ(number(check), 1);
  // The click lands on the third button's own control, yet the event carries the field's id;
  // number() then tells which button is set.
  EXPECT_EQ(click(subcontrol_id_find(form, radio, 3)), (FormEvent{form, radio, 1001}));
  EXPECT_EQ(number(radio), 3);
  EXPECT_EQ(click(subcontrol_id_find(form, radio, 3), "3"), (FormEvent{form, radio, 1002}));
  EXPECT_EQ(click(press, "3"), (FormEvent{form, press, 1002}));
  EXPECT_EQ(click(name_label, "3"), FormEvent{}) << "a label takes no mouse input";
  EXPECT_EQ(click(subcontrol_id_find(form, scale, 2), "3"), FormEvent{});
  // The list's first row, then Down.
  const PixelRect rows = rect_of(list);
  (void)click_at(rows.left + 10, rows.top + 6);
  // The click before it selects "one" and its event is dropped, so this wait sees what Down alone
  // raises, with the selection now on "two".
  EXPECT_EQ(act({"key", "Down"}), (FormEvent{form, list, 1001}));
  EXPECT_EQ(GETFIELDINDEX(form, list), (FieldIndex{0, 1}));
  EXPECT_EQ(value(list), "two");
  // The right arrow of the scale: one step up.
  const PixelRect bar = rect_of(scale);
  // Five pixels in from the right edge falls on the arrow, halfway down the bar.
  EXPECT_EQ(click_at(bar.right - 5, (bar.top + bar.bottom) / 2), (FormEvent{form, scale, 1001}));
  EXPECT_EQ(value(scale), "1");
  EXPECT_EQ(click(picture_button), (FormEvent{form, picture_button, 1001}));
  // Has to come last, as it closes the form. The search waits for a window with exactly this title
  // and activates it, so that alt+F4 reaches the form; the close is reported with -99 as both
  // field and code.
  EXPECT_EQ(act({"search", "--sync", "--name", "^Every field$", "windowactivate", "--sync", "key",
                 "alt+F4"}),
            (FormEvent{form, -99, -99}));
  EXPECT_EQ(formwin_find(form), nullptr);
}

}  // namespace
}  // namespace zor::window
