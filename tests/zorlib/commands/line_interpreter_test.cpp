/*
 * Splits input into tokens and checks the layers built on that. LINTRP takes tokens from the
 * current line, which LINPUT sets or which comes from the command file or the terminal, and the
 * PRS readers ask it for a token of one kind. DINSET and DINTRP apply the same rules to a text of
 * their own. The current line, the vocabulary and the command file are shared by the whole
 * process, so tests set the line they need and put back what they change.
 */
#include "zorlib/commands/line_interpreter.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/terminal.h"
#include "zorlib/commands/prompted_values.h"
#include "zorlib/commands/text_tokenizer.h"
#include "zorlib/commands/token_readers.h"

namespace zor {
namespace {

using testing::ElementsAre;
using testing::Optional;
using enum From;

// The codes of a line without the closing end_of_line. A line set by LINPUT still counts as new,
// so the first call may ask for new_line; an empty line gives an empty list.
std::vector<TokenCode> codes_of(std::string_view line, Lookup lookup = Lookup::full) {
  LINPUT(line);
  std::vector<TokenCode> codes{LINTRP(new_line, lookup).code};
  while (codes.back() != token::end_of_line)
    codes.push_back(LINTRP(same_line, lookup).code);
  codes.pop_back();
  return codes;
}

TEST(LineInterpreter, GivesCodeTextAndValueOfEachToken) {
  LINPUT("alb,,12.5 'it''s' AL 3000000000 dm # -3.7 'open, j");
  // Code, text, integer, real and the open-quote flag. Two commas in a row enclose an empty token,
  // -1, and a doubled quote stands for one. "AL" fits several words and gives -2. The integer
  // drops the fraction, so -3.7 gives -3, and 3000000000 is too large for it and is found in the
  // real alone. An open quote takes the rest of the line, comma included.
  const Token expected[] = {{3223, "alb"},
                            {-1},
                            {1002, "12.5", 12, 12.5},
                            {1000, "it's"},
                            {-2, "AL"},
                            {1001, "3000000000", 0, 3e9},
                            {3165, "dm"},
                            {1003, "#"},
                            {1002, "-3.7", -3, -3.7},
                            {0, "open, j", 0, 0, true},
                            {9999}};
  for (const auto& [code, text, integer, real, unclosed_quote] : expected) {
    const Token next = LINTRP(same_line);
    EXPECT_EQ(std::tie(next.code, next.text, next.integer, next.real, next.unclosed_quote),
              std::tie(code, text, integer, real, unclosed_quote));
  }
}

TEST(LineInterpreter, SeparatorsAndOddTokens) {
  // A comma right after a word just ends it, so "j," is one token, but after a blank it adds an
  // empty one. Quotes with nothing between them are a string, 1000, and not an empty token. A plus
  // sign or a trailing letter makes a word of a number. "sphere" is found whole while "spher" is
  // ambiguous, and a token longer than its word can still match it.
  const std::pair<std::string_view, std::vector<TokenCode>> cases[] = {
      {"", {}},
      {"j , j", {0, 0}},
      {"j ,", {0, -1}},
      {"j,", {0}},
      {",j", {-1, 0}},
      {"'j',,'' j", {1000, -1, 1000, 0}},
      {"'open j", {0}},
      {"-AIRY +5 #x 35000000N", {0, 0, 0, 0}},
      {"j \\", {0, 0}},
      {"alb,,12.5 'it''s' AL 3000000000 dm #", {3223, -1, 1002, 1000, -2, 1001, 3165, 1003}},
      {"x sphere spher grs lambert lambert_azimuthal_and_more", {3003, 3039, -2, -2, 3224, 3231}},
  };
  for (const auto& [line, codes] : cases)
    EXPECT_EQ(codes_of(line), codes) << line;
  // The restricted lookup gives the single letters e, p and q codes of their own, and f none.
  EXPECT_THAT(codes_of("e p q f", Lookup::restricted), ElementsAre(8001, 715, 1, 0));
}

// The token must be judged to its last character, however long it is: 47 zeros followed by an x
// make a word. Four hundred nines exceed the range of a double, about 1.8e308, and are a word too.
TEST(LineInterpreter, ReadsANumberWhole) {
  const std::string nines(400, '9');
  const std::string ones(50, '1');
  const struct {
    std::string token;
    TokenCode code;
    double real;
  } cases[] = {
      {nines + ".5", 0, 0},
      {"1" + std::string(59, '0'), 1001, 1e59},
      {ones + ".5", 1002, std::stod(ones)},
      {"1" + std::string(47, '0') + "x", 0, 0},
  };
  for (const auto& [token, code, real] : cases) {
    LINPUT(token);
    const Token line_token = LINTRP(same_line);
    DINSET(token);
    const Token text_token = DINTRP();
    // Both tokenizers must agree on each token.
    for (const Token& next : {line_token, text_token}) {
      EXPECT_EQ(next.code, code) << token;
      EXPECT_DOUBLE_EQ(next.real, real) << token;
      EXPECT_EQ(next.text, token);
    }
  }
}

TEST(LineInterpreter, ALineCutAtItsWidthSaysSo) {
  const MessageCapture messages;
  // The number straddles the width, and would be read as another.
  LINPUT(std::string(1020, ' ') + "123456");
  EXPECT_EQ(LINTRP(same_line).text, "1234");
  {
    // The limit holds for the joined line: 1020 + 30 characters are cut to 1024, the last four of
    // them from the second line.
    const ScriptedTerminal user(std::string(1020, 'b') + "\\\n" + std::string(30, 'c') + "\n");
    EXPECT_EQ(LINTRP(new_line).text.size(), 1024U);
  }
  // Blanks alone beyond the width are dropped without a message, so three messages are expected
  // and not four.
  LINPUT(std::string(1024, 'a') + "   ");
  LINPTE("");
  DINSET(std::string(1020, ' ') + "123456");
  EXPECT_EQ(DINTRP().text, "1234");
  EXPECT_THAT(messages.texts(), ElementsAre("Line longer than 1024 characters cut short.",
                                            "Line longer than 1024 characters cut short.",
                                            "Line longer than 1024 characters cut short."));
}

TEST(LineInterpreter, JoinsContinuedLinesAndDropsAnUnfinishedOne) {
  // A continued line is joined without a blank of its own: "abc" and "def" become one word, while
  // the blank typed before the second backslash keeps "ghi" apart. "jk" is joined to an empty
  // line, and "lost" has no line to follow it and is dropped.
  const ScriptedTerminal user("abc\\\ndef \\\nghi\njk\\\n\nlost\\\n");
  EXPECT_EQ(LINTRP(new_line).text, "abcdef");
  EXPECT_EQ(LINGET(), "abcdef ghi");
  EXPECT_EQ(LINTRP(new_line).text, "jk");
  EXPECT_EQ(LINTRP(new_line).code, token::end_of_input);
  const MessageCapture messages;
  EXPECT_THROW((void)LINRST(Rest::new_line), CommandAborted);
  EXPECT_EQ(messages.text(), "END OF COMMAND FILE (LINRST)\n");
}

TEST(LineInterpreter, ACommandFileComesFirstAndEndsWithEndForEver) {
  const test::TempWorkspace workspace;
  const ScriptedTerminal user("typed\n");
  const MessageCapture messages;
  // The carriage return must not become part of the word.
  test::write_file("input", "utm\r\n");
  ASSERT_EQ(CMDOPN("input"), Status::ok);
  EXPECT_THAT(CMDINQ(), Optional(std::string("input")));
  // The file has one line; both reads after it report the end again, with a message each time, and
  // do not fall back to the terminal.
  for (const TokenCode code : {3221, 8001, 8001})
    EXPECT_EQ(LINTRP(new_line).code, code);
  EXPECT_EQ(messages.texts().size(), 2U);
  // A failed open also ends the use of the old file, so the next line comes from the terminal.
  EXPECT_EQ(CMDOPN("missing"), Status::failed);
  EXPECT_EQ(messages.texts().back(), "Unable to open command file.");
  EXPECT_EQ(LINTRP(new_line).text, "typed");
}

TEST(LineInterpreter, ACommandFileThatFailsToReadEndsTheInputWithAMessage) {
  const test::TempWorkspace workspace;
  const ScriptedTerminal user("typed\n");
  const MessageCapture messages;
  std::string lines;
  // The lines come to 80000 bytes, so that part of the file is still unread when it is shortened.
  for (int i = 0; i < 20000; ++i)
    lines += "utm\n";
  test::write_file("input", lines);
  ASSERT_EQ(CMDOPN("input"), Status::ok);
  EXPECT_EQ(LINTRP(new_line).code, 3221);
  // Cut short while it is read, beyond what has been taken in already.
  std::filesystem::resize_file("input", 100);
  TokenCode code = 3221;
  // The lines already taken in are used up first. The count bounds the loop should the end never
  // be reported.
  for (int i = 0; i < 20000 && code == 3221; ++i)
    code = LINTRP(new_line).code;
  EXPECT_EQ(code, token::end_of_input);
  EXPECT_THAT(messages.texts(), ElementsAre("Unable to read command file input."));
  // The file is still the source of input after the failure and would serve the next test.
  CMDCLS();
}

TEST(Vocabulary, SelectionSavesOneNumber) {
  EXPECT_EQ(NVW(), 163);
  LNTVOC(0);
  EXPECT_EQ(FNDVOC("UTM"), token::word);
  // Goes back to the 163 words before another selection is made.
  LNTVOC(previous_vocabulary);
  LNTVOC(-2);
  EXPECT_EQ(NVW(), 0);
  LNTVOC(previous_vocabulary);
  EXPECT_EQ(std::pair(VOCWRD(2), VOCCOD(2)), std::pair(std::string_view("AIRY"), 3029));
  // One past the last word gives 0.
  EXPECT_EQ(VOCCOD(164), 0);

  const MessageCapture listing;
  LSTVOC("*i*");
  EXPECT_THAT(listing.texts(), ElementsAre("PROJECTION          QUIT                UNITS"));
}

TEST(TokenReaders, ComplainOfTheWrongKindOfToken) {
  const ScriptedTerminal user("");
  const MessageCapture messages;
  // A refused token is used up, so the next reader gets the one after it. The commas after the
  // first "j" hold two empty tokens, which the optional readers turn into 0 and a blank.
  LINPUT("12.7 3000000000 j,,, j 5 al 1e2");
  EXPECT_EQ(*PRSINT(same_line), 12);
  EXPECT_EQ(PRSINT(same_line).error(), TokenStatus::wrong_token);
  EXPECT_FALSE(PRSINT(same_line));
  EXPECT_EQ(*PRSINT(same_line, Presence::optional), 0);
  EXPECT_EQ(*PRSSTR(same_line, Presence::optional), " ");
  EXPECT_FALSE(PRSDBL(same_line));
  EXPECT_FALSE(PRSTOK(same_line));
  EXPECT_EQ(*PRSTOK(same_line), token::word);
  EXPECT_EQ(PRSEOL(), TokenStatus::wrong_token);
  EXPECT_FALSE(PRSSTR(same_line));
  // The scripted terminal is empty, and the end of the input is reported by status without a
  // message.
  EXPECT_EQ(PRSRL(same_line).error(), TokenStatus::end_of_input);
  EXPECT_THAT(
      messages.texts(),
      ElementsAre("Integer value expected -- truncating", "Integer overflow.",
                  "Integer value expected.", "Real value expected.", "Literal token expected.",
                  "al is ambiguous", "End of line expected.", "Character string expected."));
}

TEST(TokenReaders, ANumberBeyondTheRangeOfItsReaderIsRefused) {
  const MessageCapture messages;
  // An integer is checked after its fraction is dropped: -2147483648.5 becomes the smallest 32-bit
  // value and passes, while -2147483649.0 is one too low. For a real, too large is an error but
  // too small, 1e-60, becomes 0.
  LINPUT("1e300 -1e39 3.4e38 1e-60 3000000000.5 -2147483649.0 -2147483648.5");
  EXPECT_EQ(PRSRL(same_line).error(), TokenStatus::wrong_token);
  EXPECT_EQ(PRSRL(same_line).error(), TokenStatus::wrong_token);
  EXPECT_EQ(*PRSRL(same_line), 3.4e38F);
  EXPECT_EQ(*PRSRL(same_line), 0.0F);
  EXPECT_EQ(PRSINT(same_line).error(), TokenStatus::wrong_token);
  EXPECT_EQ(PRSINT(same_line).error(), TokenStatus::wrong_token);
  EXPECT_EQ(*PRSINT(same_line), INT32_MIN);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Real overflow.", "Real overflow.", "Integer overflow.",
                          "Integer overflow.", "Integer value expected -- truncating"));
}

