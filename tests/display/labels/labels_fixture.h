// What the text-placement tests share: the display started afresh in a directory of its own,
// drawing into a plot file on the plot-file writer, a map of page units over the page (scale 1)
// and text symbol 1 current: font 0, characters 0.6 × 1.1, constant spacing, no gaps.
#pragma once

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "harness/workspace.h"

namespace zor::drawing::labels::test {

using PenRun = std::vector<std::pair<double, double>>;

class LabelsTest : public ::testing::Test {
 protected:
  LabelsTest();
  ~LabelsTest() override;

  /// Ends the plot and reads its pen-down runs, inches.
  [[nodiscard]] std::vector<PenRun> runs();

  zor::test::TempWorkspace workspace;
};

}  // namespace zor::drawing::labels::test
