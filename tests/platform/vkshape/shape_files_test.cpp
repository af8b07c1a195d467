// Shapefiles written by the tests' own Python module are read through the library, and what the
// library writes is read back by that module and judged by shapely.
#include "platform/vkshape/shape_files.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkshape/shapefile_script.h"

namespace zor::shapeio {
namespace {

/// Runs `script` with the module `shapefile` imported; the test fails on its exit status.
void python(const std::string& script) { test::run_shapefile_script(script); }

/// Two polygons (a square with a square hole, a triangle) with six kinds of field.
void write_polygons(const std::string& base) {
  // The outer rings run clockwise and the hole counterclockwise, as the format asks. AREA agrees
  // with the geometry: 100 - 4 = 96 for the donut and 5 * 5 / 2 = 12.5 for the triangle. The None
  // in the last row leaves its date blank, which the reading test relies on.
  python("write({'base': '" + base +
         "', 'type': 5, 'shapes': ["
         " {'parts': [[[0,0],[0,10],[10,10],[10,0],[0,0]], [[2,2],[4,2],[4,4],[2,4],[2,2]]]},"
         " {'parts': [[[20,0],[20,5],[25,0],[20,0]]]}],"
         " 'fields': [['NAME','C',10,0], ['CODE','N',6,0], ['AREA','N',19,3],"
         "  ['RATIO','F',12,4], ['OK','L',1,0], ['SEEN','D',8,0]],"
         " 'rows': [['Lake', 7, 96.0, 0.25, True, '19980305'],"
         "          ['Delta', -3, 12.5, 1.5, False, None]]})\n");
}

// Mode 1 opens for reading and 2 for changes as well. The table is opened only where one exists,
// so the helper also serves files without one. It returns a value, which rules out ASSERT macros,
// so a failed open is only recorded and the caller gets an empty handle.
ShapeFileHandle open_with_table(const std::string& path, std::int32_t mode = 1) {
  const auto file = ShapeFile_Open(path, mode);
  EXPECT_TRUE(file) << ShapeFile_ErrorCode();
  if (file && ShapeFile_Exists(path, 1) != 0) {
    EXPECT_EQ(ShapeAttribute_Open(file), 0);
  }
  return file;
}

TEST(ShapeFiles, ReadsFilesOfAnotherWriter) {
  test::TempWorkspace workspace;
  write_polygons("p");
  // A name is accepted with or without its extension.
  EXPECT_NE(ShapeFile_Exists("p.shp", 0), 0);
  EXPECT_NE(ShapeFile_Exists("p", 1), 0);
  EXPECT_EQ(ShapeFile_Exists("q.shp", 0), 0);
  const auto file = open_with_table("p.shp");
  ShapeMetaData meta;
  ASSERT_EQ(ShapeFile_MetaData(file, meta), 0);
  EXPECT_EQ(meta.shapeType, ShapeType::polygon);
  EXPECT_EQ(meta.shapeCount, 2);
  EXPECT_EQ(meta.extent.xMaximum, 25.0);
  ASSERT_EQ(meta.columnCount, 6);
  // The columns of the metadata count from 0, while ShapeAttribute_GetColumn below counts from 1:
  // AREA is columns[2] here but would be column 3 there.
  EXPECT_EQ(meta.columns[2].name, "AREA");
  EXPECT_EQ(meta.columns[2].width, 19);
  EXPECT_EQ(meta.columns[2].decimals, 3);
  EXPECT_EQ(meta.columns[3].type, 'F');

  // The shape starts with room for one point and one part. Reading record 1 must enlarge it to ten
  // points and two parts.
  auto shape = Shape_Allocate(file, 1, 1);
  ASSERT_TRUE(shape);
  ASSERT_EQ(ShapeFile_ReadRandom(file, 1, *shape), 0);
  EXPECT_EQ(shape->partCount, 2);
  EXPECT_EQ(shape->pointCount, 10);
  // Parts hold the index of their first point: the hole begins at point 5, so point 6 is its
  // second corner, (4, 2).
  EXPECT_EQ(shape->parts[1], 5);
  EXPECT_EQ(shape->points[6], (ShapePoint{4, 2}));
  ColumnValue value;
  ASSERT_EQ(ShapeAttribute_GetColumn(*shape, 1, value), 0);
  EXPECT_EQ(value.text, "Lake");
  ASSERT_EQ(ShapeAttribute_GetColumn(*shape, 2, value), 0);
  EXPECT_EQ(value.number, 7.0);
  ASSERT_EQ(ShapeAttribute_GetColumn(*shape, 4, value), 0);
  EXPECT_EQ(value.number, 0.25);
  // A logical field comes back as a number, 1 for true.
  ASSERT_EQ(ShapeAttribute_GetColumn(*shape, 5, value), 0);
  EXPECT_EQ(value.number, 1.0);
  ASSERT_EQ(ShapeAttribute_GetColumn(*shape, 6, value), 0);
  EXPECT_EQ(value.year, 1998);
  EXPECT_EQ(value.month, 3);
  EXPECT_EQ(value.day, 5);
  // The table has six columns, so 7 is out of range.
  EXPECT_EQ(ShapeAttribute_GetColumn(*shape, 7, value), 24);

  // The same shape and value are used again on purpose. Four points must replace the ten, and the
  // blank date must clear the year 1998 left by the first record.
  ASSERT_EQ(ShapeFile_ReadRandom(file, 2, *shape), 0);
  EXPECT_EQ(shape->pointCount, 4);
  ASSERT_EQ(ShapeAttribute_GetColumn(*shape, 6, value), 0);
  EXPECT_TRUE(value.nil);
  EXPECT_EQ(value.year, 0);
  ASSERT_EQ(ShapeAttribute_GetColumn(*shape, 2, value), 0);
  EXPECT_EQ(value.number, -3.0);
  // Records are numbered from 1 to the shape count, so 0 and 3 both fall outside a file of two.
  // The code of the last failure can still be asked for afterwards.
  EXPECT_EQ(ShapeFile_ReadRandom(file, 0, *shape), 4);
  EXPECT_EQ(ShapeFile_ReadRandom(file, 3, *shape), 4);
  EXPECT_EQ(ShapeFile_ErrorCode(), 4);
  EXPECT_EQ(ShapeFile_Close(file), 0);
}

// One file carries both lists side by side, a number and a date in each row, so that text no
// correct writer would produce can be put in the fields. Row i holds entry i of each list, and the
// shorter list is filled up with blanks.
TEST(ShapeFiles, FieldsThatAreNoNumberOrDateReadEmpty) {
  struct Field {
    const char* text;
    // Empty means that the field must read as nil with the number 0.
    std::optional<double> number;
  };
  const std::vector<Field> numbers{{"12", 12},  {"-3.5", -3.5}, {"+4", 4},   {"12abc", {}},
                                   {"1 2", {}}, {"1.2.3", {}},  {"--1", {}}, {"", {}}};
  struct Date {
    const char* text;
    bool valid;
  };
  // The leap days test the century rule: 1600 divides by 400 and has a 29 February, 1900 divides
  // by 100 only and has none.
  const std::vector<Date> dates{{"20240229", true},  {"16000229", true},  {"19000101", true},
                                {"20241301", false}, {"20230229", false}, {"19000229", false},
                                {"20240100", false}, {"2024010x", false}, {"00000000", false}};
  test::TempWorkspace workspace;
  std::string rows, shapes;
  for (std::size_t i = 0; i < std::max(numbers.size(), dates.size()); ++i) {
    // The table needs a shape for each row, so every row gets a dummy point at the origin.
    shapes += "{'points': [[0, 0]]},";
    rows += "['" + std::string(i < numbers.size() ? numbers[i].text : "") + "', '" +
            (i < dates.size() ? dates[i].text : "") + "'],";
  }
  python("write({'base': 'f', 'type': 1, 'shapes': [" + shapes +
         "], 'fields': [['N','N',8,0], ['D','D',8,0]], 'rows': [" + rows + "]})\n");
  const auto file = open_with_table("f.shp");
  auto shape = Shape_Allocate(file, 1, 1);
  ColumnValue value;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    SCOPED_TRACE(numbers[i].text);
    ASSERT_EQ(ShapeFile_ReadRandom(file, static_cast<std::int32_t>(i) + 1, *shape), 0);
    ASSERT_EQ(ShapeAttribute_GetColumn(*shape, 1, value), 0);
    EXPECT_EQ(value.nil, !numbers[i].number);
    // A field such as 12abc gives no partial result: it reads 0 and not 12.
    EXPECT_EQ(value.number, numbers[i].number.value_or(0));
  }
  for (std::size_t i = 0; i < dates.size(); ++i) {
    SCOPED_TRACE(dates[i].text);
    ASSERT_EQ(ShapeFile_ReadRandom(file, static_cast<std::int32_t>(i) + 1, *shape), 0);
    ASSERT_EQ(ShapeAttribute_GetColumn(*shape, 2, value), 0);
    EXPECT_EQ(value.nil, !dates[i].valid);
    EXPECT_EQ(value.year != 0, dates[i].valid);
  }
  EXPECT_EQ(ShapeFile_Close(file), 0);
}

// The None in the line file is a null shape. It takes up a record number and reads without error,
// but with the type none instead of that of the file.
TEST(ShapeFiles, ReadsLinesAndMultipoints) {
  test::TempWorkspace workspace;
  python(
      "write({'base': 'l', 'type': 3, 'shapes': [{'parts': [[[0,0],[5,5]], [[10,0],[15,5]]]}, "
      "None]})\n"
      "write({'base': 'm', 'type': 8, 'shapes': [{'points': [[1,1],[2,2],[3,1]]}]})\n");
  const auto lines = ShapeFile_Open("l", 1);
  ASSERT_TRUE(lines);
  auto shape = Shape_Allocate(lines, 1, 1);
  ASSERT_EQ(ShapeFile_ReadRandom(lines, 1, *shape), 0);
  EXPECT_EQ(shape->shapeType, ShapeType::arc);
  EXPECT_EQ(shape->pointCount, 4);
  EXPECT_EQ(shape->partCount, 2);
  ASSERT_EQ(ShapeFile_ReadRandom(lines, 2, *shape), 0);
  EXPECT_EQ(shape->shapeType, ShapeType::none);
  EXPECT_EQ(ShapeFile_Close(lines), 0);
  const auto points = ShapeFile_Open("m.shp", 1);
  ASSERT_TRUE(points);
  // The shape was allocated for the line file and last held a null shape; a read from another file
  // of another type must set it afresh.
  ASSERT_EQ(ShapeFile_ReadRandom(points, 1, *shape), 0);
  EXPECT_EQ(shape->shapeType, ShapeType::multipoint);
  EXPECT_EQ(shape->pointCount, 3);
  EXPECT_EQ(shape->extent.xMaximum, 3.0);
  EXPECT_EQ(ShapeFile_Close(points), 0);
}

/// A new polygon file of one donut given in the wrong directions, and a triangle.
void write_donut_file(const std::string& path) {
  // Ring directions, blank columns and refused values are all set up here, and the calling test
  // checks the bytes that come of them. The order matters: the table is created before the first
  // shape is written, and each shape is verified before its write.
  const auto file = ShapeFile_Create(path, ShapeType::polygon);
  ASSERT_TRUE(file);
  // With 2, the file being created is kept: the shapes written below still reach the disk at the
  // close.
  ASSERT_EQ(ShapeFile_Delete(path, 2), 0);
  const std::vector<ColumnDescriptor> columns{
      {"name", 'C', 12, 0}, {"area", 'N', 8, 3}, {"code", 'N', 6, 0}, {"seen", 'D', 8, 0}};
  ASSERT_EQ(ShapeAttribute_Create(file, columns, 0), 0);
  auto shape = Shape_Allocate(file, 1, 1);
  ASSERT_TRUE(shape);
  ASSERT_TRUE(Shape_Resize(*shape, 10, 2));
  // The outer ring runs counterclockwise and the hole clockwise, the reverse of what the format
  // asks.
  shape->points = {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100},
                   {120, 110}, {120, 190}, {160, 190}, {160, 110}, {120, 110}};
  shape->pointCount = 10;
  shape->parts = {0, 5};
  shape->partCount = 2;
  // The last argument, 1, lets the verification turn rings round. Without it these directions
  // would be reported as a fault, as the cases with 0 further down show.
  ASSERT_EQ(Shape_Verify(file, *shape, 0, 1), 0);
  // All columns start as nil, so column 3, which is never set, is written as blanks.
  ShapeAttribute_MakeNil(*shape);
  ASSERT_EQ(ShapeAttribute_SetColumn(*shape, 1, {.type = 'C', .nil = false, .text = "lake"}), 0);
  ASSERT_EQ(ShapeAttribute_SetColumn(*shape, 2, {.type = 'N', .nil = false, .number = 6800.25}), 0);
  ASSERT_EQ(ShapeAttribute_SetColumn(
                *shape, 4, {.type = 'D', .nil = false, .year = 1999, .month = 2, .day = 1}),
            0);
  std::int32_t number = 0;
  ASSERT_EQ(ShapeFile_WriteSequential(file, number, *shape), 0);
  EXPECT_EQ(number, 1);
  // The parts still hold 0 and 5 from the donut, but with a part count of 1 only the first is
  // used. This ring is counterclockwise too and is turned by the verification.
  shape->points = {{20, 0}, {25, 0}, {20, 5}, {20, 0}};
  shape->pointCount = 4;
  shape->partCount = 1;
  ASSERT_EQ(Shape_Verify(file, *shape, 0, 1), 0);
  // Without this the triangle would carry the name and date of the donut into its own row.
  ShapeAttribute_MakeNil(*shape);
  // 123456.5 keeps one of its three decimals in a width of 8; 1234567890 does not fit in 6.
  ASSERT_EQ(ShapeAttribute_SetColumn(*shape, 2, {.type = 'N', .nil = false, .number = 123456.5}),
            0);
  // A refused value leaves its column as it was. This one and the two after it stay blank, and the
  // row can still be written.
  EXPECT_EQ(
      ShapeAttribute_SetColumn(*shape, 3, {.type = 'N', .nil = false, .number = 1234567890.0}), 25);
  EXPECT_EQ(ShapeAttribute_SetColumn(*shape, 3, {.type = 'C', .nil = false, .text = "x"}), 23);
  // A year of five digits would not fit the eight of a date.
  EXPECT_EQ(ShapeAttribute_SetColumn(
                *shape, 4, {.type = 'D', .nil = false, .year = 10000, .month = 1, .day = 1}),
            25);
  ASSERT_EQ(ShapeFile_WriteSequential(file, number, *shape), 0);
  EXPECT_EQ(number, 2);
  ASSERT_EQ(ShapeFile_Close(file), 0);
}

