// Selection by attribute expression over 300 imported points, and over the nodes of a few lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/selections/expression_selection.h"
#include "harness/program.h"
#include "selection_fixture.h"
#include "support/bytes.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections::test {
namespace {

using ::testing::ElementsAre;

// Every test starts from the freshly imported points of pts, whose PTS-ID values run from 1 to 300
// and equal the feature numbers, so the expected counts follow by arithmetic.
class Expressions : public SelectionTest {
 protected:
  void SetUp() override { import_points(); }

  // Meant for expressions that must succeed: a failed status or a total other than 300 is reported
  // here with the expression's text. Tests of failures call SELSEL directly.
  static std::int32_t selected(SelectOperator op, std::string_view expression) {
    const auto outcome = SELSEL("pts", 1, "", op, expression);
    EXPECT_EQ(outcome.status, ExpressionStatus::ok) << expression;
    EXPECT_EQ(outcome.counts.total, 300);
    return outcome.counts.selected;
  }
};

TEST_F(Expressions, TheFourOperators) {
  // With nothing selected yet, a reselect narrows the whole layer, hence 150 and not 0.
  EXPECT_EQ(selected(SelectOperator::reselect, "PTS-ID LE 150"), 150);
  // The counts build on each other: 281 to 300 add 20 to 150, and 100 to 109 then take 10 away,
  // leaving 160.
  EXPECT_EQ(selected(SelectOperator::add, "PTS-ID GT 280"), 170);
  EXPECT_EQ(selected(SelectOperator::unselect, "PTS-ID GE 100 AND PTS-ID LE 109"), 160);
  EXPECT_EQ(VALSEL(SelectionItem::last_operator), 4);
  // A switch ignores its expression, so even unparsable text succeeds; 300 - 160 leaves 140.
  EXPECT_EQ(selected(SelectOperator::switch_over, "anything at all"), 140);
  EXPECT_FALSE(QSELCT(1));
  EXPECT_TRUE(QSELCT(105));
  EXPECT_TRUE(QSELCT(200));
  EXPECT_FALSE(QSELCT(290));
  // What was recorded is what a new lookup finds.
  const auto recorded = SELSEK("pts", FeatureClass::point, "", 0);
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->selected, 140);
  EXPECT_EQ(recorded->total, 300);
}

TEST_F(Expressions, BlankExpressions) {
  // A blank expression matches no feature for reselect, but every feature for add and unselect.
  EXPECT_EQ(selected(SelectOperator::reselect, "  "), 0);
  EXPECT_EQ(SELNXT(), 0);
  EXPECT_EQ(selected(SelectOperator::add, ""), 300);
  EXPECT_EQ(selected(SelectOperator::unselect, ""), 0);
}

TEST_F(Expressions, ABlankAddReadsNoTable) {
  // Without the table directory a blank add still finds its total of 300, while an expression that
  // names an item has to open the table and fails.
  std::filesystem::remove_all("dabl");
  EXPECT_EQ(selected(SelectOperator::add, ""), 300);
  EXPECT_EQ(SELSEL("pts", 1, "", SelectOperator::reselect, "PTS-ID LE 5").status,
            ExpressionStatus::no_input);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre(::testing::StartsWith("Cannot open DABL file for ")));
}

TEST_F(Expressions, ABadExpressionChangesNothing) {
  EXPECT_EQ(selected(SelectOperator::reselect, "PTS-ID LE 150"), 150);
  EXPECT_EQ(SELSEL("pts", 1, "", SelectOperator::reselect, "PTS-ID LE").status,
            ExpressionStatus::bad_expression);
  // This parses as arithmetic but gives a number where a condition is needed.
  EXPECT_EQ(SELSEL("pts", 1, "", SelectOperator::reselect, "PTS-ID + 1").status,
            ExpressionStatus::bad_expression);
  const auto recorded = SELSEK("pts", FeatureClass::point, "", 0);
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->selected, 150);
  // Both the recorded set and the bitmap in memory must still hold the 150 points.
  EXPECT_EQ(BITCNT(SELBIT(), 300), 150);
}

TEST_F(Expressions, MissingFeatures) {
  EXPECT_EQ(SELSEL("nowhere", 2, "", SelectOperator::add, "").status, ExpressionStatus::no_input);
  EXPECT_EQ(SELSEL("nowhere", 6, "", SelectOperator::switch_over, "").status,
            ExpressionStatus::no_input);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Unable to open ARC file.", "Unable to open ANN file."));
}

// Without a node table, nodes are counted from the arcs: a damaged arc is no end of them.
TEST_F(Expressions, ADamagedArcLeavesNodesUncounted) {
  // The three arcs share no end point, so they have six nodes.
  zor::test::write_file("lines.moss", moss_feature(1, {{0, 0}, {1, 0}}) +
                                          moss_feature(2, {{5, 0}, {6, 0}}) +
                                          moss_feature(3, {{9, 0}, {9, 1}}));
  ASSERT_EQ(zor::test::zorexec({"moss", "import", "lines.moss", "lines", "--class", "line"}).status,
            0);
  ASSERT_EQ(zor::test::zorexec({"topology", "lines", "--class", "line"}).status, 0);
  EXPECT_EQ(SELSEL("lines", 4, "", SelectOperator::add, "").counts.total, 6);
  // The last byte of the last arc, which the index follows.
  std::string arcs = zor::test::read_file("lines/arc.adf");
  // The 64-bit word at byte 16 gives the offset of the index. Complementing the byte before it is
  // sure to change that byte.
  const std::size_t index = load<std::uint64_t>(&arcs[16], std::endian::little);
  arcs.at(index - 1) = static_cast<char>(~arcs.at(index - 1));
  zor::test::write_file("lines/arc.adf", arcs);
  // Treating the failed read as the end of the arcs would give a smaller total with status ok.
  EXPECT_EQ(SELSEL("lines", 4, "", SelectOperator::add, "").status, ExpressionStatus::no_input);
  EXPECT_THAT(messages.texts(MessageKind::nonftl), ElementsAre("Unable to open ARC file."));
}

}  // namespace
}  // namespace zor::drawing::selections::test
