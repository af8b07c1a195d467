#include "display/layers/interface/definition_file.h"

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/layers/interface/driver.h"
#include "harness/damaged_words.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "support/bytes.h"

namespace zor::layers {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

/// Shapefiles that exist: "roads.shp" with lines, "lakes.shp" with polygons.
class Present final : public LayerDriver {
 public:
  std::int32_t Exists(std::string_view name) override {
    return name == "roads.shp" || name == "lakes.shp";
  }
  std::int32_t TypeExists(std::string_view name, std::int32_t type, std::string_view) override {
    return (name == "roads.shp" && type == 2) || (name == "lakes.shp" && type == 3);
  }
  LayerStatus GetColumns(const LayerDef&, std::vector<LayerColumn>&) override { return 0; }
  LayerStatus GetShapeById(const LayerDef&, std::int32_t, std::optional<LayerShape>&) override {
    return 0;
  }
  LayerStatus GetExtent(const LayerDef&, LayerExtent&) override { return 0; }
  LayerStatus CursorOpen(const LayerDef&, std::span<const std::string>, std::int32_t&) override {
    return 0;
  }
  LayerStatus CursorClose(std::int32_t) override { return 0; }
  LayerStatus CursorColumns(std::int32_t, std::vector<LayerColumn>&) override { return 0; }
  LayerStatus CursorSetWindow(std::int32_t, const Box&) override { return 0; }
  LayerStatus CursorFirst(std::int32_t, std::int32_t&) override { return 1; }
  LayerStatus CursorFirstUpdate(std::int32_t, std::int32_t&) override { return 1; }
  LayerStatus CursorFirstNear(std::int32_t, Point, double, std::int32_t&) override { return 1; }
  LayerStatus CursorNext(std::int32_t, std::int32_t&) override { return 1; }
  LayerStatus CursorShape(std::int32_t, std::optional<LayerShape>&) override { return -22; }
  LayerStatus CursorGetValue(std::int32_t, std::string_view, LayerValue&) override { return 1; }
  LayerStatus CursorSetValue(std::int32_t, std::string_view, double, std::string_view) override {
    return 0;
  }
};

class DefinitionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    register_layer_driver(DatasourceKind::shapefile, driver_);
    LAYER_Init();
    ASSERT_EQ(LAYER_Define("Roads", DatasourceKind::shapefile, "roads.shp", "", "line"), 0);
    const std::vector<Point> corners = {{0, 0}, {10, 10}};
    ASSERT_EQ(LAYER_SetSearch("Roads", SpatialRelation::envelope, 0,
                              LAYER_ShapeCreate(ShapeKind::box, corners)),
              0);
  }
  void TearDown() override { LAYER_End(); }

  std::vector<std::string> described(std::string_view name) {
    MessageCapture capture;
    EXPECT_EQ(LAYER_Describe(name), 0);
    std::vector<std::string> lines;
    for (const auto& message : capture.messages())
      lines.push_back(message.text);
    return lines;
  }

  test::TempWorkspace workspace_;
  Present driver_;
};

TEST_F(DefinitionFile, TheBytesOfAnEntry) {
  ASSERT_EQ(LAYER_Save("roads.def"), 0);
  const std::string bytes = test::read_file("roads.def");
  ASSERT_EQ(bytes.size(), 2440U);
  EXPECT_EQ(bytes.substr(128, 4), std::string("\0\0\0\2", 4));
  EXPECT_EQ(bytes.substr(1028, 4), std::string("\0\0\0\2", 4));
  EXPECT_EQ(bytes.substr(2056, 4), std::string("\0\0\0\1", 4));
  EXPECT_NE(bytes.substr(2136, 4), std::string("\0\0\0\0", 4));
  EXPECT_EQ(bytes.substr(2296, 8), std::string("\0\0\0\5\0\0\0\2", 8));
  EXPECT_EQ(bytes.substr(2424, 8), std::string("\x40\x24\0\0\0\0\0\0", 8));
  EXPECT_EQ(bytes.substr(0, 6), std::string("Roads\0", 6));
}

TEST_F(DefinitionFile, RestoringAddsWhatIsMissingAndStillThere) {
  ASSERT_EQ(LAYER_SetQuery("Roads", std::string(60, 'a') + " " + std::string(11, 'b')), 0);
  ASSERT_EQ(LAYER_Define("Lakes", DatasourceKind::shapefile, "lakes.shp", "", "poly"), 0);
  ASSERT_EQ(LAYER_SetFilterByLayer("Lakes", SpatialRelation::area_intersect, 0, "Roads", 3, false),
            0);
  ASSERT_EQ(LAYER_Save("both.def"), 0);
  const LayerDef roads = *LAYER_Find("Roads");
  const auto before = described("Roads");
  LAYER_Init();
  EXPECT_EQ(LAYER_Restore("both.def"), 2);
  EXPECT_EQ(*LAYER_Find("Roads"), roads);
  EXPECT_EQ(described("Roads"), before);
  EXPECT_THAT(before, Contains("  Search: ENVELOPE"));
  EXPECT_THAT(before, Contains("          Box minimums: 0.000,0.000"));
  EXPECT_THAT(described("Lakes"), Contains("  Filter: AREA.INTERSECT NOT"));
  EXPECT_THAT(described("Lakes"), Contains("          Feature 3 from layer 'Roads'"));
  EXPECT_EQ(LAYER_Restore("both.def"), 0);
  EXPECT_EQ(LAYER_Restore("none.def"), -1);
}

