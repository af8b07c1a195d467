#include "display/plot/options/reference_entries.h"

#include <iostream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/plot/options/keywords.h"
#include "harness/workspace.h"
#include "support/text.h"

namespace zor::drawing::plot {
namespace {

using ::testing::ElementsAre;

class ReferenceEntries : public ::testing::Test {
 protected:
  void SetUp() override { KWDRST(); }
  void TearDown() override { KWDRST(); }
  zor::test::TempWorkspace workspace_;
};

TEST_F(ReferenceEntries, NamesComeInPaddedAndTextsGoBackToTheCallersWidth) {
  for (const std::string_view line : {"INPUT Map.gra      ", "WIDTH 7.5", "PASS S Gold Silver",
                                      "INCLUDE 2 head.ps", "PEN 1 CMYK 0 0 0 100 0.02 Helv"})
    ASSERT_EQ(KWDLIN(line), 0);
  std::string text = "old";
  ASSERT_EQ(KWDSTR("input   ", text, 10), 0);
  EXPECT_EQ(text, "Map.gra   ");
  std::int32_t integer = 0;
  EXPECT_EQ(KWDINT("WIDTH" + std::string(19, ' ') + "IGNORED", integer), 0);
  EXPECT_EQ(integer, 7);

  std::array<float, 8> angles{};
  std::array<std::string, 8> includes;
  std::string spots;
  EXPECT_EQ(KWDPAS(spots, 16, angles, includes), 5);
  EXPECT_EQ(spots, "Gold Silver     ");
  EXPECT_EQ(includes[1].size(), include_name_width);
  EXPECT_EQ(trim_right(includes[1]), "head.ps");
  EXPECT_EQ(trim_right(includes[0]), "");

  std::int32_t pen = 1;
  std::array<std::int32_t, 4> cmyk{};
  float tint = 0;
  std::string name;
  EXPECT_EQ(KWDPEN(pen, cmyk, tint, name), 0);
  EXPECT_THAT(cmyk, ElementsAre(0, 0, 0, 100));
  EXPECT_EQ(name, "Helv" + std::string(20, ' '));
}

TEST_F(ReferenceEntries, GeneralAccessCopiesTextOnlyForATextValue) {
  ASSERT_EQ(KWDLIN("LIST 5 name 2.5"), 0);
  ASSERT_EQ(KWDLIN("LIST"), 0);
  std::string text = "kept";
  std::int32_t integer = 0;
  float real = 0;
  std::int32_t line = -1, value = 0, kind = -1;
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
  kind = -1;
  EXPECT_EQ(KWDGET("LIST", line, value, kind, text, 6, integer, real), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(text, "name  ");
  line = -1;
  EXPECT_EQ(KWDGET("NONE", line, value, kind, text, 6, integer, real), 1);
  EXPECT_EQ(line, 0);
}

TEST_F(ReferenceEntries, AnIntegerFromALineOfStandardInput) {
  std::istringstream input("  42 apples\n-7\nx 5\n+-3\n");
  std::streambuf* const saved = std::cin.rdbuf(input.rdbuf());
  const std::array<std::int32_t, 5> read{KWDNUM(), KWDNUM(), KWDNUM(), KWDNUM(), KWDNUM()};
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
  EXPECT_EQ(MDLSEC("*FONT", at, line, 8), 2);
  MDLCLS();
}

}  // namespace
}  // namespace zor::drawing::plot
