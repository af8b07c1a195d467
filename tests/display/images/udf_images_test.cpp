// NITF images written by the raster tests' fixture script, drawn through the user-defined format
// table on a headless canvas at scale 1.
#include "display/images/drivers/udf_images.h"

#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/entries/display_entries.h"
#include "harness/program.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

void make_nitf(const std::string& spec) {
  test::write_file("spec.json", "{" + spec + "}");
  const auto outcome = test::run_program(
      {"python3", test::source_path("tests/raster/fixtures/make_nitf.py").string(), "spec.json"});
  ASSERT_EQ(outcome.status, 0) << outcome;
}

int sample(int c, int r, int b) { return (r * 7 + c + b * 50) % 256; }

class UdfImagesTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    install_udf_images();
  }
  static ImageRequest request(std::string_view name) {
    return {.imageType = 1002,
            .name = name,
            .band = 1,
            .transform = {1, 0, 0, 1, 0, 0},
            .window = {0, 0, 99, 99}};
  }
};

TEST_F(UdfImagesTest, OneBandAndThreeBandsShowTheirSamples) {
  make_nitf(R"("out": "grey.ntf", "cols": 6, "rows": 3)");
  ASSERT_EQ(IMGDSP(request("grey.ntf")), drawn);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 6; ++c)
      EXPECT_EQ(at(c, r), grey(sample(c, r, 0))) << c << "," << r;
  EXPECT_TRUE(blue_outside(0, 0, 6, 3));

  make_nitf(R"("out": "rgb.ntf", "cols": 5, "rows": 2, "bands": 3)");
  ImageRequest three = request("rgb.ntf");
  three.threeBand = true;
  three.bandParameters = {1, 2, 3};
  ASSERT_EQ(IMGDSP(three), drawn);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c)
      EXPECT_EQ(at(c, r), rgb(sample(c, r, 0), sample(c, r, 1), sample(c, r, 2))) << c;

  ImageRequest fourth = request("rgb.ntf");
  fourth.band = 4;
  MessageCapture messages;
  EXPECT_EQ(IMGDSP(fourth), not_drawn);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"Invalid band number, rgb.ntf has 3 band(s)\n"}));
  raster::UdfImageInfo info;
  ImageRecord none;
  ASSERT_EQ(imgSavedUdfHeader(none, info, nullptr), 0);
  EXPECT_EQ(info.bands, 3);
  imgForgetUdfHeader();
  EXPECT_EQ(imgSavedUdfHeader(none, info, nullptr), -1);
}

// Three bands stopped by damaged data fail, and the image is not drawn again in one band. The
// blocks are 8 columns wide: a file cut in the last band's last row still holds as many bytes as
// its samples take, and is refused only when that row is read.
TEST_F(UdfImagesTest, ThreeBandsCutShortAreNotDrawnAgainInOne) {
  make_nitf(R"("out": "rgb.ntf", "cols": 5, "rows": 2, "bands": 3, "nppbh": 8)");
  const std::string whole = test::read_file("rgb.ntf");
  test::write_file("cut.ntf", whole.substr(0, whole.size() - 4));
  ImageRequest three = request("cut.ntf");
  three.threeBand = true;
  three.bandParameters = {1, 2, 3};
  MessageCapture messages;
  EXPECT_EQ(IMGDSP(three), not_drawn);
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Error in image file data\n"}));
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(at(c, 0), rgb(sample(c, 0, 0), sample(c, 0, 1), sample(c, 0, 2))) << c;
    EXPECT_EQ(at(c, 1), blue) << c;
  }
}

TEST_F(UdfImagesTest, DeepSamplesWithoutAStretchAreStretchedOverTheirDepth) {
  make_nitf(R"("out": "deep.ntf", "cols": 3, "rows": 1, "nbpp": 16, "abpp": 16,
               "pattern": "0x1234 + c * 0x100")");
  ImageRecord record;
  ASSERT_EQ(imgOpen(record, "deep.ntf", 1002, 1, kind_display), 1);
  EXPECT_FLOAT_EQ(record.colourTable.stretchScale, 256.0F / 65536.0F);
  EXPECT_EQ(record.colourTable.stretchHigh, 65535);
  EXPECT_EQ(record.colourTable.count, 256);
}

TEST_F(UdfImagesTest, DeepSamplesShowTheirActualBitsOverTheGreyRamp) {
  // 16 actual bits show their high byte; 11 actual bits their top eight: 2047 white, 1024 128.
  make_nitf(R"("out": "deep.ntf", "cols": 3, "rows": 1, "nbpp": 16, "abpp": 16,
               "pattern": "0x1234 + c * 0x100")");
  ASSERT_EQ(IMGDSP(request("deep.ntf")), drawn);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(at(c, 0), grey(0x12 + c)) << c;
  make_nitf(R"("out": "eleven.ntf", "cols": 3, "rows": 1, "nbpp": 16, "abpp": 11,
               "pattern": "[2047, 1024, 8][c]")");
  ASSERT_EQ(IMGDSP(request("eleven.ntf")), drawn);
  EXPECT_EQ(at(0, 0), grey(255));
  EXPECT_EQ(at(1, 0), grey(128));
  EXPECT_EQ(at(2, 0), grey(1));
  EXPECT_TRUE(blue_outside(0, 0, 3, 1));
}

}  // namespace
}  // namespace zor::images
