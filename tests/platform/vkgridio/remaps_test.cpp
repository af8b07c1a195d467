// Equal-area remaps of layers written by gridmake, and range remaps.
#include "platform/vkgridio/remaps/remaps.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkgridio/cells/cell_layers.h"

namespace zor::gridio {
namespace {

TEST(Remaps, EqualAreaClassesFollowTheCells) {
  test::TempWorkspace workspace;
  // Sixteen cells of 1, eight of 2, eight of 3 (one of them no-data).
  std::string cells;
  for (int i = 0; i < 32; ++i)
    cells += i < 16 ? "1 " : i < 24 ? "2 " : i == 31 ? "nodata " : "3 ";
  test::write_file("cells.txt", cells);
  const auto made =
      test::run_program({"sh", "-c",
                         fmt::format("{} layer g INTEGER RUNS 8 4 4 4 1 0 0 < cells.txt",
                                     (test::program_directory() / "gridmake").string())});
  ASSERT_EQ(made.status, 0) << made;
  const std::int32_t r = RMPEqualInit("g", 0, 3, 0, 1, 3);
  ASSERT_GE(r, 0);
  EXPECT_EQ(RMPAccessType(r), remap_by_table);
  // Of 31 cells: 1 has its middle at 8/31, 2 at 20/31, 3 at 27.5/31.
  const auto table = RMPLookupTable(r);
  EXPECT_EQ(std::vector<std::int32_t>(table.begin(), table.end()),
            (std::vector<std::int32_t>{1, 2, 3}));
  RemapInformation info;
  ASSERT_EQ(RMPInformation(r, info), 0);
  EXPECT_EQ(info.minimum, 1);
  EXPECT_EQ(info.maximum, 3);
  EXPECT_EQ(RMPValueGet(r, 2.5), 2);
  EXPECT_EQ(RMPValueGet(r, 4), missing_integer);
  RMPChannelFree(r);
  EXPECT_EQ(RMPAccessType(r), -1);
  // What cannot be had: a missing layer, a range too wide.
  EXPECT_EQ(RMPEqualInit("none", 0, 3, 0, 1, 3), -1);
  EXPECT_EQ(RMPEqualInit("g", 0, 3, 0, 0, 1e9), -1);
}

TEST(Remaps, RangesInMemory) {
  const std::vector<double> from{0, 10.5}, to{10, 20};
  const std::vector<std::int32_t> value{1, 2};
  const std::int32_t r = RMPMemoInit(from, to, value);
  ASSERT_GE(r, 0);
  EXPECT_EQ(RMPAccessType(r), remap_by_value);
  EXPECT_EQ(RMPValueGet(r, 3), 1);
  EXPECT_EQ(RMPValueGet(r, 10), 1);
  EXPECT_EQ(RMPValueGet(r, 15), 2);
  EXPECT_EQ(RMPValueGet(r, 25), missing_integer);
  EXPECT_EQ(RMPValueGet(r, std::nan("")), missing_integer);
  RMPChannelFree(r);
  EXPECT_EQ(RMPMemoInit(from, std::vector<double>{1}, value), -1);
}

}  // namespace
}  // namespace zor::gridio
