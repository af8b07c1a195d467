// The checks of typed field values, the walk to the next current field, and symbol lists.

#include "ksl/menus/field_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "ksl/menus/form_block.h"
#include "ksl/menus/form_fields.h"
#include "ksl/menus/form_reader.h"
#include "ksl/menus/menu_files.h"
#include "ksl/menus/symbol_lists.h"
#include "ksl/report/messages.h"
#include "ksl/screen/menu_registry.h"
#include "ksl/state/string_pool.h"
#include "macros/session.h"
#include "platform/vkbase/messages.h"

namespace zor::test {
namespace {

using ksl::FieldCheck;
using testing::ElementsAre;

// Checks the routines that judge typed values, pick the next current field and expand symbol
// lists. Most tests hand a small form to `read`, which writes it to a menu file, opens and
// validates it, runs FMREAD and wraps the form registry's image in a FormBlock for the routine
// under test. Fields go by number, counted from 1 through the display lines, and plain text takes
// a number too: in "Answer %l" the text is field 1 and %l is field 2.
class FieldChecks : public testing::Test, public MacroSession {
 protected:
  /// Reads `body` as a form into the working block.
  static ksl::FormBlock read(std::string_view body) {
    write_file("f.menu", "7\n" + std::string(body));
    // Stays alive until the return, so that a failed FMREAD can show the reader's own messages.
    const MessageCapture capture;
    const auto file = ksl::MNOPEN("f.menu");
    EXPECT_TRUE(file);
    EXPECT_EQ(ksl::MNVLID(*file, "f.menu", ksl::MenuType::form), 0);
    EXPECT_EQ(ksl::FMREAD(*file), 0) << capture.text();
    return ksl::FormBlock(ksl::menu_registry(ksl::MenuKind::form).image());
  }