TEST(TokenReaders, ATokenThatWasLookedAtIsHeld) {
  const ScriptedTerminal user("7 x: 5km 45-30 one  two\nnext\n");
  EXPECT_EQ(PRSLOK(new_line), token::integer);
  // The held 7 is taken although a new line is asked for.
  EXPECT_EQ(*PRSRL(new_line, Presence::optional), 7.0F);
  for (const TokenCode code : {token::coordinate_prefix, token::distance, token::angle}) {
    EXPECT_EQ(PRSLKX(same_line), code);
    // Lets go of the held token; without this the next look would see the same one again.
    PRSCLK();
  }
  EXPECT_EQ(PRSLKS(same_line).text, "one");
  // The rest starts with the held "one" and keeps both blanks.
  EXPECT_EQ(*PRSRST(same_line), "one  two");
  const MessageCapture messages;
  EXPECT_FALSE(PRSRST(same_line));
  EXPECT_EQ(messages.text(), "End of line encountered.\n");
  EXPECT_EQ(PRSLOK(same_line), token::end_of_line);
  // Letting go does not move past the end of a line; that takes a request for a new one.
  PRSCLK();
  EXPECT_EQ(PRSLOK(same_line), token::end_of_line);
  EXPECT_EQ(PRSLKS(new_line).text, "next");
}