TEST(ShapeFiles, WritesWhatAnotherReaderReads) {
  test::TempWorkspace workspace;
  write_donut_file("out.shp");
  EXPECT_EQ(test::names_in(), (std::vector<std::string>{"out.dbf", "out.shp", "out.shx"}));
  // The index counts 16-bit words. Record 1 starts at byte 100, word 50, and its content is 44 + 2
  // * 4 + 10 * 16 = 212 bytes, 106 words. Record 2 starts at 100 + 8 + 212 = 320, word 160, with
  // 44 + 4 + 4 * 16 = 112 bytes, so the file ends at 440. In the table, the header is 32 + 4 * 32
  // + 1 = 161 bytes and a row is 1 + 12 + 8 + 6 + 8 = 35. Negative areas are clockwise rings.
  python(
      "from shapely.geometry import Polygon\n"
      "d = read('out')\n"
      "s, x, t = d['shp'], d['shx'], d['dbf']\n"
      "assert (s['code'], s['version'], s['type']) == (9994, 1000, 5), s\n"
      "assert s['words'] * 2 == s['bytes'] and x['words'] * 2 == x['bytes'] == 116, (s, x)\n"
      "assert s['box'] == [20, 0, 200, 200], s['box']\n"
      "assert d['index'] == [[50, 106], [160, 56]] and s['bytes'] == 440, d['index']\n"
      "r1 = d['records'][0]['shape']\n"
      "assert r1['starts'] == [0, 5] and r1['signed_areas'] == [-10000, 3200], r1\n"
      "p = Polygon(r1['parts'][0], [r1['parts'][1]])\n"
      "assert p.is_valid and p.area == 6800\n"
      "assert d['records'][1]['shape']['signed_areas'] == [-12.5]\n"
      "assert (t['rows'], t['header_length'], t['row_length']) == (2, 161, 35), t\n"
      "assert t['fields'][1] == ['area', 'N', 8, 3], t['fields']\n"
      "assert t['values'][0] == ['lake        ', '6800.250', '      ', '19990201'], t['values']\n"
      "assert t['values'][1] == [' ' * 12, '123456.5', '      ', ' ' * 8], t['values']\n"
      "assert t['last'] == 0x1a and t['bytes'] == 161 + 2 * 35 + 1\n");
  // Read back through the library, the values are those written.
  const auto file = open_with_table("out.shp");
  auto shape = Shape_Allocate(file, 1, 1);
  ASSERT_EQ(ShapeFile_ReadRandom(file, 1, *shape), 0);
  ColumnValue value;
  ASSERT_EQ(ShapeAttribute_GetColumn(*shape, 4, value), 0);
  EXPECT_EQ(value.year, 1999);
  EXPECT_EQ(ShapeFile_Close(file), 0);
}

