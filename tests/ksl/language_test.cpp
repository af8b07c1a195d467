// Macros and what they give. Each runs from the cache, read directly, and encoded.

#include <gtest/gtest.h>

#include "macros/session.h"

namespace zor::test {
namespace {

// Each case pairs a macro with the whole output its run must give, and check plays it through in
// the form the test parameter names. In both strings " / " stands between lines, so the number
// after E in an expected error is the line of the macro it arose on: "a / &else b" gives E2. The
// arguments come last and default to none, although they are passed to the macro before it gives
// any output. A case that ends in an error also expects STOP or the handler's output.
struct Case {
  std::string_view macro;
  std::string_view expected;
  std::string_view arguments = "";
};

enum class Form { cached, direct, encoded };

class Language : public testing::TestWithParam<Form> {
 protected:
  // Builds a new session for each case and writes all three macro files again, so that a case
  // can't lean on variables, special characters or severity settings left by the one before.
  void check(std::initializer_list<Case> cases) {
    for (const auto& [macro, expected, arguments] : cases) {
      MacroSession session;
      write_macro("m.ksl", macro);
      // Sets v and .g to 2 for a caller that holds 1 in both. The caller then prints "1 2": v
      // belongs to the macro that set it, while .g is shared between them.
      write_macro("inner.ksl", "&s v 2 / &s .g 2");
      write_macro("broken.ksl", "&return &error it broke");
      if (GetParam() == Form::direct) session.type("&KFILE&");
      if (GetParam() == Form::encoded) {
        // A failed ASSERT returns from check at once, so the remaining cases of that test are
        // skipped. It works here because check returns void.
        ASSERT_EQ(session.type("&encode &encrypt m.ksl"), "");
        // With the plain text gone, the run can't fall back on it, so a pass shows that the
        // encoded form was run. The two helper macros stay plain.
        std::filesystem::remove("m.ksl");
      }
      EXPECT_EQ(session.run_file("m", arguments), expected) << macro;
    }
  }
};

// The empty prefix leaves the test names bare, with the position in this list as suffix: /0 is
// cached, /1 direct, /2 encoded. A new Form runs only once it is listed here.
INSTANTIATE_TEST_SUITE_P(, Language, testing::Values(Form::cached, Form::direct, Form::encoded));

// Names count to 32 characters and ignore case, so the 36-character argument is found by its first
// 32. A missing argument holds ' ', and :rest gathers the remaining words into one quoted string.
// Only = and := evaluate: "&s n = 2 + 3" gives 5, "&s c 2+3" keeps the text. A variable set to
// nothing yields one blank, unlike an undefined one, which is an error. Substituted text is
// scanned again, so a variable holding its own reference grows until the line is too long, but a
// reference inside quotes is left alone.
TEST_P(Language, ArgumentsAndVariables) {
  check({
      {"&args a b:rest / &s n = 2 + 3 / out %a% %b% %n%", "out x 'y z' 5", "x y z"},
      {"&args a b c:rest / out %a%|%b%|%c%", "out 'it''s so'|' '|' '", "'it''s so'"},
      {"&echo &off / &args a / out %a%", "out 1", "1"},
      {"&args Abcdefghijklmnopqrstuvwxyz0123456789 b234567890123456789012345678901234567890:rest / "
       "out %abcdefghijklmnopqrstuvwxyz012345% %B2345678901234567890123456789012%",
       "out 1 '2 3'", "1 2 3"},
      {"&s x 1 / &args a", "E2: &ARGS must be the first directive in an KSL file / STOP"},
      {"&s v 1 / &s .g 1 / out a; &run inner; out %v% %.g%", "out a / out 1 2"},
      {"&s a := 1 = 1 / &s B two words / &s c 2+3 / &s d / out %A% %b% %c%<%d%>",
       "out .TRUE. two words 2+3< >"},
      {"&s a 1 / &s b 2 / &s q 'x; %a%' / out %a%%b% %q%", "out 12 'x; %a%'"},
      {"&s d &type / %d% hello / &type 'it''s  here' / &type", "hello / it's  here /  "},
      {"&s v1 1 / &s v2 2 / &s w 3 / &dv v* nothing / out %w% / out %v1%",
       "out 3 / E6: Undefined variable: v1 / STOP"},
      {"out %:program%; &s :program x",
       "out HOST / KSL WARNING - Program variable :PROGRAM is read-only"},
      {"&s 'a' 1", "E1: Invalid variable name:  'a' / STOP"},
      {"&severity &error &ignore / a %x / a % / a %% b / a %x y%",
       "E2: Unmatched variable delimiter / E3: Unmatched variable delimiter at end of line / "
       "E4: Two consecutive variable delimiters invalid / "
       "E5: Blanks invalid between variable delimiters"},
      {"&setchar &substitution @ / &s a %a% / &setchar &standard / out %a%",
       "E4: Line resulting from variable substitution too long. / E4: Check for recursion / STOP"},
      {"&s ls list / &s .cp copy / &abbreviations &on / ls x; cp y", "list x / copy y"},
      {"out 'a' $$$00001 $$$00002 'b'", "out 'a' $$$00001 $$$00002 'b'"},
  });
}

// (!...!) repeats the whole command for each item, while {!...!} repeats only the word around it:
// "draw {!a b!}.x" is one command, "list (!a b c!)" three. With both, "x {! a b !}y (!1 2!)" gives
// two commands that each hold ay and by. A leading ~ sends the line without expanding or splitting
// it; a trailing one joins the next line, even with a comment after it. An empty command between
// two separators is kept, but a separator at the end of a line adds none.
TEST_P(Language, LinesBecomeCommands) {
  check({
      {"draw {!a b!}.x; list (!a b c!) / ~draw {!a b!}; z / say 'a;b /* %c%' /* note",
       "draw a.x b.x / list a / list b / list c / draw {!a b!}; z / say 'a;b /* %c%'"},
      {"a ~ / b~ /* more / c / d ~ /  / e", "a bc / d / e"},
      {"a;b; / a;;b / \t/* nothing", "a / b / a /  / b"},
      {"x (!'a b' c'd'!).e '(!' / y (!!) / z", "x 'a b'.e '(!' / x c'd'.e '(!' / z"},
      {"x {! a b !}y (!1 2!)", "x a y b y 1 / x a y b y 2"},
      {"x !} {!", R"(E1: In-line expansion symbol "!}" precedes "{!" /  / STOP)"},
      {"x (!a", "E1: Command repetition character \"!)\" missing /  / STOP"},
      {"&sc &sep | &sub $$ &cont ++ / &s a 1 | out $$a$$;++ / b", "out 1;b"},
      {"&sc &function x X", "E1: Strings must be different for &FUNCTION option / STOP"},
      {"&se x", "E1: Ambiguous directive: &se / STOP"},
      // A whole name stands for itself though longer ones begin with it.
      {"&sv a 1 / &setv b 2 / &SET c 3 / &S d 4 / out %a%%b%%c%%d% / &ru x",
       "out 1234 / E6: Ambiguous directive: &ru / STOP"},
      {"&setvarx", "E1: Unrecognized directive :  &setvarx / STOP"},
      {"&nope", "E1: Unrecognized directive :  &nope / STOP"},
      {"out caf\xc3\xa9 \xff\xf6\tend", "out caf\xc3\xa9 \xff\xf6\tend"},
  });
}

// Undefined %no% marks text that must be skipped without being evaluated, while its &do, &select
// and &end still have to be matched up. An &else goes with the nearest open &if, even a skipped
// one: after two nested &ifs the first &else is the inner one's and only the second runs c. The
// first &when that matches settles the &select, so &otherwise stays out even if that &when ran
// nothing. Matching respects case, as B doesn't match b.
TEST_P(Language, Conditions) {
  check({
      {"&if 1 = 2 &then &do / &do i = 1 &to %no% / &select %no% / &when 1; out %no% / &end / "
       "&end / &end / out after",
       "out after"},
      {"&if .TRUE. &then / a / &else / b / &if .FALSE. &t c / &else d / e", "a / d / e"},
      {"&if 'a b' = 'a b' &then &do; a; b; &end; &else c", "a / b"},
      {"&if .TRUE. &then a / &else &if %no% &then b / &else &if %no% &th c / d", "a / d"},
      {"&if .FALSE. &then a / &else &if .FALSE. &then b / &else &if .TRUE. &then c / &else d / e",
       "c / e"},
      {"&if .FALSE. &then &if %no% &then &if %no% &then a / b / c", "b / c"},
      {"&if .FALSE. &then &if %no% &then a / &else b / &else c / d", "c / d"},
      {"&if .FALSE. &then &if %no% &then a", ""},
      {"&if .FALSE. &then &if broken / a", "a"},
      {"&if .TRUE. &then ~a / &else b / c", "a / c"},
      {"&if .TRUE. &then &run inner / &else b / c", "c"},
      {"&if 1 + 1 &then a", "E1: Invalid expression on &IF directive / STOP"},
      {"&if .TRUE. a", "E1: &IF directive lacking &THEN keyword / STOP"},
      {"a / &else b", "a / E2: &ELSE directive must follow &IF statement block / STOP"},
      {"&if .FALSE. &then &do / a", "E2: Premature end-of-file or unclosed block construct / STOP"},
      {"&select b / &when B; no / &when a, b; &do / yes / &end / &when b; no / &otherwise; no / "
       "&end / z",
       "yes / z"},
      {"&select 'a,b' / &when a; no / &when x,'a,b'; yes / &end", "yes"},
      {"&select 1 / &when 1; &if .FALSE. &then a / &otherwise; b / &end / c", "c"},
      {"&select 1 / &when 1; &if .FALSE. &then a / &else &if .TRUE. &then b / &when 2; no / &end",
       "b"},
      {"&select 1 / &when 1 / a / b",
       "a / E4: Statement position invalid in &SELECT block / b / STOP"},
      {"&end", "E1: &END matches an unrecognized directive / STOP"},
  });
}

// The index is stepped before it is tested, so 1 &to 5 &by 2 leaves 7 behind. &while is tested
// before a trip and &until after it, so &until .TRUE. still makes one. &repeat evaluates its
// expression anew each time: [max 2,%i%] + 1 takes 1 to 3, then to 4, where the mod is 0 and the
// loop ends. In the case with %c%, the second and third trips read the line as "&s x 2" and "&s x
// 3", which leaves 3 in x.
TEST_P(Language, Loops) {
  check({
      {"&do i = 1 &to 5 &by 2 / &if %i% = 3 &then out three / &else out %i% / &end / out end %i%",
       "out 1 / out three / out 5 / out end 7"},
      {"&do i = 3 &to 1 / no / &end / &do i := 1 &to 0 &by -0.5 / %i% / &end", "1 / 0.5 / 0"},
      {"&do i = 1 &to 9 &while %i% < 3 / %i% / &end / &do i = 1 &to 9 &until %i% = 2 / %i% / &end",
       "1 / 2 / 1 / 2"},
      {"&s n 0 / &do &while %n% < 2 / &s n %n% + 1 / &end / &do &until .TRUE. / %n% / &end", "2"},
      {"&do &until 1 + 1 / &end",
       "E2: Error occured while evaluating &WHILE or &UNTIL expression / STOP"},
      {"&do x &list a 'b %c' d,e / %x% / &end / &do x &list / no / &end", "a / 'b %c' / d / e"},
      {"&do i = 1 &repeat %i% * 2 &while %i% < 5 / %i% / &end", "1 / 2 / 4"},
      {"&do i = 1 &to 2; &do j &list a b; %i%%j%; &end; &end; done", "1a / 1b / 2a / 2b / done"},
      {"&do i = 1 &to ~ / 2 / %i% / &end", "1 / 2"},
      {"&do i = 1 &repeat [max 2,%i%] + 1 &while [mod %i% 4] > 0 / %i% / &end", "1 / 3"},
      {"&do x &list [quote a b] [unquote 'c d'] / %x% / &end", "'a b' / c / d"},
      {"&do i = 007 / %i% / &end", "007"},
      {"&do i = 1 &to 2 &by 0",
       "E1: Zero increment invalid / Usage: &DO - use HELP for more information / STOP"},
      {"&do i = 1 &while x",
       "E1: Invalid token after index variable initial value:  &while / STOP"},
      {"&do &while", "E1: End-of-line invalid after &UNTIL and &WHILE / STOP"},
      // A line read again on the next trip is taken as it reads then.
      {"&s c out / &do i = 1 &to 3 / %c% %i% / &s c &s x / &end / out %x%", "out 1 / out 3"},
      {"&s bang ! / &do i = 1 &to 3 / out %i% ; out x ! out y / "
       "&if %i% = 1 &then &setchar &separator %bang% / &if %i% = 2 &then &setchar &standard / &end",
       "out 1 / out x ! out y / out 2 ; out x / out y / out 3 / out x ! out y"},
  });
}

TEST_P(Language, JumpsAndConditionHandling) {
  check({
      {"&severity &error &routine h / out %nope% / out after / &return / &routine h / "
       "out handled / &return",
       "E2: Undefined variable: nope / out handled / out after"},
      {"out %nope% / out after", "E1: Undefined variable: nope / STOP"},
      {"warn / a / &severity &warning &fail / warn / b",
       "warn / a / warn / KSL MESSAGE - Stopping execution of KSL file due to WARNING condition"},
      {"&severity &error &routine h / &select 1 / &when 1; fail; no / &end / &if .TRUE. &then fail "
       "/ &else no / &return / &routine h / handled / &return",
       "fail / handled / fail / handled"},
      {"&severity &error &routine h / fail / no",
       "fail / E2: Cannot find routine H when executing &SEVERITY handler for condition ERROR"},
      {"&run broken / no", "it broke / STOP"},
      {"(!fail no!) / no", "fail / STOP"},
      {"&s n 0 / &label Top; &s n %n% + 1 / %n% / &if %n% < 2 &then &goto top; no / &goto END / no "
       "/ &label end / z",
       "1 / 2 / no / z"},
      {"&goto nowhere", "E1: Cannot find label NOWHERE / STOP"},
      {"&goto b / &bad / &label b / no / &worse", "E2: Unrecognized directive:  &bad / STOP"},
      {"&call a; no / z / &return / &routine A / &do i = 1 &to 9 / &call b / &return; no / &end / "
       "&routine b / in %i% / &return",
       "in 1 / z"},
      {"&routine a",
       "E1: &ROUTINE directive encountered.  &ROUTINEs may only be executed by being &CALLed / "
       "STOP"},
      {"&return bye; no", "bye / KSL WARNING - skipping extra commands between separators"},
      {"&do i = 1 &to 2 / &stop 'so long' / &end / no", "so long"},
  });
}

// Zero seconds keep the passing cases from waiting. The &s inside a&sb must not be taken for a
// short form of the keyword. The failing cases go through the checks in turn: keyword missing,
// value missing, value not an integer, value negative.
TEST_P(Language, Pauses) {
  check({
      // The keyword is looked for in capitals first, and never inside a quoted prompt.
      {"&pause a&sb &SECONDS 0 / out after", "out after"},
      {"&pause 'Press &start' &seconds 0 / out after", "out after"},
      {"&pause Press &start",
       "E1: Expected to find keyword &seconds / Usage: &PAUSE {prompt_string} {&SECONDS <integer>} "
       "/ STOP"},
      {"&pause &seconds",
       "E1: Expected an integer after &seconds / Usage: &PAUSE {prompt_string} {&SECONDS "
       "<integer>} / STOP"},
      {"&pause &seconds 1.5",
       "E1: Token after &seconds is not an integer / Usage: &PAUSE {prompt_string} {&SECONDS "
       "<integer>} / STOP"},
      {"&pause &seconds -1",
       "E1: &seconds value must be non-negative / Usage: &PAUSE {prompt_string} {&SECONDS "
       "<integer>} / STOP"},
  });
}

}  // namespace
}  // namespace zor::test
