// GRASS layers written here in each of their cell-file forms, with their headers, colour tables,
// ranges and reclasses, drawn on a headless canvas at scale 1.
#include "display/images/drivers/grass_images.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/entries/display_entries.h"
#include "harness/memory_limit.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

// Element directories such as cellhd, cell, colr and cell_misc sit under this mapset path, which
// is relative to the working directory. The requests spell the same path out, so the two must
// change together.
constexpr std::string_view base = "db/loc/PERMANENT/";

// The name may hold a slash, as in plain/range under cell_misc, so the directories are made from
// the full path's parent. Writing a name again replaces the layer's earlier file, which the tests
// use to change one part of a layer at a time. Bytes that hold a zero must come as a std::string
// with its length, since a bare literal would end at the zero.
void put(std::string_view element, std::string_view name, std::string_view bytes) {
  const std::filesystem::path path =
      std::string(base) + std::string(element) + "/" + std::string(name);
  std::filesystem::create_directories(path.parent_path());
  test::write_file(path, bytes);
}

// North equals the row count and east the column count, so each cell is one unit square whatever
// the size. The format is the bytes of a cell less one: 0 for one byte, 1 for two, 3 for four. The
// compressed field is 1 for the current form, 0 for plain cells and -1 for the old form.
std::string header(int rows, int columns, int format, int compressed) {
  return "proj: 0\nzone: 0\nnorth: " + std::to_string(rows) +
         "\nsouth: 0\neast: " + std::to_string(columns) +
         "\nwest: 0\nrows: " + std::to_string(rows) + "\ncols: " + std::to_string(columns) +
         "\nformat: " + std::to_string(format) + "\ncompressed: " + std::to_string(compressed) +
         "\n";
}

// Each cast keeps the low eight bits, so the shifts alone pick the byte, highest first: 13 becomes
// 00 00 00 0D.
std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

/// A compressed cell file: the offset width 4, the offsets, then the rows as given.
std::string compressed(const std::vector<std::string>& rows) {
  // There is one offset more than there are rows, the last being the end of the data. Rows of 4
  // and 3 bytes start after 1 + 4 * 3 = 13 bytes, giving offsets 13, 17 and 20 in a file of 20
  // bytes.
  std::uint32_t at = 1 + 4 * static_cast<std::uint32_t>(rows.size() + 1);
  std::string table(1, '\x04');
  std::string data;
  for (const auto& row : rows) {
    table += be32(at);
    at += static_cast<std::uint32_t>(row.size());
    data += row;
  }
  return table + be32(at) + data;
}

// The old form opens with a three-byte mark where the newer one has an offset width, and its
// offsets are little-endian. Two rows of 6 and 2 bytes get the offsets 15, 21 and 23.
std::string old_compressed(const std::vector<std::string>& rows) {
  std::uint32_t at = 3 + 4 * static_cast<std::uint32_t>(rows.size() + 1);
  std::string table = "\xFB\xFF\xFB";
  std::string data;
  for (const auto& row : rows) {
    table += le32(at);
    at += static_cast<std::uint32_t>(row.size());
    data += row;
  }
  return table + le32(at) + data;
}

// The fixture gives every test a colour table and a header for the layer rgb but no cell file.
// Each test writes the cells, and a new header first where the form differs from the compressed
// one set here.
class GrassImagesTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    install_grass_images();
    put("colr", "rgb", "% 5 7\n5:255:0:0\n6:0:255:0\n7:0:0:255\n");
    put("cellhd", "rgb", header(2, 3, 0, 1));
  }
  static ImageRequest request(std::string_view name) {
    // With a unit transform and no shift a cell is one pixel, so at(x, y) reads column x of row y.
    return {.imageType = 4,
            .name = name,
            .band = 1,
            .transform = {1, 0, 0, 1, 0, 0},
            .window = {0, 0, 99, 99}};
  }
  // The default argument is evaluated where the call stands, so a failure is traced to the calling
  // test and not to this helper.
  void expect_rgb_rows(int line = __builtin_LINE()) const {
    SCOPED_TRACE(line);
    EXPECT_EQ(at(0, 0), rgb(255, 0, 0));
    EXPECT_EQ(at(1, 0), rgb(0, 255, 0));
    EXPECT_EQ(at(2, 0), rgb(0, 0, 255));
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(at(x, 1), rgb(0, 255, 0));
    EXPECT_TRUE(blue_outside(0, 0, 3, 2));
  }
};

