// Images drawn by image_driver onto a canvas of a private X server, read back from the screen
// with xwd and xwdtopnm and compared with what tifftopnm and djpeg decode.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/waiting.h"
#include "harness/workspace.h"
#include "harness/x_server.h"

namespace zor::images {
namespace {

using testing::Screenshot;
using testing::XServer;

constexpr int width = 61, height = 37;

void run(const std::string& command) {
  const auto made = test::run_program({"sh", "-c", command});
  ASSERT_EQ(made.status, 0) << command << "\n" << made;
}

/// What the driver wrote so far.
std::string driver_output() {
  return std::filesystem::exists("driver.out") ? test::read_file("driver.out") : "";
}

/// The first `scale` x `scale` blow-up of `want` at the top left of the screen, as text of the
/// first pixel that differs, or empty.
std::string difference(const Screenshot& screen, const Screenshot& want, int scale) {
  for (int y = 0; y < want.height * scale; ++y)
    for (int x = 0; x < want.width * scale; ++x)
      if (!(screen.at(x, y) == want.at(x / scale, y / scale))) return fmt::format("{},{}", x, y);
  return {};
}

/// Draws `type` image `path` at `scale` device cells a cell, its bands 1 or 3, and reads the screen
/// until it shows `want` blown up `blow_up` times (a busy server may take its time); the first
/// difference of the last look, or empty.
std::string drawn_on(const XServer& server, int type, const std::string& path, int bands,
                     const std::string& scale, int blow_up, const Screenshot& want) {
  // The driver keeps its canvas until it is stopped, once the screen has been judged.
  ::setenv("IMAGE_DRIVER_HOLD", std::to_string(3 * 60 * 1000).c_str(), 1);
  const int driver = server.start({(test::program_directory() / "image_driver").string(),
                                   std::to_string(type), path, std::to_string(bands), "200", scale},
                                  "driver.out", "driver.err");
  (void)testing::eventually([] { return driver_output().find("drawn") != std::string::npos; },
                            std::chrono::milliseconds(50));
  std::string differs = "nothing drawn";
  (void)testing::eventually(
      [&] { return (differs = difference(server.screenshot(), want, blow_up)).empty(); },
      std::chrono::milliseconds(200));
  XServer::stop(driver);
  ::unsetenv("IMAGE_DRIVER_HOLD");
  EXPECT_NE(driver_output().find("drawn 0"), std::string::npos) << driver_output();
  return differs;
}

TEST(ImagesOnX, PicturesReachTheScreen) {
  test::TempWorkspace workspace;
  const XServer server;
  ASSERT_TRUE(server.running());
  std::string ppm = fmt::format("P6\n{} {}\n255\n", width, height);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      ppm += {static_cast<char>(4 * c), static_cast<char>(6 * r), static_cast<char>(c * r % 256)};
  test::write_file("p.ppm", ppm);
  run("pnmtotiff -truecolor p.ppm > t.tif && tiffcp -c lzw -r 5 t.tif l.tif");
  run("tifftopnm l.tif > l.ppm && cjpeg p.ppm > c.jpg && djpeg -pnm c.jpg > c.ppm");
  // A bilevel picture in group 4 coding, shown one band.
  run("ppmtopgm p.ppm | pamthreshold -simple -threshold 0.4 | pamtopnm > b.pbm && "
      "pnmtotiff -g4 b.pbm > g4.tif && tifftopnm g4.tif | ppmtoppm > g4.ppm");
  struct Case {
    int type;
    std::string image, decoded;
    int scale;
  };
  for (const Case& c : {Case{7, "l.tif", "l.ppm", 2}, Case{15, "c.jpg", "c.ppm", 1},
                        Case{7, "g4.tif", "g4.ppm", 1}}) {
    const int bands = c.image == "g4.tif" ? 1 : 3;
    const Screenshot want = testing::read_picture(c.decoded);
    ASSERT_EQ(want.width, width);
    EXPECT_EQ(drawn_on(server, c.type, c.image, bands, std::to_string(c.scale), c.scale, want), "")
        << c.image;
  }
}

/// A picture of `columns` x `rows` pixels, pixel (x, y) grey `value(x, y)`.
Screenshot grey_picture(int columns, int rows, const std::function<int(int, int)>& value) {
  Screenshot picture{columns, rows, {}};
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const auto v = static_cast<std::uint8_t>(value(x, y));
      picture.pixels.push_back({v, v, v});
    }
  }
  return picture;
}

TEST(ImagesOnX, GridsReachTheScreenBlockByBlock) {
  // A 64 x 48 grid of cells (c + r) % 256 in blocks of 16 x 16 shows grey c + r under IDENTITY
  // without a colour file. Twice enlarged each cell is 2 x 2 pixels; halved, pixel (x, y) is the
  // cell (2x, 2y) under its centre, so the rows and columns between are never shown.
  test::TempWorkspace workspace;
  const XServer server;
  ASSERT_TRUE(server.running());
  run(fmt::format("{} layer g INTEGER VALUES 64 48 16 16 1 0 0 RAMP",
                  (test::program_directory() / "gridmake").string()));
  EXPECT_EQ(drawn_on(server, 10, "g", 1, "2", 2,
                     grey_picture(64, 48, [](int c, int r) { return c + r; })),
            "");
  EXPECT_EQ(drawn_on(server, 10, "g", 1, "0.5", 1,
                     grey_picture(32, 24, [](int x, int y) { return 2 * x + 2 * y; })),
            "");
}

}  // namespace
}  // namespace zor::images
