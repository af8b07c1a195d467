// The field entries on the headless screen: what each field type makes, how values are written
// and read by the kind of the field's controls, and the refusals.
#include "window/form_api/fields.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "choice_list.h"
#include "platform/window_system/windows/focus.h"
#include "platform/window_system/windows/queue.h"
#include "platform/window_system/windows/windows.h"
#include "window/checked_calls/api_error.h"
#include "window/form_events/form_events.h"
#include "window/form_status_line/form_status_line.h"
#include "window/forms/forms.h"
#include "window/frames/canvas_frames.h"
#include "window/input/pointer_input.h"
#include "window/map_layer/map_layer.h"
#include "window/scroll_fields/scroll_fields.h"
#include "window/scroll_windows/bitmap_scroll.h"

namespace zor::window {
namespace {

namespace ws = window_system;

// Makes fields on one form, writes values to them and reads them back, both through the field
// entries and from the controls underneath. The fixture opens the form before a test and closes it
// afterwards, and its helpers turn the entries' results into plain strings and numbers. Choices
// for radio groups and lists do not travel in the field's spec but through a shared choice list,
// which has to be filled just before the call that uses it. That list, the symbol hooks, the event
// queue and the environment outlive a single test, so tests that change them reset or drain them.
// The field entries answer 0 for success and mostly 10 for a refusal, while the form calls answer
// 1 for success.
constexpr int form = 31;

class Fields : public ::testing::Test {
 protected:
  // The interaction, frame and choice services are installed before any field is made. The base
  // units are read from the finished form because they belong to its font, and the layout checks
  // are reckoned in them.
  void SetUp() override {
    install_canvas_interaction();  // symbol fields are canvases
    install_frame_services();
    install_choice_list();
    ASSERT_EQ(formwin_create(form, "Fields", "DejaVu Sans", 8, Style::none, {0, 0, 200, 200}), 1);
    units_ = formwin_font_units(form)->units;
  }
  // The form is looked up first because a test may have closed it, as the one with nine hundred
  // forms does between its rounds.
  void TearDown() override {
    if (formwin_find(form)) (void)formwin_close(form);
    remove_choice_list();
  }
  static int make(FieldSpec spec) { return CREATEFIELD(form, spec); }
  // Makes a type 7 field whose choices wait in the choice list; real1 tells the entry how many
  // there are, so four choices give 4.0.
  static int radio_group(int id, std::vector<std::string> choices) {
    // Counted before the move, which leaves the vector without its choices.
    const int count = static_cast<int>(choices.size());
    choice_entries() = std::move(choices);
    return make(
        {.real1 = static_cast<float>(count), .column = 5, .row = 2, .type = 7, .field_id = id});
  }
  // The type 10 counterpart of radio_group: the same hand-over through the choice list, with the
  // count in real1. An empty vector gives a count of 0 and a list without entries.
  static int list(int id, std::vector<std::string> choices) {
    const int count = static_cast<int>(choices.size());
    choice_entries() = std::move(choices);
    return make({.text = "list",
                 .width = 10,
                 .real1 = static_cast<float>(count),
                 .real2 = 4,
                 .column = 1,
                 .row = 4,
                 .type = 10,
                 .field_id = id});
  }
  // Reads a field into a blank text of the declared length and cuts it to the length reported:
  // "one" arrives as three letters and 17 blanks with length 3. A refusal comes back as text such
  // as "status 10", so that a test can compare either outcome with one string.
  static std::string value(int id, int declared = 20) {
    std::string text(static_cast<std::size_t>(declared), ' ');
    int length = 0;
    const int status = GETFIELDVALUE(form, id, text, length);
    if (status != 0) return "status " + std::to_string(status);
    return text.substr(0, static_cast<std::size_t>(length));
  }
  // For radio groups and check boxes the value is returned in the length argument and the text
  // must stay as passed. The -1 set beforehand shows up if the entry writes no number.
  static int number(int id) {
    std::string text = "unchanged";
    int length = -1;
    EXPECT_EQ(GETFIELDVALUE(form, id, text, length), 0);
    EXPECT_EQ(text, "unchanged");
    return length;
  }
  BaseUnits units_;
};

TEST_F(Fields, ARadioValueChecksOneButtonOfTheGroup) {
  ASSERT_EQ(radio_group(5, {"A", "BB", "C", "DDD"}), 0);
  EXPECT_TRUE(choice_entries().empty()) << "the choice list is released";
  // The first button carries the field's own id, 5; the others are sub-controls with ids of their
  // own, found by their place in the group, counted from 2.
  const int second = subcontrol_id_find(form, 5, 2);
  const int third = subcontrol_id_find(form, 5, 3);
  const int fourth = subcontrol_id_find(form, 5, 4);
  ASSERT_GT(second, 600);
  // A new group has no button checked, which reads as 0.
  EXPECT_EQ(number(5), 0);
  EXPECT_EQ(SETFIELDVALUE(form, 5, "", 1), 0);
  EXPECT_EQ(number(5), 1);
  (void)control_set_check(form, fourth, 1);  // as a stray check would leave it
  EXPECT_EQ(SETFIELDVALUE(form, 5, "", 3), 0);
  // Choosing the third button has to clear all the others, the stray check on the fourth included,
  // not just the button chosen before.
  EXPECT_EQ(formwin_button_checked(form, 5), 0);
  EXPECT_EQ(formwin_button_checked(form, second), 0);
  EXPECT_EQ(formwin_button_checked(form, third), 1);
  EXPECT_EQ(formwin_button_checked(form, fourth), 0);
  EXPECT_EQ(number(5), 3);
  // An index without a button changes nothing.
  EXPECT_EQ(SETFIELDVALUE(form, 5, "", 5), 0);
  EXPECT_EQ(number(5), 3);
  // The first button starts the group; the others follow it.
  EXPECT_TRUE(ws::has(formwin_controls(form)->find(5)->geometry.style, Style::group));
  EXPECT_FALSE(ws::has(formwin_controls(form)->find(third)->geometry.style, Style::group));
}

TEST_F(Fields, AOneButtonGroupHasNoSecondButton) {
  ASSERT_EQ(radio_group(6, {"Only"}), 0);
  // The range {0, 0} stands for no sub-controls, since the single button uses the field's id.
  EXPECT_EQ(subcontrol_range(form, 6), (ControlIdRange{0, 0}));
  EXPECT_EQ(SETFIELDVALUE(form, 6, "", 1), 0);
  // Accepted with 0 although there is no second button; the first stays checked.
  EXPECT_EQ(SETFIELDVALUE(form, 6, "", 2), 0);
  EXPECT_EQ(number(6), 1);
}

TEST_F(Fields, ScalesReadAsTheirStepsAndBoundsGive) {
  // One scale and what it should read. The integer member is passed as the field's flag: 1 gives
  // whole numbers, 0 gives values with three decimals.
  struct Case {
    int integer;
    float minimum, maximum, step;
    const char* set;  ///< nothing: the value after creation
    const char* reads;
    // Counted in steps from the minimum on a real scale, but equal to the value itself on these
    // whole-number scales.
    int position;
  };
  // On the scale from 0 to 10 by 0.5, "3.3" is 6.6 steps, which rounds to position 7 and reads
  // 3.500. From -1 by 0.1, "-0.3" lies 7 steps up. Whole numbers beyond the bounds end on the
  // bound, so "15" becomes 10, and text that is no number counts as 0. The row without a value
  // shows that a new scale stands at its minimum.
  const Case cases[] = {
      {0, 0, 1, 0.1F, "0.5", "0.500", 5},    {0, 0, 10, 0.5F, "3.3", "3.500", 7},
      {0, -1, 1, 0.1F, "-0.3", "-0.300", 7}, {1, 5, 9, 1, nullptr, "5", 5},
      {1, -10, 10, 1, "15", "10", 10},       {0, 0, 1, 0.1F, "none", "0.000", 0},
      {1, -10, 10, 1, "-10.5", "-10", -10},
  };
  // Raised before use, so the fields are 41 to 47 and row = id - 39 puts them on rows 2 to 8, one
  // below the other.
  int id = 40;
  for (const Case& c : cases) {
    ++id;
    ASSERT_EQ(make({.width = 20,
                    .real1 = c.minimum,
                    .real2 = c.maximum,
                    .real3 = c.step,
                    .column = 1,
                    .row = id - 39,
                    .type = 6,
                    .flag = c.integer,
                    .field_id = id}),
              0);
    if (c.set) {
      EXPECT_EQ(SETFIELDVALUE(form, id, c.set, 0), 0);
    }
    EXPECT_EQ(value(id), c.reads) << "field " << id;
    EXPECT_EQ(scrollfield_position(form, id), c.position) << "field " << id;
  }
}

TEST_F(Fields, AScaleIsLaidOutBetweenItsLabelsAndADisabledOneKeepsItsPosition) {
  ASSERT_EQ(make({.width = 20,
                  .real1 = -10,
                  .real2 = 10,
                  .real3 = 1,
                  .column = 1,
                  .row = 1,
                  .type = 6,
                  .flag = 1,
                  .field_id = 7}),
            0);
  // Places 2 and 3 are the labels for the minimum and the maximum; the bar itself keeps the
  // field's id.
  const int low = subcontrol_id_find(form, 7, 2);
  const int high = subcontrol_id_find(form, 7, 3);
  EXPECT_EQ(ws::window_text(control_window(form, low)), "-10");
  EXPECT_EQ(ws::window_text(control_window(form, high)), "10");
  PixelRect bar;
  ASSERT_EQ(xl_GetWindowRectInParent(control_window(form, 7), bar), 1);
  EXPECT_EQ(bar.width(), 15 * units_.bx);  // 20 columns less 3 and 2 for the labels
  ASSERT_EQ(SETFIELDVALUE(form, 7, "4", 0), 0);
  // Disabling the field reaches its labels too, as the check on the low label shows.
  ENABLEFIELDS(form, 7, 0);
  EXPECT_EQ(control_enabled(form, low), 0);
  // Writing to a disabled scale still answers 0, so the status does not tell that the value was
  // ignored; reading it back does.
  EXPECT_EQ(SETFIELDVALUE(form, 7, "9", 0), 0);
  EXPECT_EQ(value(7), "4");
  ENABLEFIELDS(form, 7, 1);
  EXPECT_EQ(SETFIELDVALUE(form, 7, "9", 0), 0);
  EXPECT_EQ(value(7), "9");
}

TEST_F(Fields, AListIsFoundByItsTextWithoutRegardToCase) {
  ASSERT_EQ(list(9, {"one", "two", "ABC", "four"}), 0);
  // The first number is a status and the second a position counted from 0, so a new list has its
  // first entry selected.
  EXPECT_EQ(GETFIELDINDEX(form, 9), (FieldIndex{0, 0}));
  EXPECT_EQ(value(9), "one");
  EXPECT_EQ(SETFIELDVALUE(form, 9, "abc", 0), 0);
  EXPECT_EQ(value(9), "ABC");
  // A text that matches no entry answers -1 and leaves the selection on ABC, at position 2.
  EXPECT_EQ(SETFIELDVALUE(form, 9, "zzz", 0), -1);
  EXPECT_EQ(GETFIELDINDEX(form, 9), (FieldIndex{0, 2}));
  // Refilled from the choice list.
  choice_entries() = {"x", "y"};
  // Refilling replaces the old entries, selects the first new one and releases the choice list,
  // just as creation does.
  EXPECT_EQ(SETFIELDCHOICES(form, 9, 2), 0);
  EXPECT_EQ(value(9), "x");
  EXPECT_TRUE(choice_entries().empty());
  EXPECT_EQ(SETFIELDCHOICES(form, 99, 2), 10);
}

TEST_F(Fields, AnEmptyListSelectsNothingAndLeavesTheChoiceList) {
  // The count is shared by the whole test program, so it starts from zero here.
  choice_releases() = 0;
  ASSERT_EQ(list(9, {}), 0);
  EXPECT_EQ(choice_releases(), 0);
  // The negative statuses differ by cause: -2 for a list with nothing selected, -1 for a field
  // that is not a list and -3 for an unknown field.
  EXPECT_EQ(GETFIELDINDEX(form, 9), (FieldIndex{-2, 0}));
  std::string text = "as passed";
  int length = 0;
  // Having nothing selected is not a refusal: the entry answers 0 and leaves the caller's text
  // alone.
  EXPECT_EQ(GETFIELDVALUE(form, 9, text, length), 0);
  EXPECT_EQ(text, "as passed");
  ASSERT_EQ(make({.text = "Go", .width = 6, .column = 1, .row = 9, .type = 4, .field_id = 3}), 0);
  EXPECT_EQ(GETFIELDINDEX(form, 3), (FieldIndex{-1, 0}));
  EXPECT_EQ(GETFIELDINDEX(form, 99), (FieldIndex{-3, 0}));
  EXPECT_EQ(SETFIELDCHOICES(form, 3, 1), -1);
}

TEST_F(Fields, TextsComeBackOverTheStartOfTheCallersText) {
  ASSERT_EQ(make({.text = "ab",
                  .limit = 20,
                  .width = 10,
                  .column = 1,
                  .row = 1,
                  .type = 1,
                  .field_id = 2}),
            0);
  std::string text = "##########";
  int length = 0;
  ASSERT_EQ(GETFIELDVALUE(form, 2, text, length), 0);
  // Two characters are written and the other eight of the caller's text are kept, so a caller has
  // to go by the length returned.
  EXPECT_EQ(text, "ab########");
  EXPECT_EQ(length, 2);
  // A text of one character is not grown: "ab" is cut to "a" and the length is that of the cut
  // text, 1.
  text = "#";
  ASSERT_EQ(GETFIELDVALUE(form, 2, text, length), 0);
  EXPECT_EQ(text, "a");
  EXPECT_EQ(length, 1);
  EXPECT_EQ(SETFIELDVALUE(form, 2, "Harbour", 0), 0);
  EXPECT_EQ(value(2), "Harbour");
  // A password field holds what was given and shows stars.
  ASSERT_EQ(make({.text = "secret",
                  .limit = 20,
                  .width = 10,
                  .column = 1,
                  .row = 2,
                  .type = 5,
                  .field_id = 4}),
            0);
  EXPECT_EQ(value(4), "secret");
  EXPECT_TRUE(ws::has(formwin_controls(form)->find(4)->geometry.style, Style::password));
}

TEST_F(Fields, CheckBoxesLabelsButtonsAndTheMessageLine) {
  ASSERT_EQ(make({.column = 1, .row = 1, .type = 13, .field_id = 11}), 0);
  ASSERT_EQ(make({.text = "Name:", .width = 10, .column = 3, .row = 1, .type = 2, .field_id = 12}),
            0);
  ASSERT_EQ(make({.text = "Go", .width = 6, .column = 1, .row = 2, .type = 4, .field_id = 13}), 0);
  ASSERT_EQ(make({.text = "Ready", .type = 15, .field_id = 14}), 0);
  EXPECT_EQ(number(11), 0);
  EXPECT_EQ(SETFIELDVALUE(form, 11, "", 1), 0);
  EXPECT_EQ(number(11), 1);
  EXPECT_EQ(value(12), "Name:");
  // A push button has no value to set or read, so both directions are refused.
  EXPECT_EQ(SETFIELDVALUE(form, 13, "x", 0), 10);
  EXPECT_EQ(value(13), "status 10");
  EXPECT_EQ(field_kind_of(form, 14), ValueKind::message_line);
  // The message line can be written but not read: its text is checked in the window, while
  // GETFIELDVALUE answers 10.
  EXPECT_EQ(SETFIELDVALUE(form, 14, "Saved", 0), 0);
  EXPECT_EQ(ws::window_text(ws::child_with_id(widget_window(form), 14)), "Saved");
  EXPECT_EQ(value(14), "status 10");
  // A check box is a 14 x 14 square whatever its font.
  PixelRect box;
  ASSERT_EQ(xl_GetWindowRectInParent(control_window(form, 11), box), 1);
  EXPECT_EQ(box.width(), 14);
  EXPECT_EQ(box.height(), 14);
}

TEST_F(Fields, UnknownTypesFormsAndFieldsAreRefused) {
  for (const int type : {0, -1, 11, 14, 16, 19, 21, 29, 31}) {
    EXPECT_EQ(make({.text = "x", .width = 4, .type = type, .field_id = 20}), 10) << type;
  }
  // Type 9 is accepted but makes no field: id 20 has no kind afterwards, and values for it are
  // refused like those of an unknown field.
  EXPECT_EQ(make({.type = 9, .field_id = 20}), 0);
  EXPECT_FALSE(field_kind_of(form, 20));
  EXPECT_EQ(CREATEFIELD(form + 1, {.text = "x", .width = 4, .type = 1, .field_id = 20}), 10);
  EXPECT_EQ(SETFIELDVALUE(form, 20, "x", 0), 10);
  EXPECT_EQ(value(20), "status 10");
  // A field id in use: the creator fails, and says so.
  ASSERT_EQ(make({.text = "a", .width = 4, .column = 1, .row = 1, .type = 1, .field_id = 21}), 0);
  EXPECT_EQ(make({.text = "b", .width = 4, .column = 1, .row = 2, .type = 2, .field_id = 21}), 10);
  // Field 21 is still the edit field made first, and symbols can be set on symbol fields alone.
  EXPECT_EQ(SETFIELDSYMBOLS(form, 21, 1, "1", 1, 2), 10);
}

TEST_F(Fields, SymbolFieldsShowEmptyWindowsWithoutSymbolServices) {
  ASSERT_EQ(make({.text = "1-5",
                  .limit = 3,
                  .width = 10,
                  .column = 1,
                  .row = 1,
                  .type = 20,
                  .flag = 1,
                  .field_id = 15}),
            0);
  ASSERT_EQ(
      make(
          {.text = "3", .width = 10, .column = 1, .row = 5, .type = 30, .flag = 1, .field_id = 16}),
      0);
  EXPECT_EQ(field_kind_of(form, 15), ValueKind::symbol_list);
  EXPECT_EQ(field_kind_of(form, 16), ValueKind::symbol_selector);
  // With no hooks installed the symbol entries still answer 0, so a program without symbol
  // services can run the same form.
  EXPECT_EQ(SETFIELDSYMBOLS(form, 15, 20, "1-9", 1, 2), 0);
  EXPECT_EQ(SETFIELDSYMBOLS(form, 16, 30, "4", 1, 2), 0);
  EXPECT_EQ(SETFIELDVALUE(form, 15, "4", 0), 0);
  EXPECT_EQ(value(15), "-1");  // nothing is selected in an empty window
  EXPECT_EQ(value(16), "status 10");
}

// Hooks that note their arguments show which service a field entry asks for, in which order and
// with which canvas number.
TEST_F(Fields, SymbolFieldsAskTheSymbolServicesWhenTheProgramHasThem) {
  std::vector<std::string> calls;
  auto& hooks = map_layer();
  hooks.symbol_open = [&](int kind, std::string_view symbols, int mode, int option, int number) {
    calls.push_back(fmt::format("open {} {} {} {} {}", kind, symbols, mode, option, number));
    return 0;
  };
  hooks.symbol_list = [&](int kind, std::string_view symbols, int mode, int option, int number) {
    calls.push_back(fmt::format("list {} {} {} {} {}", kind, symbols, mode, option, number));
    // An unusual status, so that the 7 returned by SETFIELDSYMBOLS below can have come from this
    // hook alone.
    return 7;
  };
  hooks.symbol_select = [&](int number, int symbol) {
    calls.push_back(fmt::format("select {} {}", number, symbol));
    return 0;
  };
  ASSERT_EQ(
      make(
          {.text = "3", .width = 10, .column = 1, .row = 5, .type = 30, .flag = 2, .field_id = 16}),
      0);
  std::int16_t canvas = 0;
  // The canvas behind the field is what the services are told to draw on; they get its number, not
  // the field id 16.
  ASSERT_EQ(bmscroll_get_canvas(widget_window(form), 16, canvas), 1);
  EXPECT_EQ(SETFIELDSYMBOLS(form, 16, 30, "4-6", 2, 1), 7);
  EXPECT_EQ(SETFIELDVALUE(form, 16, "5", 0), 0);
  EXPECT_EQ(SETFIELDVALUE(form, 16, "", 0), 0);  // no symbol: nothing is asked
  // The hooks hold references to the local calls and the map layer outlives this test, so they are
  // cleared before calls goes away.
  hooks.symbol_open = nullptr;
  hooks.symbol_list = nullptr;
  hooks.symbol_select = nullptr;
  // Making the field opens symbol 3, SETFIELDSYMBOLS lists 4-6, and the value "5" reaches the
  // select hook as the number 5. Type 30 is handed on as kind 2.
  EXPECT_EQ(calls, (std::vector<std::string>{fmt::format("open 2 3 2 2 {}", canvas),
                                             fmt::format("list 2 4-6 2 1 {}", canvas),
                                             fmt::format("select {} 5", canvas)}));
}

TEST_F(Fields, TheFocusGoesToEditAndListFieldsAtOnceOrOnActivation) {
  ASSERT_EQ(make({.text = "a", .width = 4, .column = 1, .row = 1, .type = 1, .field_id = 2}), 0);
  ASSERT_EQ(make({.text = "b", .width = 4, .column = 1, .row = 2, .type = 1, .field_id = 4}), 0);
  ASSERT_EQ(make({.text = "Go", .width = 6, .column = 1, .row = 3, .type = 4, .field_id = 3}), 0);
  // The form has to be the active one for the focus to move at once; the last part of the test
  // covers the other case.
  ASSERT_EQ(ws::active_window(), widget_window(form));
  FOCUSFIELD(form, 2, 1);
  EXPECT_EQ(ws::focus(), control_window(form, 2));
  EXPECT_EQ(GETFOCUSFIELD(form), 2);
  // Neither call moves the focus, so field 2 still answers below.
  FOCUSFIELD(form, 3, 1);  // not an edit or list field
  FOCUSFIELD(form, 4, 0);  // a mode that moves nothing
  EXPECT_EQ(GETFOCUSFIELD(form), 2);
  // A disabled form is enabled for the move and disabled again: the field has the focus when
  // the form is enabled.
  ASSERT_EQ(formwin_enable(form, 0), 1);
  FOCUSFIELD(form, 4, -2);
  // Still disabled after the move, yet field 4 is already reported; the window focus is checked
  // once the form is enabled.
  EXPECT_EQ(formwin_find(form)->options.enabled, 0);
  EXPECT_EQ(GETFOCUSFIELD(form), 4);
  ASSERT_EQ(formwin_enable(form, 1), 1);
  EXPECT_EQ(ws::focus(), control_window(form, 4));
  // Another form active: the field is kept for when this one is activated.
  ASSERT_EQ(formwin_create(form + 1, "Other", "", 0, Style::none, {0, 0, 40, 40}), 1);
  ASSERT_EQ(ws::active_window(), widget_window(form + 1));
  FOCUSFIELD(form, 2, 1);
  // GETFOCUSFIELD answers with the field kept for the form, which may differ from the window that
  // has the focus now.
  EXPECT_NE(ws::focus(), control_window(form, 2));
  EXPECT_EQ(GETFOCUSFIELD(form), 2);
  (void)formwin_close(form + 1);
}

TEST_F(Fields, DamagedOrCutPictureFilesAreRefused) {
  const auto path = std::filesystem::temp_directory_path() / "fields_test_picture.xbm";
  int id = 60;
  // Writes the text to the file and makes a picture field from its path. The stream is a temporary
  // that closes at the end of its statement, so the file is complete before the entry reads it. A
  // new id for each call rules out a refusal for an id in use.
  const auto picture_field = [&](const std::string& text, int type) {
    std::ofstream(path) << text;
    return make({.text = path.string(),
                 .width = 4,
                 .real2 = 1,
                 .column = 1,
                 .row = 1,
                 .type = type,
                 .field_id = ++id});
  };
  // In order: a negative width; a width far beyond the data given; values without 0x and no
  // closing brace; no width at all; and data that breaks off. A 16 x 2 picture needs two bytes a
  // row, four in all.
  const char* damaged[] = {
      "#define p_width -5\n#define p_height 2\nstatic char p_bits[] = { 0x01 };\n",
      "#define p_width 100000\n#define p_height 2\nstatic char p_bits[] = { 0x01 };\n",
      ("#define p_width 16\n#define p_height 2\nstatic char p_bits[] = {\n   0x01, 0x80,\n   01, "
       "02\n"),
      "#define p_height 2\nstatic char p_bits[] = { 0x01, 0x80, 0xff, 0x00 };\n",
      // Cut inside its data: three of the four bytes the picture needs.
      "#define p_width 16\n#define p_height 2\nstatic char p_bits[] = { 0x01, 0x80, 0xff",
  };
  for (const char* text : damaged) {
    EXPECT_EQ(picture_field(text, 8), 10) << text;
    EXPECT_EQ(picture_field(text, 12), 10) << text;
  }
  std::filesystem::remove(path);
}

TEST_F(Fields, ARadioGroupMadeAfterNineHundredFormsStillAnswersForItsThirdButton) {
  (void)formwin_close(form);
  // Four choices make three sub-controls besides the first button, so the 901 rounds create 2703
  // of them. The last round leaves its form open for the click.
  for (int round = 0; round <= 900; ++round) {
    ASSERT_EQ(formwin_create(form, "Again", "", 0, Style::none, {0, 0, 200, 100}), 1);
    ASSERT_EQ(radio_group(5, {"A", "BB", "C", "DDD"}), 0);
    if (round < 900) (void)formwin_close(form);
  }
  (void)widget_event_wait();  // the closings' events
  const Window third = control_window(form, subcontrol_id_find(form, 5, 3));
  ASSERT_TRUE(third);
  // A press and a release at the same point inside the button make a click.
  for (const auto kind : {ws::MessageKind::left_button_down, ws::MessageKind::left_button_up})
    (void)ws::send_message(third, kind, 0, ws::pack_point(2, 2));
  // The event names field 5, not the id of the sub-control that was clicked, so the way back from
  // button to field has to hold after all those forms.
  EXPECT_EQ(widget_event_wait(), (FormEvent{form, 5, 1001}));
  EXPECT_EQ(number(5), 3);
}

TEST_F(Fields, AFormOfTooManyRowsIsNotFittedAndTheNextFitsAsIfAlone) {
  // Builds and shows a small form and returns its fitted rectangle; closing it is left to the
  // caller. EXPECT is used because the fatal ASSERT forms need a function that returns nothing.
  const auto shown_alone = [](int id) {
    EXPECT_EQ(CREATEFORM(id, "Alone", {.code = -99999}, {}, 0), 0);
    (void)CREATEFIELD(
        id, {.text = "Name:", .width = 6, .column = 1, .row = 1, .type = 2, .field_id = 1});
    (void)CREATEFIELD(
        id, {.text = "a", .limit = 9, .width = 8, .column = 8, .row = 1, .type = 1, .field_id = 2});
    SHOWFORM();
    return GETFORMRECT(id);
  };
  const auto alone = shown_alone(form + 1);
  // Without this check two missing rectangles would compare equal at the end.
  ASSERT_TRUE(alone);
  (void)formwin_close(form + 1);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(CREATEFORM(form + 2, "Tall", {.code = -99999}, {}, 0), 0);
  // Row 250 makes the form too tall to be fitted.
  ASSERT_EQ(
      CREATEFIELD(form + 2,
                  {.text = "Far", .width = 6, .column = 1, .row = 250, .type = 2, .field_id = 3}),
      0);
  const auto before = formwin_get_rect(form + 2);
  SHOWFORM();
  // The failed assertion is written to the error output and the program goes on, leaving the form
  // at its old rectangle.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Assertion failed:"), std::string::npos);
  EXPECT_EQ(formwin_get_rect(form + 2), before) << "not fitted";
  // Anything left over from the tall form's layout would show as a different rectangle here.
  EXPECT_EQ(shown_alone(form + 1), alone);
  (void)formwin_close(form + 1);
  (void)formwin_close(form + 2);
}

// Needs no form, so it does without the fixture. With no symbol hooks set, both symbol entries
// answer 0.
TEST(FieldServices, SymbolServicesAndTheFontSettings) {
  EXPECT_EQ(SYMSEL(3, 4), 0);
  EXPECT_EQ(SYMPOS(3, 4), 0);
  // An empty font name leaves the environment untouched, even though a size is given.
  SETFONTENV("", 12);
  EXPECT_EQ(std::getenv("ZADIDOZOFONTNAME"), nullptr);
  SETFONTENV("DejaVu Serif", 12);
  EXPECT_STREQ(std::getenv("ZADIDOZOFONTNAME"), "DejaVu Serif");
  // The size is stored as text. Both variables belong to the whole process, so they are removed
  // again afterwards.
  EXPECT_STREQ(std::getenv("ZADIDOZOFONTSIZE"), "12");
  ::unsetenv("ZADIDOZOFONTNAME");
  ::unsetenv("ZADIDOZOFONTSIZE");
}

}  // namespace
}  // namespace zor::window
