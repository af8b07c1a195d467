// Images drawn onto a 1024 x 1024 canvas of a private X server by image_driver, against the
// decoders of libtiff and libjpeg on the same files: a grey LZW TIFF against tiffcp writing it
// uncompressed to memory, an RGB JPEG against djpeg. The driver's memory must follow rows and
// strips, not the image.

#include <string>
#include <vector>

#include "harness.h"
#include "harness/program.h"
#include "harness/x_server.h"

namespace zor::bench {
namespace {

constexpr int canvas = 1024;

void make_tiff(const std::string& name, int side) {
  const std::string s = std::to_string(side);
  must_run({"sh", "-c",
            "pgmramp -diag " + s + " " + s +
                " | pnmtotiff > plain.tif && tiffcp -c lzw plain.tif " + name +
                " && rm plain.tif"});
}

void make_jpeg(const std::string& name, int side) {
  const std::string s = std::to_string(side);
  must_run({"sh", "-c",
            "pgmramp -lr " + s + " " + s + " > r.pgm && pgmramp -tb " + s + " " + s +
                " > g.pgm && pgmramp -diag " + s + " " + s +
                " > b.pgm && rgb3toppm r.pgm g.pgm b.pgm | cjpeg -quality 90 > " + name +
                " && rm r.pgm g.pgm b.pgm"});
}

Cost draw(const testing::XServer& server, int type, const std::string& name, int bands, int side) {
  return measure({"env", "DISPLAY=" + server.name(),
                  (test::program_directory() / "image_driver").string(), std::to_string(type), name,
                  std::to_string(bands), std::to_string(canvas),
                  std::to_string(double(canvas) / side)});
}

const Benchmark registered("images", [](Report& report) {
  const testing::XServer server(testing::XServer::Manager::none, "1280x1024x24");
  for (const int side : {4096, 8192}) {
    const std::string s = std::to_string(side);
    make_tiff("big.tif", side);
    make_tiff("quarter.tif", side / 2);
    report.add(
        {.job = "grey LZW TIFF of " + s + " x " + s + " onto a canvas",
         .cost = draw(server, 7, "big.tif", 1, side),
         .yardstick = "tiffcp -c none to memory",
         .yardstick_cost = measure({"tiffcp", "-c", "none", "big.tif", "/dev/shm/zorbench.tif"}),
         .most_ratio = side == 4096 ? 2.0 : 0.0,
         .most_megabytes = 32,
         .quarter_cost = draw(server, 7, "quarter.tif", 1, side / 2)});
    make_jpeg("big.jpg", side);
    make_jpeg("quarter.jpg", side / 2);
    report.add({.job = "RGB JPEG of " + s + " x " + s + " onto a canvas",
                .cost = draw(server, 15, "big.jpg", 3, side),
                .yardstick = "djpeg",
                .yardstick_cost = measure({"sh", "-c", "djpeg big.jpg > /dev/null"}),
                .most_ratio = side == 4096 ? 2.0 : 0.0,
                .most_megabytes = 32,
                .quarter_cost = draw(server, 15, "quarter.jpg", 3, side / 2)});
  }
  must_run({"rm", "-f", "/dev/shm/zorbench.tif"});
});

}  // namespace
}  // namespace zor::bench
