// The form reader: display lines, field definitions and form options into the form's block.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "ksl/menus/form_block.h"
#include "ksl/menus/form_build.h"
#include "ksl/menus/form_fields.h"
#include "ksl/menus/form_reader.h"
#include "ksl/menus/menu_bar.h"
#include "ksl/menus/menu_files.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "macros/session.h"
#include "platform/vkbase/messages.h"

namespace zor::test {
namespace {

using ksl::FieldName;
using ksl::FieldReal;
using ksl::FieldWord;
using ksl::FormWord;
using testing::ElementsAre;
using testing::HasSubstr;

// Reads short forms through FMREAD and compares the fields, options and messages that come out.
// `read` leaves its result in the form registry's image, and `form` and `layout` look at whatever
// the latest read, rebuild or load put there. FMRBLD changes that same block for a display class,
// so a test reads the form again before it rebuilds for another one. The last tests go through
// SMGMNI, which stores the built form under an id for save_menu and load_menu.
class Forms : public testing::Test, public MacroSession {
 protected:
  /// Reads `body` as a form: the reader's status and its messages.
  static std::pair<int, std::string> read(std::string_view body) {
    write_file("f.menu", "7\n" + std::string(body));
    const MessageCapture capture;
    const auto file = ksl::MNOPEN("f.menu");
    EXPECT_TRUE(file);
    // -9 marks a failure before the reader ran, apart from the reader's own 0 and -1.
    if (!file || ksl::MNVLID(*file, "f.menu", ksl::MenuType::form) != 0)
      return {-9, capture.text()};
    // Braces evaluate their elements from left to right, so FMREAD has run before its messages are
    // collected. A call with parentheses would not promise that order.
    return {ksl::FMREAD(*file), capture.text()};
  }

  static ksl::FormBlock form() {
    return ksl::FormBlock(ksl::menu_registry(ksl::MenuKind::form).image());
  }

