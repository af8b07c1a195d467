// The block display's work arrays: their sizes from the scales and block sizes, and their
// release.
#include "display/images/rows/grid_work.h"

#include <gtest/gtest.h>

namespace zor::images {
namespace {

TEST(GridWork, SizesFollowScaleAndBlocks) {
  ImageRecord record;
  EXPECT_EQ(imgAllocGridBlocks(record, 's'), -1);  // no grid state yet
  ASSERT_EQ(imgAllocGridState(record), 1);
  GridWindowState& g = *record.gridState;
  g.displayBlockColumns = g.displayBlockRows = 64;
  g.blockColumns = g.blockRows = 128;
  record.bitsPerSample = 8;
  ASSERT_EQ(imgAllocResampleArrays(record, 0, 0.5, 0.5), 1);
  EXPECT_EQ(g.resampleRows, 256);
  EXPECT_EQ(g.resampleColumns, 256);
  EXPECT_EQ(g.sampleBlock8.cells.size(), 256U * 256U);
  EXPECT_TRUE(g.sampleBlock32.empty());
  // A fine scale: twice the display block over it.
  ASSERT_EQ(imgAllocResampleArraysRgb(record, 0, 0.25, 0.1), 1);
  EXPECT_EQ(g.resampleColumns, 512);
  EXPECT_EQ(g.resampleRows, 1280);
  EXPECT_EQ(imgAllocResampleArrays(record, 0, 0, 1), -1);
  ASSERT_EQ(imgAllocGridBlocks(record, 'i'), 1);
  EXPECT_EQ(g.valueBlock.rows, 128);
  EXPECT_EQ(g.valueBlock.row(3).size(), 128U);
  ASSERT_EQ(imgAllocGridBlocksRgb(record, 's'), 1);
  EXPECT_EQ(g.bandValueBlocks[2].columns, 64);
  EXPECT_EQ(imgAllocGridBlocks(record, 'p'), -1);
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(imgFreeGridBlocks(record), 0);
    EXPECT_EQ(imgFreeGridBlocksRgb(record), 0);
    imgFreeResampleArrays(record);
    imgFreeResampleArraysRgb(record);
  }
  EXPECT_TRUE(g.valueBlock.empty());
  EXPECT_TRUE(g.bandSampleBlocks8[0].empty());
  EXPECT_TRUE(g.resampleBlock.empty());
  imgRelease(record);
  EXPECT_FALSE(record.gridState);
}

}  // namespace
}  // namespace zor::images