TEST_F(GrassImagesTest, EveryFormShowsTheColoursOfItsValues) {
  // Row 0 stored plainly (5, 6, 7), row 1 as one run of three 6.
  const std::string rows = compressed({"\x01\x05\x06\x07", "\x01\x03\x06"});
  // Row 0 has 1 + 3 bytes, the length of a plain row of three one-byte cells. Row 1 is shorter and
  // is read as a count and a value after its width byte.
  put("cell", "rgb", rows);
  ASSERT_EQ(IMGDSP(request("db/loc/PERMANENT/cell/rgb")), drawn);
  expect_rgb_rows();

  put("cellhd", "rgb", header(2, 3, 0, -1));
  // Old rows have no width byte: they are count and value pairs from the start, here 1 x 5, 1 x 6,
  // 1 x 7 and then 3 x 6.
  put("cell", "rgb", old_compressed({"\x01\x05\x01\x06\x01\x07", "\x03\x06"}));
  ASSERT_EQ(IMGDSP(request("db/loc/PERMANENT/cell/rgb")), drawn);
  expect_rgb_rows();

  // The old form without its mark is read as plain cells; so are uncompressed files.
  for (const int form : {-1, 0}) {
    put("cellhd", "rgb", header(2, 3, 0, form));
    // Six bytes are exactly two rows of three one-byte cells, with no table before them.
    put("cell", "rgb", "\x05\x06\x07\x06\x06\x06");
    ASSERT_EQ(IMGDSP(request("db/loc/PERMANENT/cell/rgb")), drawn) << form;
    expect_rgb_rows();
  }

  // Two bytes a cell, row 0 narrowed to a byte a value: it is widened to the header's width.
  put("cellhd", "rgb", header(2, 3, 1, 1));
  // Row 1 is two bytes wide, a run of three of the value 00 06, high byte first. Its length is
  // given because the literal holds a zero.
  put("cell", "rgb", compressed({"\x01\x05\x06\x07", std::string("\x02\x03\x00\x06", 4)}));
  ASSERT_EQ(IMGDSP(request("db/loc/PERMANENT/cell/rgb")), drawn);
  expect_rgb_rows();
}

