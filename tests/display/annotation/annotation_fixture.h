// What the annotation tests share: the display started afresh in a directory of its own, drawing
// into a plot file on the plot-file writer, map (x, y) at page ((x + 2) / 2, (y + 1) / 2) in
// inches, and text symbol 1 current with position code 1: font 0, characters 0.5 inch high.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/workspace.h"

namespace zor::drawing::annotation::test {

/// A record of the plot file as the reader over its layout gives it.
struct PlotRecord {
  std::int32_t code = 0;
  double x = 0;
  double y = 0;
  std::int32_t value = 0;
  std::string text;
};

/// A text of the plot: where it starts, inches, and the size and angle it was given.
struct PlottedText {
  std::string text;
  double x = 0;
  double y = 0;
  double size = 0;
  double angle = 0;
};

class AnnotationTest : public ::testing::Test {
 protected:
  AnnotationTest();
  ~AnnotationTest() override;

  /// Opens the plot file afresh (after `records`) with the map laid out as at the start.
  static void fresh_plot();
  /// Ends the plot and reads its records.
  [[nodiscard]] std::vector<PlotRecord> records();
  /// The texts among `records`, pieces of one text joined.
  [[nodiscard]] static std::vector<PlottedText> texts(const std::vector<PlotRecord>& records);

  zor::test::TempWorkspace workspace;
};

}  // namespace zor::drawing::annotation::test
