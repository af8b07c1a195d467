/*
 * Covers three supports of plot output: channels that write files, the printer model file, and the
 * colour file with the names and descriptions made from it. Channels are numbered slots that a
 * test must close or abandon to free. The model is opened once, queried and closed, while the
 * colour file is found through an environment variable that the fixture sets and clears. The input
 * files mix good lines with damaged ones to show which are skipped and which are brought into
 * range.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/plot/options/channels.h"
#include "display/plot/options/colour_file.h"
#include "display/plot/options/printer_model.h"
#include "display/symbols/colour_models.h"
#include "harness/workspace.h"

namespace zor::drawing::plot {
namespace {

using ::testing::ElementsAre;

TEST(Channels, FilesTakeTheirNameAtACleanCloseOnly) {
  zor::test::TempWorkspace workspace;
  const std::int32_t out = chan_open("doc.ps");
  ASSERT_NE(out, no_channel);
  // The text is padded with blanks to the length asked for, and the newline is not in the count
  // returned: 5 here, while the position moves to 6.
  EXPECT_EQ(chan_write_line(out, "abc", 5), 5U);
  EXPECT_EQ(chan_tell(out), 6U);
  (void)chan_write_line(out, "###", 3);
  // Going back to 6 lets "xyz" overwrite the "###" line, which has the same length, so nothing of
  // it remains.
  chan_seek(out, 6, SeekOrigin::start);
  (void)chan_write_line(out, "xyz", 3);
  // Until the close, the output has not taken its final name, so a reader never meets half a
  // document under it.
  EXPECT_FALSE(std::filesystem::exists("doc.ps"));
  EXPECT_EQ(chan_close(out), Status::ok);
  EXPECT_EQ(zor::test::read_file("doc.ps"), "abc  \nxyz\n");
  EXPECT_THAT(zor::test::names_in(), ElementsAre("doc.ps"));
  const std::int32_t dropped = chan_open("doc.ps");
  (void)chan_write_line(dropped, "other", 5);
  // Abandoning drops what was written and leaves the earlier document untouched.
  chan_abandon(dropped);
  EXPECT_EQ(zor::test::read_file("doc.ps"), "abc  \nxyz\n");
  EXPECT_THAT(zor::test::names_in(), ElementsAre("doc.ps"));
}

TEST(Channels, SixteenSlotsAndStandardOutput) {
  zor::test::TempWorkspace workspace;
  std::vector<std::int32_t> open;
  for (int i = 0; i < channel_count; ++i)
    open.push_back(chan_open("f" + std::to_string(i)));
  EXPECT_EQ(open.front(), 0);
  EXPECT_EQ(open.back(), 15);
  EXPECT_EQ(chan_open("one.more"), no_channel);
  // The slots are shared by the whole process, so they have to be freed before the opens that
  // follow can succeed.
  for (const std::int32_t c : open)
    chan_abandon(c);
  // A blank name stands for standard output, which has no position: it reports 0 and a seek
  // changes nothing.
  const std::int32_t standard = chan_open("  ");
  EXPECT_EQ(chan_tell(standard), 0U);
  chan_seek(standard, 10, SeekOrigin::start);
  EXPECT_EQ(chan_tell(standard), 0U);
  EXPECT_EQ(chan_close(standard), Status::ok);
  EXPECT_EQ(chan_tell(standard), std::nullopt);
  EXPECT_EQ(chan_open("missing/dir/doc.ps"), no_channel);
  const std::int32_t device = chan_open("/dev/null");
  ASSERT_NE(device, no_channel);
  EXPECT_EQ(chan_close(device), Status::ok);
  // Closing must not put a regular file in the place of the device.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

constexpr std::string_view laser =
    "300 1 Laser 0\n*PAPER\nLetter 0 0 611 791\nHuge 0 0 1e30 5\nA 0 0 nan 791\nB 0 0 inf 5\n"
    "C -inf 0 5 5\nD 0 0 1e999 5\n*SCREEN\n300 100\n"
    "100 100 100 100 100\n15 75 0 45 45\n300 120\n1 2 3\n*FONT\nHelvetica\n*FONTS more\n"
    "Courier\n*CUT\n300 80\n80 80 80 80 80\n";

TEST(PrinterModel, HeaderPapersScreensAndSections) {
  zor::test::TempWorkspace workspace;
  zor::test::write_file("laser.mdl", laser);
  ModelHeader header;
  ASSERT_EQ(model_open("laser.mdl", header), 0);
  EXPECT_EQ(header.resolution, 300);
  EXPECT_EQ(header.title, "Laser");
  EXPECT_THAT(*model_paper("Letter"), ElementsAre(0, 0, 611, 791));
  // A corner too large for 32 bits is held at the largest integer, while one that is infinite or
  // not a number spoils the whole line.
  EXPECT_THAT(*model_paper("Huge"), ElementsAre(0, 0, 2147483647, 5));
  EXPECT_EQ(model_paper("letter"), std::nullopt);
  // A corner that is not a finite number is a line that names no paper.
  for (const std::string_view damaged : {"A", "B", "C", "D"})
    EXPECT_EQ(model_paper(damaged), std::nullopt) << damaged;
  // A screen group is three lines: the resolution and frequency to match, five frequencies and
  // five angles. The group for 300 120 is followed by just three numbers, so it matches nothing.
  const auto screen = model_screen(300, 100);
  ASSERT_TRUE(screen);
  EXPECT_THAT(screen->angles, ElementsAre(15, 75, 0, 45, 45));
  EXPECT_EQ(model_screen(300, 120), std::nullopt);
  std::vector<std::string> fonts;
  std::string line;
  std::int32_t at = 0;
  // The position starts at 0 and is moved on by each call until the section ends. The section name
  // must match as a whole word, or Courier from *FONTS would be listed too.
  while (model_section_line("*FONT", at, line) == 0)
    fonts.push_back(line);
  EXPECT_THAT(fonts, ElementsAre("Helvetica"));
  at = 0;
  EXPECT_EQ(model_section_line("*NEGATIVE", at, line), 1);
  model_close();
  // A header needs its four fields: the first case has no numbers, the second lacks the last field
  // and the third has no line at all.
  for (const std::string_view bad : {"x y\n", "300 1 Laser\n", ""}) {
    zor::test::write_file("bad.mdl", bad);
    EXPECT_EQ(model_open("bad.mdl", header), 1) << bad;
  }
  EXPECT_EQ(model_open("missing.mdl", header), 1);
}

TEST(PrinterModel, AScreenGroupCutShortMatchesNothing) {
  zor::test::TempWorkspace workspace;
  zor::test::write_file("cut.mdl", "300 1 Laser 0\n*SCREEN\n300 100\n100 100 100 100 100\n");
  ModelHeader header;
  ASSERT_EQ(model_open("cut.mdl", header), 0);
  // The frequencies are present but the angles are missing, and a half-filled screen must not be
  // returned.
  EXPECT_EQ(model_screen(300, 100), std::nullopt);
  model_close();
}

class ColourFile : public ::testing::Test {
 protected:
  void SetUp() override {
    zor::test::write_file("colours.txt",
                          "0 100 100 0 \"Fire Red\"\n0 20 100 0 Gold\n10 0 0 0 'Pale Cyan'\n"
                          "nan 0 0 0 X\n1e30 0 0 0 Y\n0 inf 0 0 Z\n0 0 1e999 0 W\nnot a colour\n");
    ::setenv("VKCOLORFILE", "colours.txt", 1);
  }
  // The variable belongs to the process and would otherwise point later tests at a file that is
  // gone with the workspace.
  void TearDown() override { ::unsetenv("VKCOLORFILE"); }
  zor::test::TempWorkspace workspace_;
};

symbols::ColourFields fields(std::int16_t index, std::int16_t c, std::int16_t m, std::int16_t y,
                             std::int16_t k, std::int16_t tint) {
  return {index, c, m, y, k, tint};
}

TEST_F(ColourFile, NamesLookUpWithoutCaseOrSeparators) {
  ColorRecord record{};
  ASSERT_EQ(colorfile_lookup("fire-red", 50, record), 0);
  // A full 100 percent is stored as 32000, or 320 for each percent. At an intensity of 50 the 100
  // percent of magenta becomes 16000, and the tint holds the intensity on the same scale.
  EXPECT_EQ(symbols::ColourFields::of(record), fields(-1, 0, 16000, 16000, 0, 16000));
  EXPECT_EQ(colour_name_of(fields(-1, 0, 32000, 32000, 0, 0).record()).name, "Fire Red");
  EXPECT_EQ(colorfile_lookup("Silver", 50, record), 2);
  // A mixture that is not finite is a line that names no colour; a large one is saturated.
  for (const std::string_view damaged : {"x", "z", "w"})
    EXPECT_EQ(colorfile_lookup(damaged, 0, record), 2) << damaged;
  ASSERT_EQ(colorfile_lookup("y", 0, record), 0);
  // An intensity of 0 means no tint, so the mixture is taken in full, and 1e30 is held at the
  // 16-bit limit.
  EXPECT_EQ(symbols::ColourFields::of(record).cyan, 32767);
  ::setenv("VKCOLORFILE", "none.txt", 1);
  EXPECT_EQ(colorfile_check(), 0);
}

TEST_F(ColourFile, SpecificationsAndDescriptions) {
  struct Case {
    symbols::ColourFields record;
    std::string name, spec, description;
  };
  // The tint says how to read the mixture. 1600 is 5 percent, and with a tint of 16000, or 50
  // percent, the full colour is 5 / 0.5 = 10 percent, which is Pale Cyan. A negative tint adds
  // MASK, 32767 means KNOCKOUT with the mixture already full, and 0 is a plain colour. A mixture
  // with no name in the file gets one from its percentages.
  const Case cases[] = {
      {fields(7, 0, 0, 0, 0, 0), "HARDWARE7", "7", "Color: Device color index 7"},
      {fields(-1, 1600, 0, 0, 0, 0), "C5_M0_Y0_K0", "'CMYK,5.000,0.000,0.000,0.000'",
       "Color: C-5.000% M-0.000% Y-0.000% K-0.000%"},
      {fields(-1, 1600, 0, 0, 0, 16000), "C5_M0_Y0_K0", "''Pale Cyan',SPOT,50.000'",
       "Color: C-10.000% M-0.000% Y-0.000% K-0.000% (Pale Cyan) SPOT 50%"},
      {fields(-1, 1600, 0, 0, 0, -16000), "C5_M0_Y0_K0", "''Pale Cyan',SPOT,50.000,MASK'",
       "Color: C-10.000% M-0.000% Y-0.000% K-0.000% (Pale Cyan) SPOT 50% MASK"},
      {fields(-1, 3200, 0, 0, 0, 32767), "Pale Cyan", "''Pale Cyan',SPOT,KNOCKOUT'",
       "Color: C-10.000% M-0.000% Y-0.000% K-0.000% (Pale Cyan) SPOT KNOCKOUT"},
      {fields(-1, 3200, 0, 0, 0, 0), "Pale Cyan", "'Pale Cyan'",
       "Color: C-10.000% M-0.000% Y-0.000% K-0.000% (Pale Cyan)"},
  };
  for (const Case& c : cases) {
    const ColorRecord r = c.record.record();
    EXPECT_EQ(colour_name_of(r).name, c.name);
    EXPECT_EQ(colour_spec_string(r), c.spec);
    EXPECT_EQ(colour_description(r), c.description);
  }
  EXPECT_FLOAT_EQ(colour_name_of(fields(-1, 0, 0, 0, 0, 16000).record()).intensity, 50);
  // A difference of 0.02 percent from the 10 in the file is already too much for a match.
  EXPECT_EQ(colorfile_name_of({10.02F, 0, 0, 0}), std::nullopt);
}

}  // namespace
}  // namespace zor::drawing::plot
