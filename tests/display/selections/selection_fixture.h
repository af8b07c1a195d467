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
 protected:
  SelectionTest() { SELINI(); }
  ~SelectionTest() override { SELEND(); }

  /// The lines of the record script for a selection file (`order` "<" or ">" for its headers).
  [[nodiscard]] static std::vector<std::string> records_of(const std::string& path,
                                                           const std::string& order = "<");
  /// Of the scratch file.
  [[nodiscard]] static std::vector<std::string> scratch_records();

  zor::test::TempWorkspace workspace;
  MessageCapture messages;
};

}  // namespace zor::drawing::selections::test
