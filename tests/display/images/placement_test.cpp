/*
 * Checks the two steps that place an image on a canvas: IMGSCL turns a transformation and a device
 * window into a Placement, and imgSetWindow combines that with the image's size into source cells,
 * output pixels and a column map in the record. Most tests run both in this order, since the
 * second needs the first's result. The two report success differently, IMGSCL with 0 and
 * imgSetWindow with 1; both use -1 for refusal.
 */
#include "display/images/placement/placement.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace zor::images {
namespace {

ImageRecord image(std::int32_t columns, std::int32_t rows, std::int32_t bits = 8) {
  ImageRecord record;
  record.columns = columns;
  record.rows = rows;
  record.bitsPerSample = bits;
  return record;
}

// Both corners are included, so this is 100 x 100 pixels.
constexpr DeviceWindow canvas{0, 0, 99, 99};

TEST(Placement, EnlargedImageInsideTheWindowStartsAtItsEdge) {
  Placement p;
  // The offsets 10 and 20 place the centre of cell (0, 0). At scale 4 its edge lies 2 pixels
  // before that, at 8 and 18, which is -0.5 in cells and leaves 100 - 8 = 92 columns and 100 - 18
  // = 82 rows.
  ASSERT_EQ(IMGSCL({4, 0, 0, 4, 10, 20}, canvas, p), 0);
  EXPECT_EQ(p.sx, 4);
  EXPECT_EQ(p.sy, 4);
  EXPECT_EQ(p.c0, -0.5f);
  EXPECT_EQ(p.r0, -0.5f);
  EXPECT_EQ(p.outputX, 8);
  EXPECT_EQ(p.outputY, 18);
  EXPECT_EQ(p.deviceColumns, 92);
  EXPECT_EQ(p.deviceRows, 82);

  ImageRecord record = image(4, 4);
  ASSERT_EQ(imgSetWindow(record, 7, p), 1);
  EXPECT_EQ(record.firstColumn, 0);
  EXPECT_EQ(record.lastColumn, 3);
  EXPECT_EQ(record.firstRow, 0);
  EXPECT_EQ(record.lastRow, 3);
  EXPECT_EQ(record.columnFraction, -0.5f);
  // 4 cells of 4 pixels, so the output runs from 8 to 8 + 16 - 1 = 23.
  EXPECT_EQ(record.outputColumns, 16);
  EXPECT_EQ(record.outputRows, 16);
  EXPECT_EQ(record.outputLastX, 23);
  EXPECT_EQ(record.outputLastY, 33);
  EXPECT_EQ(record.columnMap,
            (std::vector<std::int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
}

TEST(Placement, ReductionTakesEverySecondColumn) {
  Placement p;
  ASSERT_EQ(IMGSCL({0.5, 0, 0, 0.5, 0, 0}, canvas, p), 0);
  ImageRecord record = image(8, 8);
  ASSERT_EQ(imgSetWindow(record, 7, p), 1);
  EXPECT_EQ(record.outputColumns, 4);
  EXPECT_EQ(record.outputRows, 4);
  // One entry for each output column, naming the source column it shows; the odd ones are skipped.
  EXPECT_EQ(record.columnMap, (std::vector<std::int32_t>{0, 2, 4, 6}));
}

TEST(Placement, WindowInsideTheImageStartsAtItsFirstCell) {
  Placement p;
  ASSERT_EQ(IMGSCL({1, 0, 0, 1, 0, 0}, {3, 0, 99, 99}, p), 0);
  EXPECT_EQ(p.c0, 3);
  EXPECT_EQ(p.outputX, 3);
  ImageRecord record = image(200, 200);
  ASSERT_EQ(imgSetWindow(record, 7, p), 1);
  EXPECT_EQ(record.firstColumn, 3);
  // Map entries count from firstColumn: entry 0 stands for image column 3.
  EXPECT_EQ(record.columnMap[0], 0);
  // One source cell beyond the covered 97 is taken.
  EXPECT_EQ(record.lastColumn, 101);
  EXPECT_EQ(record.outputColumns, 97);
  EXPECT_EQ(record.outputLastX, 99);
  // No map entry points past the window.
  EXPECT_LE(record.columnMap.back(), record.windowColumns - 1);
}

TEST(Placement, RotationAndUnplaceableTransformationsAreRefused) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    ImageTransform m;
    int status;
  };
  // Elements 0 and 3 are the scales, 1 and 2 the rotation terms, 4 and 5 the offsets. A rotation
  // term of 0.002 is tolerated and 0.5 is not; zero scales and values that are not finite are
  // refused.
  for (const Case& c : {Case{{1, 0.002, 0, 1, 0, 0}, 0}, Case{{1, 0.5, 0, 1, 0, 0}, -1},
                        Case{{1, 0, 0.5, 1, 0, 0}, -1}, Case{{0, 0, 0, 1, 0, 0}, -1},
                        Case{{1, 0, 0, 0, 0, 0}, -1}, Case{{nan, 0, 0, 1, 0, 0}, -1},
                        Case{{1, 0, 0, 1, inf, 0}, -1}, Case{{1, 0, 0, 1, 0, nan}, -1}}) {
    Placement p;
    EXPECT_EQ(IMGSCL(c.m, canvas, p), c.status) << c.m[0] << " " << c.m[1] << " " << c.m[4];
  }
}

TEST(Placement, ImageOutsideTheWindowDrawsNothing) {
  Placement p;
  // IMGSCL does not know the image's size, so it succeeds here and only imgSetWindow can find that
  // nothing is visible.
  ASSERT_EQ(IMGSCL({1, 0, 0, 1, -100, 0}, canvas, p), 0);  // wholly left
  ImageRecord left = image(10, 10);
  EXPECT_EQ(imgSetWindow(left, 7, p), -1);
  ASSERT_EQ(IMGSCL({1, 0, 0, 1, 150, 0}, canvas, p), 0);  // wholly right
  // The start stops one past the last pixel, 99, which leaves no columns.
  EXPECT_EQ(p.outputX, 100);
  EXPECT_EQ(p.deviceColumns, 0);
  ImageRecord right = image(10, 10);
  EXPECT_EQ(imgSetWindow(right, 7, p), -1);
}

TEST(Placement, UnclampedStartMovesTheOutputToTheImageEdge) {
  // c0 = -2.5 at scale 4: the image's left edge lies 8 device cells right of outputX.
  ImageRecord record = image(4, 4);
  // Built by hand to give imgSetWindow a start before the image's edge: (-0.5 + 2.5) * 4 = 8
  // pixels have to be skipped.
  const Placement p{.sx = 4,
                    .sy = 4,
                    .c0 = -2.5f,
                    .r0 = -0.5f,
                    .outputX = 0,
                    .outputY = 0,
                    .deviceColumns = 100,
                    .deviceRows = 100};
  ASSERT_EQ(imgSetWindow(record, 7, p), 1);
  EXPECT_EQ(record.outputX, 8);
  EXPECT_EQ(record.firstColumn, 0);
  EXPECT_EQ(record.outputColumns, 16);
}

TEST(Placement, WindowBytesRunFromTheFirstWindowBitToTheLast) {
  struct Case {
    std::int32_t bits, first, byteOffset, bitOffset;
    std::int64_t bytes;
  };
  // 21 columns drawn from `first` at scale 1 on a canvas wide enough for all.
  for (const Case& c : {Case{4, 3, 1, 4, 10}, Case{1, 7, 0, 7, 3}, Case{1, 3, 0, 3, 3},
                        Case{1, 9, 1, 1, 2}, Case{8, 3, 3, 0, 18}}) {
    ImageRecord record = image(21, 1, c.bits);
    Placement p;
    // Shifting by -first brings that column to pixel 0.
    ASSERT_EQ(IMGSCL({1, 0, 0, 1, -static_cast<double>(c.first), 0}, canvas, p), 0);
    ASSERT_EQ(imgSetWindow(record, 8, p), 1);
    EXPECT_EQ(record.firstColumn, c.first);
    EXPECT_EQ(record.windowByteOffset, c.byteOffset) << c.bits << "/" << c.first;
    EXPECT_EQ(record.windowBitOffset, c.bitOffset) << c.bits << "/" << c.first;
    EXPECT_EQ(record.windowBytes, c.bytes) << c.bits << "/" << c.first;
    EXPECT_EQ(record.lastColumn, 20);
    // Integer division gives the byte in which column 20 starts: 10 at 4 bits, 2 at 1 bit.
    EXPECT_EQ(record.lastByteOffset, 20 * c.bits / 8);
  }
}

TEST(Placement, MirroredColumnsAreKeptForRunLengthImages) {
  Placement p;
  ASSERT_EQ(IMGSCL({1, 0, 0, 1, -2, 0}, {0, 0, 4, 4}, p), 0);
  ImageRecord record = image(20, 20);
  ASSERT_EQ(imgSetWindow(record, 1, p), 1);
  EXPECT_EQ(record.firstColumn, 2);
  EXPECT_EQ(record.lastColumn, 8);
  // With 20 columns, column c mirrors to 19 - c: 2 becomes 17 and 8 becomes 11, so the mirrored
  // first column is the larger one.
  EXPECT_EQ(record.mirroredFirstColumn, 17);
  EXPECT_EQ(record.mirroredLastColumn, 11);
}

}  // namespace
}  // namespace zor::images
