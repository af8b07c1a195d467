/*
 * Decodes command lines by the usage texts of a small editor. The fixture loads the texts with
 * CLIINI, and decode sets a line with LINPUT and has CLIALL match it against the forms of the
 * command named first. A match yields typed arguments, a failure an error and messages that show
 * the usage. Other tests fetch arguments of the current command one at a time, or compile single
 * forms directly.
 */
#include "zorlib/commands/command_decoder.h"

#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/terminal.h"

namespace zor {
namespace {

using testing::ElementsAre;
using Values = std::vector<ArgumentValue>;

// An entry starts with a class digit in the first column, and "~" carries it on to the next line,
// past a comment if need be. The number after a name is the key that orders its forms, so the
// SHAPE form of clip comes first though it stands second. The wrong delimiter of "broken" does not
// stop the loading, as a form is compiled only when its command is used.
constexpr std::string_view usage_file = R"(# A small editor
1 count <INTEGER count> {STRING name}
2 DrawPoints {KEYWORD LINE(1)|LINES(5)|POINT(2)} {REAL size (1.5)} ~
# not the end of the entry
  [<XY point>]
3 clip (2) <COV cover> <BOX extent>
3 clip (1) <KEYWORD SHAPE(7)> <POLY outline>
4 select <QUERY expression>
4 sizes [{INT whole} {DOUBLE part}]
5 broken <INTEGER count}
6 long <STRING a_first_argument_with_a_long_name> <STRING and_a_second_one_with_one_too> ~
  {STRING the_last_argument_has_a_name_that_is_longer_than_any_line_of_the_terminal}
)";

class CommandDecoder : public testing::Test {
 protected:
  void SetUp() override {
    // These options outlast a test, so each test starts with both off.
    USGSO1(false);
    USGSO3(false);
    test::write_file("editor.usg", usage_file);
    ASSERT_EQ(CLIINI("editor.usg"), Status::ok);
  }

  Result<CommandWithArguments, CommandError> decode(std::string_view line) {
    // Messages of an earlier line must not mix with those of this one.
    messages.clear();
    LINPUT(line);
    return CLIALL(From::same_line);
  }

  test::TempWorkspace workspace;
  MessageCapture messages;
};

