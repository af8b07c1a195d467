/*
 * Feeds keyword lines, singly or from files, into the shared keyword table and reads them back
 * through the general lookup and the typed ones built for passes, fonts and pens. The table
 * outlives a test, so the fixture resets it on both sides, and some tests reset it again between
 * cases. The last test does the same for the calibration curves, which are read from a file,
 * applied to four values and kept until they are reset.
 */
#include "display/plot/options/keywords.h"

#include <cstdlib>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/workspace.h"

namespace zor::drawing::plot {
namespace {

using ::testing::ElementsAre;

class Keywords : public ::testing::Test {
 protected:
  void SetUp() override { kwd_reset(); }
  void TearDown() override { kwd_reset(); }
  // An ASSERT in a helper returns from the helper alone, so after a refused line the test body
  // still runs on.
  void lines(std::initializer_list<std::string_view> text) {
    for (const std::string_view l : text)
      ASSERT_EQ(kwd_add_line(l), KeywordStatus::ok) << l;
  }
  zor::test::TempWorkspace workspace_;
};

TEST_F(Keywords, WordsAreTypedAsTheyAreWritten) {
  // A decimal point makes a word real, and reading stops at a second point, so 1.2.3 gives 1.2. A
  // sign is accepted on an integer but not on a real: -5 is a number while -1.5 stays text. Digits
  // that overflow 32 bits, such as 99999999999, stay text too.
  lines({"SCALE 2", "scale 2.5", "INPUT Map.gra", "LIST 5. .5 1.2.3 -5 -1.5 12abc . 99999999999",
         "BIG 1" + std::string(50, '0') + ".0"});
  struct Case {
    std::int32_t index;
    ValueKind kind;
    std::string text;
    std::int32_t integer;
    float real;
  };
  const Case cases[] = {
      {0, ValueKind::real, "", 0, 5.0F},  {1, ValueKind::real, "", 0, 0.5F},
      {2, ValueKind::real, "", 0, 1.2F},  {3, ValueKind::integer, "", -5, 0},
      {4, ValueKind::text, "-1.5", 0, 0}, {5, ValueKind::text, "12abc", 0, 0},
      {6, ValueKind::text, ".", 0, 0},    {7, ValueKind::text, "99999999999", 0, 0}};
  for (const Case& c : cases) {
    const KeywordAnswer a = kwd_get("list", 0, c.index, std::nullopt);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.value.kind, c.kind) << c.index;
    EXPECT_EQ(a.value.text, c.text) << c.index;
    EXPECT_EQ(a.value.integer, c.integer) << c.index;
    EXPECT_FLOAT_EQ(a.value.real, c.real) << c.index;
  }
  // The word is 1e50 written out, beyond the largest float of about 3.4e38, so it is kept as text
  // instead of becoming infinity.
  EXPECT_EQ(kwd_get("BIG", 0, 0, std::nullopt).value.kind, ValueKind::text);
  // Occurrence -1 asks how many lines carry the keyword. Occurrences count from 0, so 1 below is
  // the second SCALE line, with 2.5.
  EXPECT_EQ(kwd_get("SCALE", -1, 0, std::nullopt).count, 2);
  EXPECT_FLOAT_EQ(kwd_get("SCALE", 1, 0, ValueKind::real).value.real, 2.5F);
  std::string input;
  EXPECT_EQ(kwd_get_string("input", input), 0);
  EXPECT_EQ(input, "Map.gra");
}

TEST_F(Keywords, TypedLookupsKeepTheDefaultWhenAbsent) {
  lines({"RESOLUTION", "STEPSIZE 99999999999", "WIDTH 7.9", "HUGE 3000000000.0", "NAME x"});
  std::int32_t steps = 300;
  // The value overflowed into text, so the lookup fails and the caller's 300 stays as it was.
  EXPECT_EQ(kwd_get_int("STEPSIZE", steps), 2);
  EXPECT_EQ(steps, 300);
  EXPECT_EQ(kwd_get_int("MISSING", steps), 1);
  std::int32_t on = 0;
  // A keyword with no word after it acts as a switch and reads as 1 for an integer, though a real
  // lookup refuses it with 2.
  EXPECT_EQ(kwd_get_int("RESOLUTION", on), 0);
  EXPECT_EQ(on, 1);
  float real = 4;
  EXPECT_EQ(kwd_get_real("RESOLUTION", real), 2);
  EXPECT_EQ(kwd_get_real("NAME", real), 3);
  EXPECT_FLOAT_EQ(real, 4);
  std::int32_t width = 0;
  // A real asked for as an integer loses its fraction, 7.9 giving 7, and one beyond the range is
  // held at the limit, 3000000000.0 giving 2147483647.
  EXPECT_EQ(kwd_get_int("WIDTH", width), 0);
  EXPECT_EQ(width, 7);
  EXPECT_EQ(kwd_get_int("HUGE", width), 0);
  EXPECT_EQ(width, 2147483647);
  EXPECT_EQ(kwd_get("NAME", 0, 0, ValueKind::integer).status, 4);
  EXPECT_EQ(kwd_get("NAME", 0, 0, ValueKind::real).status, 5);
  EXPECT_EQ(kwd_get("NAME", 0, 1, std::nullopt).status, 3);
  EXPECT_EQ(kwd_get("NAME", 1, 0, std::nullopt).status, 2);
  EXPECT_EQ(kwd_get("NONE", -1, 0, std::nullopt).count, 0);
}

TEST_F(Keywords, PassAnglesAndIncludes) {
  lines({"PASS S Gold Silver", "ANGLES 15 75 -15.5", "INCLUDE 1 head.ps", "INCLUDE 9 x.ps",
         "INCLUDE 8 tail.ps"});
  const PassOptions p = kwd_pass();
  EXPECT_EQ(p.plate, 5);
  EXPECT_EQ(p.spot_names, "Gold Silver");
  // -15.5 is typed as text, so the third angle stays at -1 like those not given.
  EXPECT_THAT(p.angles, ElementsAre(15, 75, -1, -1, -1, -1, -1, -1));
  // Include numbers run from 1 to 8 and are stored one lower, so 1 lands in slot 0 and 8 in slot
  // 7. The 9 has no slot.
  EXPECT_EQ(p.includes[0], "head.ps");
  EXPECT_EQ(p.includes[7], "tail.ps");
  kwd_reset();
  lines({"PASS x"});
  EXPECT_EQ(kwd_pass().plate, 0);
  kwd_reset();
  lines({"PASS a"});
  EXPECT_EQ(kwd_pass().plate, -1);
}

TEST_F(Keywords, FontKinds) {
  lines({"FONT 3 download", "FONT 4 RESIDENT", "FONT 5", "FONT 6 italic"});
  EXPECT_EQ(kwd_font_kind(3), 2);
  EXPECT_EQ(kwd_font_kind(4), 3);
  EXPECT_EQ(kwd_font_kind(5), -1);
  EXPECT_EQ(kwd_font_kind(6), -1);
  EXPECT_EQ(kwd_font_kind(7), -1);
}

TEST_F(Keywords, PensOfEveryModel) {
  lines({"PEN 7 RGB 255 0 0", "PEN 1 CMYK 0 0 0 100 0.02 Helv", "PEN 2 CMY 10 20 30",
         "PEN 3 HLS 120 100 100", "PEN 4 XYZ 1 2 3", "PEN 5 CMYK 1 2 x 4",
         "PEN 8192 CMY 1e30 0 0"});
  std::int32_t pen = 7;
  PenDefinition d;
  ASSERT_EQ(kwd_pen(pen, d), 0);
  EXPECT_EQ(std::tie(d.cyan, d.magenta, d.yellow, d.black), std::tuple(0, 100, 100, 0));
  // A tint of -1 and an empty name mean that the pen line gave neither.
  EXPECT_FLOAT_EQ(d.tint, -1);
  EXPECT_EQ(d.name, "");
  pen = 1;
  ASSERT_EQ(kwd_pen(pen, d), 0);
  EXPECT_EQ(d.black, 100);
  EXPECT_FLOAT_EQ(d.tint, 0.02F);
  EXPECT_EQ(d.name, "Helv");
  pen = 3;
  ASSERT_EQ(kwd_pen(pen, d), 0);
  // Hue 120 comes out as green: full cyan and yellow without magenta.
  EXPECT_EQ(std::tie(d.cyan, d.magenta, d.yellow), std::tuple(100, 0, 100));
  pen = 4;
  EXPECT_EQ(kwd_pen(pen, d), 4);
  pen = 5;
  EXPECT_EQ(kwd_pen(pen, d), 6);
  pen = 8192;
  EXPECT_EQ(kwd_pen(pen, d), 4);
  pen = 99;
  EXPECT_EQ(kwd_pen(pen, d), 1);
  pen = -3;
  EXPECT_EQ(kwd_pen(pen, d), 0);
  EXPECT_EQ(pen, 7);
  // A negative number asks for a pen by its place among the lines, and the pen's own number is
  // written back: -1 finds 7, on the first PEN line, and -2 then finds 1, on the second.
  pen = -1;
  ASSERT_EQ(kwd_pen(pen, d), 0);
  EXPECT_EQ(pen, 7);
  pen = -2;
  ASSERT_EQ(kwd_pen(pen, d), 0);
  EXPECT_EQ(pen, 1);
}

TEST_F(Keywords, FilesSkipCommentsSetTheEnvironmentAndStopWhenFull) {
  std::string text = "/* a comment\n   \n$PLOTOUT_TEST_VARIABLE=" + std::string(200, 'v') +
                     "\n  /* indented\nSCALE 2\n";
  zor::test::write_file("plot.kwd", text);
  ASSERT_EQ(kwd_read_file("plot.kwd"), KeywordStatus::ok);
  EXPECT_EQ(std::string(std::getenv("PLOTOUT_TEST_VARIABLE")), std::string(200, 'v'));
  EXPECT_EQ(kwd_get("/*", -1, 0, std::nullopt).count, 1);
  EXPECT_EQ(kwd_read_file("missing.kwd"), KeywordStatus::table_full);
  kwd_reset();
  std::string many;
  // K0 to K127 fill the 128 places and K128 is the line too many. What was read before the failure
  // stays, as the lookup of K127 shows.
  for (int i = 0; i < 129; ++i)
    many += "K" + std::to_string(i) + " 1\n";
  zor::test::write_file("many.kwd", many);
  EXPECT_EQ(kwd_read_file("many.kwd"), KeywordStatus::table_full);
  EXPECT_EQ(kwd_get("K127", -1, 0, std::nullopt).count, 1);
  kwd_reset();
  std::string big = "SCALE 3\n";
  // Each line has 208 characters, too short to be split at 255, and the room for text must run out
  // before the table does.
  while (big.size() < 200'000)
    big += "VALUES " + std::string(100, 'x') + " " + std::string(100, 'y') + "\n";
  zor::test::write_file("big.kwd", big);
  EXPECT_EQ(kwd_read_file("big.kwd"), KeywordStatus::pool_exhausted);
  float scale = 0;
  EXPECT_EQ(kwd_get_real("SCALE", scale), 0);
  EXPECT_FLOAT_EQ(scale, 3);
}

TEST_F(Keywords, ALongLineContinuesAsTheNext) {
  // "NAME " and 250 letters make exactly 255 characters.
  zor::test::write_file("long.kwd", "NAME " + std::string(250, 'a') + " TAIL 1\n");
  ASSERT_EQ(kwd_read_file("long.kwd"), KeywordStatus::ok);
  EXPECT_EQ(kwd_get("NAME", 0, -1, std::nullopt).count, 1);
  EXPECT_EQ(kwd_get("NAME", 0, 0, std::nullopt).value.text.size(), 250U);
  // The 255th character ends the first piece, so the rest is a line of its own.
  EXPECT_EQ(kwd_get("TAIL", -1, 0, std::nullopt).count, 1);
}

TEST(Calibration, CurvesRiseFromZeroAndInterpolate) {
  zor::test::TempWorkspace workspace;
  zor::test::write_file(
      "cal.txt",
      "# curves\nignored 1 2\nC\n20 30\n60 70\ninf 90\nnan 95\n50 80\nM\n150 150\nK rest\n0 5\n");
  ASSERT_EQ(cal_read("cal.txt"), 0);
  // Cyan 40 lies halfway between the points 20,30 and 60,70 and gives 50. The point 50,80 is
  // dropped because inputs must rise, and so are inf and nan. The other three channels come back
  // unchanged: magenta's point is beyond 100, yellow has none and black's is at 0.
  const auto v = cal_apply({40, 80, 50, 60});
  EXPECT_FLOAT_EQ(v[0], 50);
  EXPECT_FLOAT_EQ(v[1], 80);
  EXPECT_FLOAT_EQ(v[2], 50);
  EXPECT_FLOAT_EQ(v[3], 60);
  // Past the last point the curve runs on to 100,100: from 60,70, an input of 80 is halfway and
  // gives 85.
  EXPECT_FLOAT_EQ(cal_apply({80, 0, 0, 0})[0], 85);
  EXPECT_FLOAT_EQ(cal_apply({-5, 0, 0, 0})[0], 0);
  EXPECT_EQ(cal_read("missing.txt"), 1);
  // A file that cannot be read leaves the earlier curves in force.
  EXPECT_FLOAT_EQ(cal_apply({40, 0, 0, 0})[0], 50);
  cal_reset();
}

}  // namespace
}  // namespace zor::drawing::plot
