/*
 * Checks how an image record is opened, given its row buffers, started and released, with a small
 * driver installed for type 50 instead of a real file format. The driver's functions put what they
 * were handed into the one global `seen` and take their answer and sample depth from it, so a test
 * both steers and watches the record functions through that struct. The fixture clears `seen` and
 * installs the driver before each test.
 */
#include "display/images/record/image_record.h"

#include <gtest/gtest.h>

namespace zor::images {
namespace {

// A format of the tests' own: its open says what it was given and fills a 3 x 5 image of
// `bits` bits with a four-entry colour table.
constexpr std::int32_t test_type = 50;
// `answer` and `bits` are read by the driver; the other fields are written by it. The driver's
// lambdas capture nothing, hence the global.
struct Seen {
  std::string path;
  std::int32_t band = 0, kind = 0, rgb[3]{}, starts = 0, closes = 0;
  int answer = 0;
  std::int32_t bits = 8;
} seen;

// Leaves the colour table's maxValue unset, because working it out from count and minValue is the
// open's task and is tested below.
void fill(ImageRecord& record) {
  record.imageType = test_type;
  record.rows = 3;
  record.columns = 5;
  record.bitsPerSample = seen.bits;
  record.colourTable.count = 4;
  record.colourTable.minValue = 10;
  record.colourTable.red.assign(4, 1);
}

void install_test_driver() {
  ImageDriver driver;
  driver.open = [](ImageRecord& record, std::string_view path, std::int32_t band, std::int32_t kind,
                   std::int32_t) {
    seen.path = path;
    seen.band = band;
    seen.kind = kind;
    fill(record);
    return seen.answer;
  };
  driver.openRgb = [](ImageRecord& record, std::string_view, std::int32_t r, std::int32_t g,
                      std::int32_t b, std::int32_t, std::int32_t) {
    seen.rgb[0] = r, seen.rgb[1] = g, seen.rgb[2] = b;
    fill(record);
    record.bands = 3;
    return seen.answer;
  };
  driver.close = [](ImageRecord&) { ++seen.closes; };
  driver.startRows = [](ImageRecord&) { ++seen.starts; };
  install_image_driver(test_type, driver);
}

class ImageRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    // Without this, the answer -1 that the first test ends with would make the opens of a later
    // test fail.
    seen = {};
    install_test_driver();
  }
};

TEST_F(ImageRecordTest, OpenInitialisesDispatchesAndCompletesTheColourRange) {
  ImageRecord record;
  // A stale value: the open must clear what an earlier use left in the record, so 0 is expected
  // below.
  record.windowColumns = 77;
  ASSERT_EQ(imgOpen(record, "A.IMG", test_type, 2, kind_plot), 1);
  EXPECT_EQ(seen.path, "A.IMG");
  EXPECT_EQ(seen.band, 2);
  // kind_plot turns directColumns on; the open with kind 2 further down turns it off again in the
  // same record.
  EXPECT_TRUE(record.directColumns);
  EXPECT_EQ(record.windowColumns, 0);
  // The last value of the table: minValue 10 with 4 entries gives 10 + 4 - 1 = 13.
  EXPECT_EQ(record.colourTable.maxValue, 13);
  // Any answer but -1 is success.
  seen.answer = 5;
  ASSERT_EQ(imgOpen(record, "A.IMG", test_type, 1, 2), 1);
  EXPECT_FALSE(record.directColumns);
  seen.answer = -1;
  EXPECT_EQ(imgOpen(record, "A.IMG", test_type, 1, 1), -1);
}

TEST_F(ImageRecordTest, TypesWithoutDriversOrThreeBandOpensFail) {
  ImageRecord record;
  EXPECT_EQ(imgOpen(record, "A", 99, 1, 1), -1);
  EXPECT_EQ(imgOpen(record, "A", 5000, 1, 1), -1);
  // A refused open leaves the type at -1, not at the number that was asked for.
  EXPECT_EQ(record.imageType, -1);
  EXPECT_EQ(imgOpenRgb(record, "A", 99, 1, 2, 3, 1), -1);
  // Bands in falling order, so that sorting or swapping them on the way to the driver would show.
  ASSERT_EQ(imgOpenRgb(record, "A", test_type, 3, 2, 1, 1), 1);
  EXPECT_EQ(seen.rgb[0], 3);
  EXPECT_EQ(seen.rgb[2], 1);
  EXPECT_EQ(record.bands, 3);
}

