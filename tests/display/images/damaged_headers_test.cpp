// Small files whose headers promise far more than they hold, drawn by each format's driver in a
// child of the test under a memory limit of 256 MB: each is refused, within the limit.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/drivers/bmp_images.h"
#include "display/images/drivers/erdas_images.h"
#include "display/images/drivers/jfif_images.h"
#include "display/images/drivers/standard_images.h"
#include "display/images/drivers/sun_images.h"
#include "display/images/drivers/udf_images.h"
#include "display/images/entries/display_entries.h"
#include "harness/memory_limit.h"
#include "harness/program.h"
#include "platform/vkbase/messages.h"
#include "raster/fixtures/header_bytes.h"
#include "support/bytes.h"

namespace zor::images {
namespace {

std::string big_endian_words(std::initializer_list<std::uint32_t> words) {
  std::string bytes;
  ByteWriter out(bytes, std::endian::big);
  for (const auto word : words)
    out.write(word);
  return bytes;
}

/// A bitmap of an information header of `info_size` bytes, then `pixel_bytes` bytes.
std::string bmp(std::int32_t width, std::int32_t height, std::uint16_t bits,
                std::uint32_t info_size, std::size_t pixel_bytes) {
  return test::bmp_header_bytes(info_size, width, height, bits) + std::string(pixel_bytes, 'x');
}

/// An ERDAS header, then `data` bytes.
std::string erdas(std::int16_t bands, float columns, float rows, std::size_t data) {
  return test::erdas_header_bytes(bands, columns, rows) + std::string(data, 'x');
}

void run(const std::string& command) {
  const auto made = test::run_program({"sh", "-c", command});
  ASSERT_EQ(made.status, 0) << command << "\n" << made;
}

/// Sets the sizes of the first frame header of the JPEG file at `path` to `width` x `height`.
void resize_jpeg(const std::string& path, std::uint16_t width, std::uint16_t height) {
  std::string bytes = test::read_file(path);
  for (const char* frame : {"\xFF\xC0", "\xFF\xC2"}) {
    const auto at = bytes.find(frame);
    if (at == std::string::npos) continue;
    store(bytes.data() + at + 5, height, std::endian::big);
    store(bytes.data() + at + 7, width, std::endian::big);
    break;
  }
  test::write_file(path, bytes);
}

void make_nitf(const std::string& spec) {
  test::write_file("spec.json", "{" + spec + "}");
  const auto made = test::run_program(
      {"python3", test::source_path("tests/raster/fixtures/make_nitf.py").string(), "spec.json"});
  ASSERT_EQ(made.status, 0) << made;
}

/// The drivers are installed in the children alone: the other tests know only their own.
void install_drivers() {
  install_bmp_images();
  install_erdas_images();
  install_jfif_images();
  install_standard_images();
  install_sun_images();
  install_udf_images();
}

class DamagedHeadersTest : public CanvasFixture {
 protected:
  struct Case {
    std::int32_t type;
    std::string name;
    bool threeBand = false;
  };
  /// How drawing each case ends in a child of its own, which says at most one thing.
  void expect_refused(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      ImageRequest request{.imageType = c.type,
                           .name = c.name,
                           .band = 1,
                           .transform = {1, 0, 0, 1, 0, 0},
                           .window = {0, 0, 99, 99}};
      if (c.threeBand) {
        request.threeBand = true;
        request.bandParameters = {1, 2, 3};
      }
      EXPECT_EQ(test::run_within_memory([&] {
                  install_drivers();
                  const MessageCapture messages;
                  const int status = IMGDSP(request);
                  // An allocation refused under the limit is not a refusal of the header.
                  for (const auto& text : messages.texts())
                    if (text.find("nsufficient memory") != std::string::npos ||
                        text.find("nable to allocate memory") != std::string::npos)
                      return 1;
                  // One damage, one message: a three-band drawing refused is not tried again.
                  return messages.texts().size() > 1 ? 100 + int(messages.texts().size()) : status;
                }),
                test::LimitedEnd::returned(not_drawn))
          << c.name;
    }
  }
};

TEST_F(DamagedHeadersTest, EachReaderRefusesWhatItsFileCannotHold) {
  test::write_file("os2.bmp", bmp(1048600, 1572865, 8, 64, 1100));
  test::write_file("depth.bmp", bmp(4, 4, 247, 40, 1100));
  // Run-length coded, so held to no file size: one row of 100,000,000 pixels of 32 bits.
  test::write_file("runs.bmp", test::bmp_header_bytes(40, 100000000, 1, 32, 1) + "abcd");
  test::write_file("wide.lan", erdas(1, 2147483520.0F, 1, 4));
  test::write_file("bands.lan", erdas(-1, 2, 2, 4));
  test::write_file("wide.bil", "abcd");
  test::write_file("wide.hdr", "NROWS 2\nNCOLS 2147483647\nNBITS 32\n");
  test::write_file("tall.bil", "abcd");
  test::write_file("tall.hdr", "NROWS 2147483647\nNCOLS 1\nNBANDS 3\n");
  // Sun rasters of one 2^31 - 1 pixel row, plain and in runs, in 36 bytes.
  const std::uint32_t sun_magic = 0x59A66A95;
  test::write_file("wide.ras",
                   big_endian_words({sun_magic, 2147483647, 1, 8, 4, 1, 0, 0}) + "abcd");
  test::write_file("runs.ras",
                   big_endian_words({sun_magic, 2147483647, 1, 8, 4, 2, 0, 0}) + "abcd");
  test::write_file("tall.ras",
                   big_endian_words({sun_magic, 16, 2147483647, 8, 4, 2, 0, 0}) + "abcd");
  // JPEG files, baseline and progressive, that say they are 65,000 pixels a side.
  std::string pgm = "P5\n8 8\n255\n" + std::string(64, '\x80');
  test::write_file("small.pgm", pgm);
  run("cjpeg small.pgm > huge.jpg && cjpeg -progressive small.pgm > progressive.jpg");
  resize_jpeg("huge.jpg", 65000, 65000);
  resize_jpeg("progressive.jpg", 65000, 65000);
  // NITF images of 81,911,808 columns or rows of blocks, in 16 bytes of data.
  test::write_file("d.bin", "abcdefghijklmnop");
  make_nitf(R"("out": "wide.ntf", "rows": 2, "cols": 81911808, "nbpr": 9999, "nppbh": 8192,
              "bands": 3, "data_file": "d.bin")");
  make_nitf(R"("out": "tall.ntf", "rows": 81911808, "cols": 4, "nbpc": 9999, "nppbv": 8192,
              "data_file": "d.bin")");
  expect_refused({{14, "os2.bmp"},
                  {14, "depth.bmp"},
                  {14, "runs.bmp"},
                  {3, "wide.lan"},
                  {3, "bands.lan"},
                  {3, "wide.lan", true},
                  {8, "wide.bil"},
                  {11, "tall.bil"},
                  {9, "tall.bil", true},
                  {2, "wide.ras"},
                  {2, "runs.ras"},
                  {2, "tall.ras"},
                  {15, "progressive.jpg"},
                  {1002, "wide.ntf"},
                  {1002, "wide.ntf", true},
                  {1002, "tall.ntf"}});
  // A baseline stream is decoded a row at a time: one cut short is refused at the first row that
  // its data does not hold, within the limit, rather than drawn as libjpeg pads it.
  const ImageRequest baseline{.imageType = 15,
                              .name = "huge.jpg",
                              .band = 1,
                              .transform = {1, 0, 0, 1, 0, 0},
                              .window = {0, 0, 99, 99}};
  EXPECT_EQ(test::run_within_memory([&] {
              install_drivers();
              return IMGDSP(baseline);
            }),
            test::LimitedEnd::returned(not_drawn));
}

}  // namespace
}  // namespace zor::images
