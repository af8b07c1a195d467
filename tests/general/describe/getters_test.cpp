// Every getter of the describe blocks answers its own codes and ends the program for the first
// code on either side of them, naming itself.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "general/describe/coverage_description.h"
#include "general/describe/dataset_blocks.h"
#include "platform/vkbase/messages.h"

namespace zor::describe {
namespace {

/// The text of the FATAL that `action` ends with, or a note that it did not end so.
std::string fatal_text(const std::function<void()>& action) {
  const MessageCapture capture;
  try {
    action();
  } catch (const CommandAborted& aborted) {
    EXPECT_EQ(aborted.code, ExitCode::fatal);
    const auto texts = capture.texts(MessageKind::fatal);
    return texts.empty() ? "" : texts.back();
  }
  return "no FATAL";
}

TEST(DescribeGetters, ACodeOutsideTheBlockEndsTheProgramNamingTheGetter) {
  const struct {
    std::string_view getter;
    std::function<void(int)> get;
    int first, last;  ///< The codes it answers.
  } getters[] = {
      {"RPTINT", [](int c) { static_cast<void>(RPTINT(CoverageCount(c))); }, 1, 27},
      {"RPTDBL", [](int c) { static_cast<void>(RPTDBL(CoverageReal(c))); }, 1, 6},
      {"RPTCHR", [](int c) { static_cast<void>(RPTCHR(CoverageText(c))); }, 1, 2},
      {"RPTCH2", [](int c) { static_cast<void>(RPTCH2(CoverageList(c))); }, 1, 11},
      {"RPGINT", [](int c) { static_cast<void>(RPGINT(c)); }, 1, 5},
      {"RPGDBL", [](int c) { static_cast<void>(RPGDBL(c)); }, 1, 10},
      {"RPGCHR", [](int c) { static_cast<void>(RPGCHR(c)); }, 1, 2},
      {"RPKINT", [](int c) { static_cast<void>(RPKINT(c)); }, 1, 5},
      {"RPKDBL", [](int c) { static_cast<void>(RPKDBL(c)); }, 1, 6},
      {"RPKCHR", [](int c) { static_cast<void>(RPKCHR(c)); }, 1, 2},
      {"RTIINT", [](int c) { static_cast<void>(RTIINT(c)); }, 1, 2},
      {"RTIRL", [](int c) { static_cast<void>(RTIRL(c)); }, 1, 2},
      {"RTIDBL", [](int c) { static_cast<void>(RTIDBL(c)); }, 1, 4},
      {"RTICHR", [](int c) { static_cast<void>(RTICHR(c)); }, 1, 2},
      {"RPIINT", [](int c) { static_cast<void>(RPIINT(c)); }, 1, 4},
      {"RPIDBL", [](int c) { static_cast<void>(RPIDBL(c)); }, 1, 10},
      {"RPICHR", [](int c) { static_cast<void>(RPICHR(c)); }, 1, 7},
  };
  for (const auto& [getter, get, first, last] : getters) {
    SCOPED_TRACE(getter);
    const std::string invalid = "Invalid CODE (" + std::string(getter) + ")";
    for (const int code : {first - 1, last + 1, -1})
      EXPECT_EQ(fatal_text([&] { get(code); }), invalid) << code;
    for (const int code : {first, last})
      EXPECT_EQ(fatal_text([&] { get(code); }), "no FATAL") << code;
  }
  // The two words of the coverage's block that are not used.
  for (const int code : {17, 18})
    EXPECT_EQ(fatal_text([&] { static_cast<void>(RPTINT(CoverageCount(code))); }),
              "Invalid CODE (RPTINT)");
}

}  // namespace
}  // namespace zor::describe
