/*
 * Reads TIFF files from two sources: pictures converted by the command line tools pnmtotiff and
 * tiffcp, and small files that `scripted` lays out byte by byte to hold tags the tools would not
 * write. `opened` gives a handle with its first directory, through which tags, strips and raw
 * bytes are read. The handle remembers where the last read of a tag stopped, so the order of reads
 * matters. tifReadWorld takes only a path and turns the georeferencing tags into a world. Most
 * checks run in both byte orders.
 */
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/tiff/georeferencing.h"
#include "raster/world/world_files.h"
#include "support/bytes.h"

namespace zor::raster {
namespace {

/// A 300 × 200 picture, grey when `bands` is 1.
std::string picture(int bands) {
  // Samples repeat every 251 pixels, which does not divide the width of 300, so rows and strips
  // start at different values and a wrong offset shows. Pixel 300, the first of row 1, holds 300 %
  // 251 = 49, then 98 and 147 in the other bands.
  std::string pnm = (bands == 3 ? "P6" : "P5") + std::string("\n300 200\n255\n");
  for (int pixel = 0; pixel < 300 * 200; ++pixel) {
    for (int band = 0; band < bands; ++band)
      pnm += char(pixel * (band + 1) % 251);
  }
  return pnm;
}

std::string run(std::vector<std::string> command) {
  const test::Outcome outcome = test::run_program(std::move(command));
  // EXPECT and not ASSERT, since gtest's fatal assertions cannot stand in a function that returns
  // a value. After a failure the caller still gets whatever the tool printed.
  EXPECT_EQ(outcome.status, 0) << outcome;
  return outcome.out;
}

/// A handle with its first directory, over a file that stays where the handle points.
struct Opened {
  // Declared before the handle and therefore destroyed after it.
  std::unique_ptr<File> file;
  TiffHandle tiff;
  TiffDirectoryId first;
};

std::optional<Opened> opened(const std::string& path) {
  auto file = File::open(path, File::Mode::read);
  if (!file) return std::nullopt;
  // The file moves to the heap before the handle is made over it; moving it afterwards, or
  // returning it by value, would change the address the handle was given.
  auto held = std::make_unique<File>(std::move(*file));
  auto tiff = tifOpen(*held, tiff_magic, TiffMode::read);
  if (!tiff) return std::nullopt;
  const auto first = tifReadDirectory(*tiff);
  if (!first) return std::nullopt;
  return Opened{std::move(held), std::move(*tiff), *first};
}

// The count is in values and the buffer in bytes, two for each. Reading as values returns 1 for
// success and delivers them in the machine's own byte order, whatever the file uses. A failed read
// gives an empty vector, which then differs from any expected list.
std::vector<std::uint16_t> shorts(Opened& tiff, std::uint16_t tag, std::uint32_t count) {
  std::string bytes(2 * count, '\0');
  if (tifReadTagData(tiff.tiff, tiff.first, tag, 0, bytes, count, TiffAccess::values) != 1) {
    return {};
  }
  std::vector<std::uint16_t> values;
  for (std::uint32_t i = 0; i < count; ++i) {
    values.push_back(load<std::uint16_t>(bytes.data() + 2 * i, std::endian::native));
  }
  return values;
}

TEST(Tiff, ReadsTheTagsThePictureToolsWriteInBothByteOrders) {
  const test::TempWorkspace workspace;
  test::write_file("pic.ppm", picture(3));
  test::write_file("pic.pgm", picture(1));
  test::write_file("pic.tif", run({"pnmtotiff", "-truecolor", "pic.ppm"}));
  test::write_file("grey.tif", run({"pnmtotiff", "pic.pgm"}));
  static_cast<void>(run({"tiffcp", "-B", "pic.tif", "big.tif"}));
  static_cast<void>(run({"tiffcp", "-B", "grey.tif", "biggrey.tif"}));
  for (const auto* name : {"pic.tif", "big.tif", "grey.tif", "biggrey.tif"}) {
    auto tiff = opened(name);
    ASSERT_TRUE(tiff) << name;
    // The names carry the expectations: a leading b means the file was rewritten big-endian by
    // tiffcp -B, and "grey" means one band. The check on tifSwapped assumes a little-endian
    // machine.
    const bool big = name[0] == 'b';
    const bool grey = std::string_view(name).find("grey") != std::string_view::npos;
    EXPECT_EQ(tifSwapped(tiff->tiff), big) << name;
    EXPECT_EQ(tifReadTag(tiff->tiff, tiff->first, 257)->value, 200u) << name;
    EXPECT_EQ(tifReadTag(tiff->tiff, tiff->first, 256)->value, 300u) << name;
    const auto bits = tifReadTag(tiff->tiff, tiff->first, 258);
    ASSERT_TRUE(bits) << name;
    // Three 16-bit counts take 6 bytes and do not fit in the entry, so for colour files the value
    // is an offset and the numbers have to be fetched. The single grey one stands in the entry
    // itself.
    EXPECT_EQ(bits->count, grey ? 1u : 3u) << name;
    if (grey) {
      EXPECT_EQ(bits->value, 8u) << name;
    } else {
      EXPECT_EQ(shorts(*tiff, 258, 3), (std::vector<std::uint16_t>{8, 8, 8})) << name;
    }
    EXPECT_FALSE(tifReadTag(tiff->tiff, tiff->first, 33550)) << name;
    // The selector is counted from 0, so the count itself is one past the last value.
    EXPECT_EQ(tifReadTagData(tiff->tiff, tiff->first, 258, bits->count, {}, 0, TiffAccess::values),
              0u);
    // No world file and no georeferencing: the default world.
    EXPECT_EQ(tifReadWorld(name), imgDefaultWorld(200)) << name;
  }
  // Pixel centres lie on whole coordinates, so the box reaches half a pixel beyond them: 300
  // columns run from -0.5 to 299.5.
  EXPECT_EQ(imgWorldBox(200, 300, *tifReadWorld("big.tif")), (Box{-0.5, -0.5, 299.5, 199.5}));
}

TEST(Tiff, ReadsStripsInPiecesAndWhole) {
  const test::TempWorkspace workspace;
  const std::string pgm = picture(1);
  // The last 60000 bytes, without the PNM header. The files are written with -none, so their
  // strips hold these bytes unchanged.
  const std::string pixels = pgm.substr(pgm.size() - 300 * 200);
  test::write_file("pic.pgm", pgm);
  test::write_file("one.tif", run({"pnmtotiff", "-none", "-rowsperstrip", "200", "pic.pgm"}));
  test::write_file("pic.tif", run({"pnmtotiff", "-none", "-rowsperstrip", "50", "pic.pgm"}));
  static_cast<void>(run({"tiffcp", "-B", "pic.tif", "big.tif"}));
  for (const auto* name : {"pic.tif", "big.tif"}) {
    auto tiff = opened(name);
    ASSERT_TRUE(tiff) << name;
    // 50 rows of 300 bytes. The 200 rows make four strips, numbered 0 to 3, and number 4 below
    // yields nothing.
    std::string strip(300 * 50, '\0');
    for (std::uint32_t select = 0; select < 4; ++select) {
      // As a strip the call returns the number of bytes, not the 1 that a read of values returns.
      EXPECT_EQ(tifReadTagData(tiff->tiff, tiff->first, 273, select, strip, strip.size(),
                               TiffAccess::strip),
                strip.size())
          << name;
      EXPECT_EQ(strip, pixels.substr(select * strip.size(), strip.size())) << name;
    }
    EXPECT_EQ(tifReadTagData(tiff->tiff, tiff->first, 273, 4, strip, 10, TiffAccess::strip), 0u);
  }
  // One strip: its offset is the entry's own value, and reads go on where the last one stopped
  // until another tag is read.
  auto tiff = opened("one.tif");
  ASSERT_TRUE(tiff);
  std::string part(1000, '\0');
  ASSERT_EQ(tifReadTagData(tiff->tiff, tiff->first, 273, 0, part, 1000, TiffAccess::bytes), 1000u);
  EXPECT_EQ(part, pixels.substr(0, 1000));
  ASSERT_EQ(tifReadTagData(tiff->tiff, tiff->first, 273, 0, part, 1000, TiffAccess::bytes), 1000u);
  EXPECT_EQ(part, pixels.substr(1000, 1000));
  // This read is also the other tag that ends the sequence, so the strip would start again from
  // its first byte.
  EXPECT_EQ(shorts(*tiff, 258, 1), std::vector<std::uint16_t>{8});
  // Data read as stored goes on from where a read of values stopped.
  std::string words(9, '\0');
  // Nine values of a text are nine characters. The next read asks for bytes of the same tag and
  // gets the four that follow.
  ASSERT_EQ(tifReadTagData(tiff->tiff, tiff->first, 270, 0, words, 9, TiffAccess::values), 1u);
  EXPECT_EQ(words, "converted");
  ASSERT_EQ(tifReadTagData(tiff->tiff, tiff->first, 270, 0, words, 4, TiffAccess::bytes), 4u);
  EXPECT_EQ(words.substr(0, 4), " PNM");
  // Tag 270 was read in between, so this delivers the first 1000 bytes and not the third.
  ASSERT_EQ(tifReadTagData(tiff->tiff, tiff->first, 273, 0, part, 1000, TiffAccess::bytes), 1000u);
  EXPECT_EQ(part, pixels.substr(0, 1000));
}

/// One tag of a scripted TIFF: its values as the file holds them.
struct Tag {
  std::uint16_t tag;
  TiffType type;
  std::uint32_t count;
  std::string data;
};

// Encodes in the byte order of the file under test, because `scripted` copies a tag's data as it
// stands.
std::string doubles(std::initializer_list<double> values, std::endian order) {
  std::string bytes;
  ByteWriter out(bytes, order);
  for (const double value : values)
    out.write(value);
  return bytes;
}

// A rational is two such words, numerator and denominator, so {300, 1} is one value of that type.
std::string words(std::initializer_list<std::uint32_t> values, std::endian order) {
  std::string bytes;
  ByteWriter out(bytes, order);
  for (const auto value : values)
    out.write(value);
  return bytes;
}

/// A TIFF laid out by hand: header, one directory at 8, then the data that does not fit in the
/// entries. A 1 × rows image.
std::string scripted(std::endian order, std::vector<Tag> tags, std::uint32_t rows = 200) {
  std::string short_rows;
  ByteWriter(short_rows, order).write(std::uint16_t(rows));
  // The row count always becomes entry 0, and the caller's tags follow in the order given, without
  // sorting.
  tags.insert(tags.begin(), Tag{257, TiffType::short_, 1, short_rows});
  std::string bytes = order == std::endian::little ? "II" : "MM";
  ByteWriter out(bytes, order);
  out.write(std::uint16_t{42});
  out.write(std::uint32_t{8});
  out.write(std::uint16_t(tags.size()));
  std::string data;
  // The header takes 8 bytes, the entry count 2, each entry 12 and the link to the next directory
  // 4. With three entries the data starts at 50, and a second item after a 48-byte tiepoint lies
  // at 98.
  const std::uint32_t data_at = 8 + 2 + 12 * tags.size() + 4;
  for (const auto& tag : tags) {
    out.write(tag.tag);
    out.write(std::uint16_t(tag.type));
    out.write(tag.count);
    // Up to four bytes are stored in the entry itself, from its first byte on, with zeros behind.
    // Anything longer goes to the data area, and the entry holds its offset.
    if (tag.data.size() <= 4) {
      out.bytes(tag.data + std::string(4 - tag.data.size(), '\0'));
    } else {
      out.write(std::uint32_t(data_at + data.size()));
      data += tag.data;
    }
  }
  // A link of 0 ends the chain of directories.
  out.write(std::uint32_t{0});
  return bytes + data;
}

TEST(Tiff, PlacesImagesByTheirGeoreferencingTags) {
  const test::TempWorkspace workspace;
  for (const auto order : {std::endian::little, std::endian::big}) {
    const Tag tiepoint{33922, TiffType::double_, 6, doubles({0, 0, 0, 500000, 4000000, 0}, order)};
    const Tag scale{33550, TiffType::double_, 3, doubles({30, 30, 0}, order)};
    std::string text = "2 0 0 -2 10 20";
    // The count of a text includes its closing NUL, which has to be appended to the data as well.
    const Tag world_text{34442, TiffType::ascii, std::uint32_t(text.size() + 1), text + '\0'};
    const Tag short_text{34442, TiffType::ascii, 6, std::string("1 2 3\0", 6)};
    const std::string nowhere = "30 0 0 -30 inf 20";
    const Tag infinite_text{34442, TiffType::ascii, std::uint32_t(nowhere.size() + 1),
                            nowhere + '\0'};
    // A world lists the change of x and y per column, their change per row, then the origin. Text
    // with six numbers wins over the model tags, while text with three is passed over. A tiepoint
    // at pixel (10, 20) is carried back to the origin: 1000 - 10 × 2 = 980 and 2000 + 20 × 2 =
    // 2040. The row-major matrix has its middle terms exchanged. A resolution of 300 gives cells
    // of 1/300, one of 0 gives cells of 1, and the position -10/2 is read as signed.
    const std::pair<std::vector<Tag>, World> cases[] = {
        {{tiepoint, scale}, {30, 0, 0, -30, 500000, 4000000}},
        {{world_text, tiepoint, scale}, {2, 0, 0, -2, 10, 20}},
        {{short_text, scale}, {30, 0, 0, -30, 0, 0}},
        {{Tag{33922, TiffType::double_, 6, doubles({10, 20, 0, 1000, 2000, 0}, order)},
          Tag{33550, TiffType::double_, 3, doubles({2, 2, 0}, order)}},
         {2, 0, 0, -2, 980, 2040}},
        {{Tag{34264, TiffType::double_, 16,
              doubles({1, 0.5, 0, 100, -0.5, -1, 0, 200, 0, 0, 0, 0, 0, 0, 0, 1}, order)}},
         {1, -0.5, 0.5, -1, 100, 200}},
        {{Tag{282, TiffType::rational, 1, words({300, 1}, order)}},
         {1.0 / 300, 0, 0, -1.0 / 300, 0, 0}},
        {{Tag{282, TiffType::rational, 1, words({0, 1}, order)},
          Tag{286, TiffType::rational, 1, words({std::uint32_t(-10), 2}, order)}},
         {1, 0, 0, -1, -5, -0.0}},
    };
    int number = 0;
    for (const auto& [tags, world] : cases) {
      test::write_file("geo.tif", scripted(order, tags));
      EXPECT_EQ(tifReadWorld("geo.tif"), world) << number++;
    }
    // Tags that place the image nowhere are no world: a corner not finite, a tiepoint without a
    // scale (cells of no size), a scale of 0; and so are model tags that cannot be read, of
    // another type, with too few values or with more than the file holds, beside sound ones too.
    const std::vector<Tag> nowhere_cases[] = {
        {infinite_text, tiepoint, scale},
        {tiepoint},
        {Tag{33550, TiffType::double_, 3, doubles({30, 0, 0}, order)}},
        {Tag{33550, TiffType::long_, 3, words({30, 30, 0}, order)}},
        {Tag{33922, TiffType::double_, 3, doubles({0, 0, 0}, order)}},
        {Tag{33922, TiffType::long_, 6, words({0, 0, 0, 500000, 4000000, 0}, order)}, scale},
        {Tag{33922, TiffType::double_, 5, doubles({0, 0, 0, 500000, 4000000}, order)}, scale},
        {Tag{33922, TiffType::double_, 1u << 30, doubles({0, 0, 0, 500000, 4000000, 0}, order)},
         scale},
        {Tag{34264, TiffType::double_, 15,
             doubles({1, 0.5, 0, 100, -0.5, -1, 0, 200, 0, 0, 0, 0, 0, 0, 0}, order)},
         tiepoint, scale}};
    for (const auto& tags : nowhere_cases) {
      test::write_file("geo.tif", scripted(order, tags));
      EXPECT_EQ(tifReadWorld("geo.tif"), std::nullopt) << number++;
    }
  }
  test::write_file(
      "geo.tif",
      scripted(std::endian::little,
               {Tag{33922, TiffType::double_, 6,
                    doubles({0, 0, 0, 500000, 4000000, 0}, std::endian::little)},
                Tag{33550, TiffType::double_, 3, doubles({30, 30, 0}, std::endian::little)}}));
  // The origin is the centre of the first pixel, so the edges lie 15 outside it: from 499985
  // across 300 × 30 to 508985, and from 4000015 down 200 × 30 to 3994015.
  EXPECT_EQ(imgWorldBox(200, 300, *tifReadWorld("geo.tif")),
            (Box{499985, 3994015, 508985, 4000015}));
}

TEST(Tiff, TakesValuesHeldInTheEntryFromItsOwnBytes) {
  const test::TempWorkspace workspace;
  for (const auto order : {std::endian::big, std::endian::little}) {
    // Two shorts fill the four bytes of the entry. Taking them as one 32-bit number would exchange
    // them in one of the byte orders, so they have to be read one at a time.
    std::string bits;
    ByteWriter(bits, order).write(std::uint16_t{8});
    ByteWriter(bits, order).write(std::uint16_t{16});
    // The literal "ab\0" becomes a string of two characters. The third one counted by the tag is
    // the zero that `scripted` pads with.
    test::write_file("two.tif", scripted(order, {Tag{258, TiffType::short_, 2, bits},
                                                 Tag{270, TiffType::ascii, 3, "ab\0"}}));
    auto tiff = opened("two.tif");
    ASSERT_TRUE(tiff);
    EXPECT_EQ(shorts(*tiff, 258, 2), (std::vector<std::uint16_t>{8, 16}));
    std::string text(3, '.');
    EXPECT_EQ(tifReadTagData(tiff->tiff, tiff->first, 270, 0, text, 3, TiffAccess::values), 1u);
    EXPECT_EQ(text, std::string("ab\0", 3));
    std::string last(2, '\0');
    // Selector 1 starts at the second value. Asking for two from there, as below, would run past
    // the count of 2.
    EXPECT_EQ(tifReadTagData(tiff->tiff, tiff->first, 258, 1, last, 1, TiffAccess::values), 1u);
    EXPECT_EQ(load<std::uint16_t>(last.data(), std::endian::native), 16);
    EXPECT_EQ(tifReadTagData(tiff->tiff, tiff->first, 258, 1, last, 2, TiffAccess::values), 0u);
    EXPECT_FALSE(tifReadTag(tiff->tiff, TiffDirectoryId{1}, 258));
    // The directory holds entries 0 to 2: the row count, then 258 and 270.
    EXPECT_FALSE(tifGetEntry(tiff->tiff, tiff->first, 3));
    EXPECT_EQ(tifGetEntry(tiff->tiff, tiff->first, 1)->tag, 258);
  }
}

TEST(Tiff, SurvivesDamagedFiles) {
  const test::TempWorkspace workspace;
  test::write_file("pic.ppm", picture(3));
  const std::string whole = run({"pnmtotiff", "-truecolor", "-rowsperstrip", "20", "pic.ppm"});
  // The fixed seed makes the random cuts the same in each run, so a failure can be repeated.
  std::mt19937 random(27);
  std::vector<std::size_t> cuts;
  for (std::size_t size = 0; size < 1024; ++size)
    cuts.push_back(size);
  for (int i = 0; i < 64; ++i)
    cuts.push_back(random() % whole.size());
  // The directory lies at the end of what pnmtotiff writes: cut inside it too.
  for (std::size_t back = 1; back < 400; ++back)
    cuts.push_back(whole.size() - back);
  for (const auto size : cuts) {
    test::write_file("cut.tif", whole.substr(0, size));
    if (auto tiff = opened("cut.tif")) {
      // Room for one strip: 20 rows of 300 pixels with 3 bytes each. There are ten strips, so
      // selectors 10 and 11 go past the end even in a file cut after its directory.
      std::string strip(300 * 60, '\0');
      for (std::uint32_t select = 0; select < 12; ++select) {
        // A cut file may yield anything from nothing to a full strip. What counts is that no read
        // claims more than the buffer holds, and that tifReadWorld returns at all.
        EXPECT_LE(tifReadTagData(tiff->tiff, tiff->first, 273, select, strip, strip.size(),
                                 TiffAccess::strip),
                  strip.size());
      }
    }
    static_cast<void>(tifReadWorld("cut.tif"));
  }
  // An entry count far beyond the file, and a chain that loops back on itself.
  std::string huge = "II";
  ByteWriter out(huge, std::endian::little);
  out.write(std::uint16_t{42});
  out.write(std::uint32_t{8});
  // These entries would take 65535 × 12 = 786420 bytes, and only 100 follow.
  out.write(std::uint16_t{65535});
  test::write_file("huge.tif", huge + std::string(100, '\0'));
  EXPECT_FALSE(opened("huge.tif"));
  std::string loop = scripted(std::endian::little, {});
  // With one entry the link lies at 8 + 2 + 12 = 22. Set to 8, it makes the directory its own
  // successor.
  store(loop.data() + 8 + 2 + 12, std::uint32_t{8}, std::endian::little);
  test::write_file("loop.tif", loop);
  auto file = File::open("loop.tif", File::Mode::read);
  auto tiff = tifOpen(*file, tiff_magic, TiffMode::read);
  ASSERT_TRUE(tiff);
  std::size_t read = 0;
  // The loop ends only because a handle has a fixed number of directory slots; the chain itself
  // never does.
  while (tifReadDirectory(*tiff))
    ++read;
  EXPECT_EQ(read, tiff_directory_slots);
  // The version is 43 in place of 42, and the rest of the header is sound.
  test::write_file("magic.tif", std::string("II\x2b\0\x08\0\0\0", 8));
  EXPECT_FALSE(opened("magic.tif"));
}

}  // namespace
}  // namespace zor::raster
