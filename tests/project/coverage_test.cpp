/*
 * Projects small arc coverages from "old" to "new" and checks the vertices, attributes and length
 * percentages that come out. Each test loads an input and an output projection first, then has the
 * fixture draw, project and close the arcs, and only then reads back the new coverage and the
 * percentage file. That file belongs to the fixture, so it outlives the projection call.
 */
#include "platform/vkfeat/coverage/coverage.h"

#include <cmath>

#include "coverages/drawing.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "project/coverage/arcs.h"
#include "project/definitions.h"
#include "support/bytes.h"

namespace zor::project {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::ElementsAreArray;

class CoverageArcs : public ProjectionTest {
 protected:
  /// Projects single-precision lines, named A, B ..., into the double-precision coverage "new".
  std::vector<TransformStatus> project_lines(const std::vector<test::Line>& lines) {
    // Precision is a setting that later creations pick up, so it must be single before drawing and
    // double before CCREAT.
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
    // Runs one step past the last line, so the final status reports the end of input: two lines
    // give three statuses.
    for (std::size_t i = 0; i <= lines.size(); ++i) {
      statuses.push_back(PRJCVA(*input, {*arcs, *percentages_, &*tables}).status);
    }
    EXPECT_EQ(arcs.close(), Status::ok);
    EXPECT_EQ(AATCLS(*tables), Status::ok);
    return statuses;
  }

  // Takes the number of an output arc, counted from 1, not of an input line. Arc 2 is read from
  // record 4, as big-endian floats with one value per vertex.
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
  // Line A is split in two and both parts keep its name. B still yields an arc although its status
  // is unrepresentable.
  EXPECT_THAT(test::texts_in("NEW.AAT", "NAME"), ElementsAre("A", "A", "B"));
  EXPECT_THAT(test::numbers_in("NEW.AAT", "NEW#"), ElementsAre(1, 2, 3));
  EXPECT_EQ(DABEXI(*DABOAT("new", FeatureClass::arc), "LENGTH")->width, 8);
  // The second part of A holds the vertices at 100 and 110. Percentages refer to the whole input
  // line, so 100 gives (100 - 70) / (110 - 70) = 75, and the part does not restart at 0.
  EXPECT_THAT(percentages_of(2), ElementsAre(75, 100));
}

// The length run along an arc is a single-precision number, whose rounding shows in the percentages.
TEST_F(CoverageArcs, CarryPercentagesOfALengthRunInSinglePrecision) {
  load(Side::input, "PROJECTION UTM/ZONE 10/PARAMETERS");
  load(Side::output, "PROJECTION UTM/ZONE 10/PARAMETERS");
  test::Line zigzag;
  for (int k = 0; k <= 20; ++k) {
    zigzag.push_back({1000.0 + k, k % 2 * 0.3});
  }
  project_lines({zigzag});

  std::vector<double> lengths;
  for (std::size_t k = 1; k < zigzag.size(); ++k) {
    // Vertices are rounded to float first, because the input coverage stores them that way.
    const auto at = [&](std::size_t i) {
      return Point{static_cast<float>(zigzag[i].x), static_cast<float>(zigzag[i].y)};
    };
    lengths.push_back(std::hypot(at(k).x - at(k - 1).x, at(k).y - at(k - 1).y));
  }
  double total = 0;
  for (const double length : lengths) {
    total += length;
  }
  std::vector<double> expected{0};
  float run = 0;
  for (const double length : lengths) {
    // Rounding after each addition matters: the comparison below is exact, and a sum rounded only
    // once could differ in its last digits.
    run = static_cast<float>(run + length);
    expected.push_back(static_cast<float>(run / total * 100));
  }
  EXPECT_THAT(percentages_of(1), ElementsAreArray(expected));
}

TEST_F(CoverageArcs, ThatGrowPast500VerticesStayConnected) {
  load(Side::input, "PROJECTION UTM/ZONE 10/DENSIFY 1/PARAMETERS");
  load(Side::output, "PROJECTION UTM/ZONE 10/DENSIFY 0.5/PARAMETERS");
  project_lines({{{0, 0}, {600, 0}}});
  double reached = 0;
  std::size_t segments = 0;
  for (const Arc& arc : test::all_of(ARCOPN("new"))) {
    // Each piece must start exactly where the previous one ended.
    EXPECT_EQ(arc.points.front().x, reached);
    EXPECT_EQ(arc.user_id, 101);
    reached = arc.points.back().x;
    segments += arc.points.size() - 1;
  }
  EXPECT_EQ(reached, 600);
  // 600 units in steps of at most 0.5 need at least 1200 segments.
  EXPECT_GE(segments, 1200);
}

TEST_F(CoverageArcs, AreGeneralizedWithTheirPercentages) {
  load(Side::input, "PROJECTION UTM/ZONE 10/PARAMETERS");
  load(Side::output, "PROJECTION UTM/ZONE 10/GENERALIZE 1/PARAMETERS");
  project_lines({{{0, 0}, {150, 0.5}, {300, 0}, {300, 50}, {300, 100}}});
  // The vertex 0.5 off the line lies within the tolerance of 1 and (300, 50) is collinear, so both
  // go; the corner stays.
  EXPECT_THAT(test::all_of(ARCOPN("new")).at(0).points,
              ElementsAre(Point{0, 0}, Point{300, 0}, Point{300, 100}));
  // The corner lies about 300 along a length of 400, and the small bend makes it slightly more
  // than 75.
  EXPECT_THAT(percentages_of(1), ElementsAre(0, DoubleNear(75, 0.01), 100));
}

}  // namespace
}  // namespace zor::project
