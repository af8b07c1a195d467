// Projection definitions for tests, written on one line with "/" for each line end.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "project/files/side_setup.h"

namespace zor::project {

inline std::string as_lines(std::string_view definition) {
  std::string text(definition);
  std::ranges::replace(text, '/', '\n');
  return text + '\n';
}

class ProjectionTest : public testing::Test {
 protected:
  static constexpr DatasetKind plain_file = DatasetKind::projection_file;

  ProjectionTest() {
    prjcmn() = {};
    PRJSC1(Side::input);
    PRJREG();
  }

  static Status parse(std::string_view text, Definition& definition) {
    test::write_file("given.prj", as_lines(text));
    return PRJGET("given.prj", plain_file, definition);
  }

  Definition parsed(std::string_view text) {
    Definition definition;
    EXPECT_EQ(parse(text, definition), Status::ok) << text << '\n' << messages_.text();
    return definition;
  }

  void load(Side side, std::string_view text) {
    test::write_file("side.prj", as_lines(text));
    ASSERT_EQ(PRJSCM(side, Load::always, plain_file, "side.prj"), Status::ok) << messages_.text();
  }

  test::TempWorkspace workspace_;
  MessageCapture messages_;
};

}  // namespace zor::project
