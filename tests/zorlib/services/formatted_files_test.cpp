#include "zorlib/files/formatted_files.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "harness/workspace.h"

namespace zor {
namespace {

TEST(FormattedFiles, OpenOnlyFilesAndReplaceThemByTheNameOnDisk) {
  const test::TempWorkspace workspace;
  std::filesystem::create_directory("Maps");
  test::write_file("Notes", "old\n");
  for (const char* name : {"maps", " ", ""}) {
    EXPECT_FALSE(AOPEN(name)) << name;
    EXPECT_FALSE(ACREAT(name)) << name;
  }
  EXPECT_FALSE(AOPEN("missing"));
  EXPECT_TRUE(ACREAT("missing")) << "and dropped unclosed, which leaves no file";

  auto unit = ACREAT("NOTES ");
  ASSERT_TRUE(unit);
  ASSERT_EQ(write_record(*unit, "new"), Status::ok);
  EXPECT_EQ(test::read_file("Notes"), "old\n") << "until it is closed";
  EXPECT_EQ(ACLOSE(unit), Status::ok);

  auto reading = AOPEN("notes");
  std::string_view record;
  ASSERT_TRUE(reading);
  EXPECT_EQ(read_record(*reading, record), File::Read::ok);
  EXPECT_EQ(record, "new");
  EXPECT_EQ(read_record(*reading, record), File::Read::end);
  EXPECT_THAT(test::names_in(), testing::ElementsAre("Maps", "Notes"));
}

}  // namespace
}  // namespace zor