TEST_F(ImageRecordTest, SampleRowsTakeTheWidthOfTheDepth) {
  struct Case {
    std::int32_t bits;
    std::size_t b8, b16, b32;
    int result;
  };
  // The sample row holds all bands: 3 x 5 = 15 samples. Up to 8 bits use the 8-bit row, 12 and 16
  // the 16-bit row, 24 and 32 the 32-bit row; 33 is refused and leaves all three empty.
  for (const Case c :
       {Case{1, 15, 0, 0, 1}, Case{8, 15, 0, 0, 1}, Case{12, 0, 15, 0, 1}, Case{16, 0, 15, 0, 1},
        Case{24, 0, 0, 15, 1}, Case{32, 0, 0, 15, 1}, Case{33, 0, 0, 0, -1}}) {
    ImageRecord record;
    record.bands = 3;
    record.columns = 5;
    record.bitsPerSample = c.bits;
    EXPECT_EQ(imgAllocSampleRows(record), c.result) << c.bits;
    EXPECT_EQ(record.sampleRow8.size(), c.b8) << c.bits;
    EXPECT_EQ(record.sampleRow16.size(), c.b16) << c.bits;
    EXPECT_EQ(record.sampleRow32.size(), c.b32) << c.bits;
    EXPECT_EQ(imgAllocPlaneRows(record), c.result) << c.bits;
    if (c.result == 1) {
      // A plane holds one band, thus 5 samples, and just one of the three widths is filled, so the
      // sum is 5 whichever it is.
      EXPECT_EQ(record.planes8[2].size() + record.planes16[2].size() + record.planes32[2].size(),
                5U);
    }
  }
}

TEST_F(ImageRecordTest, IndexRowsAreSizedByTheirCode) {
  ImageRecord record;
  record.outputColumns = 16;
  record.windowColumns = 4;
  // 's' sizes by outputColumns, 'i' by windowColumns and 'p' by the larger of the two. Going 16,
  // 4, 16 on one record shows that a row also shrinks.
  for (const auto& [code, size] : {std::pair{'s', 16U}, {'i', 4U}, {'p', 16U}}) {
    ASSERT_EQ(imgAllocIndexRows(record, code), 1);
    EXPECT_EQ(record.indexRow.size(), size);
    EXPECT_EQ(record.outputRow.size(), size);
    ASSERT_EQ(imgAllocIndexRowsRgb(record, code), 1);
    EXPECT_EQ(record.bandIndexRows[1].size(), size);
  }
  // Now the window is wider than the output, so 'p' must follow it to 20.
  record.windowColumns = 20;
  ASSERT_EQ(imgAllocIndexRows(record, 'p'), 1);
  EXPECT_EQ(record.indexRow.size(), 20U);
  EXPECT_EQ(imgAllocIndexRows(record, 'x'), -1);
  EXPECT_EQ(imgAllocIndexRowsRgb(record, 'S'), -1);
}

TEST_F(ImageRecordTest, StartRowsResetsTheReadersAndLetsTheDriverPosition) {
  ImageRecord record;
  ASSERT_EQ(imgOpen(record, "A", test_type, 1, 1), 1);
  record.reader = {.streamPosition = 9, .runValue = 3, .nextRow = 2};
  imgStartRows(record);
  EXPECT_EQ(record.reader.nextRow, 0);
  EXPECT_EQ(record.reader.streamPosition, 0);
  EXPECT_EQ(seen.starts, 1);
  imgStopResampling(record);
  EXPECT_FALSE(record.directColumns);
}

TEST_F(ImageRecordTest, ReleaseClosesAndEmptiesEveryBuffer) {
  ImageRecord record;
  ASSERT_EQ(imgOpen(record, "A", test_type, 1, 1), 1);
  record.outputColumns = 8;
  ASSERT_EQ(imgAllocSampleRows(record), 1);
  ASSERT_EQ(imgAllocIndexRows(record, 's'), 1);
  ASSERT_EQ(imgAllocPlotRow(record), 1);
  // Four elements for each of the 8 output columns.
  EXPECT_EQ(record.packedRow.size(), 32U);
  record.columnMap.assign(8, 0);
  record.pixelTable.assign(4, 0);
  record.bandRemap.remaps[0].table.assign(3, 1);
  imgRelease(record);
  EXPECT_EQ(seen.closes, 1);
  EXPECT_TRUE(record.sampleRow8.empty());
  EXPECT_TRUE(record.sampleRows8.empty());
  EXPECT_TRUE(record.indexRow.empty());
  EXPECT_TRUE(record.columnMap.empty());
  EXPECT_TRUE(record.pixelTable.empty());
  EXPECT_TRUE(record.packedRow.empty());
  EXPECT_TRUE(record.bandRemap.remaps[0].table.empty());
  // The driver's fill had given the table 4 entries.
  EXPECT_EQ(record.colourTable.count, 0);
  EXPECT_TRUE(record.colourTable.red.empty());
}

// The table's count, not the size of its arrays, decides whether release empties them: here count
// is still 0, so the three red values stay.
TEST_F(ImageRecordTest, ReleaseLeavesColourArraysOfAnEmptyTable) {
  ImageRecord record;
  record.colourTable.red.assign(3, 9);
  imgRelease(record);
  EXPECT_EQ(record.colourTable.red.size(), 3U);
}

}  // namespace
}  // namespace zor::images