// A shape that was read stays tied to its record: setting its columns changes row 2 of the file.
// Writing it then adds record 3 with the same values and the new points, so Marsh must stand in
// both rows while the first row keeps Lake.
TEST(ShapeFiles, ChangesValuesInPlaceAndAppends) {
  test::TempWorkspace workspace;
  write_polygons("p");
  const auto file = open_with_table("p.shp", 2);
  auto shape = Shape_Allocate(file, 1, 1);
  ASSERT_EQ(ShapeFile_ReadRandom(file, 2, *shape), 0);
  ASSERT_EQ(ShapeAttribute_SetColumn(*shape, 1, {.type = 'C', .nil = false, .text = "Marsh"}), 0);
  ASSERT_EQ(ShapeAttribute_SetColumn(
                *shape, 6, {.type = 'D', .nil = false, .year = 2001, .month = 12, .day = 24}),
            0);
  shape->points = {{30, 0}, {30, 3}, {33, 3}, {30, 0}};
  shape->pointCount = 4;
  shape->parts = {0};
  shape->partCount = 1;
  std::int32_t number = 0;
  ASSERT_EQ(ShapeFile_WriteSequential(file, number, *shape), 0);
  EXPECT_EQ(number, 3);
  ASSERT_EQ(ShapeFile_Close(file), 0);
  // The box has grown to x = 33 for the new triangle and still reaches y = 10 for the old square.
  // The index is 100 + 3 * 8 = 124 bytes.
  python(
      "d = read('p')\n"
      "assert len(d['records']) == 3 and d['shp']['box'] == [0, 0, 33, 10], d['shp']\n"
      "assert d['shx']['bytes'] == 124 and d['shp']['words'] * 2 == d['shp']['bytes']\n"
      "v = d['dbf']['values']\n"
      "assert d['dbf']['rows'] == 3 and v[1][0] == 'Marsh     ' and v[1][5] == '20011224', v\n"
      "assert v[2][0] == 'Marsh     ' and v[0][0] == 'Lake      ', v\n");
}

