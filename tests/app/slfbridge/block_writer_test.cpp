#include "app/slfbridge/export/block_writer.h"

#include <gmock/gmock.h>

#include "harness/workspace.h"

namespace zor::slf {
namespace {

// A record laid out in place runs on past the end of its block behind the frame of the next, and
// one that outgrows the length expected for it keeps every field.
TEST(RecordFields, RunOnThroughTheBlocksAndGrowPastTheLengthExpected) {
  const test::TempWorkspace workspace;
  auto file = File::open("blocks", File::Mode::create);
  ASSERT_TRUE(file);
  {
    BlockWriter blocks(*file, segment_tag, {"cannot write"});
    // The frame takes 8 of the block's 1980 characters: 2 are left behind these.
    blocks.add(std::string(1970, 'a'));
    RecordFields fields(blocks, 2);
    ASSERT_TRUE(fields.integer(12, 2));
    ASSERT_TRUE(fields.integer(4567, 6));
    fields.character('L');
    ASSERT_FALSE(fields.integer(100, 2));
    fields.text("end");
    fields.finish();
    blocks.finish();
  }
  ASSERT_EQ(file->close(), Status::ok);
  const std::string bytes = test::read_file("blocks");
  ASSERT_EQ(bytes.size(), 2 * block_length);
  EXPECT_EQ(bytes.substr(0, 8), "SEG    1");
  EXPECT_EQ(bytes.substr(1976, 4), "aa12");
  EXPECT_EQ(bytes.substr(1980, 8), "SEG    2");
  EXPECT_EQ(bytes.substr(1988, 12), "  4567L**end");
  EXPECT_EQ(bytes.find_first_not_of(block_fill, 2000), std::string::npos);
}

}  // namespace
}  // namespace zor::slf
