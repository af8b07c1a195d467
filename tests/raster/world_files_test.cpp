/*
 * Checks how world files, six numbers that place an image's pixels, are named, found, read and
 * written, and how a bounding box follows from them. Candidate names are formed from the image's
 * own name, and the first one on disk decides the result even if its contents are bad. Failures
 * come back as an empty result or a failed status.
 */
#include "raster/world/world_files.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "harness/workspace.h"

namespace zor::raster {
namespace {

// Cells of 10 by 10, with the centre of the upper left pixel at (1000, 2000); the negative fourth
// number makes y fall from row to row.
constexpr World tfw = {10, 0, 0, -10, 1000, 2000};

TEST(WorldFiles, ShortensFourLetterExtensionsEndingInW) {
  // The second letter of the extension goes and the last becomes a small w, so TIFW gives TFw.
  // Extensions of another length or ending stay whole.
  const std::pair<const char*, const char*> cases[] = {
      {"image.tifw", "image.tfw"},    {"image.TIFW", "image.TFw"},  {"image.bilw", "image.blw"},
      {"image.tiffw", "image.tiffw"}, {"image.tifx", "image.tifx"}, {"a.b/imagew", "a.b/imagew"}};
  for (const auto& [name, shortened] : cases)
    EXPECT_EQ(imgWorldName(name), shortened) << name;
}

TEST(WorldFiles, TriesTheCandidatesInOrder) {
  const std::pair<const char*, int> cases[] = {
      {"pic.tfw", 1}, {"pic.tifw", 3}, {"pic.tifW", 4}, {"pic.tif.world", 5}, {"pic.tif.WORLD", 6}};
  for (const auto& [name, rank] : cases) {
    // A new workspace for each case leaves just one candidate on disk. Ranks 1 and 2 belong to
    // imgFindWorld3 and the rest to imgFindWorld; the one that finds nothing still gives its
    // default name.
    const test::TempWorkspace workspace;
    test::write_file(name, "10 0\n0 -10\n\t1000 2000\n");
    EXPECT_EQ(imgReadWorldFile("pic.tif"), tfw) << name;
    const auto found = imgFindWorld("pic.tif");
    EXPECT_EQ(found.found, rank >= 3) << name;
    EXPECT_EQ(found.name, rank >= 3 ? name : "pic.tifw") << name;
    const auto found3 = imgFindWorld3("pic.tif");
    EXPECT_EQ(found3.found, rank <= 2) << name;
    EXPECT_EQ(found3.name, rank <= 2 ? name : "pic.tfw") << name;
  }
}

TEST(WorldFiles, ACandidateWithoutSixNumbersEndsTheSearch) {
  const test::TempWorkspace workspace;
  test::write_file("pic.tifw", "10 0 0 -10 1000");
  test::write_file("pic.tif.world", "10 0 0 -10 1000 2000");
  EXPECT_FALSE(imgReadWorldFile("pic.tif"));
  test::write_file("pic.tifw", "10 0 0 -10 1000 x");
  EXPECT_FALSE(imgReadWorldFile("pic.tif"));
  EXPECT_FALSE(imgReadWorldFile("none.tif"));
}

TEST(WorldFiles, NamesTooLongHaveNoWorldFile) {
  const test::TempWorkspace workspace;
  const std::string image(world_name_limit, 'a');
  EXPECT_FALSE(imgReadWorldFile(image));
  EXPECT_EQ(imgWriteWorld(image, tfw), Status::failed);
}

TEST(WorldFiles, WritesSixLinesOf37BytesThatReadBack) {
  const test::TempWorkspace workspace;
  // This file is what sets the workspace apart from the one with short names below: here a.img
  // gets a.imgw, there a.igw.
  test::write_file("new/dabl/zordr9", "");
  const World world = {0.1, -0.25, 1e-14, -30, 499985.5, -4000015.125};
  ASSERT_EQ(imgWriteWorld("new/a.img", world), Status::ok);
  const auto text = test::read_file("new/a.imgw");
  ASSERT_EQ(text.size(), 6u * 37);
  // A line is a number with 14 decimals set right in 35 columns, then a blank and a line end: 19 +
  // 16 + 2 = 37.
  EXPECT_EQ(text.substr(0, 37), std::string(19, ' ') + "0.10000000000000 \n");
  EXPECT_EQ(text.substr(5 * 37, 37), std::string(12, ' ') + "-4000015.12500000000000 \n");
  EXPECT_EQ(imgReadWorldFile("new/a.img"), world);
}

TEST(WorldFiles, AWorldThatPlacesNothingIsNotWrittenOverTheOldOne) {
  const test::TempWorkspace workspace;
  test::write_file("new/dabl/zordr9", "");
  ASSERT_EQ(imgWriteWorld("new/a.img", tfw), Status::ok);
  const auto old = test::read_file("new/a.imgw");
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const World refused[] = {{10, 0, 0, -10, nan, 2000}, {10, 0, 0, -10, 1000, -inf}, {}};
  for (const auto& world : refused) {
    EXPECT_EQ(imgWriteWorld("new/a.img", world), Status::failed);
    EXPECT_EQ(test::read_file("new/a.imgw"), old);
  }
  EXPECT_EQ(imgReadWorldFile("new/a.img"), tfw);
}

TEST(WorldFiles, WritesShortNamesInAWorkspaceOfShortNames) {
  const test::TempWorkspace workspace;
  test::write_file("old/a.img", "");
  ASSERT_EQ(imgWriteWorld("old/a.img", tfw), Status::ok);
  EXPECT_EQ(test::names_in("old"), (std::vector<std::string>{"a.igw", "a.img"}));
  EXPECT_EQ(IMGWRITEWORLD_F(7, std::string(129, 'a'), tfw), Status::failed);
}

TEST(WorldFiles, ExtentsEncloseThePixelCorners) {
  EXPECT_EQ(imgWorldBox(200, 300, imgDefaultWorld(200)), (Box{-0.5, -0.5, 299.5, 199.5}));
  // A box is left, bottom, right, top, half a cell beyond the outer pixel centres: the right edge
  // is 1000 + 299 * 10 + 5 = 3995 and the bottom 2000 - 199 * 10 - 5 = 5.
  EXPECT_EQ(imgWorldBox(200, 300, tfw), (Box{995, 5, 3995, 2005}));
  EXPECT_EQ(imgWorldBox(200, 300, {2, 0, 0, -2, 0, 400}), (Box{-1, 1, 599, 401}));
  // Turned by a quarter: columns run down, rows run left.
  EXPECT_EQ(imgWorldBox(2, 4, {0, -1, -1, 0, 10, 20}), (Box{8.5, 16.5, 10.5, 20.5}));
}

}  // namespace
}  // namespace zor::raster
