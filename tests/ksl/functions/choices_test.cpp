/*
 * Tests how the GET functions build their lists of choices and how answers are read from the
 * terminal. A line is split into words, GETCHOICE_LIST fills the choice list and the value list,
 * and separate calls read them back. Both lists are state that stays between calls: a good line
 * replaces them, a bad one must leave them as they were. The terminal tests feed scripted input
 * and compare answers, prompts and the watch file.
 */
#include "fixture.h"
#include "ksl/functions/choices/choice_list.h"
#include "ksl/functions/choices/choice_loop.h"
#include "ksl/functions/choices/given_choices.h"
#include "ksl/functions/choices/value_lists.h"
#include "ksl/text/tokens.h"
#include "platform/vkbase/terminal.h"
#include "platform/vkfeat/tables/sample_tables.h"

namespace zor::test {
namespace {

using namespace ksl;
using testing::ElementsAre;

std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  // There is no step in the loop header because next() itself moves the reader on. A quoted part
  // such as 'A a' comes back as one word.
  for (Words reader(line); !reader.at_end();)
    words.emplace_back(reader.next());
  return words;
}

class Choices : public FunctionTest {
 protected:
  /// The entries with their values, or the complaint.
  static std::string list_of(std::string_view line) {
    const MessageCapture capture;
    const auto words = words_of(line);
    if (!GETCHOICE_LIST(Arguments(words))) return capture.text();
    std::string list;
    int index = 0;
    for (const std::string& entry : choice_list()) {
      // SETVALIDX counts from 0 while GETVALIDX reports from 1. The loop leaves the last entry
      // current, which later reads of GETVALTXT and GETVALVAR rely on.
      SETVALIDX(index++, {});
      list += entry + (HASVALLST({}) ? "=" + GETVALTXT({}) : "") + ";";
    }
    return list;
  }
};

TEST_F(Choices, EntriesComeFromWordsFilesAndTables) {
  write_file("f", "3 'c c' z\n1,a,x\n2 b y");
  make_table("t", {{"NAME", ItemType::character, 8, 8}, {"SIZE", ItemType::floating, 4, 8, 1}},
             {{"b", "2.5"}, {"gone", "0"}, {"a", "1"}});
  // The second record, "gone", is deleted so that the case reading the table also shows that
  // deleted records are not offered.
  ASSERT_EQ(DABDEL(*DABOPN(DABPTH("t"), TableAccess::update), 2), Status::ok);
  // Sorting moves each value with its entry: the pairs y 2 and x 'o ne' become x=o ne and y=2. In
  // the file, blanks and commas both separate columns, so column 2 of "1,a,x" is a. SIZE has one
  // decimal, so 1 reads as 1.0.
  const Case cases[] = {
      {"b -x 'A a' -SORT", "-x;A a;b;"},
      {"-pairs y 2 x 'o ne' -VAR v -SORT", "x=o ne;y=2;"},
      {"-FILE f -NOSORT", "3 c c z;1,a,x;2 b y;"},
      {"-FILE f -DISPLAY 2 -VALUE 1 -VAR v", "c c=3;a=1;b=2;"},
      {"-DABL t -DISPLAY name -VALUE size -VAR v -SORT", "a=1.0;b=2.5;"},
  };
  for (const auto& [line, list] : cases)
    EXPECT_EQ(list_of(line), list) << line;
  EXPECT_EQ(GETVALVAR({}), "v");
}

// The values of a pair outlive a freeing only as far as its current index goes.
TEST_F(Choices, AValueListIsReadByItsCurrentEntryUntilFreed) {
  const ChoiceField never{7, 9};
  EXPECT_EQ(GETVALIDX(never), 0);
  EXPECT_FALSE(HASVALLST(never));
  EXPECT_EQ(GETVALTXT(never) + GETVALVAR(never), "");

  const ChoiceField field{7, 8};
  set_value_list(field, {"abcdefgh", "b", "c", "d"}, "pick");
  EXPECT_EQ(GETVALIDX(field), 1);
  SETVALIDX(3, field);
  EXPECT_EQ(GETVALIDX(field), 4);
  EXPECT_EQ(GETVALTXT(field) + GETVALVAR(field), "dpick");
  // Moves to entry 10 of a list of four. The index is kept as it is and the value reads as empty.
  SETVALIDX(9, field);
  EXPECT_EQ(GETVALTXT(field), "");
  FREVALLST(field);
  EXPECT_FALSE(HASVALLST(field));
  // Freeing drops the values and the variable but not the index, which is still 9 + 1.
  EXPECT_EQ(GETVALIDX(field), 10);
  EXPECT_EQ(GETVALTXT(field) + GETVALVAR(field), "");
}

TEST_F(Choices, ABadListChangesNothing) {
  write_file("f", "a b\n" + std::string(81, 'x') + "\n");
  make_table("t", {{"N", ItemType::integer, 2, 2}}, {{"1"}, {"2"}});
  // Puts two raw bytes in place of the integer in record 1. The last case, which displays N, is
  // refused because of it.
  ASSERT_EQ(DABPUT(*DABOPN(DABPTH("t"), TableAccess::update), 1, "?!"), Status::ok);
  // This is the list that has to survive each refused line below; the end of the test reads it
  // back.
  ASSERT_EQ(list_of("-PAIRS kept 1 -VAR v"), "kept=1;");
  const Case cases[] = {
      {"a b -SORT c", ">> c <<"},
      {"-SORT a", ">> -SORT <<"},
      {"a -SORT -NOSORT", ">> -NOSORT <<"},
      {"a -PROMPT", ">> -PROMPT <<"},
      {"-PAIRS x 1 y", ">> y <<"},
      {"-PAIRS x 1", ">> <end of arg list> <<"},
      {"-DABL t -VALUE v", ">> v <<"},
      {"-FILE f -PROMPT p -DISPLAY 2", ">> 2 <<"},
      {"-FILE none", "Error opening text file"},
      {"-DABL none -DISPLAY n", "Error opening DABL file"},
      {"-FILE f -DISPLAY 0", "Bad DISPLAY item/column"},
      {"-FILE f -DISPLAY 1 -VALUE 3 -VAR v", "Bad VALUE item/column"},
      {"-FILE f -DISPLAY 1", "Display item or column is too long"},
      {"-DABL t -DISPLAY n", "Bad DISPLAY item/column"},
  };
  for (const auto& [line, message] : cases) {
    EXPECT_THAT(list_of(line), testing::HasSubstr(message)) << line;
  }
  // With messages off, a refused line leaves nothing to capture. They are switched on again at
  // once because the setting is not tied to this test's objects.
  GCHMSG(false);
  EXPECT_EQ(list_of("-SORT"), "");
  GCHMSG(true);
  EXPECT_EQ(CHLGET(1) + GETVALTXT({}), "kept1");
}

TEST_F(Choices, TheListSortsWholeEntries) {
  // The entries share their first 100 characters and differ in the next one, so a sort on a
  // shorter key could not order them.
  const std::string stem(100, 'n');
  CHLCLR();
  // Putting at position 2 of an empty list leaves a blank entry at 1, which CHLDEL(1) takes away
  // later. The insertion at 2 pushes stem + "b" down. Position 5 lies past the four entries, so
  // that insertion has no effect. The copy of stem + "b" with trailing blanks does not show up
  // twice, and the 300 characters are cut to 256.
  CHLPUT(stem + "b", 2);
  CHLPUT(std::string(300, 'z'), 3);
  CHLINS(stem + "a", 2);
  CHLINS("past the end", 5);
  append_choice(stem + "b  ");
  CHLDEL(1);
  FUNSRT();
  EXPECT_THAT(choice_list(), ElementsAre(stem + "a", stem + "b", std::string(256, 'z')));
}

TEST_F(Choices, CommonOptionsStandAnywhere) {
  const auto words = words_of("-sort * -OTH -NO -NOSORT x");
  const ChoiceArguments split = FUNPOS(Arguments(words), DefaultOrder::sorted);
  // Positions count from 1. -NO is too short to be taken as an option and stays an ordinary word
  // at 4, while -OTH is long enough. The later -NOSORT overrides both -sort and the sorted
  // default.
  EXPECT_THAT(split.positions, ElementsAre(2, 4, 6));
  EXPECT_TRUE(split.flags.other && !split.flags.none && !split.flags.sort);
}

TEST_F(Choices, AnswersAreOneWordAndSecretsStayOutOfTheWatchFile) {
  ASSERT_EQ(MESWAT(WatchAction::create, std::filesystem::absolute("w")), Status::ok);
  const ScriptedTerminal terminal("a b\n'a b'\nsecret\n\n\nQ\nk\n" + std::string(1500, 'x') + "\n");
  expect({
      {"[RESPONSE 'A b'] [RESPONSE C] [RESPONSE D -noecho] [RESPONSE E]", "'a b' 'a b' secret ' '"},
      {"[QUERY F .TRUE.] [QUERY G .TRUE.] [GETCHAR H] [GETCHAR I y]", ".TRUE. .FALSE. k y"},
      {"[LENGTH [RESPONSE J]] [RESPONSE K d -NOECHO]", "1024 d"},
      {"[RESPONSE L e -NOECHOING]", "e"},  // seven characters count
      {"[RESPONSE a b c]", invalid("c", "RESPONSE")},
      {"[GETCHAR a bc]", invalid("bc", "GETCHAR")},
  });
  EXPECT_EQ(terminal.prompts(), "A b: C: D: E: F? G? H: I: J: K: L: ");
  // The watch file is closed before it is read back. It shows the answer to D, typed with -noecho,
  // as one # for each character.
  ASSERT_EQ(MESWAT(WatchAction::close), Status::ok);
  EXPECT_THAT(read_file("w"),
              testing::StartsWith("|>> a b <<|\n|>> 'a b' <<|\n|>> ###### <<|\n|>><<|\n"));
}

}  // namespace
}  // namespace zor::test
