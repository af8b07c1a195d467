/*
 * Evaluates expressions given as text and checks the value, its type or the error status. Constant
 * expressions go through `evaluate` in one step. Those with table items take two: DABTRN
 * translates the text against a table, and DABEVL computes the result for one record, so a
 * translated expression can meet different records. Faults can also be reported as messages, and
 * one test captures these to see which stage speaks.
 */
#include "platform/vkfeat/expressions/expression.h"

#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/relates.h"
#include "platform/vkfeat/tables/sample_tables.h"

namespace zor::test {
namespace {

std::string repeated(std::string_view text, int count) {
  // A count of zero or less gives an empty text.
  std::string all;
  while (count-- > 0)
    all += text;
  return all;
}

TEST(Expressions, Arithmetic) {
  // Powers group from the right, 2 ** (3 ** 2) = 512, the other operators from the left, 7 / 2 / 2
  // = 1.75. A minus written against a leading number belongs to it, so `-2 ** 2` is 4, while with
  // a blank between it is an operator applied after the power, giving -4. The word `it's` has
  // length 4 without its trailing blanks, hence 8. The long sum and the 99 open parentheses show
  // that length is no limit and moderate nesting is allowed.
  for (const auto& [text, number] :
       std::map<std::string, double>{{"2 + 3 * 4", 14},
                                     {"(2+3)*4", 20},
                                     {"10 - 4 - 3", 3},
                                     {"10-4", 6},
                                     {"7 / 2 / 2", 1.75},
                                     {"2 ** 3 ** 2", 512},
                                     {"2 ** -1", 0.5},
                                     {"-2 ** 2", 4},
                                     {"- 2 ** 2", -4},
                                     {"5 - -3", 8},
                                     {"-(1 + 2)", -3},
                                     {"1.5E+2 + .5", 150.5},
                                     {" 1d2 ", 100},
                                     {"ln 1 + 2", 2},
                                     {"WD 'it''s  ' * 2", 8},
                                     {"1" + repeated(" + 1", 9999), 10000},
                                     {repeated("1 + (", 99) + "1" + repeated(")", 99), 100}}) {
    const auto value = evaluate(text);
    // Stops the test here, since the lines below read through `value`.
    ASSERT_TRUE(value) << text;
    EXPECT_EQ(value->type, ValueType::numeric) << text;
    EXPECT_EQ(value->number, number) << text;
  }
  // Inside double quotes a doubled one stands for itself and a single quote is plain text.
  EXPECT_EQ(evaluate(R"(("say ""it's"""))")->text, R"(say "it's")");
}

TEST(Expressions, Conditions) {
  // AND binds tighter than OR: `.true. OR .TRUE. AND .FALSE.` is true, but would be false if read
  // from the left. The two cases with `1 / 0` are decided by their left side, so the fault on the
  // right must not surface. Equality respects case while LK ignores it, and both sides lose
  // trailing blanks. In the ranges `BZ` lies between `B` and `D`, but `DA` sorts after `D` and is
  // outside.
  for (const auto& [text, truth] :
       std::map<std::string, bool>{{"1 + 1 = 2", true},
                                   {"1 ne 1", false},
                                   {"1<>2", true},
                                   {"1 ^= 2", true},
                                   {"2 GE 2 and 2 <= 2 & 1 LT 2", true},
                                   {"2 > 2 | 3 le 2", false},
                                   {".true. OR .TRUE. AND .FALSE.", true},
                                   {"NOT 1 EQ 2 AND ^ .FALSE.", true},
                                   {".TRUE. XOR .TRUE.", false},
                                   {".TRUE. || .FALSE.", true},
                                   {"(1 = 1) = .TRUE.", true},
                                   {"0 NE 0 AND 1 / 0 > 1", false},
                                   {"0 = 0 OR 1 / 0 > 1", true},
                                   {"'a' = 'a  '", true},
                                   {"'' = ' '", true},
                                   {"'a' = 'A'", false},
                                   {"'ab' > 'a'", true},
                                   {"'Old Mill' CN 'Mill'", true},
                                   {"'Mill' NC 'Old Mill'", true},
                                   {"'Mill' LK 'm?l*'", true},
                                   {"-2 IN {1, -3->-1}", true},
                                   {"4 in {1 2 5->9}", false},
                                   {"'BZ' IN {'A', 'B'->'D'}", true},
                                   {"'DA' IN {'A','B'->'D'}", false}}) {
    const auto value = evaluate(text);
    ASSERT_TRUE(value) << text;
    // Truth travels as the number 1 or 0, so only the type tells it from an arithmetic result.
    EXPECT_EQ(value->type, ValueType::logical) << text;
    EXPECT_EQ(value->number, truth ? 1 : 0) << text;
  }
}

TEST(Expressions, FaultsGiveAStatus) {
  using enum ExpressionError;
  // Blanks matter before a minus: `100 -200` is two numbers without an operator, though `10-4` is
  // a subtraction. `1 < 2 < 3` compares the truth value of the first part with a number and so has
  // the wrong type. Numbers out of range when read, such as `1e999`, are unknown words, but `1e308
  // * 10` overflows during evaluation. The three texts repeated 100000 times must end in a status
  // and not exhaust the call stack.
  for (const auto& [text, error] :
       std::map<std::string, ExpressionError>{{" ", empty},
                                              {"1 +", syntax},
                                              {"(1", syntax},
                                              {"1)", syntax},
                                              {"100 -200", syntax},
                                              {"* 2", syntax},
                                              {"{1}", syntax},
                                              {"1 IN {1", syntax},
                                              {"1 IN {1->}", syntax},
                                              {"1 NOT 2", syntax},
                                              {"'it''s", unmatched_quote},
                                              {"yes = yes", unknown_word},
                                              {"12 Main", unknown_word},
                                              {"1.2.3", unknown_word},
                                              {"1e999", unknown_word},
                                              {"1 + 'a'", wrong_type},
                                              {"'a' + 'b'", wrong_type},
                                              {"1 AND 1", wrong_type},
                                              {"1 < 2 < 3", wrong_type},
                                              {".TRUE. > .FALSE.", wrong_type},
                                              {"1 CN 1", wrong_type},
                                              {"1 IN {'a'}", wrong_type},
                                              {repeated("(", 100000), too_deep},
                                              {repeated("- ", 100000), too_deep},
                                              {repeated("2 ** ", 100000), too_deep},
                                              {"1 / 0", division_by_zero},
                                              {"0 ** -1", division_by_zero},
                                              {"-8 ** 0.5", fractional_power},
                                              {"LN 0", bad_logarithm},
                                              {"1e308 * 10", overflow}}) {
    // The cut keeps a failure message readable, as the longest of these texts has 500000
    // characters.
    EXPECT_EQ(evaluate(text, ReportErrors::none).error(), error) << text.substr(0, 40);
  }
}

TEST(Expressions, MessagesCanBeHeldBack) {
  // Has to exist before the first faulty expression, because the final check expects exactly the
  // messages sent from here on.
  const MessageCapture messages;
  // Translation reports its own fault, which gives the first of the two messages.
  EXPECT_FALSE(DABTRN({}, "1 + nothing"));
  // This text already fails in translation, and with only evaluation faults reported it stays
  // silent; the division below gets through and speaks.
  EXPECT_FALSE(evaluate("two words", ReportErrors::evaluation));
  EXPECT_FALSE(evaluate("1 / 0", ReportErrors::evaluation));
  // The switch holds back messages until it is turned off again, so leaving it on would also
  // silence what runs afterwards.
  DABGAG(true);
  // Translation succeeds here, as the division is not carried out before evaluation, so the result
  // may be dereferenced.
  EXPECT_FALSE(DABEVL(*DABTRN({}, "1 / 0")));
  DABGAG(false);
  EXPECT_THAT(messages.texts(), testing::ElementsAre("** ITEM \"NOTHING\" NOT FOUND **",
                                                     "** ATTEMPTED DIVIDE BY ZERO **"));
}

TEST(Expressions, ItemsAreOperands) {
  const TempWorkspace workspace;
  using enum ItemType;
  // The item names are chosen to be hard to split: one contains a minus, one begins with digits
  // and one ends in an underscore.
  make_table("t",
             {{"ROADS-ID", binary, 4},
              {"1990POP", integer, 5},
              {"NAME", character, 9},
              {"SIXTEEN_LETTERS_", binary, 2}},
             {{"8", "40", "Old Mill", "3"}});
  // Relates the table to itself by name, so `self//` leads from the record back to the same
  // record.
  ASSERT_EQ(relputC({"self", "t", "DABL", "name", "name"}), Status::ok);
  const Table table = DABOPN(DABPTH("t"));
  Record record = DABIBF(*table);
  ASSERT_EQ(DABGET(*table, 1, record), ReadStatus::ok);
  // A known item name wins over an operator inside it: `roads-id-1` is ROADS-ID minus 1, 8 - 1 =
  // 7, and `sixteen_letters_-roads-id` is 3 - 8 = -5.
  for (const auto& [text, number] :
       std::map<std::string, double>{{"roads-id-1", 7},
                                     {"1990pop/ROADS-ID", 5},
                                     {"sixteen_letters_-1", 2},
                                     {"sixteen_letters_-roads-id", -5},
                                     {"self//1990pop/self//roads-id", 5},
                                     {"NAME CN 'Mill' AND self//name = NAME", 1}}) {
    const auto expression = DABTRN(*table, text);
    ASSERT_TRUE(expression) << text;
    // -99 is none of the expected numbers, so a fault in evaluation shows as a mismatch.
    EXPECT_EQ(DABEVL(*expression, record).value_or(-99), number) << text;
  }
  // The fresh record was not read from the table, and its name leads to no related record. That is
  // found out only in evaluation; the translation is valid.
  EXPECT_EQ(DABEVL(*DABTRN(*table, "self//roads-id"), DABIBF(*table)).error(),
            ExpressionError::no_related_record);
}

}  // namespace
}  // namespace zor::test
