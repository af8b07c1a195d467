/*
 * Checks the macro language's bracketed functions by evaluating short texts and comparing the
 * answers as text. Tables of macro text and expected answer go to expect; one entry may hold
 * several calls, so that neighbouring edge cases stand side by side, and invalid and miscounted
 * supply the expected error messages. Where macro text cannot show a rule, a test calls the
 * library itself, as with mb_length and FUNDAT. The settings tests first change the state, by
 * directives or through change_settings, and then ask SHOW for it. The three fixture names are one
 * class and merely group the tests.
 */
#include "fixture.h"
#include "ksl/functions/characters.h"
#include "ksl/state/settings.h"
#include "ksl/text/date_forms.h"

namespace zor::test {
namespace {

using Texts = FunctionTest;
using Numbers = FunctionTest;
using Settings = FunctionTest;

TEST_F(Texts, MeasuringSearchingAndCutting) {
  // An empty answer appears as a quoted blank, so a SUBSTR that starts past the end gives ' '. A
  // SUBSTR length of 0 means up to the end. In the long FORMAT case 007 is read as the number 7,
  // the width -4 pads 'a b' on the left, 2.5 gains three decimals, and 3000000000, too big for 32
  // bits, stays as written. The last case shows that text put in for %1% is not searched for
  // further markers.
  expect({
      {"[LENGTH] [LENGTH '  '] [LENGTH 'it''s']", "0 0 4"},
      {"[SUBSTR abc 4] [SUBSTR 'a b c' 2 3] [SUBSTR abc 2 0] [SUBSTR abc 2 9]", "' ' ' b ' bc bc"},
      {"[SUBSTR abc 0]", invalid("0", "SUBSTR")},
      {"[SUBSTR abc 1 -1]", invalid("-1", "SUBSTR")},
      {"[INDEX abcabc ca] [INDEX abc ''] [INDEX abc B]", "3 0 0"},
      {"[SEARCH abc xcb] [SEARCH abc xyz] [VERIFY aab ab] [VERIFY abc ab]", "2 0 0 3"},
      {"[BEFORE a.b.c .] [AFTER a.b.c .] [BEFORE abc x] [BEFORE abc a] [AFTER abc '']",
       "a b.c abc ' ' ' '"},
      {"[NULL] [NULL ' '] [NULL a b]", ".TRUE. .TRUE. .FALSE."},
      {"[TRANSLATE abc] [TRANSLATE abc XY ab] [TRANSLATE abc X ab]", "ABC XYc 'X c'"},
      {"[TRANSLATE abc X]", miscounted("TRANSLATE")},
      {"[SUBST banana an o] [SUBST banana a] [SUBST aa a] [SUBST ab '' x]", "booa bnn ' ' ab"},
      {"[len [Upc abc]] [  subst ab b c]", "3 ac"},
      {"[TRIM '  a  '] [TRIM '  a  ' -r] [TRIM xxaxx -LEFT x] [TRIM '  ']", "a '  a' axx ' '"},
      {"[TRIM abc -both xy]", invalid("xy", "TRIM")},
      {"[TRIM '  a  ' -RIGHTMOST]", "'  a'"},  // six characters count
      {"[UNQUOTE [QUOTE 'a''b' c]] [LOCASE 'A B']", "'a''b' c 'a b'"},
      {"[FORMAT '%1%|%2,-4%|%3%|%4%|%5%' 007 'a b' 2.5 3000000000 1E-3]",
       "'7| a b|2.500|3000000000|1E-3'"},
      {"[FORMAT '%1%' '%2%' x]", "%2%"},
  });
}

TEST_F(Texts, Lists) {
  // KEYWORD gives the position of the match, 0 for none and -1 for an ambiguous word: li fits both
  // line and list, but line beats linear because a full match wins over an abbreviation. Two equal
  // full matches are ambiguous too. TOKEN can insert one place past the end, which appends, while
  // two places past it gives an empty answer.
  expect({
      {"[KEYWORD li line list] [KEYWORD line linear LINE] [KEYWORD lin line list]", "-1 2 1"},
      {"[KEYWORD a a a] [KEYWORD '' a] [KEYWORD x]", "-1 0 0"},
      {"[EXTRACT 3 a b 'c d'] [EXTRACT 4 a b c] [EXTRACT 2147483647 a]", "'c d' ' ' ' '"},
      {"[EXTRACT 0 a]", invalid("0", "EXTRACT")},
      {"[TOKEN -COUNT] [TOKEN a -count b c] [TOKEN a 'B' -FIND b] [TOKEN a -FIND z]", "0 1 2 0"},
      {"[TOKEN a b c d -MOVE 4 1]", "d a b c"},
      {"[TOKEN a b -INSERT 3 z];[TOKEN a b -INSERT 4 z]", "a b z;' '"},
      {"[TOKEN a b c -DELETE 2];[TOKEN a -DELETE 1];[TOKEN a -DELETE 2]", "a c;' ';' '"},
      {"[TOKEN a b -REPLACE 1 z];[TOKEN a b c -SWITCH 3 1]", "z b;c b a"},
      {"[TOKEN a b -DELETE x]", "! Invalid numeric argument, function TOKEN"},
      {"[TOKEN a b -FIND]", miscounted("TOKEN")},
      {"[TOKEN a b]", miscounted("TOKEN")},
  });
}

TEST_F(Texts, TheThreeTestsForQuotes) {
  // The letters answer in turn whether the text is one quoted string, whether it contains a quoted
  // string, and whether it has a quote mark besides those that enclose strings. Thus x 'a' y gives
  // FTF, and 'it''s' gives TTT because of its doubled quote.
  const Case cases[] = {{"abc", "FFF"},     {"'abc'", "TTF"},   {"''", "TTF"},
                        {"'it''s'", "TTT"}, {"x 'a' y", "FTF"}, {"'a' 'b'", "FTF"},
                        {"it's", "FFT"},    {"'a' it's", "FTT"}};
  for (const auto& [text, expected] : cases) {
    std::string found;
    for (const char* option : {"", "-string", "-CHAR"}) {
      // The answer is .TRUE. or .FALSE., so the character at index 1 is its T or F.
      found += value_of(MESSUB("[QUOTEEXISTS %1% %2%]", option, text)).at(1);
    }
    EXPECT_EQ(found, expected) << text;
  }
}

TEST(Characters, AreCountedByTheCodeSet) {
  // In code set 11 the five bytes are a two-byte character followed by A, B and A, four in all. In
  // code set 12 the first four bytes are one character, which leaves just the last A to be found,
  // at position 2.
  const std::string_view text =
      "\xC2\xCB"
      "ABA";
  EXPECT_EQ(ksl::mb_length(text, 12), 2);
  EXPECT_EQ(ksl::mb_length(text, 11), 4);
  EXPECT_EQ(ksl::mb_length(text.substr(0, 3), 12), 1);
  EXPECT_EQ(ksl::mb_index(text, "A", 12), 2);
  // The searched set is a two-byte character, whose second byte is an A, and a plain B. The answer
  // is 3, the B; a search by bytes would have stopped at the A in position 2.
  EXPECT_EQ(ksl::mb_search(text,
                           "\xB0"
                           "AB",
                           11),
            3);
  // The start counts from 0 here, whereas mb_index and mb_search count from 1. Starting at 2 in a
  // text of two characters gives nothing.
  EXPECT_EQ(ksl::mb_substr(text, 1, 2, 11), "AB");
  EXPECT_EQ(ksl::mb_substr(text, 2, 1, 12), "");
}

TEST_F(Numbers, ArithmeticReadsWholeWords) {
  const auto overflow = [](std::string_view name) {
    return MESSUB("! Numeric overflow occurred during evaluation of function %1%", name);
  };
  // The quotient of -2147483648 and -1 does not fit in 32 bits, so MOD has to give its 0 without a
  // plain integer division. The long ROUND argument is 1.7 once its exponent is applied, and
  // becomes 2 only if the whole word is read. EXP -1000 sinks quietly to 0, while EXP 1000 is
  // reported as an overflow.
  expect({
      {"[MOD -7 3] [MOD -2147483647 10] [MOD -2147483648 -1]", "-1 -7 0"},
      {"[MOD 7 0]", invalid("0", "MOD")},
      {"[MOD 12345678901 7]", invalid("12345678901", "MOD")},
      {"[ROUND 2.5] [TRUNCATE -2.9] [ROUND -0.2] [ROUND 0.0000000000000000000017E21]", "3 -2 0 2"},
      {"[ROUND 3000000000]", overflow("ROUND")},
      {"[SQRT 1.6D1] [ABS -2Q0] [EXP -1000] [LOG10 1000] [COS 0]", "4 2 0 3 1"},
      {"[ASIN 2]", invalid("2", "ASIN")},
      {"[EXP 1000]", overflow("EXP")},
      {"[LOG 0]", overflow("LOG")},
      {"[ATAN2 0 0] [ATAN2 1 0] [MIN 2 -3] [MAX 2,-3]", "0 1.5707963267948966 -3 2"},
      {"[INVDISTANCE 1,1 4,5] [INVANGLE 1 1 0 1]", "5 3.141592653589793"},
      {"[INVDISTANCE 1 2 3 x]", invalid("x", "INVDISTANCE")},
      {"[TYPE .true.] [TYPE 12] [TYPE 1.5] [TYPE abc] [TYPE 3000000000]", "2 -1 -2 1 -2"},
      {"[CALC 1 < 2]", ".TRUE."},
      {"[CALC 'a']", "! Character expressions are not supported"},
      {"[RANDOM 5 1000 1] [RANDOM 7 7]", "112 7"},
      {"[RANDOM 1 -1]", invalid("-1", "RANDOM")},
  });
  // Without limits RANDOM gives the raw number for the seed. Scaled to 0 to 999 and raised by 1,
  // it must be the 112 that the same seed gave for 1 to 1000 above. The product needs 64 bits.
  EXPECT_EQ(std::stoi(value_of("[RANDOM 5]")) * 1000LL / 2147483648 + 1, 112);
}

TEST_F(Numbers, AnglesAndDistances) {
  // Plain angles run anticlockwise from east and are brought into one turn, so -1.57 radians give
  // 270 degrees. An azimuth runs clockwise from north: 0.1 radians are 5-43-46, and 90 degrees
  // less that is N084-16-14. With -NB the bearing of 4 radians is turned to its northern end,
  // N40-49-01E instead of S40-49-01W.
  expect({
      {"[RADANG 3.1415926535898] [RADANG -1.5707963267949] [RADANG -0 -GRAD]", "180 270 0"},
      {"[RADANG 0.1 -DMS] [RADANG 0.1 -DMS -AZ]", "5-43-46 N084-16-14"},
      {"[RADANG 0 -DD -AZIMUTH] [RADANG 0 -DD -SAZIMUTH]", "N90 S270"},
      {"[RADANG 2 -DMS -B] [RADANG 4 -DMS -B] [RADANG 6 -DMS -B]",
       "N24-35-30W S40-49-01W S73-46-29E"},
      {"[RADANG 4 -DMS -NB] [RADANG 6 -GCC -NB]", "N40-49-01E N081g97c19ccW"},
      {"[TYPE [RADANG 1e300]]", "-2"},
      {"[RADANG 1e999]", invalid("1e999", "RADANG")},
      {"[RADANG 1 -DEG]", invalid("-DEG", "RADANG")},
      {"[RADANG [ANGRAD S10-20-30W] -DMS -BEARING]", "S10-20-30W"},
      {"[OKANGLE 45-30] [OKANGLE x] [OKDISTANCE 3km] [CVTDISTANCE 3km]",
       ".TRUE. .FALSE. .TRUE. 3000"},
  });
}

TEST_F(Numbers, EveryFormOfTheDate) {
  // The last value counts hundredths of a second since midnight: 9:05:04 is 32704 seconds, and
  // with 3 hundredths that makes 3270403. The 2 before it is the weekday, Tuesday.
  ClockTime moment{2000, 3, 7, 9, 5, 4, 2, 3270403};
  std::string forms;
  for (int form = 1; form <= 20; ++form)
    forms += FUNDAT(ksl::DateForm{form}, moment) + '|';
  EXPECT_EQ(forms,
            "00-03-07|00-03-07.09:05:04.Tue|03/07/00|03/07/00.09:05:04.Tue|"
            "07 Mar 00 09:05:04 Tuesday|07|March|2000|07 Mar 00|09.05.04|9:05 AM|Tuesday|"
            "March 07, 2000|000307|000307.090504|07-MAR-2000|09:05:04.03|07-MAR-2000:09:05:04.03|"
            "3/7/2000|03/07/2000|");
  // Midnight is written with hour 0 but noon with hour 12.
  for (const auto& [hour, text] : {std::pair(0, "0:05 AM"), {12, "12:05 PM"}, {23, "11:05 PM"}}) {
    moment.hour = hour;
    EXPECT_EQ(FUNDAT(ksl::DateForm::am_pm, moment), text);
  }
  expect({{"[LENGTH [DATE]] [LENGTH [DATE -vmsf]]", "8 23"},
          {"[DATE -VMS]", invalid("-VMS", "DATE")},
          // Only eight characters count, and they must still be a form or abbreviate it alone.
          {"[LENGTH [DATE -VMSDATEX]] [LENGTH [DATE -defaulted]] [LENGTH [DATE -vmsd]]", "11 8 11"},
          {"[DATE -FULLNESS]", invalid("-FULLNESS", "DATE")},
          {"[FORMATDATE 20000307 '%B']", "March"},
          {"[FORMATDATE 20000230]", invalid("20000230", "FORMATDATE")}});
}

TEST_F(Settings, ShowAnswersWhatTheDirectivesHaveSet) {
  // The search path set below names these directories, so they must exist first.
  std::filesystem::create_directories("a/b");
  EXPECT_EQ(
      session.run("&kslpath a a/b / &severity &warning &routine r / &format 1 / &s .g 1 / "
                  "&dfmt YMD- / &setchar &separator ! / &messages &off &info / "
                  "out [SHOW &KSLPATH NPATH] [ENTRYNAME [QUOTE [SHOW &KSLPATH 2]]] "
                  "[SHOW &KSLPATH 3] [SHOW &ZTOOL] / "
                  "out [LOCASE [SHOW &SEVERITY]] [SHOW &FORMAT] [SHOW &DFMT] [SHOW &MESSAGES] / "
                  "out [SHOW &SC &FUNCTION] [SHOW &SC &SEP] [SHOW VARIABLES GLOBAL] / "
                  "out [SHOW &THREAD] [SHOW &THREAD &DEPTH] [SHOW &THREAD &SIZE x] "
                  "[SHOW &THREAD &EXISTS [SHOW &THREAD &SELF]] [SHOW &THREAD &EXISTS x] / "
                  "out [VALUE .g] [VARIABLE .g] [VARIABLE g] [SHOW &ECHO] [SHOW &DATA]"),
      "out 2 b ' ' ' ' / out r,&fail 1 YMD-4N &OFF,&INFO / out '[',']' '!' 1 / "
      "out 1 2 0,0 .TRUE. .FALSE. / out 1 .TRUE. .FALSE. &OFF .FALSE.");
}

TEST_F(Settings, ShowGivesTheLastPointWithTwoDecimals) {
  // Setting the point directly spares the test a graphic program to pick it with.
  ksl::change_settings().last_point = {.x = 1.5, .y = -2.126, .key = 3};
  expect({{"[SHOW &GETPOINT]", "3,1.50,-2.13"},
          {"[SHOW &GETPOINT x] [SHOW &GETPOINT KEY]", "1.50 3"},
          {"[SHOW &GETPOINT x y]", "! Argument 3 >> &GETPOINT x y << invalid, function SHOW"}});
}

TEST_F(Settings, ShowListsItsRequestsAndTellsWhyItHasNoAnswer) {
  EXPECT_EQ(session.run("&show &help &te*"), "&TERMINAL / &TEST / ");
  // The second text is the position of the first word that SHOW cannot accept, counting the
  // request's own name as 1.
  const Case cases[] = {
      {"&POPUP", "1"},      {"PORTINFO", "1"},        {"&ECHO &ON", "2"},         {"&SC &IBM", "2"},
      {"&KSLPATH 31", "2"}, {"&THREAD &EXISTS", "3"}, {"&THREAD &FOCUS a b", "4"}};
  for (const auto& [request, status] : cases) {
    EXPECT_EQ(value_of("[SHOW " + request + "]"),
              MESSUB("! Argument %1% >> %2% << invalid, function SHOW", status, request));
  }
}

}  // namespace
}  // namespace zor::test
