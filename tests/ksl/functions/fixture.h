// Evaluates lines as the interpreter does.
//
//   expect({{"[UPCASE a]", "A"}, {"[SQRT -1]", invalid("-1", "SQRT")}});
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ksl/loop/substitution.h"
#include "macros/session.h"
#include "platform/vkbase/strings.h"

namespace zor::test {

class FunctionTest : public testing::Test {
 protected:
  struct Case {
    std::string line;
    std::string value;
  };

  /// After a failure, "! " and the first message.
  static std::string value_of(std::string_view line) {
    const MessageCapture capture;
    if (auto value = ksl::substituted(line)) return *value;
    return "! " + strrpl(capture.texts().empty() ? "" : capture.texts()[0], "KSL ERROR - ", "");
  }

  /// In their order.
  static void expect(std::initializer_list<Case> cases) {
    for (const auto& [line, value] : cases)
      EXPECT_EQ(value_of(line), value) << line;
  }

  static std::string invalid(std::string_view argument, std::string_view function) {
    return MESSUB("! Argument  >> %1% <<  invalid, function %2%", argument, function);
  }
  static std::string miscounted(std::string_view function) {
    return MESSUB("! Invalid number of arguments, function %1%", function);
  }

  MacroSession session;
};

}  // namespace zor::test