  /// Kind, row, column and width of each field.
  static std::vector<std::array<int, 4>> layout() {
    ksl::FormBlock f = form();
    std::vector<std::array<int, 4>> fields;
    // Fields are numbered from 1, so the count itself is the last valid number.
    for (int n = 1; n <= f.form(FormWord::field_count); ++n) {
      fields.push_back({f.at(FieldWord::kind, n), f.at(FieldWord::row, n),
                        f.at(FieldWord::column, n), f.at(FieldWord::width, n)});
    }
    return fields;
  }
};

TEST_F(Forms, DisplayLinesGiveTextAndTheFieldsTheyReference) {
  const auto [status, messages] = read(
      "\n"
      "Level %lev\n"
      "%lev SLIDER lv 30 INTEGER 0 100\n"
      "Pick^ one:%col\n"
      "%col CHOICE cl red R green G 'dark blue' B\n"
      "Value %x\n"
      "%x INPUT v 10 RANGE 10 1 REAL\n"
      "%formopt startfield %col nextfield same\n"
      "%forminit &type  started\n");
  ASSERT_EQ(status, 0) << messages;
  // Rows count the empty first line, and a field's column is that of its "%", counted from 1. The
  // caret in column 5 splits the text but keeps its place, so %col stays at 11. The choice row is
  // as wide as its labels with a blank between them: 3 + 1 + 5 + 1 + 9 = 19.
  EXPECT_THAT(layout(), ElementsAre(std::array{100, 2, 1, 5}, std::array{103, 2, 7, 30},
                                    std::array{100, 3, 1, 4}, std::array{100, 3, 6, 4},
                                    std::array{104, 3, 11, 19}, std::array{100, 4, 1, 5},
                                    std::array{1, 4, 7, 10}));
  ksl::FormBlock f = form();
  // Only display lines count, the empty one included; definitions and options take no row.
  EXPECT_EQ(f.form(FormWord::lines), 4);
  // %col is field 5, because "Pick" and "one:" are two separate text fields before it.
  EXPECT_EQ(f.form(FormWord::start_field), 5);
  EXPECT_EQ(f.form(FormWord::next_field), 0);
  // The action is kept as written, with both of its blanks.
  EXPECT_EQ(ksl::FormBlock::text(f.form(FormWord::form_init)), "&type  started");
  // Without an INITIAL the slider starts at its low limit, stored as text.
  EXPECT_EQ(ksl::FormBlock::text(f.at(FieldWord::text, 2)), "0");
  EXPECT_EQ(f.name(FieldName::variable, 2), "LV");
  EXPECT_EQ(f.real(FieldReal::high, 2), 100);
  // The definition gives no step, so it is 1.
  EXPECT_EQ(f.real(FieldReal::step, 2), 1);
  // The choices of a form stand in one table counted from 1; a field holds its first row and the
  // number of rows.
  EXPECT_EQ(f.at(FieldWord::first_choice, 5), 1);
  EXPECT_EQ(f.at(FieldWord::choice_count, 5), 3);
  EXPECT_EQ(ksl::FormBlock::text(f.choice(ksl::ChoiceWord::value, 3)), "B");
  EXPECT_EQ(ksl::FormBlock::text(f.choice(ksl::ChoiceWord::label, 3)), "dark blue");
  // The range of a REAL input is put in order, and typing is on by default.
  EXPECT_EQ(f.real(FieldReal::low, 7), 1);
  EXPECT_EQ(f.real(FieldReal::high, 7), 10);
  EXPECT_TRUE(ksl::FLDQFL(ksl::field_flag::type_in, f.at(FieldWord::flags, 7)));
  EXPECT_EQ(f.form(FormWord::has_fields), 1);
}

// A caret with nothing after it, or with only another caret, cuts off an empty piece of text,
// which takes no field.
TEST_F(Forms, AnEmptyPieceOfTextAfterACaretTakesNoField) {
  for (const std::string_view line : {"Go^^ %n", "Go^ ^ %n", "Go^^^  %n"}) {
    const auto [status, messages] = read(std::string(line) + "\n%n INPUT v 5 CHARACTER\n");
    ASSERT_EQ(status, 0) << line << ": " << messages;
    // `find` counts from 0 and the form's columns from 1: in "Go^^ %n" the "%" is at 5, so the
    // column is 6. The carets keep their columns.
    const int column = static_cast<int>(line.find('%')) + 1;
    EXPECT_THAT(layout(), ElementsAre(std::array{100, 1, 1, 2}, std::array{1, 1, column, 5}))
        << line;
  }
}

// A button's RETURN, KEEP and CANCEL are marks without an argument: the label and the action
// follow them.
TEST_F(Forms, AButtonsMarksTakeNoArgument) {
  const struct {
    std::string_view definition;
    int flag;
  } cases[] = {
      {"%b BUTTON RETURN Go &type go", ksl::field_flag::returns},
      {"%b BUTTON KEEP Go &type go", ksl::field_flag::keep},
      {"%b BUTTON CANCEL Go &type go", ksl::field_flag::cancel},
      {"%b BUTTON RETURN KEEP 'Go' &type go", ksl::field_flag::returns},
  };
  for (const auto& [definition, flag] : cases) {
    // The display line starts with a blank, since a line that begins with "%" would be taken as a
    // definition.
    const auto [status, messages] = read(" %b\n" + std::string(definition) + "\n");
    ASSERT_EQ(status, 0) << definition << ": " << messages;
    ksl::FormBlock f = form();
    EXPECT_EQ(ksl::FormBlock::text(f.at(FieldWord::text, 1)), "Go") << definition;
    // The width comes from the label, without its quotes.
    EXPECT_EQ(f.at(FieldWord::width, 1), 2) << definition;
    // A button keeps its action in the word that holds the initial value of other fields.
    EXPECT_EQ(ksl::FormBlock::text(f.at(FieldWord::initial, 1)), "&type go") << definition;
    EXPECT_TRUE(ksl::FLDQFL(flag, f.at(FieldWord::flags, 1))) << definition;
    EXPECT_EQ(f.at(FieldWord::returns, 1), 0) << definition;
  }
}

TEST_F(Forms, BrokenFormsAreRefusedWithTheirLines) {
  const struct {
    std::string_view body;
    std::string_view message;
  } cases[] = {
      {"", "Empty menu file"},
      {"%x INPUT v 10 CHARACTER\n", "Field X has been defined before being referenced (line 2)"},
      {"Name %\n", "Invalid field reference (line 2)"},
      {"x %a %a\n", "Field A referenced a second time (line 2)"},
      {"%x\n", "Missing field type (line 2)"},
      {"N %n\n%n INPUT v 10 INTEGER word\n", "Extra characters on INPUT field (line 3)"},
      {"N %n\n%n INPUT v 10 SCROLL YES REAL\n",
       "SCROLL is not valid for this input field type (line 3)"},
      {"N %n\n%n INPUT v 10 RANGE 1 x INTEGER\n", "Invalid range value x (line 3)"},
      {"N %n\n%n INPUT v 10 RANGE 1 2 DATE\n", "DATE fields cannot have range values (line 3)"},
      {"N %n\n%n INPUT v wide INTEGER\n", "Invalid field width (line 3)"},
      {"N %n\n%n INPUT v 10 REQUIRED\n", "End of line encountered (line 3)"},
      {"N %n\n%n WIDGET v 10 x\n", "Invalid field type WIDGET (line 3)"},
      {"N %n\n%n DISPLAY v 10\n%n DISPLAY v 10\n", "Attempt to redefine a field (line 4)"},
      {"N %n\n", "Field N has not been defined"},
      {"D %d\n%d DISPLAY v 10\n%formopt startfield %d\n", "STARTFIELD %D has not been defined"},
      {"S %s\n%s SLIDER v 12 INTEGER 0 100\n", "Slider field S width is too small (line 3)"},
      {"S %s\n%s SLIDER v 30 INTEGER 0 100 7\n", "Extra characters on SLIDER field (line 3)"},
      {"S %s\n%s SLIDER v 30 INTEGER 0\n", "End of line encountered (line 3)"},
      {"C %c\n%c CHOICE v a 1 b\n", "CHOICE field does not have final value (line 3)"},
      {"C %c\n%c CHOICE v a 1 b 1\n", "Two or more choices in field C set the same value"},
      {"K %k\n%k CHECKBOX v INITIAL yes\n", "Invalid CHECKBOX initial value yes (line 3)"},
      {"K %k\n%k CHECKBOX v CANCEL\n", "Invalid CHECKBOX option CANCEL (line 3)"},
      {"N %n\n%formopt colour red\n", "Invalid FORMOPT option colour (line 3)"},
      {"N %n\n%formopt setvariables later\n",
       "SETVARIABLES not followed by RETURN or IMMEDIATE (line 3)"},
      {"N %n\n%formopt menu none\n", "FORMOPT MENU: menu does not exist (line 3)"},
      {"A %a\nB %b\n%a INPUT v 5 RANGE 1 2 INTEGER\n%b INPUT v 5 RANGE 1 3 INTEGER\n",
       "Conflicting range checks exist for variable V"},
  };
  for (const auto& [body, message] : cases) {
    const auto [status, messages] = read(body);
    EXPECT_EQ(status, -1) << body;
    EXPECT_THAT(messages, HasSubstr(message)) << body;
  }
  // A choice row beyond the 100 entries of the form.
  std::string many = "C %c\nD %d\n%c CHOICE v SINGLE";
  for (int n = 0; n < 60; ++n)
    many += " c" + std::to_string(n);
  many += "\n%d CHOICE w SINGLE" + many.substr(many.find(" c0"));
  EXPECT_THAT(read(many + "\n").second, HasSubstr("Limit of 100 choices exceeded (line 5)"));
}

// Too many headers bring a message but no failure: the reader still returns 0, and the bar it
// leaves must have its end marks.
TEST_F(Forms, AFormMenuBeyondTheBarLimitsStillEnds) {
  std::string blocks = "8\n&begin_menu\n";
  for (int n = 1; n <= 25; ++n)
    blocks += "&begin_block \"B\"\n&menuitem \"i\" &type i\n&end_block\n";
  write_file("bar.menu", blocks + "&end_menu\n");
  const auto [status, messages] = read("N %n\n%n DISPLAY v 4\n%formopt menu bar.menu\n");
  ASSERT_EQ(status, 0) << messages;
  EXPECT_THAT(messages, HasSubstr("Maximum limit of 20 menu bar headers reached"));
  namespace pd = ksl::pulldown_block;
  ksl::FormBlock f = form();
  const auto bar = f.menu_bar();
  // The bar starts at header_label, so that offset is taken off each block position.
  const int headers = bar[pd::header_count - pd::header_label];
  ASSERT_EQ(headers, 20);
  // The last of the 20 header places holds the end mark, which leaves 19 real headers.
  EXPECT_EQ(bar[pd::header_label - pd::header_label + 19], ksl::bar_end);
  // Each of the 19 blocks takes two rows, its item and its end mark: 19 * 2 = 38. The last row, at
  // index 37, is therefore an end mark.
  EXPECT_EQ(bar[pd::choice_count - pd::header_label], 38);
  EXPECT_EQ(bar[pd::choice_value - pd::header_label + 37], ksl::block_end);
}

TEST_F(Forms, TheLineTerminalSpellsOutSlidersAndChoiceRows) {
  const std::string slider = "Level %lev\n%lev SLIDER lv 30 INTEGER 0 100\n";
  ASSERT_EQ(read(slider).first, 0);
  ASSERT_EQ(ksl::FMRBLD(ksl::DisplayClass::line), 0);
  // The slider becomes four fields: an input, the low limit, a shorter slider and the high limit.
  // They stand one column apart, and the last ends at 34 + 6 - 1 = 39, the new width of the form.
  EXPECT_THAT(layout(), ElementsAre(std::array{100, 1, 1, 5}, std::array{1, 1, 7, 3},
                                    std::array{100, 1, 11, 4}, std::array{103, 1, 16, 17},
                                    std::array{100, 1, 34, 6}));
  ksl::FormBlock f = form();
  EXPECT_EQ(f.form(FormWord::width), 39);
  // The new input carries the slider's limits as a range check, so a typed value is held to them
  // too.
  EXPECT_TRUE(ksl::FLDQFL(ksl::field_flag::range, f.at(FieldWord::flags, 2)));
  EXPECT_TRUE(ksl::FLDQFL(ksl::field_flag::slider_box, f.at(FieldWord::flags, 2)));
  EXPECT_EQ(ksl::FormBlock::text(f.at(FieldWord::text, 5)), "(100)");

  // The rebuild above changed the block, so the form must be read afresh.
  ASSERT_EQ(read(slider).first, 0);
  ASSERT_EQ(ksl::FMRBLD(ksl::DisplayClass::windowed), 0);
  // Here the limits get no fields, and input, gap and slider fill the old width: 5 + 1 + 24 = 30.
  EXPECT_THAT(layout(), ElementsAre(std::array{100, 1, 1, 5}, std::array{1, 1, 7, 5},
                                    std::array{103, 1, 13, 24}));
  // The slider moves to field 3 and its name gets a star.
  EXPECT_EQ(form().name(FieldName::name, 3), "LEV*");

  // A line that begins with "%" defines a field, so these begin one column in.
  ASSERT_EQ(read(" %col     %x\n %n            %y\n%col CHOICE cl red R green G blue B\n"
                 "%x INPUT v 4 CHARACTER\n%n INPUT w 3 CHARACTER\n%y INPUT u 4 CHARACTER\n")
                .first,
            0);
  ASSERT_EQ(ksl::FMRBLD(ksl::DisplayClass::line), 0);
  // The choice row splits into one field for each label, a blank apart. The last ends at column
  // 15, so %x, written at column 11, is pushed to 17.
  EXPECT_THAT(layout(), ElementsAre(std::array{102, 1, 2, 3}, std::array{102, 1, 6, 5},
                                    std::array{102, 1, 12, 4}, std::array{1, 1, 17, 4},
                                    std::array{1, 2, 2, 3}, std::array{1, 2, 17, 4}));
  f = form();
  EXPECT_EQ(f.form(FormWord::width), 20);
  // No INITIAL was given, so the first choice gets the mark; each new field keeps its own value in
  // its initial word.
  EXPECT_TRUE(ksl::FLDQFL(ksl::field_flag::initial, f.at(FieldWord::flags, 1)));
  EXPECT_EQ(ksl::FormBlock::text(f.at(FieldWord::initial, 3)), "B");

  // The start field moves with the fields that a slider pushes on.
  ASSERT_EQ(read(" %s %b\n%s SLIDER v 30 INTEGER 0 100\n%b BUTTON Go &type go\n"
                 "%formopt startfield %b\n")
                .first,
            0);
  EXPECT_EQ(form().form(FormWord::start_field), 2);
  ASSERT_EQ(ksl::FMRBLD(ksl::DisplayClass::line), 0);
  // The slider in front of the button has become four fields, so the button moves from 2 to 5.
  EXPECT_EQ(form().form(FormWord::start_field), 5);

  // A limit beyond 32 bits is still written whole.
  ASSERT_EQ(read(" %s\n%s SLIDER v 40 REAL 0.5 5e9\n").first, 0);
  ASSERT_EQ(ksl::FMRBLD(ksl::DisplayClass::line), 0);
  EXPECT_EQ(ksl::FormBlock::text(form().at(FieldWord::text, 2)), "(0)");
  EXPECT_EQ(ksl::FormBlock::text(form().at(FieldWord::text, 4)), "(5000000000)");

  // `read` has a capture of its own that ends with it; this one takes the message of the rebuild.
  const MessageCapture capture;
  // The reader accepts width 13, while 12 is refused above, but the line terminal needs room for
  // the input and both limits as well.
  ASSERT_EQ(read(" %s\n%s SLIDER v 13 INTEGER 0 100\n").first, 0);
  EXPECT_EQ(ksl::FMRBLD(ksl::DisplayClass::line), 9035);
  EXPECT_THAT(capture.text(), HasSubstr("Slider field S width is too small (line 3)"));

  // A form starts as a screen menu, built for the line terminal and stored.
  write_file("f.menu", "7\n" + slider);
  int id = 0;
  ASSERT_EQ(ksl::SMGMNI(id, "f.menu", "T1", 7, false), Status::ok);
  EXPECT_EQ(id, 7000001);
  EXPECT_EQ(form().form(FormWord::field_count), 5);
  write_file("g.menu", "7\n %s\n%s SLIDER v 13 INTEGER 0 100\n");
  // A form that reads well but cannot be rebuilt makes the whole start fail.
  EXPECT_EQ(ksl::SMGMNI(id, "g.menu", "T1", 0, false), Status::failed);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

TEST_F(Forms, ACopiedOrEndedFormRunsItsInitialActionAgain) {
  write_file("f.menu", "7\nName %x\n%x INPUT v 10 CHARACTER\n%forminit &type hello\n");
  int first = 0;
  ASSERT_EQ(ksl::SMGMNI(first, "f.menu", "T1", 7, false), Status::ok);
  ksl::FormBlock f = form();
  // Puts the stored form in the state of one that has already started and had a field set, so a
  // copy that took this over would show it.
  f.form(FormWord::first_start) = 0;
  f.at(FieldWord::is_set, 2) = 1;
  ksl::save_menu(first);

  int copy = 0;
  ASSERT_EQ(ksl::SMGMNI(copy, "f.menu", "T2", 7, false), Status::ok);
  // Starting the same file again gives the next id, and the first form stays stored beside it.
  EXPECT_EQ(copy, first + 1);
  ksl::load_menu(copy);
  EXPECT_EQ(form().form(FormWord::first_start), 1);
  EXPECT_EQ(ksl::FormBlock::text(form().form(FormWord::form_init)), "&type hello");

  ksl::SMGMNE(first);
  // Loading the copy first puts another form in the working block, so the checks below see what
  // the load of `first` brings back.
  ksl::load_menu(copy);
  ksl::load_menu(first);
  EXPECT_EQ(form().form(FormWord::first_start), 1);
  // Ending the form also clears the mark on the field that was set before the save.
  EXPECT_EQ(form().at(FieldWord::is_set, 2), 0);
  EXPECT_EQ(ksl::mark_menu(ksl::InUse::ask, first), -1);
}

}  // namespace
}  // namespace zor::test