TEST(TextTokenizer, LeavesTheCurrentLineAlone) {
  LINPUT("zone");
  DINSET("utm -3e9 2147483647 'it''s' the rest");
  EXPECT_EQ(DINTRP().code, 3221);
  EXPECT_EQ(DINTRP().integer, INT32_MIN);
  EXPECT_EQ(DINTRP().integer, 0);
  EXPECT_EQ(DINTRP().text, "it's");
  EXPECT_EQ(DINRST(), "the rest");
  // The rest is handed out once, after which nothing is left.
  EXPECT_EQ(DINRST(), std::nullopt);
  EXPECT_EQ(DINTRP().code, token::end_of_line);
  // The line set at the start is still whole, with its first token untaken.
  EXPECT_EQ(*PRSTOK(same_line), 3007);
}

TEST(PromptedValues, AskAgainUntilTheInputEnds) {
  using enum ValuePrompt::Type;
  const ValuePrompt prompts[] = {{"Count: ", integer}, {"Size: ", real}, {"Name: ", text}};
  // The empty line ends the first call. In the second, 3 answers the count, "big" is no real and
  // is asked for again, and "2.5 oak elm" fills the last two prompts with one word left over,
  // hence the message.
  const ScriptedTerminal user("\n3\nbig\n2.5 oak elm\n4\n");
  const MessageCapture messages;
  EXPECT_EQ(PRSSTM(prompts), std::nullopt);
  EXPECT_EQ(PRSSTM(prompts), (std::vector<PromptedValue>{3, 2.5F, "oak"}));
  EXPECT_EQ(messages.text(), "End of line expected.\n");
  // Prompts that the line does not reach give 0.0, the text one included.
  EXPECT_EQ(PRSSET(prompts), (std::vector<PromptedValue>{4, 0.0F, 0.0F}));
  EXPECT_EQ(PRSSET(prompts), std::nullopt);
}

}  // namespace
}  // namespace zor
