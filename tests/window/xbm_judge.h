// What xbmtopbm, an outside reader, sees in an X bitmap: one row of black flags a pixel row.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"

namespace zor::window {

/// The pixels of the X bitmap text, true for black; empty when xbmtopbm refuses it.
inline std::vector<std::vector<bool>> xbmtopbm_pixels(const std::string& file) {
  const auto judged =
      test::run_program({"sh", "-c", "xbmtopbm | pnmtopnm -plain"}, {.input = file});
  EXPECT_EQ(judged.status, 0) << judged;
  std::istringstream in(judged.out);
  std::string magic;
  int width = 0, height = 0;
  in >> magic >> width >> height;
  std::vector<std::vector<bool>> rows(static_cast<std::size_t>(std::max(height, 0)));
  for (auto& row : rows) {
    for (int x = 0; x < width; ++x) {
      char bit = 0;
      in >> bit;
      row.push_back(bit == '1');
    }
  }
  return rows;
}

}  // namespace zor::window
