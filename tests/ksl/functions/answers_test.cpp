/*
 * Checks the functions that accept or refuse a typed answer: item names, item values and files.
 * Each one takes the answer by reference and rewrites it into its full or stored form when it
 * accepts. `checked` folds both results into one string, so a case can state the rewritten answer
 * or "rejected". The tables and files come from the fixture's workspace.
 */
#include "fixture.h"
#include "ksl/functions/answer_checks.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/sample_tables.h"

namespace zor::test {
namespace {

using namespace ksl;
using Answers = FunctionTest;

/// The answer as the test left it, or "rejected".
template <class Check, class... Context>
std::string checked(Check check, std::string answer, const Context&... context) {
  // `answer` is a copy that the check may rewrite. The condition runs first, so the string
  // returned is the rewritten one.
  return check(answer, context...) ? answer : "rejected";
}

/// `FUNVIT` with its defaults.
const auto item_check = [](std::string& answer, const auto&... context) {
  // Default arguments are lost when a function is passed as a value. Writing the call out here
  // lets a case stop after the item type.
  return FUNVIT(answer, context...);
};

TEST_F(Answers, ItemsAndValuesAreCheckedAgainstTheTable) {
  // SIZE has two decimals and DAY is stored as 20240102 but shown in ten characters, so typed and
  // stored forms differ in the value checks below.
  make_table("t",
             {{"NAME", ItemType::character, 8, 8},
              {"SIZE", ItemType::numeric, 8, 8, 2},
              {"DAY", ItemType::date, 8, 10}},
             {{"b", "3.5", "20240102"}, {"x y", "12", ""}});
  const Dataset table{"t", "", {kinds::table, 1}};
  EXPECT_EQ(checked(item_check, "size", table, any_item_type), "SIZE");
  EXPECT_EQ(checked(item_check, "name", table, non_character_items), "rejected");
  // A date counts as a character item here, so only SIZE passes this filter.
  EXPECT_EQ(checked(item_check, "day", table, non_character_items), "rejected");
  EXPECT_EQ(checked(item_check, "size", table, static_cast<int>(ItemType::numeric)), "SIZE");
  EXPECT_EQ(checked(item_check, "nosuch", table, any_item_type), "rejected");
  EXPECT_EQ(checked(item_check, "size", Dataset{"u", "", {kinds::table, 1}}, 0), "rejected");

  // Numbers are compared by value and come back in the item's format, so 3.5 finds the record and
  // returns as 3.50. Text has to match in case as well: "X Y" does not find "x y".
  EXPECT_EQ(checked(FUNVUN, "3.5", table, "size"), "3.50");
  EXPECT_EQ(checked(FUNVUN, "3.6", table, "size"), "rejected");
  EXPECT_EQ(checked(FUNVUN, "x y", table, "name"), "x y");
  EXPECT_EQ(checked(FUNVUN, "X Y", table, "name"), "rejected");
  EXPECT_EQ(checked(FUNVUN, "01/02/2024", table, "day"), "01/02/2024");
  EXPECT_EQ(checked(FUNVUN, "no date", table, "day"), "rejected");
}

TEST_F(Answers, ATypedItemIsOfTheSideListedUnlessAnotherAnswerWasOffered) {
  // INITIAL is a redefined item: it lies over the first character of NAME and has no value of its
  // own, which is why the row holds just one.
  make_table("r",
             {{"NAME", ItemType::character, 8, 8},
              {.name = "INITIAL",
               .type = ItemType::character,
               .width = 1,
               .output_width = 1,
               .redefined = true,
               .position = 1}},
             {{"b"}});
  const Dataset table{"r", "", {kinds::table, 1}};
  const ChoiceFlags other{.other = true};
  const struct {
    const char* typed;
    ItemSelection side;
    ChoiceFlags options;
    const char* answer;
  } cases[] = {
      {"name", ItemSelection::ordinary, {}, "NAME"},
      {"initial", ItemSelection::ordinary, {}, "rejected"},
      {"initial", ItemSelection::redefined, {}, "INITIAL"},
      {"name", ItemSelection::redefined, {}, "rejected"},
      {"name", ItemSelection::redefined, other, "NAME"},
      {"initial", ItemSelection::ordinary, other, "INITIAL"},
      {"initial", ItemSelection::all, {}, "INITIAL"},
  };
  // The side limits which items are taken, so an ordinary list refuses INITIAL and a redefined one
  // refuses NAME. With `other` set, an item from the opposite side passes as well.
  for (const auto& [typed, side, options, answer] : cases) {
    EXPECT_EQ(checked(item_check, typed, table, any_item_type, side, options), answer)
        << typed << " " << static_cast<int>(side) << " " << options.other;
  }
}

TEST_F(Answers, FilesAreCompletedToTheirFullName) {
  write_file("macros/Run.KSL", "");
  write_file("macros/other.txt", "");
  make_table("roads.acode", {{"N", ItemType::integer, 2, 2}});
  // Paths come back as the file system spells them.
  const std::string macros = ANAME("macros", PathCode::directory);
  // The pattern supplies the extension and case is ignored, so "run" finds Run.KSL. "other" is
  // refused, because its extension is not the pattern's.
  const FileChoice without_extension{
      "macros/*.ksl", {kinds::file_system, 1}, NameForm::without_extension};
  EXPECT_EQ(checked(FUNVFL, "run", without_extension), macros + "/Run.KSL");
  EXPECT_EQ(checked(FUNVFL, "other", without_extension), "rejected");
  EXPECT_EQ(checked(FUNVFL, "other.txt", FileChoice{"macros/*"}), macros + "/other.txt");
  EXPECT_EQ(checked(FUNVFL, "nosuch", FileChoice{"macros/*"}), "rejected");
  // The sub-kind decides whether a directory will do: 2 takes `macros`, 3 refuses the same name.
  EXPECT_EQ(checked(FUNVFL, "macros", FileChoice{"*", {kinds::file_system, 2}}), macros);
  EXPECT_EQ(checked(FUNVFL, "macros", FileChoice{"*", {kinds::file_system, 3}}), "rejected");
  EXPECT_EQ(checked(FUNVFL, "/", FileChoice{"", {kinds::file_system, 4}}), "/");

  // A table's full name is its directory, then "!zor!" and the name. Without an extension, "roads"
  // is completed to roads.acode.
  const std::string tables = ANAME("dabl", PathCode::directory);
  EXPECT_EQ(checked(FUNVFL, "roads.acode", FileChoice{"", {kinds::table, 1}}),
            tables + "!zor!roads.acode");
  EXPECT_EQ(
      checked(FUNVFL, "roads", FileChoice{"", {kinds::table, 1}, NameForm::without_extension}),
      tables + "!zor!roads.acode");
  EXPECT_EQ(checked(FUNVFL, "rivers", FileChoice{"", {kinds::table, 1}}), "rejected");
}

}  // namespace
}  // namespace zor::test
