// A headless 100 x 100 canvas, current and cleared to blue, with the window palette as the
// colour-map device, and a 4 x 4 8-bit grey picture "grey.bil" (16r + 4c + 10 at column c, row r)
// in the test's own directory.
#pragma once

#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "platform/window_system/surface/surface.h"
#include "window/wrappers/wrappers.h"

namespace zor::images {

class CanvasFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  [[nodiscard]] window_system::Pixel at(int x, int y) const;
  static window_system::Pixel grey(int v);
  static window_system::Pixel rgb(int r, int g, int b);
  static int grey_at(int c, int r) { return 16 * r + 4 * c + 10; }
  static constexpr window_system::Pixel blue = 0xFF0000;
  /// Whether every pixel outside the box (left, top, right, bottom exclusive) is still blue.
  [[nodiscard]] bool blue_outside(int left, int top, int right, int bottom) const;

  test::TempWorkspace workspace;
  window::Window frame_, drawing_;
};

}  // namespace zor::images
