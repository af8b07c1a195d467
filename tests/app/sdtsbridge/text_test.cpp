/*
 * Checks how text is cut into lines, how a list of names admits and finds its entries, and how
 * names and numbers are laid out in messages. Dumps are compared as the text that a MessageCapture
 * collected, so the expected spaces count as much as the entries: they are the columns.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "app/sdtsbridge/text/name_list.h"
#include "platform/vkbase/messages.h"

namespace zor::sdts {
namespace {

using testing::ElementsAre;

// The view is a local copy that next_wrap_line shortens from the front, so the caller's text stays
// as it was and the loop ends once nothing is left.
std::vector<std::string> lines_of(std::string_view text, std::size_t width,
                                  std::string_view delimiters = " ") {
  std::vector<std::string> lines;
  while (const auto line = next_wrap_line(text, width, delimiters)) {
    lines.emplace_back(*line);
  }
  return lines;
}

TEST(Text, LongTextsAreWrappedWithoutLosingACharacter) {
  const struct {
    std::string text;
    std::size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"alpha beta gamma", 8, {"alpha ", "beta ", "gamma"}},
      {std::string(20, 'x'), 8, {std::string(8, 'x'), std::string(8, 'x'), "xxxx"}},
      // A delimiter that is the last character of the line takes the line whole.
      {"abcdefg hij", 8, {"abcdefg ", "hij"}},
      {"abcdefgh", 8, {"abcdefgh"}},
      {"", 8, {}},
      // A width of 0 would never move on: a line has at least one character.
      {"ab", 0, {"a", "b"}},
  };
  for (const auto& [text, width, lines] : cases) {
    EXPECT_EQ(lines_of(text, width), lines) << text << " " << width;
  }
}

// Case tells names apart: the second A001 is refused, but a001 is taken and found at index 1,
// counted from 0.
TEST(Text, NameListsKeepTheFirstOfEachName) {
  NamLst list;
  EXPECT_TRUE(AddNew_NamLst("A001", list));
  EXPECT_FALSE(AddNew_NamLst("A001", list));
  EXPECT_TRUE(AddNew_NamLst("a001", list));
  EXPECT_EQ(find_NamLst("a001", list), 1);
  EXPECT_EQ(find_NamLst("B001", list), std::nullopt);
}

// The empty second name keeps its place, hence the wider gap between a and c. One more space
// stands before the first and the sixth entry of a line.
TEST(Text, NameListsAreDumpedTenToALine) {
  NamLst list{"a", ""};
  for (char c = 'c'; c <= 'l'; ++c) {
    list.emplace_back(1, c);
  }
  MessageCapture messages;
  Dump_NamLst(list, "Modules");
  EXPECT_THAT(messages.texts(),
              ElementsAre(" Dump_NamLst: Modules ", " (  0)  a  c d e  f g h i j", " ( 10)  k l"));

  MessageCapture numbers;
  const std::vector<int> counts = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -11};
  print_integers("Counts", counts);
  EXPECT_THAT(numbers.texts(),
              ElementsAre(" Counts  count= 12 ",
                          " (   0)     0    1    2    3    4     5    6    7    8    9",
                          " (  10)    10  -11"));
}

}  // namespace
}  // namespace zor::sdts
