// The fixed-width entries of the shapefile driver over a file of the tests' own writer.
#include "display/layers/shapefiles/reference_entries.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::layers {
namespace {

// One driver state runs through the whole test, so the order of the steps matters:
// SHAPELAYER_INIT_F comes before the first read, the cursor is opened before it is used, and
// SHAPELAYER_END_F comes last. Five fields and two records give every expected value.
TEST(ShapefileEntries, HandBackFixedWidthValues) {
  test::TempWorkspace workspace;
  const auto made = test::run_program(
      {"/usr/bin/python3", "-c",
       "import sys\nsys.path.insert(0, sys.argv[1])\nfrom shapefile import write\n"
       "write({'base': 'p', 'type': 1, 'shapes': [{'points': [[1, 2]]}, {'points': [[3, 4]]}],"
       " 'fields': [['A','N',6,0], ['B','C',8,0], ['C','D',8,0], ['D','N',19,3], ['E','C',2,0]],"
       " 'rows': [[1, 'marsh', '19990201', 2.5, 'x'], [2, 'lake', None, 0.5, 'y']]})\n",
       test::source_path("tests/platform/vkshape").string()});
  ASSERT_EQ(made.status, 0) << made;
  ASSERT_EQ(SHAPELAYER_INIT_F(), 0);
  EXPECT_EQ(SHAPELAYER_EXISTS_F("p.shp"), 1);
  EXPECT_EQ(SHAPELAYER_EXISTS_F("q.shp"), 0);
  std::vector<LayerColumn> columns;
  ASSERT_EQ(SHAPELAYER_COLUMNS_F("p", 2, 12, columns), 0);
  ASSERT_EQ(columns.size(), 2U);
  // The file has five fields, but the 2 passed in keeps the list to A and B. The 12 sets how wide
  // the names are padded.
  EXPECT_EQ(columns[1], (LayerColumn{"B           ", ColumnType::text, 8}));

  std::int32_t cursor = -1, record = 0;
  ASSERT_EQ(SHAPELAYER_OPEN_F("p.shp", cursor), 0);
  EXPECT_EQ(SHAPELAYER_COLTYPE_F(cursor, "c"), 7);
  EXPECT_EQ(SHAPELAYER_COLTYPE_F(cursor, "Z"), 0);
  // A cursor number that was never handed out gives -3, as a closed one does at the end of the
  // test. An unknown column on an open cursor gives 0 instead.
  EXPECT_EQ(SHAPELAYER_COLTYPE_F(cursor + 9, "A"), -3);
  // Stepping on before SHAPELAYER_FIRST_F has set a position is refused.
  EXPECT_EQ(SHAPELAYER_NEXT_F(cursor, record), -14);
  ASSERT_EQ(SHAPELAYER_FIRST_F(cursor, record), 0);
  EXPECT_EQ(record, 1);
  FixedValue value;
  ASSERT_EQ(SHAPELAYER_GETVALUE_F(cursor, "B", 320, value), 0);
  EXPECT_EQ(value.type, 5);
  // The five letters and 315 blanks fill the width of 320 that was asked for, while `length` keeps
  // the 5 of the unpadded value.
  EXPECT_EQ(value.text, "marsh" + std::string(315, ' '));
  EXPECT_EQ(value.length, 5);
  ASSERT_EQ(SHAPELAYER_GETVALUE_F(cursor, "C", 320, value), 0);
  EXPECT_EQ(value.type, 7);
  // The date column reports its type, 7, and leaves the number at zero, although record 1 holds
  // 19990201.
  EXPECT_EQ(value.number, 0.0);
  ASSERT_EQ(SHAPELAYER_NEXT_F(cursor, record), 0);
  ASSERT_EQ(SHAPELAYER_GETVALUE_F(cursor, "D", 320, value), 0);
  EXPECT_EQ(value.number, 0.5);
  // Both records have been visited. The end gives 1 and leaves the cursor open, so the first close
  // below still succeeds.
  EXPECT_EQ(SHAPELAYER_NEXT_F(cursor, record), 1);
  EXPECT_EQ(SHAPELAYER_SEARCHTEST_F(cursor, cursor), 1);
  EXPECT_EQ(SHAPELAYER_CLOSE_F(cursor), 0);
  EXPECT_EQ(SHAPELAYER_CLOSE_F(cursor), -3);

  std::string text = "unchanged";
  EXPECT_EQ(SHAPELAYER_SUMMARY_F("q", 30, text), 1);
  EXPECT_EQ(text, "unchanged");
  ASSERT_EQ(SHAPELAYER_SUMMARY_F("p", 14, text), 0);
  // Eight characters of name and dashes, a blank and "2D" make 11, padded to the 14 asked for.
  EXPECT_EQ(text, "p------- 2D   ");
  EXPECT_EQ(SHAPELAYER_END_F(), 0);
  EXPECT_EQ(SHAPELAYER_SUMMARY_F("p", 14, text), -2);
}

}  // namespace
}  // namespace zor::layers
