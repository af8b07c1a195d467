// Text boxes, their anchoring and annotation put, with the set-up's symbol: characters of
// 0.6 × 1.1 inches at constant spacing on a map of page units, so that every box is worked out
// from those two sizes.
#include "display/labels/text_boxes.h"

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "display/kernel/entry.h"
#include "display/labels/annotation.h"
#include "display/labels/labels_fixture.h"
#include "display/maps/line_engine.h"
#include "display/maps/symbol_tables.h"
#include "display/text/settings.h"
#include "platform/vkbase/line_breaks.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::drawing::labels {
namespace {

using test::LabelsTest;

void expect_box(const std::array<double, 4>& got, const std::array<double, 4>& want) {
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(got[i], want[i], 1e-5) << "corner word " << i;
}

TEST_F(LabelsTest, BoxesBreakAtBackslashes) {
  const maps::LabelBox two = CTXBOX("AB\\CD", LineLength::with_gap);
  expect_box(two.box, {0, 0, 1.2, 2.2});
  EXPECT_EQ(two.lines, 2);
  EXPECT_EQ(NXTMAP(two.breaks, 0), 3);
  EXPECT_EQ(NXTMAP(two.breaks, 3), 0);
  const maps::LabelBox one = CTXBOX("AB\\\\CD", LineLength::with_gap);
  expect_box(one.box, {0, 0, 3.0, 1.1});
  EXPECT_EQ(one.lines, 1);
  EXPECT_EQ(NXTMAP(one.breaks, 0), 0);
  // A trailing backslash ends its line too; the pieces that are empty are no lines.
  const maps::LabelBox trailing = CTXBOX("ABC\\\\\\", LineLength::with_gap);
  EXPECT_EQ(trailing.lines, 1);
  const maps::LabelBox ends = CTXBOX("\\A\\", LineLength::with_gap);
  EXPECT_EQ(ends.lines, 1);
  EXPECT_EQ(NXTMAP(ends.breaks, 0), 3);
  const maps::LabelBox empty = CTXBOX("", LineLength::with_gap);
  expect_box(empty.box, {0, 0, 0, 0});
  EXPECT_EQ(empty.lines, 0);
  // Breaks beyond the map's 1024 positions are dropped, not written past it.
  std::string long_text(1500, 'A');
  long_text[1200] = '\\';
  const maps::LabelBox wide = CTXBOX(long_text, LineLength::with_gap);
  EXPECT_EQ(wide.lines, 2);
  EXPECT_EQ(NXTMAP(wide.breaks, 0), 0);
}

TEST_F(LabelsTest, BoxesAreAnchoredByThePositionCode) {
  struct Case {
    int code;
    std::array<double, 4> box;
  } const cases[] = {
      {1, {5, 5, 6.2, 7.2}},     {2, {4.4, 5, 5.6, 7.2}}, {3, {3.8, 5, 5, 7.2}},
      {5, {4.4, 3.9, 5.6, 6.1}}, {9, {3.8, 2.8, 5, 5}},   {12, {5, 2.8, 6.2, 5}},
  };
  for (const Case& c : cases) {
    maps::CTXPOS(c.code);
    std::array<double, 4> box{0, 0, 1.2, 2.2};
    TXTLOC(5, 5, box);
    expect_box(box, c.box);
  }
}

TEST_F(LabelsTest, AnnotationIsPutWithItsBaseline) {
  MessageCapture messages;
  annotation_put() = {};
  annotation_put().level = 1;
  annotation_put().symbol = 1;
  annotation_put().layer_output = 1;
  annotation_put().layer = "LABELS";
  // No layer interface is there: the failure is told, and nothing more goes wrong.
  ANNPUT("AB", std::array<double, 2>{2, 3});
  EXPECT_NE(messages.text().find("layer LABELS"), std::string::npos) << messages.text();

  // With it, the layer takes the annotation record as it packs: 136 words, 4 for each point.
  std::vector<std::tuple<std::string, std::int32_t, std::vector<std::int32_t>>> put;
  annotation_layer_calls().put_record = [&](std::string_view layer, std::int32_t record,
                                            std::span<const std::int32_t> words) {
    put.emplace_back(std::string(layer), record, std::vector(words.begin(), words.end()));
    return 0;
  };
  messages.clear();
  ANNPUT("AB", std::array<double, 2>{2, 3});
  annotation_layer_calls() = {};
  annotation_put() = {};
  EXPECT_TRUE(messages.texts().empty());
  ASSERT_EQ(put.size(), 1U);
  const auto& [layer, record, words] = put.front();
  EXPECT_EQ(layer, "LABELS");
  EXPECT_EQ(record, 5);
  ASSERT_EQ(words.size(), 136U + 4 * 3);
  EXPECT_EQ(words[1], 1);  // the level
  EXPECT_EQ(words[4], 3);  // the points: the origin twice, then the end of the text
  EXPECT_EQ(words[6], 2);  // the characters
}

}  // namespace
}  // namespace zor::drawing::labels