TEST_F(CommandDecoder, TakesTheFirstFormThatFits) {
  // Lets "*" stand for the box in "clip roads *"; with the option off the same line fails in the
  // next test.
  USGSO3(true);
  // A missing or "#" argument takes its default, so "dp" gives the code 1 of LINE and the size
  // 1.5. A bracketed group repeats and may stop part way, as in "sizes 1 0.5 2". The outline is
  // closed by repeating its first point, and a query keeps its blanks and quotes.
  const std::pair<std::string_view, Values> cases[] = {
      {"COUNT 5", {5, ""}},
      {"count 5 'a b'", {5, "a b"}},
      {"dp", {1, 1.5F}},
      {"dp p # 1 2 3 4", {2, 1.5F, Point{1, 2}, Point{3, 4}}},
      {"drawpoints line 2", {1, 2.0F}},
      {"clip roads 1 2 3 4", {"roads", Box{1, 2, 3, 4}}},
      {"clip roads *", {"roads", "*"}},
      {"clip s 0 0 1 0 1 1", {7, std::vector<Point>{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}},
      {"select # =  'x'", {"# =  'x'"}},
      {"sizes 1 0.5 2", {1, 0.5, 2}},
  };
  for (const auto& [line, expected] : cases) {
    const auto decoded = decode(line);
    ASSERT_TRUE(decoded) << line << '\n' << messages.text();
    Values values;
    for (const auto& argument : decoded->arguments)
      values.push_back(argument.value);
    EXPECT_EQ(values, expected) << line;
    EXPECT_EQ(CLIGLN(), line);
  }
}

TEST_F(CommandDecoder, ShowsTheFarthestFailureAndEveryForm) {
  const std::string count_usage = "Usage: COUNT <count> {name}\n";
  // The ">" marks the form that got farthest: for "clip roads *" the SHAPE form fails at "roads",
  // the other not before "*". In "dp p 1 1 2 3" the size is 1, the first point is (1, 2), and the
  // second lacks its y after 3.
  const std::pair<std::string_view, std::string> cases[] = {
      {"count", count_usage},
      {"count x", "Integer value expected.\n" + count_usage},
      {"count #", "# invalid with required parameter.\n" + count_usage},
      {"count 1 a b", "Too many arguments entered\n" + count_usage},
      {"dp p 1 1 2 3",
       "Real value expected.\nUsage: DRAWPOINTS {LINE | LINES | POINT} {size} [<point>]\n"},
      {"clip", " Usage: CLIP SHAPE <outline>\n Usage: CLIP <cover> <extent>\n"},
      {"clip roads *",
       "Real value expected.\n Usage: CLIP SHAPE <outline>\n>Usage: CLIP <cover> <extent>\n"},
      {"long",
       "Usage: LONG <a_first_argument_with_a_long_name> <and_a_second_one_with_one_too>\n"
       "            {the_last_argument_has_a_name_that_is_longer_than_any_line_of_the_\n"
       "            terminal}\n"},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(decode(line).error(), CommandError::no_form_fits) << line;
    EXPECT_EQ(messages.text(), expected);
  }
}

TEST_F(CommandDecoder, PrefixesNeedTheirOption) {
  EXPECT_EQ(decode("cl roads 1 2 3 4").error(), CommandError::not_found);
  USGSO1(true);
  const auto clip = decode("cl roads 1 2 3 4");
  ASSERT_TRUE(clip);
  const auto& [name, command_class, key, count] = clip->command;
  EXPECT_EQ(std::tie(name, command_class, key, count), std::tuple("CLIP", 3, 2, 2));
  // Both select and sizes begin with "s", so the prefix fits no single command.
  EXPECT_FALSE(decode("s"));
  messages.clear();
  EXPECT_EQ(USGLST("*n*"), Status::ok);
  EXPECT_EQ(USGLST("z"), Status::failed);
  EXPECT_THAT(messages.texts(),
              ElementsAre("count               DrawPoints          broken              long",
                          "No commands are available which match with z."));
}

TEST_F(CommandDecoder, SkipsEmptyLinesAndStopsAtTheEndOfInput) {
  // The two blank lines ahead of "count 5" are passed over, and the empty one after it leads to
  // the end of the input.
  const ScriptedTerminal user("\n  \ncount 5\n\n");
  ASSERT_TRUE(CLINEXT(From::new_line));
  EXPECT_EQ(CLIINT(1), 5);
  // Argument 2 exists, as the default of the optional name, but is a string; 3 lies past the two
  // arguments of the form.
  EXPECT_THROW((void)CLIINT(2), CommandAborted);
  EXPECT_THROW((void)CLISTR(3), CommandAborted);
  EXPECT_THROW((void)CLIBOX(1), CommandAborted);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Argument type mis-match!", "3 is a bad argument number!",
                          "Argument type mis-match on 1: got 1, expected 9."));
  EXPECT_EQ(CLINEXT(From::new_line).error(), CommandError::no_command);
}

TEST_F(CommandDecoder, RefusesBadUsageTexts) {
  // Shows the late compiling: the file loaded well in SetUp, and the fault comes out here.
  EXPECT_THROW((void)decode("broken 1"), CommandAborted);
  EXPECT_THAT(messages.texts(),
              ElementsAre("expecting \">\" or \"}\" as last delimiter", "argument: 1   string: }",
                          "Cannot decode usage for BROKEN"));
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"[ < XY a >", "expecting \"]\" delimiter"},
      {"[ < XY a > ] < XY b >", "expecting \"]\" as last delimiter"},
      {"< XY a > ]", "no matching \"[\" delimiter"},
      {"< COLOUR a >", "invalid argument type"},
      {"< KEYWORD >", "no keywords in keyword list"},
      {"< KEYWORD A ( 1.5 ) >", "invalid non-integer keyword code number"},
      {"{ XY a ( 1 ) }", "invalid argument default, or incompatible with argument type"},
      {"{ XY a ( 1 2", "unexpected end of line"},
  };
  for (const auto& [text, complaint] : cases) {
    messages.clear();
    EXPECT_FALSE(commands::compile_form(text));
    // Compares the first message alone; with none, at() throws and the test fails.
    EXPECT_EQ(messages.texts().at(0), complaint) << text;
  }
  // The first column holds a letter where the class digit belongs.
  test::write_file("bad.usg", "count <INTEGER n>\n");
  EXPECT_THROW((void)USGRD("bad.usg"), CommandAborted);
  // The class is read as a field of one digit, in which a blank stands for 0.
  test::write_file("blank.usg", " plain <INTEGER n>\n");
  ASSERT_EQ(USGRD("blank.usg"), Status::ok);
  EXPECT_EQ(USGFND("plain")->command_class, 0);
  // A file that is not there gives a status, whereas bad contents abort the command.
  EXPECT_EQ(CLIINI("missing.usg"), Status::failed);
}

}  // namespace
}  // namespace zor
