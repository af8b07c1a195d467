/*
 * Feeds truncated and contradictory raster files to the readers and checks that they refuse them
 * without crashing or sizing memory by a false count. The first test cuts NITF and RPF files at
 * many lengths and asks just that the process survives. The second edits single count fields in
 * valid files, so that the failure can be tied to one call. The third runs rasterinfo under a
 * memory limit and checks its output and the message that names the file.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "harness/memory_limit.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/fixtures/header_bytes.h"
#include "raster/grass/cell_headers.h"
#include "raster/information/image_types.h"
#include "raster/nitf/image_blocks.h"
#include "raster/rpf/frames.h"
#include "raster/user_formats/drivers.h"

namespace zor::raster {
namespace {

/// The lengths to cut a file to: every one in its first kilobyte, and some beyond.
std::vector<std::size_t> cuts_of(std::size_t size) {
  std::vector<std::size_t> cuts;
  // The whole length is never among the cuts, so each copy lacks at least its last byte.
  for (std::size_t cut = 0; cut < std::min<std::size_t>(size, 1024); ++cut)
    cuts.push_back(cut);
  // The fixed seed gives the same cuts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // The size test also guards the remainder below: at exactly 1024 bytes it would divide by zero,
  // and at fewer the unsigned subtraction would wrap.
  for (int at = 0; at < 40 && size > 1024; ++at)
    cuts.push_back(1024 + random() % (size - 1024));
  return cuts;
}

/// Opens, reads and decodes whatever a cut file still allows; the process must live on.
void read_all(const std::string& path) {
  NitfFile nitf;
  // Nothing further can be read without an open file, and most of the shortest cuts end here.
  if (nitfOpen(path, NitfMode::read, nitf) != Status::ok) return;
  NitfImageSubheader image;
  if (nitfReadImageSubheader(0, nitf, image) == Status::ok) {
    // The buffer is sized from the damaged subheader itself, so a subheader accepted with absurd
    // dimensions would already show up in this allocation.
    std::vector<std::uint8_t> row(nitf_row_bytes(image, {{0, 0, 0}, 1}));
    static_cast<void>(nitfReadRows(nitf, image, {{0, 0, 0}, 1}, 0, row));
  }
  RpfFrame frame;
  // The frame is tried whether or not the image could be read, because a cut may spoil one and
  // spare the other.
  if (rpfOpenFrame(nitf, RpfKind::cadrg, frame) == Status::ok) {
    std::vector<std::uint8_t> planes(3 * rpf_frame_pixels);
    // Row 1535 is the last of a CADRG frame's 1536, so it reaches towards the end of the data,
    // where a cut is most likely to be felt. Three planes are asked for, hence the threefold
    // buffer.
    static_cast<void>(rpfReadRowColour(nitf, frame, 1535, {{0, 1, 2}, 3}, planes));
  }
  static_cast<void>(nitfClose(nitf));
}

TEST(DamagedInput, CutNitfAndRpfFilesFailWithoutHarm) {
  const test::TempWorkspace workspace;
  test::write_file("spec.json", R"({"out": "pic.ntf", "rows": 5, "cols": 9, "nbpp": 12, "nbpr": 2,
                                     "des": [[209, 20]]})");
  auto outcome = test::run_program(
      {"python3", test::source_path("tests/raster/fixtures/make_nitf.py").string(), "spec.json"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  outcome = test::run_program(
      {"python3", test::source_path("tests/raster/fixtures/make_rpf.py").string(), "frame.ntf"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  for (const char* name : {"pic.ntf", "frame.ntf"}) {
    const auto bytes = test::read_file(name);
    for (const auto cut : cuts_of(bytes.size())) {
      test::write_file("cut.ntf", bytes.substr(0, cut));
      read_all("cut.ntf");
    }
  }
  // The exact list also shows that the readers left no files of their own behind.
  EXPECT_EQ(test::names_in("."),
            (std::vector<std::string>{"cut.ntf", "frame.ntf", "pic.ntf", "spec.json"}));
}

TEST(DamagedInput, AbsurdCountsAreRefused) {
  const test::TempWorkspace workspace;
  // Builds a valid file from a fragment of JSON and returns its bytes for editing. Each call
  // overwrites spec.json and pic.ntf, so the edited copies go under other names.
  const auto pic = [](std::string_view spec) {
    test::write_file("spec.json", "{\"out\": \"pic.ntf\", " + std::string(spec) + "}");
    const auto outcome = test::run_program(
        {"python3", test::source_path("tests/raster/fixtures/make_nitf.py").string(), "spec.json"});
    EXPECT_EQ(outcome.status, 0) << outcome;
    return test::read_file("pic.ntf");
  };
  // NUMI 999 in a short file.
  auto bytes = pic("\"rows\": 2");
  // Three digits replace three, so the fields behind them keep their places. The open itself must
  // fail, since the file header has to list a length for each image.
  bytes.replace(400, 3, "999");
  test::write_file("many.ntf", bytes);
  NitfFile nitf;
  EXPECT_EQ(nitfOpen("many.ntf", NitfMode::read, nitf), Status::failed);
  // UDIDL 2: no room for its overflow field.
  bytes = pic("\"rows\": 2, \"udid_file\": \"spec.json\"");
  // The length field directly follows the four-character magnification "1.0 ". A length other than
  // zero has to cover the three-digit overflow field, which 2 can't.
  const auto udidl = bytes.find("1.0 ") + 4;
  bytes.replace(udidl, 5, "00002");
  test::write_file("udidl.ntf", bytes);
  // The file header is intact, so the open succeeds and the damage is met when the subheader is
  // read.
  ASSERT_EQ(nitfOpen("udidl.ntf", NitfMode::read, nitf), Status::ok);
  NitfImageSubheader image;
  EXPECT_EQ(nitfReadImageSubheader(0, nitf, image), Status::failed);
  // The same object is opened again below, so this file is closed first.
  static_cast<void>(nitfClose(nitf));
  // Nine bands, each claiming 65,536 lookup entries the file does not hold.
  bytes = pic("\"rows\": 2, \"bands\": 9");
  for (std::size_t at = bytes.find("N   0"); at != std::string::npos;
       at = bytes.find("N   0", at + 8)) {
    // A table count of 0 becomes 1, followed by the entry count 65536. The bytes grow by six each
    // time, so the positions of later bands are searched for afresh, not computed in advance.
    bytes.replace(at + 4, 1, "1655360");
  }
  test::write_file("luts.ntf", bytes);
  ASSERT_EQ(nitfOpen("luts.ntf", NitfMode::read, nitf), Status::ok);
  EXPECT_EQ(nitfReadImageSubheader(0, nitf, image), Status::failed);
  static_cast<void>(nitfClose(nitf));

  // A GRASS header claiming the largest row count keeps its counts and resolutions sane.
  const auto huge = grsParseCellHeader(
      "proj: 1\nzone: 0\nnorth: 1\nsouth: 0\neast: 1\nwest: 0\nrows: 2147483647\ncols: 1\n");
  ASSERT_TRUE(huge.header);
  EXPECT_EQ(huge.header->rows, 2147483647);
  // One unit from south to north is divided among 2,147,483,647 rows, so the resolution is tiny
  // but still positive.
  EXPECT_DOUBLE_EQ(huge.header->ns_res, 1.0 / 2147483647);
}

// Headers that no file of theirs can hold are refused with the file's name, as the describe
// reports them, and nothing is sized by them: each is asked about within 256 MB.
TEST(DamagedInput, HeadersBeyondTheirFilesAreRefusedWithTheirNames) {
  const test::TempWorkspace workspace;
  struct Case {
    ImageType type;
    std::string name, bytes, header, message;
  };
  const std::string erdas_size = "Invalid image size in Erdas header of bad.lan";
  const std::string shorter = " is shorter than its header says";
  // 2147483520 is the largest float below 2^31, so it still converts to a 32-bit count. Two rows
  // of 2147483647 columns at 32 bits would take about 17 GB. In the last case one row of 4 bytes
  // would fit, but the skipped byte raises the need to 5.
  const std::vector<Case> cases{
      {ImageType::erdas, "bad.lan", test::erdas_header_bytes(-1, 2, 2) + "abcd", "", erdas_size},
      {ImageType::erdas, "bad.lan", test::erdas_header_bytes(1, 0, 2) + "abcd", "", erdas_size},
      {ImageType::erdas, "bad.lan", test::erdas_header_bytes(1, 2147483520.0F, 1) + "abcd", "",
       "Image file bad.lan" + shorter},
      {ImageType::bil, "bad.bil", "abcd", "NROWS -1\nNCOLS 2\n",
       "Header of bad.bil gives no usable image size"},
      {ImageType::bsq, "bad.bil", "abcd", "NROWS 2\nNCOLS 2\nNBANDS 0\n",
       "Header of bad.bil gives no usable image size"},
      {ImageType::bip, "bad.bil", "abcd", "NROWS 2\nNCOLS 2147483647\nNBITS 32\n",
       "Image file bad.bil" + shorter},
      {ImageType::bil, "bad.bil", "abcd", "NROWS 1.5\nNCOLS 4\nSKIPBYTES 1\n",
       "Image file bad.bil" + shorter},
  };
  for (const Case& c : cases) {
    test::write_file(c.name, c.bytes);
    // Erdas files carry their header inside and need no bad.hdr. Their cases run first, before
    // such a file exists.
    if (!c.header.empty()) test::write_file("bad.hdr", c.header);
    const auto outcome =
        test::run_program({"rasterinfo", std::to_string(static_cast<int>(c.type)), c.name},
                          {.memory_limit = test::default_memory_limit});
    // A refusal is an answer, not a failure of the program: the status stays 0 and the sizes read
    // -1.
    EXPECT_EQ(outcome.status, 0) << c.header << outcome;
    EXPECT_EQ(outcome.out.substr(0, 16), "size -1\nbands -1") << c.header << outcome;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.header << outcome;
  }
  // Bitmaps of depths no bitmap has, and one of a thousand billion pixels in 1,178 bytes.
  const std::string bmp_header = "Unable to read the BMP header of bad.bmp";
  // The first three spoil the depth and the fourth has no rows, so the header itself is refused.
  // The last has a readable header and fails when its size is compared with the file's.
  const std::vector<std::pair<std::string, std::string>> bitmaps{
      {test::bmp_header_bytes(40, 2, 2, 0) + std::string(16, 'x'), bmp_header},
      {test::bmp_header_bytes(40, 2, 2, 247) + std::string(16, 'x'), bmp_header},
      {test::bmp_header_bytes(40, 2, 2, 65535) + std::string(16, 'x'), bmp_header},
      {test::bmp_header_bytes(40, 2, 0, 8), bmp_header},
      {test::bmp_header_bytes(64, 1048600, 1572865, 8) + std::string(1100, 'x'),
       "Image file bad.bmp" + shorter},
  };
  for (const auto& [bytes, message] : bitmaps) {
    test::write_file("bad.bmp", bytes);
    const auto outcome = test::run_program({"rasterinfo", "14", "bad.bmp"},
                                           {.memory_limit = test::default_memory_limit});
    EXPECT_EQ(outcome.status, 0) << outcome;
    EXPECT_EQ(outcome.out.substr(0, 16), "size -1\nbands -1") << outcome;
    EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome;
  }
  // What the file holds is still described.
  test::write_file("good.hdr", "NROWS 1.5\nNCOLS 4\n");
  test::write_file("good.bil", "abcd");
  EXPECT_EQ(test::run_program({"rasterinfo", "8", "good.bil"}).out.substr(0, 15),
            "size 1 1 4\nband");
  // The palette takes 256 × 4 = 1024 bytes, and two rows of 2 pixels, each padded to 4 bytes, take
  // the other 8.
  test::write_file("good.bmp", test::bmp_header_bytes(40, 2, 2, 8) + std::string(1024 + 8, 'x'));
  EXPECT_EQ(test::run_program({"rasterinfo", "14", "good.bmp"}).out.substr(0, 15),
            "size 0 2 2\nband");
}

}  // namespace
}  // namespace zor::raster
