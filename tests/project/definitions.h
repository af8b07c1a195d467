// Projection definitions for tests, written on one line with "/" for each line end.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/features/geometry.h"
#include "project/files/side_setup.h"
#include "project/formulas/sphere.h"

namespace zor::project {

// "UTM/ZONE 18/PARAMETERS" becomes three lines, the last one ended too. A value cannot contain a
// slash itself.
inline std::string as_lines(std::string_view definition) {
  std::string text(definition);
  std::ranges::replace(text, '/', '\n');
  return text + '\n';
}

/// 37 by 37 points over `box`, which is in degrees; each column is a little sheared, so that no
/// two points share a meridian.
inline std::vector<Geographic> globe_grid(const Box& box) {
  // Turns the degrees of the box into the radians of Geographic. The shear carries the last column
  // past xmax by up to 0.3 percent of the width, as 36.108 / 36 is 1.003.
  constexpr double per_degree = std::numbers::pi / 180;
  constexpr int steps = 36;
  std::vector<Geographic> points;
  for (int i = 0; i <= steps; ++i) {
    for (int j = 0; j <= steps; ++j) {
      points.push_back(
          {per_degree * std::lerp(box.xmin, box.xmax, (i + 0.003 * j) / steps),
           per_degree * std::lerp(box.ymin, box.ymax, j / static_cast<double>(steps))});
    }
  }
  return points;
}

class ProjectionTest : public testing::Test {
 protected:
  static constexpr DatasetKind plain_file = DatasetKind::projection_file;

  ProjectionTest() {
    // The state behind prjcmn outlives a test, so it is reset before each one.
    prjcmn() = {};
    PRJSC1(Side::input);
    PRJREG();
  }

  // Returns the status instead of asserting it, for tests that expect a failure.
  static Status parse(std::string_view text, Definition& definition) {
    test::write_file("given.prj", as_lines(text));
    return PRJGET("given.prj", plain_file, definition);
  }

  Definition parsed(std::string_view text) {
    Definition definition;
    EXPECT_EQ(parse(text, definition), Status::ok) << text << '\n' << messages_.text();
    return definition;
  }

  // Both sides use one file name, so each load overwrites the file before it. A failed assertion
  // leaves only this function, not the calling test.
  void load(Side side, std::string_view text) {
    test::write_file("side.prj", as_lines(text));
    ASSERT_EQ(PRJSCM(side, Load::always, plain_file, "side.prj"), Status::ok) << messages_.text();
  }

  test::TempWorkspace workspace_;
  MessageCapture messages_;
};

}  // namespace zor::project