namespace zor::drawing::labels {
namespace {

TEST_F(LabelsTest, AnnotationIsStoredAndReadBack) {
  ASSERT_EQ(CCREAT("map"), Status::ok);
  auto notes = ANNCRE("map", "");
  ASSERT_TRUE(notes);
  annotation_put() = {};
  annotation_put().level = 1;
  annotation_put().symbol = 1;
  annotation_put().annotations = *notes;
  maps::ctxcmn().slots[1].angle = 90;
  MessageCapture messages;
  ANNPUT("AB", std::array<double, 2>{2, 3});
  EXPECT_TRUE(messages.texts().empty());
  ANNPUT(std::string(401, 'A'), std::array<double, 2>{2, 3});
  ANNPUT("AB", std::vector<double>(2 * 520, 1.0));
  EXPECT_EQ(messages.texts().size(), 2U);
  annotation_put() = {};
  ASSERT_EQ(notes.close(), Status::ok);

  auto again = ANNOPN("map", "");
  ASSERT_TRUE(again);
  Annotation note;
  ASSERT_EQ(ANNRDR(*again, 1, note), FeatureRead::ok);
  EXPECT_NEAR(note.height, 1.1, 1e-5);
  EXPECT_EQ(note.text, "AB");
  EXPECT_EQ(note.level, 1);
  ASSERT_EQ(note.points.size(), 3U);
  const std::array<Point, 3> want{Point{2, 3}, Point{2, 3}, Point{2, 4.2}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(note.points[i].x, want[i].x, 1e-5) << i;
    EXPECT_NEAR(note.points[i].y, want[i].y, 1e-5) << i;
  }
  Annotation missing;
  EXPECT_NE(ANNRDR(*again, 2, missing), FeatureRead::ok);
}

}  // namespace
}  // namespace zor::drawing::labels

namespace zor::drawing::labels {
namespace {

TEST_F(LabelsTest, TypesetSymbolsAreMeasuredThroughTheTypesetter) {
  maps::ctxcmn().slots[1].kind = 1;
  // Without the escape character no command ends the line, and nothing is laid out.
  const maps::LabelBox unset = CTXBOX("AB", LineLength::with_gap);
  for (const double v : unset.box)
    EXPECT_EQ(v, 0);
  text::ATXESC('!');
  const maps::LabelBox typeset = CTXBOX("AB", LineLength::with_gap);
  EXPECT_EQ(typeset.lines, 1);
  EXPECT_NEAR(typeset.box[2], 1.2, 1e-5);
  EXPECT_NEAR(typeset.box[3], 1.1, 1e-5);
  // Commands are laid out, not measured as characters.
  const maps::LabelBox raised = CTXBOX("A!SUP;A!BAK;A", LineLength::with_gap);
  EXPECT_GT(raised.box[2], 1.2);
  EXPECT_LT(raised.box[2], 3 * 0.6 + 1e-5);
  // The pen is where it was, and nothing reached the plot.
  maps::ctxcmn().slots[1].kind = 0;
  EXPECT_TRUE(runs().empty());
}

}  // namespace
}  // namespace zor::drawing::labels

namespace zor::drawing::labels {
namespace {

TEST_F(LabelsTest, AnnotationAttributesNameTheRecordStored) {
  ASSERT_EQ(CCREAT("map"), Status::ok);
  auto notes = ANNCRE("map", "");
  ASSERT_TRUE(notes);
  const std::array items{ItemDefinition{"ANNO#", ItemType::binary, 4, 5},
                         ItemDefinition{"ANNO-ID", ItemType::binary, 4, 5}};
  Table attributes = DABDEF(DABPTH("map.TAT"), items);
  ASSERT_TRUE(attributes);
  annotation_put() = {};
  annotation_put().level = 1;
  annotation_put().symbol = 1;
  annotation_put().annotations = *notes;
  annotation_put().attributes = *attributes;
  ANNPUT("AB", std::array<double, 2>{2, 3});
  ANNPUT("CD", std::array<double, 4>{1, 1, 4, 1});
  annotation_put() = {};
  EXPECT_EQ(record_count(*attributes), 2);
  const auto number = DABEXI(*attributes, "ANNO#");
  const auto id = DABEXI(*attributes, "ANNO-ID");
  ASSERT_TRUE(number && id);
  Record row = DABIBF(*attributes);
  ASSERT_EQ(DABGET(*attributes, 2, row), ReadStatus::ok);
  EXPECT_EQ(row.integer(*number), 2);
  EXPECT_EQ(row.integer(*id), 2);
  ASSERT_EQ(attributes.close(), Status::ok);
  ASSERT_EQ(notes.close(), Status::ok);
  // A line of two points is stored with its first point twice.
  auto again = ANNOPN("map", "");
  Annotation note;
  ASSERT_EQ(ANNRDR(*again, 2, note), FeatureRead::ok);
  EXPECT_EQ(note.points, (std::vector<Point>{{1, 1}, {1, 1}, {4, 1}}));
}

}  // namespace
}  // namespace zor::drawing::labels
