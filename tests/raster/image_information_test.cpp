/*
 * Asks images of many formats for their size, bands and placement, and checks the answers against
 * files made on the spot. Pictures come from command-line image tools, while grids come from
 * gridmake and the remaining formats from headers built here byte by byte or line by line. A
 * question goes to the typed functions, to those that take a number for the type, or to the
 * rasterinfo program, whose printed lines show the answers together. Where files are involved they
 * lie in a temporary workspace under relative names, so a workspace is set up first. A placement
 * comes from a registration, a world file, the image's own header or a default, and several tests
 * add or remove one of these to see which one wins.
 */
#include "raster/information/image_information.h"

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/fixtures/header_bytes.h"
#include "raster/information/image_queries.h"
#include "raster/world/registrations.h"
#include "support/bytes.h"

namespace zor::raster {
namespace {

// The first two bands hold the low and high byte of the pixel's number, so the 60000 colours
// differ and no palette of 256 can hold them. The grey picture keeps just the first band.
std::string picture(int bands) {
  std::string pnm = (bands == 3 ? "P6" : "P5") + std::string("\n300 200\n255\n");
  for (int pixel = 0; pixel < 300 * 200; ++pixel) {
    const int colour[] = {pixel % 256, pixel / 256 % 256, pixel % 7};
    for (int band = 0; band < bands; ++band)
      pnm += char(colour[band]);
  }
  return pnm;
}

// The image tools write their picture to standard output, so what is returned here is the file's
// content. A failed tool is reported but does not stop the test.
std::string run(std::vector<std::string> command) {
  const test::Outcome outcome = test::run_program(std::move(command));
  EXPECT_EQ(outcome.status, 0) << outcome;
  return outcome.out;
}

/// What the driver prints for an image: its answers, and the library's lines apart.
test::Outcome rasterinfo(ImageType type, const std::string& path) {
  // The program takes the type as the number behind the enumerator.
  return test::run_program({"rasterinfo", std::to_string(static_cast<int>(type)), path});
}

/// The pictures that the image tools write, in colour and grey.
void write_pictures() {
  test::write_file("pic.ppm", picture(3));
  test::write_file("pic.pgm", picture(1));
  test::write_file("pic.tif", run({"pnmtotiff", "-truecolor", "pic.ppm"}));
  // tiffcp writes its own output file, so there is nothing to keep from standard output. -B makes
  // the copy big-endian, so that both byte orders are read.
  static_cast<void>(run({"tiffcp", "-B", "pic.tif", "big.tif"}));
  test::write_file("grey.tif", run({"pnmtotiff", "pic.pgm"}));
  test::write_file("pic.bmp", run({"ppmtobmp", "pic.ppm"}));
  test::write_file("os2.bmp", run({"ppmtobmp", "-os2", "pic.ppm"}));
  test::write_file("grey.bmp", run({"ppmtobmp", "pic.pgm"}));
  test::write_file("pic.jpg", run({"cjpeg", "pic.ppm"}));
  test::write_file("grey.jpg", run({"cjpeg", "-grayscale", "pic.pgm"}));
  test::write_file("pic.ras", run({"pnmtorast", "pic.ppm"}));
}

TEST(ImageInformation, SizesAndBandsOfThePicturesTheToolsWrite) {
  const test::TempWorkspace workspace;
  write_pictures();
  struct Case {
    ImageType type;
    const char* path;
    int result;
    int bands;
  };
  // TIFF answers 1, the bitmap and JPEG readers 0; a Sun raster has one band however deep.
  const Case cases[] = {
      {ImageType::tiff, "pic.tif", 1, 3},  {ImageType::tiff, "big.tif", 1, 3},
      {ImageType::tiff, "grey.tif", 1, 1}, {ImageType::bmp, "pic.bmp", 0, 3},
      {ImageType::bmp, "os2.bmp", 0, 3},   {ImageType::bmp, "grey.bmp", 0, 1},
      {ImageType::jfif, "pic.jpg", 0, 3},  {ImageType::jfif, "grey.jpg", 0, 1},
  };
  for (const auto& [type, path, result, bands] : cases) {
    const auto size = imgReadSize(type, path);
    EXPECT_EQ(size.result, result) << path;
    // ASSERT stops the test before an empty value is read below.
    ASSERT_TRUE(size.value) << path;
    EXPECT_EQ(size.value->rows, 200) << path;
    EXPECT_EQ(size.value->columns, 300) << path;
    EXPECT_EQ(imgReadBands(type, path).value, bands) << path;
  }
  const auto sun = imgReadSize(ImageType::sun_raster, "pic.ras");
  EXPECT_EQ(sun.result, 1);
  ASSERT_TRUE(sun.value);
  EXPECT_EQ(sun.value->rows, 200);
  EXPECT_EQ(sun.value->columns, 300);
}

TEST(ImageInformation, FixedBandCountsReadNoFileAndUnknownTypesFail) {
  const test::TempWorkspace workspace;
  for (const auto type : {ImageType::rlc, ImageType::sun_raster, ImageType::grass, ImageType::svf,
                          ImageType::lattice}) {
    // No file of this name exists, so an answer shows that the count is fixed by the type.
    EXPECT_EQ(imgReadBands(type, "absent").value, 1);
  }
  EXPECT_EQ(imgReadBands(ImageType::adrg, "absent").value, 3);
  // A third outcome beside success and failure: the result is 0, yet there is no size.
  const auto imagine = imgReadSize(ImageType::imagine, "absent");
  EXPECT_EQ(imagine.result, 0);
  EXPECT_FALSE(imagine.value);
  for (const int code : {0, -3, 16, 99, 100, 10}) {  // pic.tif is no grid
    const auto type = static_cast<ImageType>(code);
    EXPECT_FALSE(imgReadSize(type, "pic.tif").ok()) << code;
    EXPECT_FALSE(imgReadBands(type, "pic.tif").ok()) << code;
    EXPECT_FALSE(imgReadWorld(type, "pic.tif").ok()) << code;
  }
}

TEST(ImageInformation, GridsAndStacksArePlacedByTheirHeaders) {
  const test::TempWorkspace workspace;
  // 4 x 3 cells of 10 from (1000, 2000), and 3 x 3 of 5 from (1030, 2020): a stack of both covers
  // 1000..1045 x 2000..2035 in cells of 10.
  for (const auto& [name, columns, rows, cell, x, y] :
       {std::tuple{"g", "4", "3", "10", "1000", "2000"}, {"h", "3", "3", "5", "1030", "2020"}}) {
    const auto made = test::run_program({"gridmake", "layer", name, "INTEGER", "VALUES", columns,
                                         rows, "2", "2", cell, x, y, "RAMP"});
    ASSERT_EQ(made.status, 0) << made;
  }
  // The order of the layers matters: the stack below has the cell size of "g", its first.
  ASSERT_EQ(test::run_program({"gridmake", "stack", "stk", "g", "h"}).status, 0);
  struct Case {
    const char* name;
    ImageSize size;
    std::int32_t bands;
    World world;
  };
  // "g" reaches up to 2000 + 3 x 10 = 2030, so its upper left cell is centred on 1005, 2025. The
  // stack is 45 by 35, and 4.5 columns and 3.5 rows become 5 and 4; its top of 2035 puts that
  // centre at 2030. A suffix such as ".landuse" changes nothing in the answer.
  for (const Case& c : {Case{"g", {3, 4}, 1, {10, 0, 0, -10, 1005, 2025}},
                        Case{"g.landuse", {3, 4}, 1, {10, 0, 0, -10, 1005, 2025}},
                        Case{"stk", {4, 5}, 2, {10, 0, 0, -10, 1005, 2030}}}) {
    const auto size = IMGSIZE_F(10, c.name);
    ASSERT_TRUE(size) << c.name;
    EXPECT_EQ(size->rows, c.size.rows) << c.name;
    EXPECT_EQ(size->columns, c.size.columns) << c.name;
    EXPECT_EQ(IMGBANDS_F(10, c.name), c.bands) << c.name;
    EXPECT_EQ(IMGWLD(10, c.name), c.world) << c.name;
  }
  // A box holds the outer edges, left, bottom, right and top, whereas a world holds the centre of
  // a cell.
  EXPECT_EQ(IMGBOX(10, "g"), (Box{1000, 2000, 1040, 2030}));
  // A stack of no layers has no size and no bands.
  test::write_file("stk/stack.lst", "");
  EXPECT_FALSE(IMGSIZE_F(10, "stk"));
  EXPECT_FALSE(IMGBANDS_F(10, "stk"));
  // The header now has a type but no cell size, so even the size of a grid that answered before is
  // lost.
  test::write_file("g/cell.hdr", "TYPE INTEGER\n");
  const test::Outcome damaged = rasterinfo(ImageType::grid, "g");
  EXPECT_THAT(damaged.out + damaged.err, testing::HasSubstr("Unable to read Grid header"));
  EXPECT_FALSE(IMGSIZE_F(10, "g"));
}

TEST(ImageInformation, PlacesATiffByWorldFileRegistrationOrDefault) {
  const test::TempWorkspace workspace;
  test::write_file("pic.ppm", picture(3));
  test::write_file("pic.tif", run({"pnmtotiff", "-truecolor", "pic.ppm"}));
  // Without any placement pixels are one unit wide and the lower left one is centred on 0, 0. The
  // edges lie half a pixel further out, and the top row of 200 is centred on 199.
  EXPECT_EQ(IMGBOX(7, "pic.tif"), (Box{-0.5, -0.5, 299.5, 199.5}));
  EXPECT_EQ(IMGWLD(7, "pic.tif"), (World{1, 0, 0, -1, 0, 199}));

  test::write_file("pic.tfw", "10\n0\n0\n-10\n1000\n2000\n");
  // Half a cell of 5 around the centre 1000, 2000 gives left 995 and top 2005; 300 x 10 and 200 x
  // 10 give the other edges. The blanks after the name are not part of it.
  EXPECT_EQ(IMGBOX(7, "pic.tif   "), (Box{995, 5, 3995, 2005}));
  // A registration goes ahead of the world file, which is still there: 400 + 1 = 401 is the new
  // top and 401 - 200 x 2 = 1 the bottom.
  ASSERT_EQ(IMGEPA("pic.tif", {2, 0, 0, -2, 0, 400}), Registration::stored);
  EXPECT_EQ(IMGBOX(7, "pic.tif"), (Box{-1, 1, 599, 401}));
  const auto cell = IMGCEL(7, "pic.tif");
  ASSERT_TRUE(cell);
  // The height is a size and comes out positive, although the world's step down is -2.
  EXPECT_EQ(cell->width, 2);
  EXPECT_EQ(cell->height, 2);
  IMGEPD("pic.tif");
  // With the registration removed the world file counts again.
  EXPECT_EQ(IMGBOX(7, "pic.tif"), (Box{995, 5, 3995, 2005}));
  IMGEPR("pic.tif");

  EXPECT_FALSE(IMGBOX(-7, "pic.tif"));
  EXPECT_FALSE(IMGCEL(-7, "pic.tif"));
  // One character more than the 128 that a name may have.
  const std::string long_name(129, 'a');
  EXPECT_FALSE(IMGSIZE_F(7, long_name));
  EXPECT_FALSE(IMGBANDS_F(7, long_name));
  EXPECT_FALSE(IMGWORLD_F(7, long_name));
  EXPECT_EQ(IMGWLW(7, long_name, {}), Status::failed);
  // Trailing blanks do not count towards the limit.
  EXPECT_TRUE(IMGBANDS_F(1, std::string(128, 'a') + "   "));
}

TEST(ImageInformation, RotationIsACrossTermBeyondOneThousandth) {
  // The cross terms are the second and third numbers of a world. Either one is enough, whatever
  // its sign.
  EXPECT_TRUE(IMGISR({1, 0, 0.5, -1, 0, 0}));
  EXPECT_TRUE(IMGISR({1, -0.5, 0, -1, 0, 0}));
  EXPECT_FALSE(IMGISR({1, 0.0005, 0, -1, 0, 0}));
  // Exactly one thousandth does not yet count as rotation.
  EXPECT_FALSE(IMGISR({1, 0, -0.001, -1, 0, 0}));
}

TEST(ImageInformation, WritesTheWorldFileOfAnImage) {
  const test::TempWorkspace workspace;
  // No image of this name exists: the name alone decides where the world file goes.
  ASSERT_EQ(IMGWLW(7, "pic.tif", {10, 0, 0, -10, 1000, 2000}), Status::ok);
  // A folder without the workspace's new-style marker keeps short names.
  const auto lines = test::read_file("pic.tfw");
  // A line is 18 blanks, 17 characters of number, a blank and the line end, 37 in all.
  EXPECT_EQ(lines.size(), 6u * 37);
  EXPECT_EQ(lines.substr(0, 37), std::string(18, ' ') + "10.00000000000000 \n");
  EXPECT_EQ(IMGWLD(7, "pic.tif"), (World{10, 0, 0, -10, 1000, 2000}));
}

TEST(ImageInformation, AWorldFileThatCannotBeWrittenWholeLeavesTheOldOne) {
  const test::TempWorkspace workspace;
  ASSERT_EQ(IMGWLW(7, "pic.tif", {10, 0, 0, -10, 1000, 2000}), Status::ok);
  const std::string old = test::read_file("pic.tfw");
  // A disk that takes only a hundred bytes more.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  // The six lines need 222 bytes, so a limit of 100 stops the write part-way. Going past it raises
  // SIGXFSZ, which would end the process by default; with the signal ignored the write fails with
  // an error instead. The hard limit is kept, so the soft one can be raised again.
  const rlimit limit{100, before.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
  const Status written = IMGWLW(7, "pic.tif", {20, 0, 0, -20, 3000, 4000});
  // The limit holds for the whole process, so it is lifted before the checks, whose own output
  // could run into it.
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_EQ(written, Status::failed);
  // The old content has to be there unchanged, not cut short or mixed with the new.
  EXPECT_EQ(test::read_file("pic.tfw"), old);
  EXPECT_EQ(IMGWLD(7, "pic.tif"), (World{10, 0, 0, -10, 1000, 2000}));
}

/// An SVF image of 2 rows and 3 columns.
const std::string svf_image =
    test::svf_record({2, 3}) + test::svf_record({1, 2, 3}) + test::svf_record({4, 5, 6});
/// A lattice of 4 columns and 3 rows of nodes from (1000.25, 2000.5), 2.5 apart across and 1.25
/// up: its top row lies at 2000.5 + 2 x 1.25 = 2003, and its cells, centred on the nodes, reach
/// from 1000.25 - 1.25 = 999 to 1000.25 + 3.5 x 2.5 = 1009 across and from 2003 - 2.5 x 1.25 =
/// 1999.875 to 2003 + 0.625 = 2003.625 up.
const std::string lattice_image =
    test::lattice_header_bytes(4, 3, {1000.25, 2000.5, 2.5, 1.25, 0, 10}) +
    std::string(4 * 12, '\0');

TEST(ImageInformation, SvfImagesAndLatticesAnswerFromTheirHeaders) {
  const test::TempWorkspace workspace;
  test::write_file("t.svf", svf_image);
  test::write_file("s.lat", lattice_image);
  // An SVF image is placed by its world file or by default; a lattice by its header.
  const std::pair<ImageType, const char*> cases[] = {{ImageType::svf, "t.svf"},
                                                     {ImageType::lattice, "s.lat"}};
  // The answers stand in the order of the cases. The SVF image has two rows and the default
  // placement, so its top row is centred on 1.
  const char* answers[] = {
      "size 1 2 3\nbands 1 1\nworld 1 1 0 0 -1 0 1\nextent -0.5 -0.5 2.5 1.5\ndepth 1 16\n"
      "compression 0\ncolormap 1\nstatistics 0\n",
      "size 1 3 4\nbands 1 1\nworld 1 2.5 0 0 -1.25 1000.25 2003\n"
      "extent 999 1999.875 1009 2003.625\ndepth 1 32\ncompression 0\ncolormap 0\n"
      "statistics 0\n"};
  for (std::size_t at = 0; at < std::size(cases); ++at) {
    const auto& [type, path] = cases[at];
    const auto outcome = rasterinfo(type, path);
    EXPECT_EQ(outcome.out, answers[at]) << outcome;
    // An image in good order leaves nothing on the error stream.
    EXPECT_EQ(outcome.err, "") << outcome;
  }
  const auto size = IMGSIZE_F(6, "s.lat");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->rows, 3);
  EXPECT_EQ(size->columns, 4);
  // A world file places either ahead of its header: t.sfw is the first name tried, s.latw the
  // third.
  test::write_file("t.sfw", "10\n0\n0\n-10\n500\n800\n");
  test::write_file("s.latw", "2\n0\n0\n-2\n50\n80\n");
  EXPECT_EQ(IMGWLD(5, "t.svf"), (World{10, 0, 0, -10, 500, 800}));
  EXPECT_EQ(IMGWLD(6, "s.lat"), (World{2, 0, 0, -2, 50, 80}));
}

TEST(ImageInformation, DamagedSvfImagesAndLatticesAreRefusedWithTheirReason) {
  const test::TempWorkspace workspace;
  struct Case {
    ImageType type;
    const char* path;
    std::string bytes;
    const char* answers;
    const char* message;
  };
  // The band count is answered even for a damaged file, because it is fixed for both types. In the
  // last two cases the size is good but the placement overflows: three nodes that start at 1e308
  // and lie 1e308 apart end at 3e308, beyond the largest double. "far.lat" does so upwards and
  // "wide.lat" across.
  const Case cases[] = {
      {ImageType::svf, "short.svf", test::svf_record({2, 3}) + test::svf_record({1, 2, 3}),
       "size -1\nbands 1 1\nworld -1\n", "Image file short.svf is shorter than its header says\n"},
      {ImageType::svf, "none.svf", test::svf_record({0, 3}), "size -1\nbands 1 1\nworld -1\n",
       "Invalid image size in SVF header of none.svf\n"},
      {ImageType::svf, "negative.svf", test::svf_record({-2, 3}) + svf_image.substr(6),
       "size -1\nbands 1 1\nworld -1\n", "Invalid image size in SVF header of negative.svf\n"},
      // A first record of one word does not hold the image's size.
      {ImageType::svf, "one.svf", test::svf_record({2}) + svf_image.substr(6),
       "size -1\nbands 1 1\nworld -1\n", "Unable to read SVF header\n"},
      {ImageType::lattice, "cut.lat", lattice_image.substr(0, lattice_image.size() - 1),
       "size -1\nbands 1 1\nworld -1\n", "Unable to read LATTICE header\n"},
      {ImageType::lattice, "far.lat",
       test::lattice_header_bytes(2, 3, {0, 1e308, 1, 1e308, 0, 1}) + std::string(4 * 6, '\0'),
       "size 1 3 2\nbands 1 1\nworld -1\n", "Lattice far.lat reaches beyond finite coordinates\n"},
      {ImageType::lattice, "wide.lat",
       test::lattice_header_bytes(3, 2, {1e308, 0, 1e308, 1, 0, 1}) + std::string(4 * 6, '\0'),
       "size 1 2 3\nbands 1 1\nworld -1\n", "Lattice wide.lat reaches beyond finite coordinates\n"},
  };
  for (const Case& c : cases) {
    test::write_file(c.path, c.bytes);
    const auto outcome = rasterinfo(c.type, c.path);
    // The beginning is compared, down to the world line; the answers after it are not part of this
    // test.
    EXPECT_TRUE(outcome.out.starts_with(c.answers)) << outcome;
    EXPECT_THAT(outcome.err, testing::HasSubstr(c.message)) << outcome;
  }
  // A file that is not there is reported like one with an unreadable header.
  const auto absent = rasterinfo(ImageType::svf, "absent.svf");
  EXPECT_TRUE(absent.out.starts_with("size -1\nbands 1 1\nworld -1\n")) << absent;
  EXPECT_THAT(absent.err, testing::HasSubstr("Unable to read SVF header")) << absent;
}

/// A ".hdr" beside a band image, of 40 rows.
void write_standard_header(std::string_view extra) {
  // Further fields follow the three basic ones, so a test can add a placement without repeating
  // the size.
  test::write_file("scene.hdr", "NROWS 40\nNCOLS 30\nNBANDS 2\n" + std::string(extra));
}

TEST(ImageInformation, BandImagesOfEveryLayoutAnswerAlike) {
  const test::TempWorkspace workspace;
  write_standard_header("");
  for (const auto type : {ImageType::bil, ImageType::bip, ImageType::bsq}) {
    // The image itself is not written, so these answers rest on "scene.hdr" alone, found by
    // replacing the ending. By default the top one of 40 rows is centred on 39.
    const auto outcome = rasterinfo(type, "scene.bil");
    EXPECT_EQ(outcome.out,
              "size 1 40 30\nbands 1 2\nworld 1 1 0 0 -1 0 39\nextent -0.5 -0.5 29.5 39.5\n"
              "depth 1 8\ncompression 0\ncolormap 0\nstatistics 0\n")
        << outcome;
  }
  write_standard_header("ULXMAP 500\nULYMAP 900\nXDIM 2\nYDIM 4\n");
  // The header's corner values are already the centre of the upper left cell and go into the world
  // without a shift of half a cell. The row step of 4 turns negative, since rows run downwards.
  EXPECT_EQ(imgReadWorld(ImageType::bil, "scene.bil").value, (World{2, 0, 0, -4, 500, 900}));
  test::write_file("scene.hdr", "NROWS forty\n");
  // Here the band count comes from the header, so it fails along with the size, unlike for the
  // types with a fixed count.
  const auto outcome = rasterinfo(ImageType::bil, "scene.bil");
  // A band image is uncompressed, without colours or statistics, whatever its header says.
  EXPECT_EQ(outcome.out,
            "size -1\nbands -1\nworld -1\nextent -1\ndepth -1\ncompression 0\ncolormap 0\n"
            "statistics 0\n")
      << outcome;
  EXPECT_NE((outcome.out + outcome.err).find("Unable to read Standard header"), std::string::npos)
      << outcome;
}

/// A "HEADER" form header, big-endian, with real sizes.
std::string erdas_header(float rows, std::int16_t map_type) {
  std::string bytes = "HEADER";
  // Fields not stored below stay zero, and the header is filled up to 128 bytes before the stores
  // write into it.
  bytes.resize(128, '\0');
  store(bytes.data() + 8, std::int16_t{1}, std::endian::big);
  store(bytes.data() + 16, 64.0f, std::endian::big);
  // Sizes are real numbers in this form, so a test can pass a fraction, an infinity or a NaN. The
  // pixels added at the end are always 64 x 32 bytes, whatever the rows say.
  store(bytes.data() + 20, rows, std::endian::big);
  store(bytes.data() + 88, map_type, std::endian::big);
  store(bytes.data() + 112, 300000.0f, std::endian::big);
  store(bytes.data() + 116, 4000000.0f, std::endian::big);
  store(bytes.data() + 120, 30.0f, std::endian::big);
  store(bytes.data() + 124, 25.0f, std::endian::big);
  return bytes + std::string(64 * 32, '\0');
}

TEST(ImageInformation, ErdasSizesAndPlacement) {
  const test::TempWorkspace workspace;
  // 32.75 rows are cut to 32. The map position is the centre of the upper left pixel, so the left
  // edge is 300000 - 15 = 299985 and the right one 299985 + 64 x 30 = 301905. The top is
  // 4000012.5, and 32 x 25 = 800 below it lies the bottom.
  for (const std::int16_t map_type : {1, 20, 99}) {
    test::write_file("scene.lan", erdas_header(32.75f, map_type));
    const auto outcome = rasterinfo(ImageType::erdas, "scene.lan");
    EXPECT_EQ(outcome.out,
              "size 1 32 64\nbands 1 1\nworld 1 30 0 0 -25 300000 4000000\n"
              "extent 299985 3999212.5 301905 4000012.5\ndepth 1 8\ncompression 0\n"
              "colormap 0\nstatistics 0\n")
        << map_type << outcome;
  }
  // An unknown map type does not spoil the image: the size is still answered, the default
  // placement takes over and the message goes to the error stream.
  test::write_file("scene.lan", erdas_header(32, 21));
  auto outcome = rasterinfo(ImageType::erdas, "scene.lan");
  EXPECT_EQ(outcome.out,
            "size 1 32 64\nbands 1 1\nworld 1 1 0 0 -1 0 31\n"
            "extent -0.5 -0.5 63.5 31.5\ndepth 1 8\ncompression 0\ncolormap 0\nstatistics 0\n")
      << outcome;
  EXPECT_NE(outcome.err.find("Unknown Erdas World Coordinate System"), std::string::npos)
      << outcome;
  // Map type 0 places nothing, silently.
  test::write_file("scene.lan", erdas_header(32, 0));
  EXPECT_EQ(imgReadWorld(ImageType::erdas, "scene.lan").value, (World{1, 0, 0, -1, 0, 31}));
  // None of these is a row count an integer can hold or an image can have. In C++ converting the
  // huge, infinite or NaN value to an integer is undefined, so a refusal has to come before any
  // conversion.
  for (const float rows : {1e30f, -2.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()}) {
    test::write_file("scene.lan", erdas_header(rows, 1));
    outcome = rasterinfo(ImageType::erdas, "scene.lan");
    EXPECT_EQ(outcome.out.substr(0, 8), "size -1\n") << rows << outcome;
    EXPECT_NE(outcome.err.find("Invalid image size in Erdas header of scene.lan"),
              std::string::npos)
        << outcome;
  }
}

}  // namespace
}  // namespace zor::raster