TEST(ShapeFiles, NewFileTakesItsNamesOnlyWhenClosed) {
  test::TempWorkspace workspace;
  write_polygons("p");
  const auto before = test::snapshot();
  // The discarded file must come first: that pass needs the old files untouched, and the second
  // pass replaces them.
  for (const bool deleted : {true, false}) {
    const auto file = ShapeFile_Create("p.shp", ShapeType::arc);
    ASSERT_TRUE(file);
    auto shape = Shape_Allocate(file, 2, 1);
    shape->points = {{0, 0}, {1, 1}};
    shape->pointCount = 2;
    shape->parts = {0};
    shape->partCount = 1;
    std::int32_t number = 0;
    ASSERT_EQ(ShapeFile_WriteSequential(file, number, *shape), 0);
    // The shape has been written, yet the name still leads to the old bytes.
    EXPECT_EQ(test::read_file("p.shp"), before.at("p.shp"));
    if (deleted) {
      // Deleting with 1 while the new file is open drops the new file, not the old one. The close
      // still succeeds and leaves no extra names behind.
      EXPECT_EQ(ShapeFile_Delete("p.shp", 1), 0);
      EXPECT_EQ(ShapeFile_Close(file), 0);
      EXPECT_EQ(test::snapshot(), before);
      continue;
    }
    ASSERT_EQ(ShapeFile_Delete("p.shp", 2), 0);
    ASSERT_EQ(ShapeFile_Close(file), 0);
    // The old p.dbf is gone as well. The new file was made without a table, and rows of the old
    // polygons would not belong to its lines.
    EXPECT_EQ(test::names_in(), (std::vector<std::string>{"p.shp", "p.shx"}));
  }
  // Once the file is closed, the same call removes the files on disk. A second call finds nothing
  // to remove and says so with 10.
  EXPECT_EQ(ShapeFile_Delete("p", 1), 0);
  EXPECT_TRUE(test::names_in().empty());
  EXPECT_EQ(ShapeFile_Delete("p", 1), 10);
}

