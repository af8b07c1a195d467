// Matching typed answers to a choice list, and the arguments of the dataset and symbol choosers.

#include "ksl/functions/choices/entry_choices.h"

#include "fixture.h"
#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/choices/dataset_choices.h"
#include "platform/vkbase/names.h"

namespace zor::test {
namespace {

using namespace ksl;

// The choice list is shared by the whole process and reaches FUNMCH and FUNVCH without being
// passed, so a test fills it first and then hands them the number of entries.
class EntryChoices : public FunctionTest {
 protected:
  static void fill(std::initializer_list<std::string_view> entries) {
    // Emptied first, or the entries of the case before would still be there and shift the
    // positions.
    CHLCLR();
    for (const auto entry : entries)
      append_choice(entry);
  }
};

// A match is the one-based position in the list; 0 means nothing fits and -1 that several entries
// fit equally well. "plum" against "plum" and "plum tree" gives 1, not -1, because a whole entry
// settles it.
TEST_F(EntryChoices, ATypedAnswerNamesOneEntryOrNone) {
  const struct {
    std::initializer_list<std::string_view> entries;
    std::string_view typed;
    int match;
  } cases[] = {
      {{"Pear", "peach", "plum"}, "pe", 2},  // only peach holds "pe" as typed
      {{"peach", "plum"}, "p", -1},          // both begin so
      {{"plum", "plum tree"}, "plum", 1},    // the whole entry wins at once
      {{"x", "plum"}, "PLUM", 2},            // second pass, case folded
      {{"  red", "green"}, "red", 1},        // blanks may lead
      {{"dark red", "green"}, "red", 0},     // other text may not
      {{"apple"}, "", 0},
  };
  for (const auto& [entries, typed, match] : cases) {
    fill(entries);
    EXPECT_EQ(FUNMCH(typed, static_cast<int>(entries.size()), 80), match) << typed;
  }
  // FUNVCH rewrites the answer in place, so "pea" comes back as the full entry. "kiwi" is refused
  // until other answers are allowed, and then stays as typed.
  fill({"peach", "plum"});
  std::string answer = "pea";
  EXPECT_TRUE(FUNVCH(answer, 2, {}));
  EXPECT_EQ(answer, "peach");
  answer = "kiwi";
  EXPECT_FALSE(FUNVCH(answer, 2, {}));
  EXPECT_TRUE(FUNVCH(answer, 2, {.other = true}));
  EXPECT_EQ(answer, "kiwi");
}

TEST_F(EntryChoices, SymbolArgumentsAreCheckedInTheirPlaces) {
  // The message names the entire word at fault, "1-2000" and not just 2000. -SORT may stand before
  // the kind, since the third row gets as far as its range.
  expect({{"[GETSYMBOL -SQUARE]", invalid("-SQUARE", "GETSYMBOL")},
          {"[GETSYMBOL -MARKER -RANGE 1-2000]", invalid("1-2000", "GETSYMBOL")},
          {"[GETSYMBOL -SORT -LINE -RANGE 5-9999]", invalid("5-9999", "GETSYMBOL")},
          {"[GETSYMBOL -LINE -NUMBER x y]", invalid("x", "GETSYMBOL")},
          {"[GETSYMBOL]", miscounted("GETSYMBOL")}});
  const auto words = std::vector<std::string>{"-MARKER", "-NUMBER", "-RANGE", "1-10,20", "'Pick'"};
  const auto request = FUNASY(Arguments(words));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->kind, SymbolKind::marker);
  EXPECT_TRUE(request->numbered);
  EXPECT_EQ(request->range, "1-10,20");
  // The quotes are gone here, whereas the dataset chooser below keeps them in its prompt.
  EXPECT_EQ(request->prompt, "Pick");
  const auto plain = FUNASY(Arguments(std::vector<std::string>{"-LINE", "Which"}));
  ASSERT_TRUE(plain);
  // Without -RANGE a line request still gets a range, so callers need not handle an empty one.
  EXPECT_EQ(plain->range, "1-1035");
  EXPECT_EQ(plain->prompt, "Which");
}

TEST_F(EntryChoices, DatasetArgumentsGiveTheWorkspacePatternAndKind) {
  expect({{"[GETTIN a b c]", miscounted("GETTIN")},
          {"[GETCOVER * -POINT.x]", invalid("-POINT.x", "GETCOVER")},
          {"[GETCOVER * -SQUARE]", invalid("-SQUARE", "GETCOVER")},
          {"[GETIMAGE * -PNG]", invalid("-PNG", "GETIMAGE")}});
  const std::string here = ANAME("", PathCode::workspace);
  // Dereferences the result unchecked, so pass it only argument lists that FUNACV accepts.
  const auto parsed = [](std::vector<std::string> words) { return *FUNACV(Arguments(words)); };
  const DatasetRequest all = parsed({});
  EXPECT_EQ(all.workspace, here);
  EXPECT_EQ(all.pattern, "*");
  EXPECT_EQ(all.code, (DatasetCode{kinds::coverage, 1}));
  EXPECT_TRUE(all.flags.sort);
  // One word carries the workspace and the wildcard, split at the last slash. "-ROUTE.hwy" is
  // split at its point, "hwy" going to text; the same form is refused for -POINT above.
  const DatasetRequest routes = parsed({here + "/r*", "-ROUTE.hwy", "'Pick one'", "-NOSORT"});
  EXPECT_EQ(routes.workspace, here);
  EXPECT_EQ(routes.pattern, "r*");
  EXPECT_EQ(routes.text, "hwy");
  EXPECT_EQ(routes.code, (DatasetCode{kinds::feature_class, 8}));
  EXPECT_EQ(routes.prompt, "'Pick one'");
  EXPECT_FALSE(routes.flags.sort);
  // A last part that is no wildcard belongs to the workspace.
  EXPECT_EQ(parsed({here, "-REGION"}).workspace, here);
  // "#" skips a place and leaves its default, so two of them give the same kind as no arguments.
  EXPECT_EQ(parsed({"#", "#"}).code, (DatasetCode{kinds::coverage, 1}));
}

}  // namespace
}  // namespace zor::test
