// Raster rows: GRASS colour lookup against a plain 256-entry table, uncompressed NITF rows and
// the rows of an RPF frame against a memcpy of the same bytes, and JPEG rows of JFIF and NITF
// images against djpeg of the same streams.

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/grass/colour_tables.h"
#include "raster/jfif/jfif_images.h"
#include "raster/nitf/image_blocks.h"
#include "raster/rpf/frames.h"

namespace zor::bench {
namespace {

using namespace raster;

// The message is a plain pointer, so checks inside the timed loops build no string unless they
// fail.
void must(bool done, const char* what) {
  if (!done) throw std::runtime_error(what);
}

// The fixed seed gives both lookups the same cells. Values run from 1 to 200, the range of the
// colour rules below.
std::vector<std::int32_t> cells_of(std::size_t count) {
  std::vector<std::int32_t> cells(count);
  std::mt19937 random(3);
  for (auto& cell : cells)
    cell = std::int32_t(random() % 200 + 1);
  return cells;
}

Cost colour_lookup(std::size_t count) {
  GrassColors colours;
  // Two ramps meeting at 100: blue to red, then red to green. Most cells therefore need a colour
  // between two given ones.
  must(grsParseColors("% 1 200\n1:0:0:255 100:255:0:0\n100:255:0:0 200:0:255:0\n", colours) ==
           Status::ok,
       "colour table");
  const auto cells = cells_of(count);
  std::vector<std::uint8_t> red(count), green(count), blue(count);
  return measure_here([&] { grsColorLookup(cells, red, green, blue, colours); });
}

Cost table_lookup(std::size_t count) {
  std::array<std::uint8_t, 256> table_red{}, table_green{}, table_blue{};
  // The entries wrap at 256, so entry 100 holds 300 - 256 = 44. The colours themselves are of no
  // account, only the three loads for each cell.
  for (int at = 0; at < 256; ++at)
    table_red[std::size_t(at)] = table_green[std::size_t(at)] = table_blue[std::size_t(at)] =
        std::uint8_t(at * 3);
  const auto cells = cells_of(count);
  std::vector<std::uint8_t> red(count), green(count), blue(count);
  return measure_here([&] {
    for (std::size_t at = 0; at < count; ++at) {
      // The mask keeps the index within the table; cells of 1 to 200 pass through unchanged.
      const auto value = std::size_t(cells[at] & 255);
      red[at] = table_red[value];
      green[at] = table_green[value];
      blue[at] = table_blue[value];
    }
  });
}

Cost copy_bytes(std::size_t bytes) {
  // Filling both buffers here touches their memory before the clock starts, so the copy is not
  // charged for first use of the pages.
  std::vector<char> from(bytes, 1), to(bytes);
  return measure_here([&] { std::memcpy(to.data(), from.data(), bytes); });
}

void make_nitf(const std::string& path, int side, int bits) {
  // Multiplying before dividing keeps the half bytes: 2048 * 2048 * 12 / 8 is 6,291,456, whereas
  // 12 / 8 taken first would give 1.
  const auto bytes = std::size_t(side) * std::size_t(side) * std::size_t(bits) / 8;
  std::string data(bytes, '\0');
  std::mt19937 random(5);
  for (auto& byte : data)
    byte = char(random());
  test::write_file("data.bin", data);
  test::write_file("spec.json", "{\"out\": \"" + path + "\", \"rows\": " + std::to_string(side) +
                                    ", \"cols\": " + std::to_string(side) + ", \"nbpp\": " +
                                    std::to_string(bits) + ", \"data_file\": \"data.bin\"}");
  must_run(
      {"python3", test::source_path("tests/raster/fixtures/make_nitf.py").string(), "spec.json"});
}

// Opening the file and reading the subheader stay outside the timing, which covers only the rows.
Cost nitf_rows(const std::string& path) {
  NitfFile nitf;
  NitfImageSubheader image;
  must(nitfOpen(path, NitfMode::read, nitf) == Status::ok &&
           nitfReadImageSubheader(0, nitf, image) == Status::ok,
       "NITF image");
  // The buffer is sized for the same band selection that the reads pass; the two must be changed
  // together.
  std::vector<std::uint8_t> row(nitf_row_bytes(image, {{0, 0, 0}, 1}));
  return measure_here([&] {
    for (std::int64_t r = 0; r < image.nrows; ++r)
      must(nitfReadRows(nitf, image, {{0, 0, 0}, 1}, r, row) == Status::ok, "NITF row");
  });
}

// Fewer rows of the same frame serve as the quarter, 384 of 1536, so no second file is needed.
Cost rpf_rows(int rows) {
  NitfFile nitf;
  RpfFrame frame;
  must(nitfOpen("frame.ntf", NitfMode::read, nitf) == Status::ok &&
           rpfOpenFrame(nitf, RpfKind::cadrg, frame) == Status::ok,
       "RPF frame");
  // Room for the three colours of each pixel in a row.
  std::vector<std::uint8_t> planes(3 * rpf_frame_pixels);
  return measure_here([&] {
    for (int r = 0; r < rows; ++r)
      must(rpfReadRowColour(nitf, frame, r, {{0, 1, 2}, 3}, planes) == Status::ok, "RPF row");
  });
}

// Writes a binary PPM, three bytes a pixel, and has cjpeg compress it. The values wrap at 256 and
// give each channel its own pattern, so the picture is neither flat nor noise.
void make_picture(const std::string& path, int width, int height) {
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  ppm.reserve(ppm.size() + std::size_t(width) * std::size_t(height) * 3);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      ppm += char(r + c);
      ppm += char(r * 3);
      ppm += char(c * 5 + r / 7);
    }
  }
  test::write_file("picture.ppm", ppm);
  must_run({"sh", "-c", "cjpeg picture.ppm > " + path});
}

