// A workspace of its own with a fresh selection state, and the scratch file as a script reads it.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/selections/selection_state.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::selections::test {

class SelectionTest : public ::testing::Test {
 public:
  /// One feature of a MOSS file.
  [[nodiscard]] static std::string moss_feature(
      int id, const std::vector<std::pair<double, double>>& points);

 protected:
  SelectionTest() { SELINI(); }
  ~SelectionTest() override { SELEND(); }

  /// The lines of the record script for a selection file (`order` "<" or ">" for its headers).
  [[nodiscard]] static std::vector<std::string> records_of(const std::string& path,
                                                           const std::string& order = "<");
  /// Of the scratch file.
  [[nodiscard]] static std::vector<std::string> scratch_records();

  /// Imports the 300 points of "pts", ids 1 to 300 on the grid x = (id - 1) mod 20,
  /// y = (id - 1) div 20, through the import program.
  static void import_points();

  zor::test::TempWorkspace workspace;
  MessageCapture messages;
};

}  // namespace zor::drawing::selections::test
