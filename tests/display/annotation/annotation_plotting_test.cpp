// One annotation drawn by the plotters into the plot file. The stroke font's characters are one
// map unit square (0.5 inch), map (x, y) lies at page ((x + 2) / 2, (y + 1) / 2), and every place
// below is worked out by hand from the placement rules.
#include "display/annotation/annotation_plotting.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/annotation/annotation_fixture.h"
#include "display/annotation/annotation_record.h"
#include "display/labels/text_boxes.h"
#include "display/maps/pages.h"
#include "display/maps/symbol_tables.h"
#include "platform/vkfeat/features/records.h"

namespace zor::drawing::annotation {
namespace {

using test::AnnotationTest;
using test::PlotRecord;
using test::PlottedText;

[[nodiscard]] Annotation ames() {
  Annotation note;
  note.text = "Ames";
  note.symbol = 1;
  note.points = {{5, 7}, {5, 7}};
  note.placements[0] = 1;
  note.height = 1;
  return note;
}

[[nodiscard]] double page_x(double x) { return (x + 2) / 2; }
[[nodiscard]] double page_y(double y) { return (y + 1) / 2; }

void expect_text_at(const std::vector<PlottedText>& got, const std::string& text, double x,
                    double y) {
  ASSERT_EQ(got.size(), 1U);
  EXPECT_EQ(got[0].text, text);
  EXPECT_NEAR(got[0].x, page_x(x), 1e-5);
  EXPECT_NEAR(got[0].y, page_y(y), 1e-5);
}

TEST_F(AnnotationTest, APointPlacedAnnotationIsSetBesideItsAnchor) {
  SANPLT(PlotMode::draw, annotation_words(ames()), 0, std::nullopt);
  const auto drawn = texts(records());
  expect_text_at(drawn, "Ames", 5, 7);
  EXPECT_NEAR(drawn[0].size, 0.5, 1e-5);
  EXPECT_NEAR(drawn[0].angle, 0, 1e-5);
}

TEST_F(AnnotationTest, PlacementCodesChooseTheCornerOfTheBox) {
  maps::ctxcmn().current = 1;
  const std::array<double, 4> box = labels::CTXENT("Ames");
  const double w = box[2] - box[0];
  const double h = box[3] - box[1];
  struct Case {
    std::int16_t code;
    double x, y;
  };
  // Across offset 0.5 and along offset 0.25; code 0 and 13 are placed as 1.
  for (const Case& c :
       {Case{1, 5.25, 7.5}, Case{5, 5 - w / 2, 7 - h / 2}, Case{9, 5 - w - 0.25, 7 - h - 0.5},
        Case{0, 5.25, 7.5}, Case{13, 5.25, 7.5}, Case{11, 5.25, 7 - h / 2}}) {
    SCOPED_TRACE(c.code);
    Annotation note = ames();
    note.placements[0] = c.code;
    note.offset_x = 0.5;
    note.offset_y = 0.25;
    ANNPLT(PlotMode::draw, annotation_words(note), std::nullopt);
    expect_text_at(texts(records()), "Ames", c.x, c.y);
    fresh_plot();
  }
}

}  // namespace
}  // namespace zor::drawing::annotation