TEST_F(GrassImagesTest, ValuesOutsideTheColoursAndReclasses) {
  put("colr", "wide", "% 2 300\n2:0:0:0 300:255:255:255\n");
  put("cellhd", "wide", header(1, 4, 0, 0));
  put("cell", "wide", std::string("\x00\x01\xFE\xFF", 4));
  ImageRecord record;
  ASSERT_EQ(imgOpen(record, "db/loc/PERMANENT/cell/wide", 4, 1, kind_display), 1);
  // The table is indexed by value from 0, so colours up to 300 need 301 entries although the rules
  // begin at 2.
  EXPECT_EQ(record.colourTable.count, 301);
  // No window is set up in this test, so the width that the sample row is allocated for is given
  // by hand before the allocation.
  record.windowColumns = 4;
  ASSERT_EQ(imgAllocSampleRows(record), 1);
  ASSERT_EQ(record.readRow(record, 0), 0);
  // The values 0 and 1 lie below the first colour and still reach the sample row unchanged.
  EXPECT_EQ(std::vector<int>(record.sampleRow8.begin(), record.sampleRow8.end()),
            (std::vector<int>{0, 1, 254, 255}));

  // A reclass shows its table's values: 1 -> 7, 2 -> 5.
  put("cellhd", "classes", "reclass\nname: rgb\nmapset: PERMANENT\n#1\n7\n5\n");
  put("colr", "classes", "% 5 7\n5:255:0:0\n6:0:255:0\n7:0:0:255\n");
  // The reclass has no cells of its own and reads those of rgb. Its first row 2, 1, 2 becomes 5,
  // 7, 5, which is red, blue, red.
  put("cell", "rgb", "\x02\x01\x02\x01\x01\x02");  // read as plain cells
  put("cellhd", "rgb", header(2, 3, 0, 0));
  ASSERT_EQ(IMGDSP(request("db/loc/PERMANENT/cell/classes")), drawn);
  EXPECT_EQ(at(0, 0), rgb(255, 0, 0));
  EXPECT_EQ(at(1, 0), rgb(0, 0, 255));

  // The layer gone has no header in the mapset, so the reclass cannot be followed and the message
  // names the source, not lost.
  put("cellhd", "lost", "reclass\nname: gone\nmapset: PERMANENT\n#1\n7\n");
  MessageCapture messages;
  EXPECT_EQ(IMGDSP(request("db/loc/PERMANENT/cell/lost")), not_drawn);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"reclass source gone in PERMANENT  does not exist\n"}));
}

TEST_F(GrassImagesTest, WithoutColoursTheRangeStretches) {
  put("cellhd", "plain", header(1, 3, 0, 0));
  put("cell", "plain", std::string("\x00\x0A\x14", 3));
  // The two numbers are the least and greatest value. The stretch sends 10 to grey 0 and 20 to
  // grey 255.
  put("cell_misc", "plain/range", "10 20\n");
  {
    MessageCapture messages;
    ASSERT_EQ(IMGDSP(request("db/loc/PERMANENT/cell/plain")), drawn);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"No GRASS colormap found\n"}));
  }
  EXPECT_EQ(at(1, 0), grey(0));
  EXPECT_EQ(at(2, 0), grey(255));
  // Four numbers are a negative span followed by a positive one. The missing colours are reported
  // first, then the negative span ends the drawing.
  put("cell_misc", "plain/range", "-3 -1 1 5\n");
  MessageCapture messages;
  EXPECT_EQ(IMGDSP(request("db/loc/PERMANENT/cell/plain")), not_drawn);
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"No GRASS colormap found\n",
                                                        "Cannot Display Grass Negative Data\n"}));
}

