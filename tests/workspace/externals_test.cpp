#include "workspace/externals.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "coverages/drawing.h"
#include "harness/workspace.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;

class Externals : public testing::Test {
 protected:
  void SetUp() override { draw("roads", {{{0, 0}, {1, 1}}}); }
  TempWorkspace workspace;
};

TEST_F(Externals, MarksALogsAndSaysSo) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(EXTERNL("roads"), ExternalStatus::ok);
  EXPECT_EQ(EXTDSN("roads", "externalall   "), ExternalStatus::ok);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Externalled geo_dataset roads \nExternalled geo_dataset roads \n");
  EXPECT_THAT(lines_of(read_file("roads/log")),
              ElementsAre(MatchesRegex("20[0-9]{6}[ 0-9]{3}[0-9]   0     0     0external roads"),
                          MatchesRegex("[0-9]{8}[ 0-9]{3}[0-9]   0     0     0externalall")));
}

TEST_F(Externals, MissingTemplatesAreToldAndDoNotDecide) {
  ASSERT_EQ(DABERS(DABCOV(DABZOR("roads"), FeatureClass::tic)), Status::ok);
  testing::internal::CaptureStderr();
  EXPECT_EQ(EXTERNL("roads"), ExternalStatus::ok);
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_THAT(messages, HasSubstr("No TIC or BND DABL templates found. Generating them."));
  EXPECT_THAT(messages, HasSubstr("Cannot generate TIC and BND DABL templates."));
  EXPECT_THAT(messages, HasSubstr("Externalled geo_dataset roads"));
}

TEST_F(Externals, NoDatasetNoLog) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(EXTERNL("nosuch"), ExternalStatus::no_dataset);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("Geo_dataset nosuch does not exist"));
  EXPECT_FALSE(fs::exists("nosuch"));

  // A log that cannot be written loses only its record.
  fs::create_directory("roads/log");
  testing::internal::CaptureStderr();
  EXPECT_EQ(EXTERNL("roads"), ExternalStatus::ok);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Externalled geo_dataset roads"));
  EXPECT_TRUE(fs::is_empty("roads/log"));
  EXPECT_EQ(EXTLOG(fs::absolute("roads").string(), "x"), Status::failed);
}

}  // namespace
}  // namespace zor::test