namespace zor::drawing::annotation {
namespace {

TEST_F(AnnotationTest, ALinePlacedTextFollowsItsLineFromTheStartOrTheAlongOffset) {
  Annotation note = ames();
  note.text = "AB";
  note.points = {{0, 2}, {0, 2}, {10, 2}, {20, 2}};
  SANPLT(PlotMode::draw, annotation_words(note), 0, std::nullopt);
  note.offset_y = 2;
  note.points = {{0, 4}, {0, 4}, {10, 4}, {20, 4}};
  ANNPLT(PlotMode::draw, annotation_words(note), std::nullopt);
  const auto drawn = texts(records());
  ASSERT_EQ(drawn.size(), 4U);
  const double a = 2 * (drawn[1].x - drawn[0].x);
  EXPECT_NEAR(drawn[0].x, page_x(0), 1e-5);
  EXPECT_NEAR(drawn[0].y, page_y(2), 1e-5);
  EXPECT_NEAR(drawn[2].x, page_x(2), 1e-5);
  EXPECT_NEAR(drawn[3].x, page_x(2 + a), 1e-5);
  EXPECT_NEAR(drawn[3].y, page_y(4), 1e-5);
}

TEST_F(AnnotationTest, ANegativeAlongOffsetCountsBackFromTheOtherEnd) {
  // "AB" on a line from (0, 2) to (20, 2), characters one map unit wide. Set from the start, the
  // text begins at the along offset, back from the line's end when negative; set from the end
  // (code 3), it ends at the offset back from the end, or from the start when negative. On a
  // line that turns at (10, 2) towards (16, 8), 3 back from its end lies on its last leg.
  struct Case {
    std::int16_t code;
    double along;
    std::vector<Point> line;
    double x, y, angle;  ///< where "A" stands
  };
  const std::vector<Point> straight{{0, 2}, {0, 2}, {10, 2}, {20, 2}};
  const std::vector<Point> turning{{0, 2}, {0, 2}, {10, 2}, {16, 8}};
  const double leg = 3 / std::sqrt(2.0);
  for (const Case& c : {Case{1, 3, straight, 3, 2, 0}, Case{1, -3, straight, 17, 2, 0},
                        Case{3, 3, straight, 15, 2, 0}, Case{3, -3, straight, 1, 2, 0},
                        Case{1, -3, turning, 16 - leg, 8 - leg, 45}}) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " along " << c.along);
    Annotation note = ames();
    note.text = "AB";
    note.points = c.line;
    note.placements[0] = c.code;
    note.offset_y = c.along;
    for (const bool voting : {false, true}) {
      SCOPED_TRACE(voting ? "SANPLT" : "ANNPLT");
      if (voting) {
        SANPLT(PlotMode::draw, annotation_words(note), 0, std::nullopt);
      } else {
        ANNPLT(PlotMode::draw, annotation_words(note), std::nullopt);
      }
      const auto drawn = texts(records());
      fresh_plot();
      // The text is set whole on a line of two points, a character at a time on a longer one.
      const auto a = std::find_if(drawn.begin(), drawn.end(),
                                  [](const PlottedText& t) { return t.text.starts_with('A'); });
      ASSERT_NE(a, drawn.end());
      EXPECT_NEAR(a->x, page_x(c.x), 1e-5);
      EXPECT_NEAR(a->y, page_y(c.y), 1e-5);
      EXPECT_NEAR(std::fmod(a->angle + 360, 360), c.angle, 0.05);
    }
  }
}

TEST_F(AnnotationTest, TheDisplayAngleKeepsLineTextUprightWhateverItsJustification) {
  // "AB" set from the start (code 1) or the end (code 3) of a line running east. On a display
  // turned by 0 the characters stand at 0 degrees; on one turned by 180 at 180, which reads
  // upright there. The twin without a display angle reads upright on the unturned display.
  struct Case {
    std::int16_t code;
    float display_angle;
    double angle;
  };
  Annotation note = ames();
  note.text = "AB";
  note.points = {{0, 2}, {0, 2}, {10, 2}, {20, 2}};
  for (const Case& c : {Case{1, 0, 0}, Case{3, 0, 0}, Case{1, 180, 180}, Case{3, 180, 180},
                        Case{3, -180, 180}, Case{1, 270, 0}}) {
    SCOPED_TRACE(testing::Message() << c.code << " at " << c.display_angle);
    note.placements[0] = c.code;
    SANPLT(PlotMode::draw, annotation_words(note), c.display_angle, std::nullopt);
    const auto drawn = texts(records());
    ASSERT_EQ(drawn.size(), 2U);
    for (const PlottedText& t : drawn)
      EXPECT_NEAR(std::fmod(t.angle + 360, 360), c.angle, 0.05) << t.text;
    fresh_plot();
  }
  note.placements[0] = 3;
  ANNPLT(PlotMode::draw, annotation_words(note), std::nullopt);
  for (const PlottedText& t : texts(records()))
    EXPECT_NEAR(std::fmod(t.angle + 360, 360), 0, 0.05) << t.text;
}

TEST_F(AnnotationTest, SeveralTextLinesTakeTheirOwnPoints) {
  Annotation note = ames();
  note.text = "Main Street";
  note.part_count = 2;
  note.part_starts[0] = 1;
  note.part_starts[1] = 3;
  note.points = {{1, 1}, {1, 1}, {8, 3}, {8, 3}};
  SANPLT(PlotMode::draw, annotation_words(note), 0, std::nullopt);
  const auto drawn = texts(records());
  ASSERT_EQ(drawn.size(), 2U);
  EXPECT_EQ(drawn[0].text, "Main");
  EXPECT_NEAR(drawn[0].x, page_x(1), 1e-5);
  EXPECT_EQ(drawn[1].text, "Street");
  EXPECT_NEAR(drawn[1].y, page_y(3), 1e-5);
}