// The three codes follow the order in which a file is used: open, table, record. A non-zero open
// code ends the case, so the other two then stay 0.
struct Damage {
  const char* name;
  const char* script;      ///< changes the bytes of `shp`, `shx` or `dbf`
  std::int32_t openCode;   ///< of the open, or 0
  std::int32_t tableCode;  ///< of the table's open, or 0
  std::int32_t readCode;   ///< of reading record 2, or 0
};

TEST(ShapeFiles, DamagedFilesAreRefusedWithTheirCode) {
  // From byte 236, the record header takes 8 bytes, the type 4 and the box 32. The part count is
  // thus at +44, the point count at +48, the first part at +52 and the first coordinate at +56.
  // The second index entry has its offset at 108 and its length at 112. Where an edit would break
  // a second rule, it is adjusted: the half entry also corrects the length in the header, so that
  // only the entry itself is at fault.
  const std::vector<Damage> cases{
      {"cut shp", "shp = shp[:-10]", 4, 0, 0},
      {"shp longer than it says", "shp += b'xxxx'", 6, 0, 0},
      {"shx of a half entry", "shx = shx[:-4]; shx[24:28] = struct.pack('>i', len(shx) // 2)", 6, 0,
       0},
      {"not a shapefile", "shp[3] = 1", 6, 0, 0},
      {"index past the end", "shx[108:112] = struct.pack('>i', 4000)", 0, 0, 4},
      {"record length that lies", "shp[236 + 4:236 + 8] = struct.pack('>i', 9)", 0, 0, 6},
      {"index length that lies", "shx[112:116] = struct.pack('>i', 9)", 0, 0, 6},
      {"negative part count", "shp[236 + 44:236 + 48] = struct.pack('<i', -1)", 0, 0, 29},
      {"huge point count", "shp[236 + 48:236 + 52] = struct.pack('<i', 0x7FFFFFFF)", 0, 0, 4},
      {"part past the points", "shp[236+52:236+56] = struct.pack('<i', 5)", 0, 0, 30},
      {"coordinate not finite", "shp[236+56:236+64] = struct.pack('<d', float('nan'))", 0, 0, 34},
      {"dbf header length off by one", "dbf[8:10] = struct.pack('<H', 66)", 0, 16, 0},
      {"fewer rows than shapes", "dbf[4:8] = struct.pack('<I', 1)", 0, 17, 0},
      {"dbf rows cut", "dbf = dbf[:-20]", 0, 16, 0},
  };
  for (const auto& damage : cases) {
    SCOPED_TRACE(damage.name);
    test::TempWorkspace workspace;
    // The second record is a triangle of one part at byte 236 of the .shp.
    python(
        "import struct\n"
        "write({'base': 'p', 'type': 5, 'shapes': ["
        " {'parts': [[[0,0],[0,10],[10,10],[10,0],[0,0]]]},"
        " {'parts': [[[20,0],[20,5],[25,0],[20,0]]]}], 'fields': [['N','N',6,0]],"
        " 'rows': [[1], [2]]})\n"
        "shp, shx, dbf = (bytearray(open('p.' + e, 'rb').read()) for e in ('shp', 'shx', 'dbf'))\n"
        "assert struct.unpack_from('>i', shx, 108)[0] * 2 == 236\n" +
        std::string(damage.script) +
        "\nfor e, b in (('shp', shp), ('shx', shx), ('dbf', dbf)): open('p.' + e, "
        "'wb').write(b)\n");
    const auto before = test::snapshot();
    // The file is opened for changes, so that the comparison at the end proves something: opening,
    // reading and closing a damaged file must not rewrite a byte.
    const auto file = ShapeFile_Open("p.shp", 2);
    if (damage.openCode != 0) {
      EXPECT_FALSE(file);
      EXPECT_EQ(ShapeFile_ErrorCode(), damage.openCode);
      continue;
    }
    ASSERT_TRUE(file);
    // A refused table does not stop the shapes from being read, and damage in record 2 leaves
    // record 1 readable. Hence the checks go on after a non-zero code.
    EXPECT_EQ(ShapeAttribute_Open(file), damage.tableCode);
    auto shape = Shape_Allocate(file, 1, 1);
    EXPECT_EQ(ShapeFile_ReadRandom(file, 1, *shape), 0);
    EXPECT_EQ(ShapeFile_ReadRandom(file, 2, *shape), damage.readCode);
    EXPECT_EQ(ShapeFile_Close(file), 0);
    EXPECT_EQ(test::snapshot(), before);
  }
}

