/*
 * Evaluates whole lines and compares the resulting text, or the first message after a failure.
 * Calls are worked from the inside out: a result is put into the argument text of the call around
 * it, and text outside calls is passed on. Further tests change the delimiters, exceed the length
 * limits and let a host function start an evaluation within an evaluation.
 */
#include "ksl/functions/evaluator.h"

#include "fixture.h"
#include "ksl/functions/dispatcher.h"
#include "ksl/state/host_program.h"
#include "ksl/state/variables.h"
#include "ksl/text/function_forms.h"
#include "ksl/text/syntax.h"
#include "support/rollback.h"

namespace zor::test {
namespace {

using Evaluator = FunctionTest;
using testing::HasSubstr;

// An inner result is split again like typed text: p q,r counts as 3 tokens. It also joins what
// touches it, so a[UPCASE b]'c d' is 1 token. Empty results keep their places, which makes x the
// third.
TEST_F(Evaluator, ResultsBecomeTheArgumentsOfTheOuterCall) {
  expect({
      {"a,, [ upc b],c  d", "a,, B,c  d"},
      {"[LENGTH a,b] [EXTRACT 2 a,b]", "3 b"},
      {"[TOKEN [UNQUOTE 'p q,r'] -COUNT]", "3"},
      {"[TOKEN a[UPCASE b]'c d' -COUNT]", "1"},
      {"[TOKEN [UNQUOTE ''] [VALUE unset_name] x -FIND x]", "3"},
      {"[QUOTE abc ]", "'abc '"},
      {"[UPCASE it's]", "IT'S"},
      {"'[UPCASE a]' [UNQUOTE '[UPCASE b]']", "'[UPCASE a]' [UPCASE b]"},
  });
}

// Positions count from 1 in the full line: in "a []" the bracket is character 4. A line that ends
// too early reports its length, 9 for "[UPCASE a".
TEST_F(Evaluator, UnbalancedDelimitersAreReportedWithTheirPlace) {
  const auto unexpected = [](std::string_view token, int position) {
    return MESSUB("! Unexpected token  >> %1% << at or after position %2%", token, position);
  };
  expect({
      {"[", unexpected("<end-of-line>", 1)},
      {"]", unexpected("]", 1)},
      {"a []", unexpected("]", 4)},
      {"[[UPCASE a]]", unexpected("[", 2)},
      {"[UPCASE a", unexpected("<end-of-line>", 9)},
      {"[UPCASE [", "! Unrecognized token -- ["},
      {"[xyz]", "! Invalid function name -- xyz -- not found"},
  });
}

// The brackets become plain text. In the example the first < and the last > lie outside the call;
// SUBSTR gives bc, the single ) after it is text, and UPCASE turns bc) into BC).
TEST_F(Evaluator, DelimitersMayBeLonger) {
  ksl::KSLENV(ksl::SyntaxCode::function, "<<(", ")>");
  expect({{"[a] <<<(UPCASE <<(SUBSTR abc 2)>))>>", "[a] <BC)>"}});
}

TEST_F(Evaluator, ALongLineIsCutButALongResultFails) {
  // One value of 600 fits, while two make 1200 and pass the limit of 1024.
  ksl::SYMSET("half", std::string(600, 'x'));
  const MessageCapture capture;
  EXPECT_EQ(ksl::substituted("[VALUE half][VALUE half]"), std::string(1024, 'x'));
  EXPECT_THAT(capture.text(), HasSubstr("KSL WARNING - Evaluated line has been truncated."));

  setenv("ZOR_LONG_VALUE", std::string(1026, 'x').c_str(), 1);
  expect({{"[EXTRACT 1 [VALUE half][VALUE half]]", "! Result too long, function EXTRACT"},
          {"[VALUE ZOR_LONG_VALUE]", "! Result too long, function VALUE"},
          {"[TOKEN [VALUE half] [VALUE half] -SWITCH 1 2]", "! Result too long, function TOKEN"}});
}

/// [SHOW n] evaluates a line with [SHOW n-1] in it.
class EvaluatingProgram : public ksl::HostProgram {
  // Each level adds a pair of parentheses around the next, down to the point at 0: [SHOW 2] gives
  // ((.)). A failure inside returns no value, and that is handed up unchanged.
  std::optional<std::string> SHOW(std::string_view depth) const override {
    if (depth == "0") return ".";
    return ksl::substituted(MESSUB("([SHOW [CALC %1% - 1]])", depth));
  }
};

TEST_F(Evaluator, AFunctionMayEvaluateALineOfItsOwn) {
  EvaluatingProgram program;
  ksl::install_host_program(&program);
  // Declared after the program, so it runs first and no pointer to a destroyed program stays
  // installed.
  const Rollback uninstall([] { ksl::install_host_program(nullptr); });
  // 19 levels still work and give 19 pairs and a point, 39 characters; 20 are refused.
  expect({{"a [SHOW 20]", "! Function evaluation is nested too deeply"},
          {"[LENGTH [SHOW 19]]", "39"},
          {"a [UPCASE b[SHOW 2]c] 'd e'", "a B((.))C 'd e'"}});
}

TEST_F(Evaluator, EveryFunctionThatTakesArgumentsHasAUsageText) {
  for (const auto& [name, function] : ksl::function_names()) {
    const auto* definition = ksl::definition_of(function);
    if (!definition) continue;
    EXPECT_EQ(ksl::function_forms(function).empty(), definition->most_arguments == 0) << name;
  }
}

}  // namespace
}  // namespace zor::test