TEST_F(AnnotationTest, RecordsThatCountMoreThanTheyHoldOrHoldNumbersThatCannotBeDrawnDrawNothing) {
  const std::vector<std::int32_t> good = annotation_words(ames());
  struct Damage {
    const char* what;
    std::size_t word;  ///< From 1.
    std::int32_t value;
    std::size_t words;
  };
  const auto high_word = [](double v) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(v) >> 32U));
  };
  const auto first_point = [](std::int16_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(v));
  };
  for (const Damage& d :
       {Damage{"a million points", 5, 1000000, 144}, Damage{"400 characters", 7, 400, good.size()},
        Damage{"nine leader points", 8, 9, good.size()},
        Damage{"21 text lines", 6, 21, good.size()},
        Damage{"first point -32768", 9, first_point(-32768), good.size()},
        Damage{"first point 999", 9, first_point(999), good.size()}, Damage{"too short", 1, 0, 100},
        // The high words of a height, offsets and a point that cannot be drawn: not a number,
        // infinite, or beyond a single real (1e300).
        Damage{"height not a number", 30, high_word(std::numeric_limits<double>::quiet_NaN()),
               good.size()},
        Damage{"across offset infinite", 32, high_word(HUGE_VAL), good.size()},
        Damage{"along offset 1e300", 34, high_word(1e300), good.size()},
        Damage{"point x not a number", 138, high_word(std::nan("")), good.size()},
        Damage{"point y -1e39", 140, high_word(-1e39), good.size()}}) {
    SCOPED_TRACE(d.what);
    std::vector<std::int32_t> words = good;
    if (d.word == 9) words[5] = 1;
    words[d.word - 1] = d.value;
    words.resize(d.words);
    SANPLT(PlotMode::draw, words, 0, std::nullopt);
    ANNPLT(PlotMode::both, words, std::nullopt);
  }
  ANNPLT(PlotMode::draw, good, std::nullopt);
  expect_text_at(texts(records()), "Ames", 5, 7);
}

TEST_F(AnnotationTest, ABlankTextDrawsNothingAndKeepsTheSymbols) {
  Annotation note = ames();
  note.text = "    ";
  maps::CTXPOS(3);
  SANPLT(PlotMode::draw, annotation_words(note), 0, std::nullopt);
  EXPECT_EQ(maps::VALCTX(5), 1);
  EXPECT_TRUE(texts(records()).empty());
}

TEST_F(AnnotationTest, ALeaderEndsInTwoBarbsOfTwentySevenDegrees) {
  maps::LineTable& lines = maps::clncmn();
  lines.rows[++lines.count] = maps::LineRow{.width = 0.01F, .type = 8, .owner = 1001};
  lines.first_row[1001] = lines.count;
  Annotation note = ames();
  note.arrow = {{0, 0}, {4, 0}};
  const double f = maps::VALPGE(1);
  SANPLT(PlotMode::draw, annotation_words(note), 0, std::nullopt);
  std::vector<std::vector<std::pair<double, double>>> runs;
  for (const PlotRecord& r : records()) {
    if (r.code == 1) runs.push_back({{r.x, r.y}});
    if (r.code == 2 && !runs.empty()) runs.back().emplace_back(r.x, r.y);
  }
  std::erase_if(runs, [](const auto& run) { return run.size() < 2; });
  // The line, then the barbs from the first one's end to the tip and on to the second's.
  ASSERT_EQ(runs.size(), 3U);
  EXPECT_NEAR(runs[0].front().first, page_x(0), 1e-5);
  EXPECT_NEAR(runs[0].back().first, page_x(4), 1e-5);
  // Size min(0.1 / f / scale, length / 4), scale 0.5 page units a map unit.
  const double s = std::min(0.1 / f / 0.5, 1.0);
  const std::vector<std::pair<double, double>> barbs{
      {page_x(4 - s * 0.8910065), page_y(s * 0.4539905)},
      {page_x(4), page_y(0)},
      {page_x(4), page_y(0)},
      {page_x(4 - s * 0.8910065), page_y(-s * 0.4539905)}};
  const std::vector<std::pair<double, double>> got{runs[1][0], runs[1][1], runs[2][0], runs[2][1]};
  for (std::size_t i = 0; i < barbs.size(); ++i) {
    EXPECT_NEAR(got[i].first, barbs[i].first, 1e-5) << i;
    EXPECT_NEAR(got[i].second, barbs[i].second, 1e-5) << i;
  }
}

}  // namespace
}  // namespace zor::drawing::annotation
