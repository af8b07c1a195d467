/*
 * Runs EXTERNL and EXTDSN over a drawn coverage in a temporary workspace and reads back the traces
 * they leave: the returned status, the messages on standard error and the coverage's log file. A
 * missing dataset turns the status away from ok, while templates that cannot be made or a log that
 * cannot be written leave the dataset marked all the same. Standard error has to be captured
 * before a call and fetched after it, as the test library keeps one capture at a time.
 */
#include "workspace/externals.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "coverages/drawing.h"
#include "harness/workspace.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "workspace/template_tables.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

// Members are constructed before SetUp runs, so the workspace already stands when the coverage is
// drawn, and it outlasts the test body.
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
  // ElementsAre demands exactly two lines, so drawing the coverage must leave no record of its
  // own. The patterns match whole lines: the blanks after externalall must be gone from the log.
  EXPECT_THAT(lines_of(read_file("roads/log")),
              ElementsAre(MatchesRegex("20[0-9]{6}[ 0-9]{3}[0-9]   0     0     0external roads"),
                          MatchesRegex("[0-9]{8}[ 0-9]{3}[0-9]   0     0     0externalall")));
}

TEST_F(Externals, MissingTemplatesAreToldAndMade) {
  const TableName coverage = DABZOR("roads");
  // -1 keeps a table that does not open apart from one with 0 rows.
  const auto rows = [&](FeatureClass feature_class) {
    const Table table = DABOPN(DABCOV(coverage, feature_class));
    return table ? record_count(*table) : -1;
  };
  // Counted before the table is erased, to compare with the rows of the regenerated one.
  const auto tic_rows = rows(FeatureClass::tic);
  ASSERT_EQ(DABERS(DABCOV(coverage, FeatureClass::tic)), Status::ok);
  ASSERT_FALSE(table_exists(DABCOV(coverage, FeatureClass::boundary)));
  testing::internal::CaptureStderr();
  EXPECT_EQ(EXTERNL("roads"), ExternalStatus::ok);
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_THAT(messages, HasSubstr("No TIC or BND DABL templates found. Generating them."));
  EXPECT_THAT(messages, Not(HasSubstr("Cannot generate")));
  EXPECT_THAT(messages, HasSubstr("Externalled geo_dataset roads"));
  // The tables are defined again with their standard items, the tics over
  // the rows as they were.
  const Table tics = DABOPN(DABCOV(coverage, FeatureClass::tic));
  const Table bounds = DABOPN(DABCOV(coverage, FeatureClass::boundary));
  ASSERT_TRUE(tics && bounds);
  EXPECT_THAT(ITMALL(*tics), ElementsAre("IDTIC", "XTIC", "YTIC"));
  EXPECT_THAT(ITMALL(*bounds), ElementsAre("XMIN", "YMIN", "XMAX", "YMAX"));
  EXPECT_EQ(rows(FeatureClass::tic), tic_rows);
}

TEST_F(Externals, TemplatesThatCannotBeMadeAreToldAndDoNotDecide) {
  EXPECT_EQ(BLDEXS(TemplateKind::tic_and_boundary, "roads", "other"), Status::failed);
  // A coverage whose name no table can take gets no templates, and is marked all the same.
  fs::copy("roads", "a_coverage_name_much_too_long_for_any_table", fs::copy_options::recursive);
  testing::internal::CaptureStderr();
  EXPECT_EQ(EXTERNL("a_coverage_name_much_too_long_for_any_table"), ExternalStatus::ok);
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_THAT(messages, HasSubstr("No TIC or BND DABL templates found. Generating them."));
  EXPECT_THAT(messages, HasSubstr("Cannot generate TIC and BND DABL templates."));
  EXPECT_THAT(messages,
              HasSubstr("Externalled geo_dataset a_coverage_name_much_too_long_for_any_table"));
}

TEST_F(Externals, NoDatasetNoLog) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(EXTERNL("nosuch"), ExternalStatus::no_dataset);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("Geo_dataset nosuch does not exist"));
  // Asking for a missing dataset must not create its folder, not even for a log record.
  EXPECT_FALSE(fs::exists("nosuch"));

  // A log that cannot be written loses only its record.
  fs::create_directory("roads/log");
  testing::internal::CaptureStderr();
  EXPECT_EQ(EXTERNL("roads"), ExternalStatus::ok);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Externalled geo_dataset roads"));
  EXPECT_TRUE(fs::is_empty("roads/log"));
  // Called directly, the log writer does report the failure that EXTERNL passed over above.
  EXPECT_EQ(EXTLOG(fs::absolute("roads").string(), "x"), Status::failed);
}

}  // namespace
}  // namespace zor::test