TEST_F(GrassImagesTest, DamagedCellFiles) {
  const std::string good = compressed({"\x01\x05\x06\x07", "\x01\x03\x06"});
  // Offsets start after the width byte, four bytes each, so row 1's is at byte 5. The change is
  // made on a copy, and good stays whole for the drawing at the end.
  const auto offset = [&](int row, std::uint32_t value) {
    std::string bytes = good;
    bytes.replace(1 + 4 * static_cast<std::size_t>(row), 4, be32(value));
    return bytes;
  };
  const std::string pointers = "Cannot read row ptrs in GRASS compressed file\n";
  const std::string data = "Error in image file data\n";
  struct Case {
    std::string bytes, message;
  };
  // The whole file has 20 bytes and its offsets are 13, 17 and 20. An end of 5000 therefore lies
  // outside it, and a cut at 10 leaves one byte of the third offset. Faults in the table give the
  // pointer message, faults inside a row the data message.
  const std::vector<Case> cases{
      {offset(1, 5), pointers},                                                  // falling
      {offset(2, 5000), pointers},                                               // past the file
      {std::string(1, '\0') + good.substr(1), pointers},                         // offset width 0
      {compressed({"\x01\x05\x06\x07", std::string("\x00\x03\x06", 3)}), data},  // width 0
      {compressed({"\x01\x05\x06\x07", "\x09\x03\x06"}), data},                  // width 9
      {compressed({"\x01\x05\x06\x07", "\x01\xFF\x06"}), data},  // a run past the row's end
      {good.substr(0, 10), pointers},
  };
  for (const Case& c : cases) {
    put("cell", "rgb", c.bytes);
    MessageCapture messages;
    EXPECT_EQ(IMGDSP(request("db/loc/PERMANENT/cell/rgb")), not_drawn);
    // The list must hold exactly one message, so a fault reported twice fails as well.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{c.message}));
  }
  // The same layer draws again once its file is whole, so the refusals leave nothing behind that
  // stops a later drawing.
  put("cell", "rgb", good);
  ASSERT_EQ(IMGDSP(request("db/loc/PERMANENT/cell/rgb")), drawn);
  expect_rgb_rows();
  // A raster whose header is there and whose cell file is not is named.
  put("cellhd", "gone", header(2, 3, 0, 1));
  {
    MessageCapture messages;
    EXPECT_EQ(IMGDSP(request("db/loc/PERMANENT/cell/gone")), not_drawn);
    // This must end the test on failure, because the next check indexes the first message.
    ASSERT_EQ(messages.texts().size(), 1U);
    EXPECT_NE(messages.texts()[0].find("cell/gone cannot be opened: No such file or directory"),
              std::string::npos)
        << messages.texts()[0];
  }

  raster::CellHead saved;
  ImageRecord record;
  // The saved header is asked for after the drawings, and each header used in this test has three
  // columns. Opening bands 1, 2 and 3 as one picture fails for a cell layer.
  EXPECT_EQ(imgSavedGrassHeader(record, saved, nullptr), 0);
  EXPECT_EQ(saved.cols, 3);
  EXPECT_EQ(imgOpenRgb(record, "db/loc/PERMANENT/cell/rgb", 4, 1, 2, 3, kind_display), -1);
}

// Headers that describe more cells than a 200-byte cell file holds are refused before a row of
// them is allocated.
TEST_F(GrassImagesTest, HeadersPastTheirCellFileAreRefusedWithinTheFile) {
  const std::string shorter = "GRASS cell file is shorter than its header says\n";
  const std::string pointers = "Cannot read row ptrs in GRASS compressed file\n";
  struct Case {
    int rows, columns, format, compressed;
    std::string message;
  };
  // The sizes sit at the edge of 32-bit arithmetic: 536870911 cells of four bytes make 2147483644,
  // just under the largest signed value.
  const std::vector<Case> cases{
      {1, 2147483647, 0, 0, shorter},   {2, 2147483647, 0, 1, pointers},
      {2, 2147483647, 0, -1, pointers}, {2147483647, 1, 0, 0, shorter},
      {1, 536870911, 3, 0, shorter},
  };
  for (const Case& c : cases) {
    put("cellhd", "rgb", header(c.rows, c.columns, c.format, c.compressed));
    // Either file holds a single row, 196 bytes in the newer form and 192 in the old. A header of
    // two rows takes its third offset from the zero bytes of that row's data, which falls below
    // the offset before it.
    put("cell", "rgb",
        c.compressed == -1 ? old_compressed({std::string(181, '\0')})
                           : compressed({std::string(187, '\0')}));
    // The result tells the failures apart: 1 if the layer was drawn, 2 if the messages differ, 0
    // if it was refused as expected. Any other end, such as running out of memory, also differs
    // from returned(0).
    const auto refused = test::run_within_memory([&] {
      MessageCapture messages;
      if (IMGDSP(request("db/loc/PERMANENT/cell/rgb")) != not_drawn) return 1;
      return messages.texts() == std::vector<std::string>{c.message} ? 0 : 2;
    });
    EXPECT_EQ(refused, test::LimitedEnd::returned(0)) << c.columns << " columns, " << c.compressed;
  }
}

}  // namespace
}  // namespace zor::images
