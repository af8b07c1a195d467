// Combining the sets of two set numbers into a third.
#include "display/selections/set_selection.h"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/selections/expression_selection.h"
#include "selection_fixture.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections::test {
namespace {

using ::testing::ElementsAre;

class Sets : public SelectionTest {
 protected:
  void SetUp() override { import_points(); }

  static void select(std::int32_t set_number, std::string_view expression) {
    SELSTA(set_number);
    // Reselect narrows what is there, and a number with nothing recorded stands for every point.
    // The result is therefore the expression's own points only if the number has not been used
    // before.
    ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::reselect, expression).status,
              ExpressionStatus::ok);
    SELSTA(0);
  }

  /// The selected count of the set under 3 after combining those under 1 and 2.
  static std::int32_t joined(SetOperation op) {
    EXPECT_EQ(SELJOIN("pts", 1, "", op, 1, 2, 3), SelectStatus::ok);
    // The join is told its three set numbers and must leave the current one as it was.
    EXPECT_EQ(selcmn().set_number, 0);
    const auto recorded = SELSEK("pts", FeatureClass::point, "", 3);
    EXPECT_TRUE(recorded);
    // No set can have a count of -1, so a missing result fails the caller's comparison and the
    // empty optional is not read.
    return recorded ? recorded->selected : -1;
  }
};

TEST_F(Sets, BothPresent) {
  select(1, "PTS-ID LE 10");
  select(2, "PTS-ID GE 6 AND PTS-ID LE 15");
  // Sets 1 to 10 and 6 to 15 share five ids, cover fifteen together, and have ten in just one of
  // them.
  EXPECT_EQ(joined(SetOperation::intersection), 5);
  EXPECT_EQ(joined(SetOperation::union_of), 15);
  EXPECT_EQ(joined(SetOperation::symmetric_difference), 10);
  EXPECT_EQ(joined(SetOperation::difference), 5);
  // Each join writes over set 3, so it now holds the last result, the difference: set 1 without
  // set 2, ids 1 to 5.
  SELSTA(3);
  static_cast<void>(SELMEM("pts", 1, ""));
  std::vector<std::int32_t> ids;
  for (auto id = SELNXT(); id != 0; id = SELNXT())
    ids.push_back(id);
  EXPECT_THAT(ids, ElementsAre(1, 2, 3, 4, 5));
}

TEST_F(Sets, AnAbsentSetStandsForEveryFeature) {
  select(2, "PTS-ID GE 6 AND PTS-ID LE 15");
  // Set 1 is absent and counts as all 300 points, so taking away the ten of set 2 leaves 290.
  EXPECT_EQ(joined(SetOperation::intersection), 10);
  EXPECT_EQ(joined(SetOperation::union_of), 300);
  EXPECT_EQ(joined(SetOperation::symmetric_difference), 290);
  EXPECT_EQ(joined(SetOperation::difference), 290);
}

TEST_F(Sets, NothingRecordedTakesTheClassCount) {
  EXPECT_EQ(SELJOIN("pts", 1, "", SetOperation::union_of, 1, 2, 3), SelectStatus::ok);
  const auto recorded = SELSEK("pts", FeatureClass::point, "", 3);
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->total, 300);
  EXPECT_EQ(recorded->selected, 300);
  // With no set recorded and no such coverage there is no count to start from, which is a failed
  // status and not an abort.
  EXPECT_EQ(SELJOIN("nowhere", 2, "", SetOperation::union_of, 1, 2, 3), SelectStatus::failed);
}

TEST_F(Sets, UnknownOperationsEndTheCommand) {
  // An unknown operation or class code gives a fatal message and then throws, so no status comes
  // back.
  EXPECT_THROW(static_cast<void>(SELJOIN("pts", 1, "", SetOperation{5}, 1, 2, 3)), CommandAborted);
  EXPECT_THROW(static_cast<void>(SELJOIN("pts", 9, "", SetOperation::union_of, 1, 2, 3)),
               CommandAborted);
  EXPECT_THAT(
      messages.texts(MessageKind::fatal),
      ElementsAre("5 is not a recognized opcode", "9 is not a recognized feature class code"));
}

}  // namespace
}  // namespace zor::drawing::selections::test
