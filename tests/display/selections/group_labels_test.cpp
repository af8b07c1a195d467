// One label for each group of features while a coverage is labelled.
#include "display/selections/group_labels.h"

#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/selections/group_rules.h"
#include "harness/program.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "selection_fixture.h"

namespace zor::drawing::selections::test {
namespace {

using ::testing::ElementsAre;

// Imports the points, adds the group item to their table and routes label drawing into a list that
// the tests compare.
class GroupLabelling : public SelectionTest {
 protected:
  /// Six points whose item GRP holds A, A, B, C, B, C.
  void SetUp() override {
    std::string moss;
    for (int id = 1; id <= 6; ++id)
      moss += moss_feature(id, {{id, id}});
    zor::test::write_file("six.moss", moss);
    ASSERT_EQ(zor::test::zorexec({"moss", "import", "six.moss", "six", "--class", "point"}).status,
              0);
    auto table = DABOAT("six", FeatureClass::point, "", TableAccess::update);
    ASSERT_TRUE(table);
    ASSERT_EQ(
        DABADI(*table, {.name = "GRP", .type = ItemType::character, .width = 1, .output_width = 1}),
        AddItemStatus::ok);
    const auto group = DABEXI(*table, "GRP");
    ASSERT_TRUE(group);
    const std::string_view groups = "AABCBC";
    for (int n = 1; n <= 6; ++n) {
      // The whole record is read before GRP is set, so that writing it back keeps the values of
      // the other items.
      Record row = DABIBF(*table);
      ASSERT_EQ(DABGET(*table, n, row), ReadStatus::ok);
      // Record numbers start at 1 and string positions at 0: record 3 takes position 2, which is
      // B.
      ASSERT_EQ(row.set(*group, groups.substr(static_cast<std::size_t>(n - 1), 1)),
                EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*table, n, std::as_const(row).bytes()), Status::ok);
    }
    ASSERT_EQ(table.close(), Status::ok);
    overflow_text() = [this](std::int32_t feature, Point, std::string_view text) {
      drawn.emplace_back(feature, std::string(text));
    };
  }
  // The handler captures this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { overflow_text() = {}; }

  std::vector<std::pair<std::int32_t, std::string>> drawn;
};

TEST_F(GroupLabelling, TheFirstLabelOfAGroupUnlessItIsSuppressed) {
  ASSERT_EQ(GBYADD("six", 1, "", "GRP"), GroupStatus::ok);
  ASSERT_EQ(GBYTXT("six", 1, ""), GroupLabelStatus::ok);
  GBYTXC("six");
  // Features 1 and 2 share group A, so the label of 2 is passed over although the call returns ok.
  // Feature 3 gives group B its first label.
  for (const int feature : {1, 2, 3}) {
    EXPECT_EQ(GBYTXA(feature, {1.0 * feature, 0}, fmt::format("label {}", feature)),
              GroupLabelStatus::ok);
  }
  // Suppressing 3 discards the label that B already has; suppressing 6 bars C before it gets one.
  // Features 4 and 6 are in C and 5 is in B, so none of the later labels is kept.
  GBYTXS(3);
  GBYTXS(6);
  for (const int feature : {4, 5, 6}) {
    EXPECT_EQ(GBYTXA(feature, {0, 0}, "later"), GroupLabelStatus::ok);
  }
  std::vector<bool> labelled;
  for (int feature = 1; feature <= 6; ++feature)
    labelled.push_back(GBYTXQ(feature));
  EXPECT_THAT(labelled, ElementsAre(true, true, false, false, false, false));
  GBYTXE();
  EXPECT_THAT(drawn, ElementsAre(std::pair{1, std::string("label 1")}));
  // Ended, nothing is kept any more.
  EXPECT_EQ(GBYTXA(1, {0, 0}, "x"), GroupLabelStatus::off);
  // Group B was suppressed above, but that is forgotten once labelling has ended.
  EXPECT_TRUE(GBYTXQ(3));
}

TEST_F(GroupLabelling, WithoutARuleOrForRoutesLabellingStaysOff) {
  // The ok status does not mean that labelling is on: without a group rule GBYTXA still answers
  // off.
  EXPECT_EQ(GBYTXT("six", 1, ""), GroupLabelStatus::ok);
  GBYTXC("six");
  EXPECT_EQ(GBYTXA(1, {0, 0}, "x"), GroupLabelStatus::off);
  ASSERT_EQ(GBYADD("six", 1, "", "GRP"), GroupStatus::ok);
  // The rule was made for class 1, the points; starting on class 8, the routes, leaves labelling
  // off even so.
  EXPECT_EQ(GBYTXT("six", 8, ""), GroupLabelStatus::ok);
  GBYTXC("six");
  EXPECT_EQ(GBYTXA(1, {0, 0}, "x"), GroupLabelStatus::off);
  GBYTXE();
  EXPECT_TRUE(drawn.empty());
}

}  // namespace
}  // namespace zor::drawing::selections::test