Cost jfif_rows(const std::string& path) {
  // These outlive both functions below: the preparation fills them and the timed part reads
  // through them.
  std::optional<File> file;
  std::vector<std::uint8_t> row;
  std::optional<JfifHeader> header;
  return measure_here(
      [&] {
        for (std::int32_t r = 0; r < header->height; ++r)
          must(jfifReadRows(row, r, 0, header->width) == Status::ok, "JPEG row");
        // Closing belongs to the timed run, so the next run needs the fresh opening that the
        // preparation makes. The row and close calls name no image, so one image is open at a
        // time.
        static_cast<void>(jfifClose());
      },
      [&] {
        // The old file is let go before the new one is opened; emplace alone would open the new
        // one first.
        file.reset();
        file.emplace(*File::open(path, File::Mode::read));
        header = jfifOpen(*file, 0);
        must(header.has_value(), "JPEG header");
        row.resize(std::size_t(header->width) * 3);
      });
}

const Benchmark registered("raster", [](Report& report) {
  report.add({.job = "GRASS colour lookup of 10 million cells",
              .cost = colour_lookup(10'000'000),
              .yardstick = "256-entry table lookup",
              .yardstick_cost = table_lookup(10'000'000),
              .most_ratio = 5,
              .quarter_cost = colour_lookup(2'500'000)});
  // At 12 bits two pixels share three bytes, so a row takes more than copying, and the ratio
  // allowed is 20 instead of 4.
  for (const int bits : {8, 12}) {
    make_nitf("full.ntf", 2048, bits);
    const auto cost = nitf_rows("full.ntf");
    make_nitf("quarter.ntf", 1024, bits);
    report.add({.job = "uncompressed NITF rows, " + std::to_string(bits) + " bits",
                .cost = cost,
                .yardstick = "memcpy",
                .yardstick_cost = copy_bytes(std::size_t(2048) * 2048 * std::size_t(bits) / 8),
                .most_ratio = bits == 8 ? 4.0 : 20.0,
                .quarter_cost = nitf_rows("quarter.ntf")});
  }
  must_run(
      {"python3", test::source_path("tests/raster/fixtures/make_rpf.py").string(), "frame.ntf"});
  report.add({.job = "rows of a CADRG frame",
              .cost = rpf_rows(1536),
              .yardstick = "memcpy",
              .yardstick_cost = copy_bytes(std::size_t(1536) * 1536 * 3),
              .most_ratio = 10,
              .quarter_cost = rpf_rows(384)});
  make_picture("big.jpg", 4000, 3000);
  const auto cost = jfif_rows("big.jpg");
  // Half the width and half the height make a quarter of the pixels.
  make_picture("small.jpg", 2000, 1500);
  report.add({.job = "JPEG rows of 4000 x 3000",
              .cost = cost,
              .yardstick = "djpeg",
              .yardstick_cost = measure({"djpeg", "-outfile", "/dev/null", "big.jpg"}),
              .most_ratio = 1.2,
              .quarter_cost = jfif_rows("small.jpg")});
});

}  // namespace
}  // namespace zor::bench
