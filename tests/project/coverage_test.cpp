#include "platform/vkfeat/coverage/coverage.h"

#include "coverages/drawing.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "project/coverage/arcs.h"
#include "project/definitions.h"
#include "support/bytes.h"

namespace zor::project {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;

class CoverageArcs : public ProjectionTest {
 protected:
  /// Projects single-precision lines, named A, B ..., into the double-precision coverage "new".
  std::vector<TransformStatus> project_lines(const std::vector<test::Line>& lines) {
    set_creation_precision(Precision::single);
    test::draw("old", lines);
    std::vector<std::string> names;
    for (char name = 'A'; names.size() < lines.size(); ++name) {
      names.emplace_back(1, name);
    }
    test::add_names("old", FeatureClass::arc, names);
    set_creation_precision(Precision::double_);
    EXPECT_EQ(CCREAT("new"), Status::ok);

    const auto input = ARCOPN("old");
    auto arcs = ARCCRE("new");
    auto tables = AATOPN("old", "new");
    std::vector<TransformStatus> statuses;
    for (std::size_t i = 0; i <= lines.size(); ++i) {
      statuses.push_back(PRJCVA(*input, {*arcs, *percentages_, &*tables}).status);
    }
    EXPECT_EQ(arcs.close(), Status::ok);
    EXPECT_EQ(AATCLS(*tables), Status::ok);
    return statuses;
  }

  std::vector<double> percentages_of(std::int32_t arc) const {
    std::string record;
    EXPECT_EQ(VREADR(*percentages_, 2 * arc, record), RecordStatus::ok);
    std::vector<double> values;
    for (ByteReader reader(record, std::endian::big); reader.remaining() > 0;) {
      values.push_back(reader.read<float>());
    }
    return values;
  }

  Owned<VFile> percentages_ = VCREAT("percentages");
};

TEST_F(CoverageArcs, AreBrokenAtTheSeamAndAtGapsAndKeepTheirAttributes) {
  load(Side::input, "PROJECTION GEOGRAPHIC/UNITS DD/PARAMETERS");
  load(Side::output, "PROJECTION OLD___SIMPLE_CONIC/PARAMETERS/1/-90.0/40.0");
  EXPECT_THAT(
      project_lines(
          {{{70, 10}, {80, 10}, {100, 10}, {110, 10}}, {{0, 20}, {0, 10}, {0, -10}, {5, 10}}}),
      ElementsAre(TransformStatus::ok, TransformStatus::unrepresentable, arc_not_transferred));
  EXPECT_THAT(test::texts_in("NEW.AAT", "NAME"), ElementsAre("A", "A", "B"));
  EXPECT_THAT(test::numbers_in("NEW.AAT", "NEW#"), ElementsAre(1, 2, 3));
  EXPECT_EQ(DABEXI(*DABOAT("new", FeatureClass::arc), "LENGTH")->width, 8);
  EXPECT_THAT(percentages_of(2), ElementsAre(75, 100));
}

TEST_F(CoverageArcs, ThatGrowPast500VerticesStayConnected) {
  load(Side::input, "PROJECTION UTM/ZONE 10/DENSIFY 1/PARAMETERS");
  load(Side::output, "PROJECTION UTM/ZONE 10/DENSIFY 0.5/PARAMETERS");
  project_lines({{{0, 0}, {600, 0}}});
  double reached = 0;
  std::size_t segments = 0;
  for (const Arc& arc : test::all_of(ARCOPN("new"))) {
    EXPECT_EQ(arc.points.front().x, reached);
    EXPECT_EQ(arc.user_id, 101);
    reached = arc.points.back().x;
    segments += arc.points.size() - 1;
  }
  EXPECT_EQ(reached, 600);
  EXPECT_GE(segments, 1200);
}

TEST_F(CoverageArcs, AreGeneralizedWithTheirPercentages) {
  load(Side::input, "PROJECTION UTM/ZONE 10/PARAMETERS");
  load(Side::output, "PROJECTION UTM/ZONE 10/GENERALIZE 1/PARAMETERS");
  project_lines({{{0, 0}, {150, 0.5}, {300, 0}, {300, 50}, {300, 100}}});
  EXPECT_THAT(test::all_of(ARCOPN("new")).at(0).points,
              ElementsAre(Point{0, 0}, Point{300, 0}, Point{300, 100}));
  EXPECT_THAT(percentages_of(1), ElementsAre(0, DoubleNear(75, 0.01), 100));
}

}  // namespace
}  // namespace zor::project