// With orient 0 the directions are judged as given; with 1 they may be corrected, so faults of
// direction only show with 0. A code of 0 means the shape is sound.
struct Verification {
  const char* name;
  ShapeType type;
  std::vector<ShapePoint> points;
  std::vector<std::int32_t> parts;
  std::int32_t orient;
  std::int32_t code;
};

TEST(ShapeFiles, VerificationNamesTheFault) {
  // The square runs clockwise as an outer ring and the hole counterclockwise. Both repeat their
  // first point at the end, as a ring must.
  const std::vector<ShapePoint> square{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  const std::vector<ShapePoint> hole{{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
  // The first list is taken by value, so that square and hole stay unchanged for the cases that
  // follow.
  auto join = [](std::vector<ShapePoint> a, const std::vector<ShapePoint>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // It lies inside the hole, which spans 2 to 4, and so counts as an outer ring again.
  const std::vector<ShapePoint> island{{3, 3}, {3, 3.5}, {3.5, 3.5}, {3.5, 3}, {3, 3}};
  // It shares the corner from 5 to 10 with the square, so that neither ring contains the other.
  const std::vector<ShapePoint> crossing{{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Verification> cases{
      {"sound donut", ShapeType::polygon, join(square, hole), {0, 5}, 0, 0},
      {"island in a hole", ShapeType::polygon, join(join(square, hole), island), {0, 5, 10}, 1, 0},
      {"open ring", ShapeType::polygon, {{0, 0}, {0, 1}, {1, 1}}, {0}, 1, 31},
      {"collapsed ring", ShapeType::polygon, {{0, 0}, {1, 1}, {2, 2}, {0, 0}}, {0}, 1, 37},
      {"crossing rings", ShapeType::polygon, join(square, crossing), {0, 5}, 1, 38},
      {"hole in nothing", ShapeType::polygon, hole, {0}, 0, 39},
      {"outer in outer",
       ShapeType::polygon,
       join(square, {{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}}),
       {0, 5},
       0,
       40},
      {"no parts", ShapeType::polygon, square, {}, 1, 28},
      {"parts out of order", ShapeType::polygon, join(square, hole), {5, 0}, 1, 30},
      {"point of two", ShapeType::point, {{1, 1}, {2, 2}}, {}, 1, 26},
      {"point with a part", ShapeType::point, {{1, 1}}, {0}, 1, 27},
      {"not finite", ShapeType::polygon, {{0, 0}, {nan, 1}, {1, 1}, {0, 0}}, {0}, 1, 34},
      {"wrong type", ShapeType::arc, square, {0}, 1, 2},
  };
  test::TempWorkspace workspace;
  const auto file = ShapeFile_Create("v.shp", ShapeType::polygon);
  // A shape is checked against the type of its file, so the point cases need a file of points. The
  // last case gives an arc to the polygon file to get code 2.
  const auto points = ShapeFile_Create("w.shp", ShapeType::point);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto target = c.type == ShapeType::point ? points : file;
    auto shape = Shape_Allocate(target, 1, 1);
    shape->shapeType = c.type;
    shape->points = c.points;
    // The counts are set apart from the vectors and are what the library goes by; they must agree
    // with them here, or the wrong fault would be found.
    shape->pointCount = static_cast<std::int32_t>(c.points.size());
    shape->parts = c.parts;
    shape->partCount = static_cast<std::int32_t>(c.parts.size());
    EXPECT_EQ(Shape_Verify(target, *shape, 0, c.orient), c.code);
  }
  auto shape = Shape_Allocate(file, 1, 1);
  shape->points = square;
  shape->pointCount = 5;
  shape->partCount = 1;
  // The points reach 10, not 5. With a third argument of 1 the given extent is compared with the
  // points and refused; with 0, as in the next check, it is not.
  shape->extent = {0, 0, 5, 5};
  EXPECT_EQ(Shape_Verify(file, *shape, 1, 1), 33);
  // Six points are claimed where five are held. This must be refused before anything reads past
  // the end of the vector.
  shape->pointCount = 6;
  EXPECT_EQ(Shape_Verify(file, *shape, 0, 1), 26);
  // Both files are dropped before their close, so neither v nor w ever appears in the workspace.
  EXPECT_EQ(ShapeFile_Delete("v", 1), 0);
  EXPECT_EQ(ShapeFile_Close(file), 0);
  EXPECT_EQ(ShapeFile_Delete("w", 1), 0);
  EXPECT_EQ(ShapeFile_Close(points), 0);
  EXPECT_TRUE(test::names_in().empty());
}

// The calls are made out of order on purpose: creating a table on a file opened for reading,
// opening one twice, creating one where one exists, and writing a shape before the table is
// opened.
TEST(ShapeFiles, TablesAreCheckedAsTheyAreMade) {
  test::TempWorkspace workspace;
  write_polygons("p");
  const auto reading = ShapeFile_Open("p", 1);
  EXPECT_EQ(ShapeAttribute_Create(reading, {{"a", 'C', 4, 0}}, 0), 19);
  EXPECT_EQ(ShapeAttribute_Open(reading), 0);
  EXPECT_EQ(ShapeAttribute_Open(reading), 18);
  EXPECT_EQ(ShapeFile_Close(reading), 0);
  const auto writing = ShapeFile_Open("p", 2);
  EXPECT_EQ(ShapeAttribute_Create(writing, {{"a", 'C', 4, 0}}, 0), 20);
  auto shape = Shape_Allocate(writing, 1, 1);
  ASSERT_EQ(ShapeFile_ReadRandom(writing, 1, *shape), 0);
  std::int32_t number = 0;
  // The file has a table that was not opened. Adding a shape now would leave the table one row
  // short, so the write is refused.
  EXPECT_EQ(ShapeFile_WriteSequential(writing, number, *shape), 36);
  EXPECT_EQ(ShapeFile_Close(writing), 0);
  const auto file = ShapeFile_Create("n", ShapeType::point);
  EXPECT_EQ(ShapeAttribute_Create(file, {}, 0), 22);
  // Refused in turn are a width of 0, the type L, which can be read but not created, a name of
  // eleven characters and a number 20 wide. None of them leaves a table behind, so the valid
  // definition after them still succeeds. Its row length is 254 + 1, for the deletion mark that
  // leads each row.
  EXPECT_EQ(ShapeAttribute_Create(file, {{"a", 'C', 0, 0}}, 0), 21);
  EXPECT_EQ(ShapeAttribute_Create(file, {{"a", 'L', 1, 0}}, 0), 21);
  EXPECT_EQ(ShapeAttribute_Create(file, {{"elevenchars", 'N', 6, 0}}, 0), 21);
  EXPECT_EQ(ShapeAttribute_Create(file, {{"a", 'N', 20, 0}}, 0), 21);
  EXPECT_EQ(ShapeAttribute_Create(file, {{"a", 'C', 254, 0}}, 0), 0);
  EXPECT_EQ(ShapeFile_Close(file), 0);
  python(
      "d = read('n')\n"
      "assert d['records'] == [] and d['dbf']['rows'] == 0 and d['dbf']['row_length'] == 255\n");
  // The handle was closed above and is no longer valid; a second close reports this instead of
  // failing in some other way.
  EXPECT_EQ(ShapeFile_Close(file), 24);
  // An unknown code still gets a text, and not that of a known one.
  EXPECT_NE(ShapeIO_Message(4), ShapeIO_Message(99));
  EXPECT_FALSE(ShapeIO_Message(99).empty());
}

TEST(ShapeFiles, FullDiskLeavesTheOlderFile) {
  test::TempWorkspace workspace;
  write_polygons("p");
  const auto before = test::snapshot();
  // Writes are buffered: the full disk may first be seen at the close.
  const auto full = test::run_program({"shapewrite", "p.shp", "2000"}, {.file_size_limit = 20000});
  EXPECT_EQ(full.status, 1) << full;
  EXPECT_TRUE(full.out.ends_with(": 7\n")) << full;
  // The comparison covers the whole workspace, so a half-written file left under another name
  // would fail it too.
  EXPECT_EQ(test::snapshot(), before);
  // The same program without the limit replaces the old file, which shows that the limit alone
  // caused the failure. Rows count from 0 here, so 2999 is the last of 3000.
  const auto run = test::run_program({"shapewrite", "p.shp", "3000"});
  EXPECT_EQ(run.out, "ok\n") << run;
  python(
      "d = read('p')\nassert len(d['records']) == 3000 and d['dbf']['rows'] == 3000\n"
      "assert d['dbf']['values'][2999][0].strip() == 'square 2999'\n");
}

}  // namespace
}  // namespace zor::shapeio
