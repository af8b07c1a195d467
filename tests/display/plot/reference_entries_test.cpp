/*
 * Exercises the entry points that take blank-padded texts: keyword lookups, an integer read from
 * standard input, printer model files and the colour table. The tests put input in place first, as
 * keyword lines through KWDLIN, as small files in a temporary workspace or as a replaced stream
 * buffer, and then compare the status, numbers and padded texts that the lookups give back.
 * Keyword lines are state shared between calls, so the fixture resets them around every test. The
 * colour tests choose their file through an environment variable and unset it at the end.
 */
#include "display/plot/options/reference_entries.h"

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/plot/options/keywords.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::drawing::plot {
namespace {

using ::testing::ElementsAre;

class ReferenceEntries : public ::testing::Test {
 protected:
  // Reset on both sides, so lines left by earlier code cannot add to the counts checked here, and
  // none remain for the next test.
  void SetUp() override { KWDRST(); }
  void TearDown() override { KWDRST(); }
  // As a member it is built before SetUp and outlives TearDown, so it is there for the bare
  // relative file names used in the test bodies.
  zor::test::TempWorkspace workspace_;
};

TEST_F(ReferenceEntries, NamesComeInPaddedAndTextsGoBackToTheCallersWidth) {
  for (const std::string_view line : {"INPUT Map.gra      ", "WIDTH 7.5", "PASS S Gold Silver",
                                      "INCLUDE 2 head.ps", "PEN 1 CMYK 0 0 0 100 0.02 Helv"})
    ASSERT_EQ(KWDLIN(line), 0);
  std::string text = "old";
  // The key matches whatever its case or trailing blanks, and the answer replaces the old text:
  // "Map.gra" has 7 characters, so width 10 adds three blanks.
  ASSERT_EQ(KWDSTR("input   ", text, 10), 0);
  EXPECT_EQ(text, "Map.gra   ");
  std::int32_t integer = 0;
  // WIDTH and 19 blanks fill 24 characters, and what follows them plays no part in the match. The
  // value 7.5 is cut to 7, not rounded to 8.
  EXPECT_EQ(KWDINT("WIDTH" + std::string(19, ' ') + "IGNORED", integer), 0);
  EXPECT_EQ(integer, 7);

  std::array<float, 8> angles{};
  std::array<std::string, 8> includes;
  std::string spots;
  EXPECT_EQ(KWDPAS(spots, 16, angles, includes), 5);
  EXPECT_EQ(spots, "Gold Silver     ");
  // INCLUDE 2 lands at index 1, so the numbers in keyword lines count from one; the slot without a
  // line stays blank.
  EXPECT_EQ(includes[1].size(), include_name_width);
  EXPECT_EQ(trim_right(includes[1]), "head.ps");
  EXPECT_EQ(trim_right(includes[0]), "");

  std::int32_t pen = 1;
  std::array<std::int32_t, 4> cmyk{};
  float tint = 0;
  std::string name;
  EXPECT_EQ(KWDPEN(pen, cmyk, tint, name), 0);
  EXPECT_THAT(cmyk, ElementsAre(0, 0, 0, 100));
  // No width is passed here, and the name still comes back as 24 characters: 4 of "Helv" and 20
  // blanks.
  EXPECT_EQ(name, "Helv" + std::string(20, ' '));
}

TEST_F(ReferenceEntries, GeneralAccessCopiesTextOnlyForATextValue) {
  ASSERT_EQ(KWDLIN("LIST 5 name 2.5"), 0);
  ASSERT_EQ(KWDLIN("LIST"), 0);
  std::string text = "kept";
  std::int32_t integer = 0;
  float real = 0;
  std::int32_t line = -1, value = 0, kind = -1;
  // A line of -1 asks how many LIST lines there are, and the count replaces it.
  EXPECT_EQ(KWDGET("LIST", line, value, kind, text, 6, integer, real), 0);
  EXPECT_EQ(line, 2);
  line = 0;
  value = -1;
  EXPECT_EQ(KWDGET("LIST", line, value, kind, text, 6, integer, real), 0);
  EXPECT_EQ(value, 3);
  value = 0;
  EXPECT_EQ(KWDGET("LIST", line, value, kind, text, 6, integer, real), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(integer, 5);
  EXPECT_EQ(text, "kept");
  value = 1;
  // Set away from 0 so that the kind checked below must come from the call.
  kind = -1;
  EXPECT_EQ(KWDGET("LIST", line, value, kind, text, 6, integer, real), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(text, "name  ");
  line = -1;
  // An unknown keyword gives status 1 and a count of 0.
  EXPECT_EQ(KWDGET("NONE", line, value, kind, text, 6, integer, real), 1);
  EXPECT_EQ(line, 0);
}

TEST_F(ReferenceEntries, AnIntegerFromALineOfStandardInput) {
  std::istringstream input("  42 apples\n-7\nx 5\n+-3\n");
  std::streambuf* const saved = std::cin.rdbuf(input.rdbuf());
  // Braced initialisers run left to right, so the calls take the lines in order. Blanks before a
  // number and words after it are ignored; "x 5", "+-3" and the end of input all answer 2.
  const std::array<std::int32_t, 5> read{KWDNUM(), KWDNUM(), KWDNUM(), KWDNUM(), KWDNUM()};
  // The saved buffer must go back before `input` is destroyed, or std::cin would keep a dangling
  // pointer.
  std::cin.rdbuf(saved);
  std::cin.clear();
  EXPECT_THAT(read, ElementsAre(42, -7, 2, 2, 2));
}

TEST_F(ReferenceEntries, PrinterModelLinesArePadded) {
  zor::test::write_file("laser.mdl", "300 1 Laser 0\n*PAPER\nLetter 0 0 611 791\n*FONT\nTimes\n");
  std::int32_t resolution = 0, colour = 0, fourth = -1;
  std::string title;
  ASSERT_EQ(MDLOPN("laser.mdl   ", resolution, colour, title, 8, fourth), 0);
  EXPECT_EQ(resolution, 300);
  EXPECT_EQ(title, "Laser   ");
  std::array<std::int32_t, 4> corners{};
  EXPECT_EQ(MDLPAP("Letter  ", corners), 0);
  EXPECT_THAT(corners, ElementsAre(0, 0, 611, 791));
  EXPECT_EQ(MDLPAP("A4", corners), 1);
  std::int32_t at = 0;
  std::string line;
  EXPECT_EQ(MDLSEC("*FONT  ", at, line, 8), 0);
  EXPECT_EQ(line, "Times   ");
  // The same `at` goes in again, and as Times is the section's sole line the answer is now 2.
  EXPECT_EQ(MDLSEC("*FONT", at, line, 8), 2);
  MDLCLS();
}

// A colour looked up at an intensity is specified and described as that colour at that intensity.
TEST_F(ReferenceEntries, AColourLookedUpIsSpecifiedByItsNameAtItsIntensity) {
  zor::test::write_file("colours.txt", "0 100 100 0 'Red'\n0 20 100 0 Gold\n");
  ::setenv("VKCOLORFILE", "colours.txt", 1);
  struct Case {
    std::string_view name;
    float intensity;
    std::string_view spec, description;
  };
  // The name is found whatever its case or trailing blanks, but the texts use the file's spelling.
  // A negative intensity adds MASK and is written by its size, so -25 becomes 25.000; 0 leaves out
  // the SPOT part altogether.
  for (const Case& c :
       {Case{"red", 50, "''Red',SPOT,50.000'",
             "Color: C-0.000% M-100.000% Y-100.000% K-0.000% (Red) SPOT 50%"},
        Case{"red", 100, "''Red',SPOT,100.000'",
             "Color: C-0.000% M-100.000% Y-100.000% K-0.000% (Red) SPOT 100%"},
        Case{"GOLD  ", 50, "''Gold',SPOT,50.000'",
             "Color: C-0.000% M-20.000% Y-100.000% K-0.000% (Gold) SPOT 50%"},
        Case{"gold", -25, "''Gold',SPOT,25.000,MASK'",
             "Color: C-0.000% M-20.000% Y-100.000% K-0.000% (Gold) SPOT 25% MASK"},
        Case{"gold", 0, "'Gold'", "Color: C-0.000% M-20.000% Y-100.000% K-0.000% (Gold)"}}) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.intensity);
    ColorRecord record{};
    ASSERT_EQ(CLFLUK(c.name, c.intensity, record), 0);
    std::string text;
    CLFSPC(record, text, 64);
    EXPECT_EQ(trim_right(text), c.spec);
    CLFDSC(record, text, 80);
    EXPECT_EQ(trim_right(text), c.description);
  }
  ::unsetenv("VKCOLORFILE");
}

// A colour file that opens but cannot be read, as a directory does, is told like one that does
// not open, and the installation's colour file serves in its place.
TEST_F(ReferenceEntries, AColourFileThatCannotBeReadIsNamed) {
  std::filesystem::create_directory("colours.d");
  ::setenv("VKCOLORFILE", "colours.d", 1);
  const std::vector<std::string> told{"Cannot open VKCOLORFILE colours.d",
                                      "Default colorfile will be used."};
  {
    MessageCapture messages;
    EXPECT_EQ(CLFCHK(), 0);
    EXPECT_EQ(messages.texts(), told);
  }
  {
    // A fresh capture shows that the lookup gives both messages itself, even though the check
    // above has already given them.
    MessageCapture messages;
    ColorRecord record{};
    EXPECT_EQ(CLFLUK("Red", 100, record), 0);
    EXPECT_EQ(messages.texts(), told);
  }
  ::unsetenv("VKCOLORFILE");
}

}  // namespace
}  // namespace zor::drawing::plot
