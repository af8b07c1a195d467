// What the text tests share: a kernel and its text started afresh in a directory of their own,
// drawing into a plot file whose pen-down runs the independent reader gives back, and stroke-font
// files written by a script over the documented layout.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "harness/workspace.h"

namespace zor::drawing::text::test {

using PenRun = std::vector<std::pair<double, double>>;

/// Writes the stroke-font file `name` that the JSON `spec` describes (see stroke_font.py).
void write_stroke_font(const std::string& name, const std::string& spec);

/// The JSON of font 0 of a one-font file: cell 0..6 × 0..11, characters "A" and "B" as the
/// tests' reference font holds them, with `patches` (a JSON list) applied to its words.
[[nodiscard]] std::string reference_font(const std::string& patches = "[]");

/// The stroke-font script's standard output.
[[nodiscard]] std::string run_font_script(const std::vector<std::string>& arguments);

class TextTest : public ::testing::Test {
 protected:
  /// Plot "text.plt" on the plot-file writer, world = page inches, stroke text of quality 4,
  /// constant spacing, no gaps, reference point 1, characters 0.6 × 1.1.
  TextTest();
  ~TextTest() override;

  /// Ends the plot and reads its pen-down runs, inches.
  [[nodiscard]] std::vector<PenRun> runs();

  struct PlotRecord {
    int code = 0;
    double x = 0;
    double y = 0;
    std::string text;
  };
  /// Ends the plot and reads its records.
  [[nodiscard]] std::vector<PlotRecord> records();

  zor::test::TempWorkspace workspace;
};

/// Whether two runs agree within `tolerance` point by point.
[[nodiscard]] bool same_run(const PenRun& got, const PenRun& expected, double tolerance = 1e-5);

}  // namespace zor::drawing::text::test
