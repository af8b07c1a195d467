// Images and grids plotted through the raster plot onto a PostScript page, as plotout drives the
// kernel's output device: ghostscript paints the document and each pixel must be the image's cell under it,
// nearest neighbour, but for one pixel at each cell's edges.
//
// The placement, worked out by hand. The transformation (30, 0, 0, 30, 600, 900) puts the centre of
// cell (c, r) on device cell (600 + 30c, 900 + 30r), rows counted down from the top of a page 3300
// device rows high; a cell is 30 device cells square, from 15 before its centre. At 300 device
// cells an inch, a device cell is 0.24 of a point, so cell (c, r) covers x from 140.4 + 7.2c and y
// from 579.6 - 7.2r down, in points from the page's lower left: the whole image x 140.4 to 212.4,
// y 522 to 579.6.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "harness/x_server.h"

namespace zor::test {
namespace {

using testing::Rgb;

constexpr int columns = 10, rows = 8;
constexpr double left = 140.4, top = 579.6, cell = 7.2;

struct ImageCase {
  const char* name;
  int type;  ///< 8 a BIL image, 10 a grid
  int bands;
  std::function<Rgb(int c, int r)> colour;
};

/// A BIL image of `bands` bands of 8 bits, its samples from `colour`, with its header; or a grid of
/// the red samples, which shows them as grey without a colour file.
void write_image(const ImageCase& image) {
  if (image.type == 10) {
    std::string cells;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        cells += std::to_string(image.colour(c, r).red) + " ";
    write_file("cells.txt", cells);
    const auto made = run_program({"sh", "-c",
                                   (program_directory() / "gridmake").string() + " layer " +
                                       image.name + " INTEGER VALUES 10 8 4 4 1 0 0 < cells.txt"});
    ASSERT_EQ(made.status, 0) << made;
    return;
  }
  std::string header =
      "LAYOUT BIL\nNROWS 8\nNCOLS 10\nNBITS 8\nNBANDS " + std::to_string(image.bands) + "\n";
  write_file(std::string(image.name) + ".hdr", header);
  std::string samples;
  for (int r = 0; r < rows; ++r) {
    for (int band = 0; band < image.bands; ++band) {
      for (int c = 0; c < columns; ++c) {
        const Rgb v = image.colour(c, r);
        samples += static_cast<char>(band == 0 ? v.red : band == 1 ? v.green : v.blue);
      }
    }
  }
  write_file(std::string(image.name) + ".bil", samples);
}

/// The four numbers of the document's bounding box.
std::array<int, 4> box_of(const std::string& document) {
  std::array<int, 4> box{};
  const auto at = document.find("%%BoundingBox:");
  if (at == std::string::npos) return box;
  std::istringstream in(document.substr(at + 14));
  in >> box[0] >> box[1] >> box[2] >> box[3];
  return box;
}

TEST(PostScriptImages, EachPixelIsTheCellUnderItButAtTheEdges) {
  TempWorkspace workspace;
  const ImageCase cases[] = {
      {"grey", 8, 1,
       [](int c, int r) {
         const auto v = static_cast<std::uint8_t>(15 + 11 * c + 17 * r);
         return Rgb{v, v, v};
       }},
      {"colour", 8, 3,
       [](int c, int r) {
         return Rgb{static_cast<std::uint8_t>(20 * c), static_cast<std::uint8_t>(30 * r),
                    static_cast<std::uint8_t>(255 - 20 * c)};
       }},
      {"grid", 10, 1,
       [](int c, int r) {
         const auto v = static_cast<std::uint8_t>(15 + 11 * c + 17 * r);
         return Rgb{v, v, v};
       }},
  };
  for (const ImageCase& image : cases) {
    write_image(image);
    write_file("plot.kwd", "");
    const std::string path = image.type == 10 ? image.name : std::string(image.name) + ".bil";
    write_file("plot.txt", "clock 0\nopen 2 a.ps\nnewdev 1041 1\nimgplt " +
                               std::to_string(image.type) + " " + path + " " +
                               std::to_string(image.bands) +
                               " 0 0 2549 3299 3300 30 0 0 30 600 900\nnewdev 0 1\n");
    const auto plotted = run_program({"plotout", "plot.kwd", "plot.txt"});
    ASSERT_EQ(plotted.status, 0) << plotted;
    EXPECT_NE(plotted.out.find("imgplt 0"), std::string::npos) << plotted;
    const auto painted = run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                                      "-sDEVICE=ppmraw", "-r72", "-sOutputFile=page.ppm", "a.ps"});
    ASSERT_EQ(painted.status, 0) << painted;
    const std::array<int, 4> box = box_of(read_file("a.ps"));
    const testing::Screenshot page = testing::read_picture("page.ppm");
    ASSERT_GT(page.width, 0) << image.name;
    int judged = 0;
    for (int row = 0; row < page.height; ++row) {
      for (int column = 0; column < page.width; ++column) {
        // The pixel's centre in points, and where it lies among the cells.
        const double x = box[0] + column + 0.5;
        const double y = box[3] - row - 0.5;
        const double u = (x - left) / cell;
        const double v = (top - y) / cell;
        const double near_edge = std::min(std::abs(u - std::round(u)), std::abs(v - std::round(v)));
        if (near_edge * cell < 1) continue;
        const bool inside = u > 0 && v > 0 && u < columns && v < rows;
        const Rgb expected =
            inside ? image.colour(static_cast<int>(u), static_cast<int>(v)) : Rgb{255, 255, 255};
        ASSERT_EQ(page.at(column, row), expected) << image.name << " at " << x << " " << y;
        ++judged;
      }
    }
    EXPECT_GT(judged, columns * rows * 20) << image.name;
  }
}

}  // namespace
}  // namespace zor::test
