// JPEG files made by cjpeg, drawn on a headless canvas and compared with what djpeg decodes.
#include "display/images/drivers/jfif_images.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/entries/display_entries.h"
#include "harness/program.h"
#include "harness/x_server.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

// Small enough for the sample formulas below to fit a byte (4 * 60 = 240, 6 * 36 = 216), and no
// multiple of 8, so the JPEG's last blocks are only partly picture.
constexpr int width = 61, height = 37;

/// Sample (x, y) of a binary PGM file whose header has three lines, as djpeg writes it.
int grey_sample(const std::string& pgm, int x, int y) {
  // Ends up just after the third newline, on the first sample.
  std::size_t at = 0;
  for (int line = 0; line < 3; ++line)
    at = pgm.find('\n', at) + 1;
  // One byte a sample and no row padding: (40, 10) lies 10 * 61 + 40 = 650 bytes in. The cast
  // keeps greys above 127 from turning negative.
  return static_cast<unsigned char>(pgm.at(at + static_cast<std::size_t>(y * width + x)));
}

class JfifImagesTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    install_jfif_images();
    std::string ppm = fmt::format("P6\n{} {}\n255\n", width, height);
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c)
        ppm += {static_cast<char>(4 * c), static_cast<char>(6 * r), static_cast<char>(c * r % 256)};
    test::write_file("p.ppm", ppm);
    // The order matters, as djpeg reads what cjpeg has just written. JPEG loses detail, so the
    // expected pixels come from the decoded files and not from p.ppm.
    for (const char* command : {"cjpeg p.ppm > c.jpg", "cjpeg -grayscale p.ppm > g.jpg",
                                "djpeg -pnm c.jpg > c.pnm", "djpeg -pnm g.jpg > g.pnm"}) {
      const auto made = test::run_program({"sh", "-c", command});
      ASSERT_EQ(made.status, 0) << made;
    }
  }
  static ImageRequest request(std::string_view name) {
    // The window of 100 x 100 pixels is larger than the picture, which leaves canvas around it to
    // check.
    return {.imageType = 15,
            .name = name,
            .band = 1,
            .transform = {1, 0, 0, 1, 0, 0},
            .window = {0, 0, 99, 99}};
  }
};

TEST_F(JfifImagesTest, ThreeBandsEqualTheDecodedPicture) {
  const auto decoded = testing::read_picture("c.pnm");
  ASSERT_EQ(decoded.width, width);
  ImageRequest r = request("c.jpg");
  r.threeBand = true;
  r.bandParameters = {1, 2, 3};
  ASSERT_EQ(IMGDSP(r), drawn);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto p = decoded.at(x, y);
      ASSERT_EQ(at(x, y), rgb(p.red, p.green, p.blue)) << x << "," << y;
    }
  // Nothing may be painted beyond the picture's 61 x 37 pixels.
  EXPECT_TRUE(blue_outside(0, 0, width, height));
}

TEST_F(JfifImagesTest, OneBandIsThatComponentAsGrey) {
  const auto decoded = testing::read_picture("c.pnm");
  ASSERT_EQ(IMGDSP(request("c.jpg")), drawn);
  // The first pixel, one inside and the last one, (60, 36). Band 1 is the red component.
  for (const auto& [x, y] : {std::pair{0, 0}, {30, 20}, {60, 36}})
    EXPECT_EQ(at(x, y), grey(decoded.at(x, y).red)) << x << "," << y;
  // The header outlives the drawing and stays until it is forgotten explicitly.
  ASSERT_TRUE(imgSavedJfifHeader());
  EXPECT_EQ(imgSavedJfifHeader()->width, width);
  imgForgetJfifHeader();
  EXPECT_FALSE(imgSavedJfifHeader());
}

TEST_F(JfifImagesTest, AGreyPictureAskedForThreeBandsIsDrawnAsOne) {
  const std::string decoded = test::read_file("g.pnm");
  // grey_sample counts one byte a pixel, which holds for P5 but not for a colour P6 file.
  ASSERT_EQ(decoded.substr(0, 2), "P5");
  ImageRequest r = request("g.jpg");
  r.threeBand = true;
  r.bandParameters = {1, 2, 3};
  MessageCapture messages;
  ASSERT_EQ(IMGDSP(r), drawn);
  // The missing bands are reported, yet the status is still `drawn`.
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"Not a JFIF multi-band image, g.jpg has 1 band(s)\n"}));
  EXPECT_EQ(at(40, 10), grey(grey_sample(decoded, 40, 10)));
  EXPECT_EQ(at(60, 36), grey(grey_sample(decoded, 60, 36)));
  // A file that is no JPEG fails and the next good one is drawn.
  test::write_file("bad.jpg", "not a picture");
  EXPECT_EQ(IMGDSP(request("bad.jpg")), not_drawn);
  EXPECT_EQ(IMGDSP(request("g.jpg")), drawn);
}

}  // namespace
}  // namespace zor::images