 private:
  TempWorkspace workspace_;
};

// Each label takes an odd number and its field the even one after it: %l is 2, %r 4, up to %q at
// 16. Add new pairs at the end, or the numbers used by the tests below shift.
constexpr std::string_view typed_fields =
    "Answer %l\n"
    "%l INPUT lv 30 LOGICAL\n"
    "Factor %r\n"
    "%r INPUT rv 10 RANGE 1 5 REAL\n"
    "Colour %col\n"
    "%col CHOICE cl red R green G blue B\n"
    "Count %n\n"
    "%n INPUT nv 6 INTEGER\n"
    "Secret %s\n"
    "%s INPUT sv 6 NOECHO CHARACTER\n"
    "Day %d\n"
    "%d INPUT dv 10 DATE\n"
    "Short %e\n"
    "%e INPUT ev 8 SIZE 8 DATE\n"
    "Ratio %q\n"
    "%q INPUT qv 10 RANGE 1.5 2.25 REAL\n";

TEST_F(FieldChecks, TypedValuesAreCheckedByTheirFieldsTypes) {
  ksl::FormBlock form = read(typed_fields);
  const int logical = 2, real = 4, choices = 6, integer = 8, date = 12, short_date = 14, ratio = 16;
  // The rows pin down the edges. Trailing blanks are dropped but a leading one is refused, both
  // range limits belong to the range, and a choice is matched by its value in exact case, so "G"
  // passes while "g" and the label "green" do not. A number outside the range is out_of_range,
  // while text that is no number is refused. SIZE 8 shortens the year: 2/29/1996 becomes 02/29/96.
  const struct {
    int field;
    std::string_view typed;
    int status;
    std::string_view text;
  } cases[] = {
      {logical, "y", FieldCheck::ok, ".TRUE."},
      {logical, "Ok", FieldCheck::ok, ".TRUE."},
      {logical, ".t", FieldCheck::ok, ".TRUE."},
      {logical, "Q", FieldCheck::ok, ".FALSE."},
      {logical, ".", FieldCheck::ok, ".TRUE."},
      {logical, "n", FieldCheck::ok, ".FALSE."},
      {logical, "YESS", FieldCheck::refused, ""},
      {logical, "yyyyyyyyyyyyyyyyyyyyy", FieldCheck::refused, ""},
      {logical, "", FieldCheck::ok, ""},
      {logical, " y", FieldCheck::refused, ""},
      {logical, "yes   ", FieldCheck::ok, ".TRUE."},
      {real, "7", FieldCheck::out_of_range, ""},
      {real, "x", FieldCheck::refused, ""},
      {real, "2.5", FieldCheck::ok, "2.5"},
      {real, "5", FieldCheck::ok, "5"},
      {real, "0.99", FieldCheck::out_of_range, ""},
      {ratio, "1.6", FieldCheck::ok, "1.6"},
      {ratio, "2.25", FieldCheck::ok, "2.25"},
      {ratio, "1.4", FieldCheck::out_of_range, ""},
      {choices, "G", FieldCheck::ok, "G"},
      {choices, "R", FieldCheck::ok, "R"},
      {choices, "B", FieldCheck::ok, "B"},
      {choices, "g", FieldCheck::refused, ""},
      {choices, "green", FieldCheck::refused, ""},
      {integer, "12", FieldCheck::ok, "12"},
      {integer, "1.5", FieldCheck::refused, ""},
      {date, "2/29/1996", FieldCheck::ok, "02/29/1996"},
      {short_date, "2/29/1996", FieldCheck::ok, "02/29/96"},
      {date, "2/29/1997", FieldCheck::refused, ""},
  };
  for (const auto& [field, typed, status, text] : cases) {
    const FieldCheck check = ksl::FLDVLD(form, field, typed);
    EXPECT_EQ(check.status, status) << field << " " << typed;
    // The text is compared for accepted values only; the empty text in the other rows is a filler.
    if (status == FieldCheck::ok) {
      EXPECT_EQ(check.text, text) << field << " " << typed;
    }
  }
  // The limits are written without needless decimals: 1 and 5 here, though the field is REAL.
  EXPECT_EQ(ksl::FL2RNG(form, real), "Value must be between 1 and 5");
  EXPECT_EQ(ksl::FL2RNG(form, ratio), "Value must be between 1.5 and 2.25");
}

TEST_F(FieldChecks, TheTraceHidesAValueThatIsNotShown) {
  ksl::FormBlock form = read(typed_fields);
  const MessageCapture capture;
  // The switch is global and outlives this test, so it is turned off again before the checks.
  ksl::trace_switches[ksl::Module::menus] = true;
  // Field 10 is %s, the NOECHO input; only the trace matters here, so the result is dropped.
  static_cast<void>(ksl::FLDVLD(form, 10, "abc"));
  ksl::trace_switches[ksl::Module::menus] = false;
  EXPECT_THAT(capture.text(), testing::HasSubstr("fldvld - field 10, string ***\n"));
  // The masked line alone would not prove that no other trace line shows the value.
  EXPECT_THAT(capture.text(), testing::Not(testing::HasSubstr("abc")));
}

TEST_F(FieldChecks, FieldsShareAVariableOnlyWhenItIsTheSameAndNotBlank) {
  const ksl::FormBlock form = read(
      "Pair %a %b %c %d %e\n"
      "%a INPUT v 4 CHARACTER\n"
      "%b DISPLAY v 4\n"
      "%c INPUT vv 4 CHARACTER\n"
      "%d BUTTON Go &type go\n"
      "%e BUTTON Stop &type stop\n");
  const int a = 2, b = 3, c = 4, d = 5, e = 6;
  const auto shared = [&](int one, int other) {
    return form.share_name(ksl::FieldName::variable, one, other);
  };
  EXPECT_TRUE(shared(a, b));
  EXPECT_TRUE(shared(b, a));
  EXPECT_TRUE(shared(a, a));
  // Whole names are compared: "v" is only the beginning of "vv".
  EXPECT_FALSE(shared(a, c));
  EXPECT_FALSE(shared(d, e));  // two buttons without a variable
  // A blank variable is not shared even between a field and itself.
  EXPECT_FALSE(shared(d, d));
}

TEST_F(FieldChecks, AWalkThatFindsNoTypingFieldEndsAtFieldOne) {
  ksl::FormBlock form = read(
      "Do %a %d %c\n"
      "%a BUTTON NEXT %d Go &type go\n"
      "%d DISPLAY dv 5\n"
      "%c BUTTON Stop &type stop\n");
  // The numbers below rely on this count: text 1, button 2, display 3, button 4.
  ASSERT_EQ(form.form(ksl::FormWord::field_count), 4);
  // NEXT leads from button 2 to the display field %d, which takes no typing either, so the walk
  // falls back to 1.
  EXPECT_EQ(ksl::FL2NXT(form, 2, 1), 1);
  EXPECT_EQ(ksl::FL2NXT(form, 4, -1), 1);
  EXPECT_EQ(ksl::FL2NXT(form, 0, 0), 1);
}

TEST_F(FieldChecks, TheWalkSkipsToTheNextFieldThatTakesTyping) {
  ksl::FormBlock form = read(
      "Do %b %x %d %y\n"
      "%b BUTTON Go &type go\n"
      "%x INPUT xv 4 INTEGER\n"
      "%d DISPLAY dv 5\n"
      "%y INPUT yv 4 NEXT %x INTEGER\n"
      "%formopt startfield %b\n");
  const int x = 3, y = 5;
  // From field 0 the walk begins at the start field, here button 2, and moves on to the first
  // input, 3.
  EXPECT_EQ(ksl::FL2NXT(form, 0, 0), x);
  EXPECT_EQ(ksl::FL2NXT(form, x, 1), y);
  // Field 5 names %x in its NEXT, which leads back to 3.
  EXPECT_EQ(ksl::FL2NXT(form, y, 1), x);
  EXPECT_EQ(ksl::FL2NXT(form, x, -1), y);
}

// Unlike FL2NXT, FLDNXT also stops at buttons. From 5 forward it skips the text 6 and the display
// 7, passes the end and stops at button 2; from 2 backward it passes the start and stops at 5.
TEST_F(FieldChecks, TheSearchForAFieldThatTakesInputPassesEachEndOfTheFormOnce) {
  ksl::FormBlock form = read(
      "Do %b %x %d %y\n"
      "%b BUTTON Go &type go\n"
      "%x INPUT xv 4 INTEGER\n"
      "%d DISPLAY dv 5\n"
      "%y INPUT yv 4 INTEGER\n"
      "Note %n\n"
      "%n DISPLAY nv 5\n");
  const int b = 2, x = 3, y = 5;
  const struct {
    int from, direction, next;
  } cases[] = {{0, 1, b}, {0, -1, y}, {b, -1, y}, {y, 1, b}, {x, -1, b}, {x, 1, y}};
  for (const auto& [from, direction, next] : cases) {
    EXPECT_EQ(ksl::FLDNXT(form, from, direction), next) << from << " " << direction;
  }
  // Without a field that takes input the search ends at field 1 either way.
  form = read("Note %n\n%n DISPLAY nv 5\n");
  for (const auto& [from, direction] : {std::pair{0, 1}, {0, -1}, {2, -1}, {1, 1}}) {
    EXPECT_EQ(ksl::FLDNXT(form, from, direction), 1) << from << " " << direction;
  }
}

TEST_F(FieldChecks, APlainButtonWaitsForRequiredInputsAndOthersEndTheForm) {
  ksl::FormBlock form = read(
      "Name %n\n"
      "%n INPUT nv 10 REQUIRED CHARACTER\n"
      "Do %ok %quit %back\n"
      "%ok BUTTON Ok &type ok\n"
      "%quit BUTTON CANCEL Quit &type quit\n"
      "%back BUTTON RETURN Back &type back\n");
  const int name = 2, ok = 4, quit = 5, back = 6;
  // The result is the number of the required input that is still empty; 0 lets the form end, and a
  // field that is not a button gives -1.
  EXPECT_EQ(ksl::FLDFUL(form, ok), name);
  EXPECT_EQ(ksl::FLDFUL(form, quit), 0);
  EXPECT_EQ(ksl::FLDFUL(form, back), 0);
  EXPECT_EQ(ksl::FLDFUL(form, name), -1);
  // The text word holds the number of a pooled string, so filling the field by hand means storing
  // what strnew returns.
  form.at(ksl::FieldWord::text, name) = static_cast<std::int32_t>(ksl::strnew("Ada"));
  EXPECT_EQ(ksl::FLDFUL(form, ok), 0);
}

TEST_F(FieldChecks, SymbolListsNameEveryNumberOfTheirRanges) {
  const ksl::SymbolList list = ksl::SMGSLS(ksl::SymbolKind::marker, "1-3,10");
  EXPECT_EQ(list.status, 0);
  EXPECT_THAT(list.entries, ElementsAre("1", "2", "3", "10"));
  // The width is that of the longest entry, "10".
  EXPECT_EQ(list.width, 2U);
  EXPECT_THAT(ksl::SMGSLS(ksl::SymbolKind::marker, "0,5->6").entries, ElementsAre("0", "5", "6"));
  // One bad part refuses the whole list: "1-3,x" yields no entries, although 1-3 alone is good.
  for (const std::string_view broken : {"1-2000", "1-3,x", "-4", "2000"}) {
    const ksl::SymbolList refused = ksl::SMGSLS(ksl::SymbolKind::marker, broken);
    EXPECT_EQ(refused.status, -1) << broken;
    EXPECT_THAT(refused.entries, ElementsAre()) << broken;
  }
  // A found symbol is padded with blanks to the widest number of its ranges: four places for 1035,
  // two for 20.
  EXPECT_EQ(ksl::SMGSNO("7", ksl::SymbolKind::marker, "1-1035"), "7   ");
  EXPECT_EQ(ksl::SMGSNO("7", ksl::SymbolKind::marker, "1-9,20"), "7 ");
  // 12 lies in the gap between 9 and 20, so it is not a symbol of this list.
  EXPECT_EQ(ksl::SMGSNO("12", ksl::SymbolKind::marker, "1-9,20"), std::nullopt);
  EXPECT_EQ(ksl::SMGSNO("x", ksl::SymbolKind::marker, "1-9"), std::nullopt);
  // 7 lies within 1-2000, but a refused list matches nothing.
  EXPECT_EQ(ksl::SMGSNO("7", ksl::SymbolKind::marker, "1-2000"), std::nullopt);
}

}  // namespace
}  // namespace zor::test