TEST_F(DefinitionFile, QueriesBreakAtTheirLastBlankBefore72) {
  ASSERT_EQ(LAYER_SetQuery("Roads", std::string(60, 'a') + " " + std::string(10, 'b')), 0);
  auto lines = described("Roads");
  EXPECT_THAT(lines, Contains("  Query: " + std::string(60, 'a') + " " + std::string(10, 'b')));
  ASSERT_EQ(LAYER_SetQuery("Roads", std::string(60, 'a') + " " + std::string(11, 'b')), 0);
  lines = described("Roads");
  EXPECT_THAT(lines, Contains("  Query: " + std::string(60, 'a')));
  EXPECT_THAT(lines, Contains("         " + std::string(11, 'b')));
  ASSERT_EQ(LAYER_SetQuery("Roads", std::string(150, 'c')), 0);
  EXPECT_THAT(described("Roads"), Contains("         " + std::string(8, 'c')));
}

TEST_F(DefinitionFile, CutOrLyingFilesAddNothing) {
  ASSERT_EQ(LAYER_Save("roads.def"), 0);
  const std::string bytes = test::read_file("roads.def");
  std::string lying = bytes;
  lying.replace(2300, 4, std::string("\x7f\xff\xff\xff", 4));
  LAYER_Init();
  for (const std::string& damaged : {bytes.substr(0, 2000), bytes.substr(0, 2439), lying}) {
    test::write_file("bad.def", damaged);
    EXPECT_EQ(LAYER_Restore("bad.def"), -2);
    EXPECT_EQ(LAYER_ListFile("bad.def"), -2);
    EXPECT_TRUE(LAYER_GetAll().empty());
  }
}

// A number that is not finite, a relation or shape type outside its codes, an outer ring longer
// than its shape, or a layer name no definition takes: each is damage, and the file adds nothing.
TEST_F(DefinitionFile, NumbersAndCodesNoDefinitionHoldsAreRefused) {
  ASSERT_EQ(LAYER_Save("roads.def"), 0);
  const std::string bytes = test::read_file("roads.def");
  constexpr std::size_t shape = 2296;
  // All bits set: a NaN in either byte order.
  const std::string nan(8, '\xff');
  const auto word = [](std::int32_t value) {
    std::string out;
    ByteWriter(out, std::endian::big).write(value);
    return out;
  };
  const std::vector<std::pair<std::size_t, std::string>> damage = {
      {2128, nan},                        // search distance
      {2216, nan},                        // filter distance
      {2232, nan},                        // extent, in the writer's order
      {2056, word(16)},                   // search relation
      {2140, word(-1)},                   // filter relation
      {shape, word(6)},                   // shape type
      {shape + 8, nan},                   // shape extent
      {shape + 72, word(3)},              // outer ring of more points than the shape has
      {shape + 112, nan},                 // first point's x
      {shape + 136, nan},                 // second point's y
      {0, std::string("Ro\x01ds", 5)},    // a name with a byte no name has
      {0, std::string(64, 'n')},          // a name longer than a definition takes
      {2060, std::string("\x1b[0m", 4)},  // the search layer's name
  };
  for (const auto& [at, value] : damage) {
    SCOPED_TRACE(at);
    LAYER_Init();
    std::string damaged = bytes;
    damaged.replace(at, value.size(), value);
    test::write_file("bad.def", damaged);
    EXPECT_EQ(LAYER_Restore("bad.def"), -2);
    EXPECT_EQ(LAYER_ListFile("bad.def"), -2);
    EXPECT_TRUE(LAYER_GetAll().empty());
  }
}

// The kind, feature type, search relation and shape flags of an entry, and the type, point count,
// outer ring count and array flags of its search shape, made huge, zero, negative or small in
// turn: each file is refused or restored within 256 MB, and a point count other than the file's
// is always refused.
TEST_F(DefinitionFile, DamagedCountsStayWithinTheFile) {
  ASSERT_EQ(LAYER_Save("roads.def"), 0);
  const std::string bytes = test::read_file("roads.def");
  constexpr std::size_t shape = 2296;
  const test::DamagedWord words[] = {{128},
                                     {1028},
                                     {2056},
                                     {2136},
                                     {2224},
                                     {shape},
                                     {shape + 4, test::refused_always},
                                     {shape + 72},
                                     {shape + 96},
                                     {shape + 100},
                                     {shape + 104}};
  LAYER_Init();
  test::expect_damage_held(
      "bad.def", bytes, words,
      [] {
        const auto restored = LAYER_Restore("bad.def");
        if (LAYER_GetAll().size() > 1 || restored > 1) return 3;
        return restored == -2 ? 1 : 0;
      },
      1);
}

}  // namespace
}  // namespace zor::layers
