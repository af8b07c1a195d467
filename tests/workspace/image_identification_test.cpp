/*
 * Checks how image files are told apart and what can be read of their properties. Identification
 * goes from a name to a type, by extension, by content or by trying extensions on a name without
 * one. The property functions take that type together with a path and answer for colour map,
 * compression, depth and statistics, with -1 where there is no answer. The images come partly from
 * external converter programs and partly from bytes composed here, which puts chosen values into
 * the header fields.
 */
#include "workspace/image_identification.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/names.h"
#include "support/bytes.h"
#include "workspace/image_properties.h"

namespace zor::workspace {
namespace {

using raster::ImageType;

// The program has to exit with 0. Its standard output may be a binary image, which a string holds
// with its zero bytes.
std::string run(std::vector<std::string> command) {
  const test::Outcome outcome = test::run_program(std::move(command));
  EXPECT_EQ(outcome.status, 0) << outcome;
  return outcome.out;
}

// A binary PGM of 40 by 30 pixels, hence 1200 bytes after the header. The steps of 7 wrap at 256,
// so pixel 37 holds 259 - 256 = 3.
std::string grey_picture() {
  std::string pgm = "P5\n40 30\n255\n";
  for (int pixel = 0; pixel < 1200; ++pixel)
    pgm += char(pixel * 7 % 256);
  return pgm;
}

// An empty optional is needed for no image, because 0 is itself a type code.
std::optional<ImageType> type_of(std::string_view name) {
  const auto image = image_identify(name);
  if (!image) return std::nullopt;
  return image->type;
}

TEST(ImageIdentification, ByExtensionContentAndProbedName) {
  const test::TempWorkspace workspace;
  test::write_file("g.pgm", grey_picture());
  test::write_file("g.tif", run({"pamtotiff", "g.pgm"}));
  // The TIFF bytes stand under an extension that names no image type, so the content has to tell.
  std::filesystem::copy_file("g.tif", "g.dat");
  test::write_file("g.bmp.x", run({"ppmtobmp", "g.pgm"}));
  // Not called g.bmp, since the probe for g below would then find it before g.tif.
  std::filesystem::rename("g.bmp.x", "b.bmp");
  test::write_file("j.jpg", run({"pnmtojpeg", "g.pgm"}));
  test::write_file("sun", run({"pnmtorast", "g.pgm"}));
  test::write_file("fake.tif", "not a picture");
  test::write_file("s.svf", "");
  EXPECT_EQ(type_of("g.tif"), ImageType::tiff);
  EXPECT_EQ(type_of("fake.tif"), ImageType::tiff);
  EXPECT_EQ(type_of("g.dat"), ImageType::tiff);
  EXPECT_EQ(type_of("b.bmp"), ImageType::bmp);
  EXPECT_EQ(type_of("j.jpg"), ImageType::jfif);
  EXPECT_EQ(type_of("sun"), ImageType::sun_raster);
  const auto probed = image_identify("g");
  ASSERT_TRUE(probed);
  EXPECT_EQ(probed->type, ImageType::tiff);
  EXPECT_EQ(probed->path, ANAME("g.tif", PathCode::file));
  EXPECT_FALSE(image_identify("absent"));

  // Status 0 does not mean not found: it comes here with the word SVF, while an absent name is
  // told by the word UNKNOWN.
  const auto svf = IMGEXI("s.svf");
  EXPECT_EQ(svf.status, 0);
  EXPECT_EQ(svf.word, "SVF");
  EXPECT_EQ(IMGEXI("g.tif").status, 1);
  EXPECT_EQ(IMGEXI("absent").word, "UNKNOWN");
  EXPECT_EQ(IMGEXI(std::string(128, 'a')).status, -1);
  // A name whose probes do not fit the 127 characters of a path counts as not found.
  const auto long_name = std::string(124, 'p');
  // 124 letters and .tif make 128 characters, one beyond the limit, so the file is there and still
  // is not found.
  test::write_file(long_name + ".tif", "x");
  EXPECT_FALSE(IMGTYP(long_name));
}

TEST(ImageIdentification, ProbesSeeTheFolderAsItIsAtEachCall) {
  const test::TempWorkspace workspace;
  // A folder large enough to be listed once and kept.
  for (int file = 0; file < 100; ++file)
    test::write_file("many/f" + std::to_string(file), "");
  const auto identified = [] {
    const auto image = image_identify("many/pic");
    return image ? std::pair{image->type, std::filesystem::path(image->path).filename().string()}
                 : std::pair{ImageType::grid, std::string("none")};
  };
  EXPECT_EQ(identified().second, "none");
  // The folder was just searched without pic.tif in it; the answer must follow the new file and
  // not a kept listing.
  test::write_file("many/pic.tif", "");
  EXPECT_EQ(identified(), std::pair(ImageType::tiff, std::string("pic.tif")));
  // With both files present the BMP is chosen although it is the newer one, so the order of
  // probing decides.
  test::write_file("many/pic.bmp", "");
  EXPECT_EQ(identified(), std::pair(ImageType::bmp, std::string("pic.bmp")));
  std::filesystem::remove("many/pic.bmp");
  // The extension is found in upper case too, and the path carries the spelling on disk.
  std::filesystem::rename("many/pic.tif", "many/pic.TIF");
  EXPECT_EQ(identified(), std::pair(ImageType::tiff, std::string("pic.TIF")));
  // The length 4 is given because the text would otherwise end at its zero byte. These are the
  // first bytes of a little-endian TIFF, and the exact name now goes before the probed pic.TIF.
  test::write_file("many/pic", std::string("II*\0", 4));
  EXPECT_EQ(identified(), std::pair(ImageType::tiff, std::string("pic")));
}

TEST(ImageIdentification, GrassRastersByThreeNames) {
  const test::TempWorkspace workspace;
  std::filesystem::create_directories("base/spearfish/PERMANENT/cell");
  test::write_file("base/spearfish/PERMANENT/cell/elev", "");
  ::setenv("GISDBASE", std::filesystem::absolute("base").c_str(), 1);
  // The three parts are location, mapset and raster, looked up as spearfish/PERMANENT/cell/elev
  // below GISDBASE. The file is empty, so the path is what identifies it.
  const auto image = image_identify("spearfish:PERMANENT:elev");
  ::unsetenv("GISDBASE");
  // The variable is unset before this assertion, which leaves the test at once on failure and
  // would otherwise pass the setting on to later tests.
  ASSERT_TRUE(image);
  EXPECT_EQ(image->type, ImageType::grass);
}

TEST(ImageIdentification, TypeWordsAndExtensions) {
  EXPECT_EQ(image_type_code("B"), 8);
  EXPECT_EQ(image_type_code("s"), 0);
  EXPECT_EQ(image_type_code("CAD"), 1001);
  EXPECT_FALSE(image_type_code("XYZ"));
  EXPECT_EQ(image_type_name(ImageType::nitf), "NITF");
  EXPECT_FALSE(image_type_name(static_cast<ImageType>(16)));
  EXPECT_EQ(image_type_extension(ImageType::adrg, "map"), "map.img");
  EXPECT_EQ(image_type_extension(ImageType::cib, "map"), "map.cib");
  // The answer is the position of the dot before the extension, 9 here; the dot at 3 belongs to
  // the folder, and Tif is accepted in mixed case.
  EXPECT_EQ(image_extension_check("dir.x/pic.Tif"), 9u);
  EXPECT_FALSE(image_extension_check("pic.png"));
}

TEST(ImageProperties, AnswerForTiffImagesAsTiffinfoDescribesThem) {
  const test::TempWorkspace workspace;
  test::write_file("g.pgm", grey_picture());
  test::write_file("g.tif", run({"pamtotiff", "g.pgm"}));
  // The g3 and g4 codings take bilevel images, hence a second picture. A row of 16 pixels packs
  // into 2 bytes; row 2 is 0x3C followed by 2.
  std::string pbm = "P4\n16 8\n";
  for (int row = 0; row < 8; ++row)
    pbm += std::string{char(0xF0 >> row), char(row)};
  test::write_file("b.pbm", pbm);
  test::write_file("b.tif", run({"pamtotiff", "b.pbm"}));
  struct Case {
    std::vector<std::string> command;
    const char* file;
    int result;
    const char* name;
  };
  const Case cases[] = {
      {{"tiffcp", "-c", "none", "g.tif", "none.tif"}, "none.tif", 0, ""},
      {{"tiffcp", "-c", "lzw", "g.tif", "lzw.tif"}, "lzw.tif", 1, "TIFF-5"},
      {{"tiffcp", "-c", "packbits", "g.tif", "pack.tif"}, "pack.tif", 1, "Pack-Bits"},
      {{"tiffcp", "-c", "g3", "b.tif", "g3.tif"}, "g3.tif", 1, "TIFF-3"},
      {{"tiffcp", "-c", "g4", "b.tif", "g4.tif"}, "g4.tif", 1, "TIFF-4"},
  };
  for (const auto& [command, file, result, name] : cases) {
    static_cast<void>(run(command));
    const auto compression = image_compression_name(ImageType::tiff, file);
    EXPECT_EQ(compression.result, result) << file;
    EXPECT_EQ(compression.value.value_or(""), name) << file;
    EXPECT_EQ(image_has_colormap(ImageType::tiff, file), 0) << file;
  }
  EXPECT_EQ(image_depth(ImageType::tiff, "g.tif").value, 8);
  EXPECT_EQ(image_depth(ImageType::tiff, "b.tif").value, 1);
  EXPECT_EQ(image_depth(ImageType::tiff, "absent.tif").result, -1);
}

/// A little-endian TIFF of one strip whose directory holds the entries given.
std::string scripted_tiff(const std::vector<std::array<std::uint32_t, 4>>& entries,
                          const std::string& data) {
  // Writes an 8-byte header that points to the directory at 8, then a 2-byte count, 12 bytes per
  // entry and a 4-byte zero for no further directory. The data thus begins at 14 + 12 * entries,
  // which callers need for values too large for an entry.
  std::string bytes = "II";
  ByteWriter out(bytes, std::endian::little);
  out.write(std::uint16_t{42});
  out.write(std::uint32_t{8});
  out.write(std::uint16_t(entries.size()));
  for (const auto& [tag, type, count, value] : entries) {
    out.write(std::uint16_t(tag));
    out.write(std::uint16_t(type));
    out.write(count);
    out.write(value);
  }
  out.write(std::uint32_t{0});
  return bytes + data;
}

TEST(ImageProperties, ScriptedTiffDepthsAndColourMaps) {
  const test::TempWorkspace workspace;
  // BitsPerSample (8, 8) held in the entry itself: two values, both 8, are read; a third would
  // be beyond the tag.
  test::write_file("two.tif",
                   scripted_tiff({{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 3, 2, 8 | 8u << 16}}, ""));
  EXPECT_EQ(image_depth(ImageType::tiff, "two.tif").value, 8);
  // The low half of the value is the first sample, 8, the high half the second, 4; unequal depths
  // give no single answer.
  test::write_file("mixed.tif", scripted_tiff({{256, 3, 1, 1}, {258, 3, 2, 8 | 4u << 16}}, ""));
  EXPECT_EQ(image_depth(ImageType::tiff, "mixed.tif").result, -1);
  // Header 8, count 2, three entries of 12 and the end marker 4: the colour map begins at byte 50.
  // It holds 768 = 3 * 256 values of 2 bytes.
  const std::uint32_t map_at = 8 + 2 + 12 * 3 + 4;
  test::write_file("map.tif", scripted_tiff({{256, 3, 1, 1}, {258, 3, 1, 8}, {320, 3, 768, map_at}},
                                            std::string(768 * 2, '\0')));
  EXPECT_EQ(image_has_colormap(ImageType::tiff, "map.tif"), 1);
}

// A band image has a colour map when its ".clr" gives colours to values that its pixels can hold;
// a short file naming a value of 700 million costs no table of that size to find out.
TEST(ImageProperties, BandImageColourMapsWithinTheImageDepth) {
  const test::TempWorkspace workspace;
  test::write_file("scene.hdr", "NBITS 8\n");
  test::write_file("scene.bil", std::string(16, '\0'));
  // At 8 bits a pixel reaches 255. The colour for 0 is valid, but 700000000 is out of reach and
  // the whole map is refused; 200 in the second file passes.
  test::write_file("scene.clr", "0 10 20 30\n700000000 1 2 3\n");
  EXPECT_EQ(image_has_colormap(ImageType::bil, "scene.bil"), 0);
  test::write_file("scene.clr", "0 10 20 30\n200 1 2 3\n");
  EXPECT_EQ(image_has_colormap(ImageType::bil, "scene.bil"), 1);
}

TEST(ImageProperties, ErdasStatisticsFromTheFirstBandsRecord) {
  const test::TempWorkspace workspace;
  std::string header = "HEAD74";
  header.resize(128, '\0');
  test::write_file("scene.lan", header);
  std::string record = "TRAIL74";
  record.resize(1152, '\0');
  // The name takes bytes 0 to 6, so the band number is byte 7; then come maximum and minimum. 200
  // has to be read as unsigned, as a signed byte would make it -56.
  record[7] = 1;
  record[8] = char(200);
  record[9] = 3;
  store(record.data() + 12, 50.5f, std::endian::little);
  store(record.data() + 24, 12.25f, std::endian::little);
  std::string other = record;
  // A record of band 2 must not count: alone in the file, as further down, it gives result 0.
  other[7] = 2;
  test::write_file("scene.sta", record + other);
  const auto statistics = image_statistics(ImageType::erdas, "scene.lan");
  ASSERT_EQ(statistics.result, 1);
  EXPECT_EQ(statistics.value->minimum, 3);
  EXPECT_EQ(statistics.value->maximum, 200);
  EXPECT_EQ(statistics.value->mean, 50.5f);
  EXPECT_EQ(statistics.value->deviation, 12.25f);
  test::write_file("scene.sta", other);
  EXPECT_EQ(image_statistics(ImageType::erdas, "scene.lan").result, 0);
  // Only a trailer's reals are swapped; any other record of the first band counts as it stands,
  // and the last one wins.
  std::string big = record;
  big.replace(0, 7, "TRAILER");
  store(big.data() + 12, 7.5f, std::endian::big);
  store(big.data() + 24, 0.5f, std::endian::big);
  std::string plain = record;
  plain.replace(0, 7, "BAND  1");
  plain[9] = 9;
  store(plain.data() + 12, 60.25f, std::endian::little);
  // Band 2 after big changes nothing, so 7.5 stands; of two records of band 1 the later counts,
  // giving 60.25 and 9 or 7.5 and 3.
  for (const auto& [file, mean, minimum] :
       {std::tuple{big + other, 7.5f, 3}, {record + plain, 60.25f, 9}, {plain + big, 7.5f, 3}}) {
    test::write_file("scene.sta", file);
    const auto found = image_statistics(ImageType::erdas, "scene.lan");
    ASSERT_EQ(found.result, 1) << mean;
    EXPECT_EQ(found.value->mean, mean);
    EXPECT_EQ(found.value->minimum, minimum);
  }
  // An infinite deviation turns the result to 0 although the mean, minimum and maximum are as
  // before.
  store(record.data() + 24, std::numeric_limits<float>::infinity(), std::endian::little);
  test::write_file("scene.sta", record);
  EXPECT_EQ(image_statistics(ImageType::erdas, "scene.lan").result, 0);
  test::write_file("scene.gis", header);
  std::filesystem::copy_file("scene.sta", "scene.STA");
  EXPECT_EQ(image_statistics(ImageType::erdas, "scene.gis").result, 0);
  EXPECT_EQ(image_depth(ImageType::erdas, "scene.lan").value, 8);
}

// A Sun raster answers from its header: map type 0 or 1 is the colour map's absence or presence,
// any other (a raw map) no answer; raster type 2 is run-length coded, 0 and 1 plain, others no
// answer; the depth is the header's own.
TEST(ImageProperties, SunRasterAnswersFromItsHeader) {
  const test::TempWorkspace workspace;
  // Eight big-endian words make the 32-byte header: magic number, width 4, height 2, depth 8, data
  // length 8, type, map type and map length. The 8 bytes after it are the 4 * 2 pixels.
  const auto sun = [](std::uint32_t type, std::uint32_t map_type) {
    std::string header(32, '\0');
    const std::array<std::uint32_t, 8> words = {0x59a66a95, 4, 2, 8, 8, type, map_type, 0};
    for (std::size_t at = 0; at < words.size(); ++at)
      store(header.data() + at * 4, words[at], std::endian::big);
    return header + std::string(8, '\0');
  };
  // The third case joins a raw map with run-length coding: having no answer on the map must not
  // spoil the one on compression.
  for (const auto& [type, map_type, colour_map, compressed, name] : {std::tuple{1u, 0u, 0, 0, ""},
                                                                     {0u, 1u, 1, 0, ""},
                                                                     {2u, 2u, -1, 1, "RUN LENGTH"},
                                                                     {3u, 0u, 0, -1, ""}}) {
    test::write_file("pic.ras", sun(type, map_type));
    EXPECT_EQ(image_has_colormap(ImageType::sun_raster, "pic.ras"), colour_map) << type;
    const auto compression = image_compression_name(ImageType::sun_raster, "pic.ras");
    EXPECT_EQ(compression.result, compressed) << type;
    EXPECT_EQ(compression.value.value_or(""), name) << type;
    EXPECT_EQ(image_depth(ImageType::sun_raster, "pic.ras").value, 8) << type;
  }
  // Codes without an answer routine: a user format beyond the first, and a code that names none.
  for (const int code : {1001, 20}) {
    const auto type = static_cast<ImageType>(code);
    EXPECT_EQ(image_has_colormap(type, "pic.ras"), -1) << code;
    EXPECT_EQ(image_compression_name(type, "pic.ras").result, -1) << code;
    // For statistics the two codes part: 1001 answers 0, for none found, while 20 gives -1.
    EXPECT_EQ(image_statistics(type, "pic.ras").result, code >= 1000 ? 0 : -1) << code;
  }
}

}  // namespace
}  // namespace zor::workspace
