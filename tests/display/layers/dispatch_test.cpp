/*
 * Runs the LAYER_ calls against a fake driver and checks their status codes and cursor numbering.
 * The fixture registers the driver for the shapefile kind, then calls LAYER_Init, and ends each
 * test with LAYER_End. Two sets of cursor numbers are in play: those the LAYER_ calls hand to the
 * test and those the driver counts out from 0. The driver records what reaches it, so a test can
 * tell a call that was passed on from one that was answered earlier.
 */
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/layers/interface/cursors.h"
#include "display/layers/interface/definitions.h"
#include "display/layers/interface/log_files.h"

namespace zor::layers {
namespace {

/// A driver over a datasource "here" of features 1 to 3, whose cursors it counts.
class FakeDriver final : public LayerDriver {
 public:
  std::int32_t Exists(std::string_view datasource) override { return datasource == "here"; }
  std::int32_t TypeExists(std::string_view, std::int32_t type, std::string_view) override {
    // One feature type exists, so a definition over "poly" is taken while one over "line" gets -2.
    return type == 3 ? 1 : 0;
  }
  LayerStatus GetColumns(const LayerDef&, std::vector<LayerColumn>&) override { return 0; }
  LayerStatus GetShapeById(const LayerDef&, std::int32_t, std::optional<LayerShape>&) override {
    return 0;
  }
  LayerStatus GetExtent(const LayerDef&, LayerExtent&) override { return 0; }
  LayerStatus CursorOpen(const LayerDef& layer, std::span<const std::string>,
                         std::int32_t& cursor) override {
    // Returns before `opened` moves, so a refused open uses up no driver number.
    if (layer.name == "Broken") return -13;
    // Driver numbers are not reused: after six opens and one close, the next open takes 6 here,
    // while the test is given 2 again.
    cursor = opened++;
    return 0;
  }
  LayerStatus CursorClose(std::int32_t cursor) override {
    closed.push_back(cursor);
    return 0;
  }
  LayerStatus CursorColumns(std::int32_t, std::vector<LayerColumn>&) override { return 0; }
  LayerStatus CursorSetWindow(std::int32_t, const Box&) override { return 0; }
  LayerStatus CursorFirst(std::int32_t cursor, std::int32_t& feature) override {
    // Sets the stored position as well as the answer, since CursorNext counts on from it.
    current[cursor] = feature = 1;
    return 0;
  }
  LayerStatus CursorFirstUpdate(std::int32_t cursor, std::int32_t& feature) override {
    return CursorFirst(cursor, feature);
  }
  LayerStatus CursorFirstNear(std::int32_t cursor, Point, double, std::int32_t& feature) override {
    return CursorFirst(cursor, feature);
  }
  LayerStatus CursorNext(std::int32_t cursor, std::int32_t& feature) override {
    // At feature 3 the position stays put and `feature` is left as it was, so further calls also
    // return 1.
    if (current[cursor] >= 3) return 1;
    feature = ++current[cursor];
    return 0;
  }
  LayerStatus CursorShape(std::int32_t, std::optional<LayerShape>&) override { return 0; }
  LayerStatus CursorGetValue(std::int32_t, std::string_view, LayerValue&) override { return 1; }
  LayerStatus CursorSetValue(std::int32_t, std::string_view, double, std::string_view) override {
    return 0;
  }

  std::int32_t opened = 0;
  std::vector<std::int32_t> closed;
  // Position by driver cursor number; a cursor not yet placed reads as 0, so CursorNext would give
  // it feature 1.
  std::map<std::int32_t, std::int32_t> current;
};

class LayerDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    register_layer_driver(DatasourceKind::shapefile, driver_);
    LAYER_Init();
  }
  // Runs before `driver_` is destroyed, so the registered driver is still alive during LAYER_End.
  void TearDown() override { LAYER_End(); }

  FakeDriver driver_;
};

TEST_F(LayerDispatch, DefinitionsAreFoundWithoutCaseAndRefusedWhenTooLong) {
  EXPECT_EQ(LAYER_Define("Lakes", DatasourceKind::shapefile, "here", "", "poly"), 0);
  // A name already taken, whatever its case, answers -1; the refusals below answer -2.
  EXPECT_EQ(LAYER_Define("LAKES", DatasourceKind::shapefile, "here", "", "poly"), -1);
  EXPECT_EQ(LAYER_Define("Gone", DatasourceKind::shapefile, "elsewhere", "", "poly"), -2);
  EXPECT_EQ(LAYER_Define("Lines", DatasourceKind::shapefile, "here", "", "line"), -2);
  EXPECT_EQ(LAYER_Define(std::string(64, 'n'), DatasourceKind::shapefile, "here", "", "poly"), -2);
  EXPECT_EQ(LAYER_Define("Roads", DatasourceKind::server, "here", "", "poly"), -2);
  ASSERT_NE(LAYER_Find("lakes"), nullptr);
  // The five refused definitions left nothing behind.
  EXPECT_EQ(LAYER_GetAll().size(), 1U);
  EXPECT_EQ(LAYER_SetQuery("lakes", std::string(1024, 'q')), -2);
  EXPECT_EQ(LAYER_SetQuery("lakes", "AREA GT 5"), 0);
  EXPECT_EQ(*LAYER_GetQuery("LAKES"), "AREA GT 5");
  EXPECT_EQ(LAYER_SetSearchByLayer("lakes", SpatialRelation::envelope, 0, "nope", 1), -2);
  EXPECT_EQ(LAYER_SetIoMode("lakes", 1), not_supported);
  std::int32_t feature = 0;
  EXPECT_EQ(LAYER_LoadTic("lakes", {}, 1, feature), not_supported);
  EXPECT_EQ(LAYER_DeleteById("lakes", 1), not_supported);
}

TEST_F(LayerDispatch, LibraryKindsHaveNoDriverButForWhatOnlyServersDo) {
  for (const DatasourceKind kind : {DatasourceKind::managed, DatasourceKind::library}) {
    // Both rounds add a layer named "Towns", so each begins with a fresh LAYER_Init.
    LAYER_Init();
    add_definition(std::make_unique<LayerDef>(LayerDef{.name = "Towns", .kind = kind}));
    SCOPED_TRACE(static_cast<int>(kind));
    std::vector<LayerColumn> columns;
    std::optional<LayerShape> shape;
    LayerExtent extent;
    EXPECT_EQ(LAYER_GetColumns("Towns", columns), no_driver);
    EXPECT_EQ(LAYER_GetShapeById("Towns", 1, shape), no_driver);
    EXPECT_EQ(LAYER_GetExtent("Towns", extent), no_driver);
    EXPECT_EQ(LAYER_LogCreate("Towns", "towns.log"), no_driver);
    std::int32_t cursor = -1;
    EXPECT_EQ(LAYER_CursorOpen("Towns", {}, cursor), no_driver);
    // The open just above was refused, yet setting a value answers not_supported, not no_driver.
    EXPECT_EQ(LAYER_CursorSetValue(cursor, "NAME", 0, "Ames"), not_supported);
    std::int32_t feature = 0;
    EXPECT_EQ(LAYER_DeleteById("Towns", 1), not_supported);
    EXPECT_EQ(LAYER_LoadTic("Towns", {}, 1, feature), not_supported);
  }
}

TEST_F(LayerDispatch, CursorsWalkApartGrowAndAreReused) {
  ASSERT_EQ(LAYER_Define("Lakes", DatasourceKind::shapefile, "here", "", "poly"), 0);
  std::vector<std::int32_t> cursors(6);
  for (auto& cursor : cursors)
    ASSERT_EQ(LAYER_CursorOpen("Lakes", {}, cursor), 0);
  EXPECT_EQ(cursors[5], 5);
  std::int32_t a = 0;
  std::int32_t b = 0;
  ASSERT_EQ(LAYER_CursorFirst(cursors[0], a), 0);
  ASSERT_EQ(LAYER_CursorNext(cursors[0], a), 0);
  ASSERT_EQ(LAYER_CursorFirst(cursors[1], b), 0);
  // First gives 1 and Next gives 2 on one cursor, while the other stays at 1.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(LAYER_CursorClose(cursors[2]), 0);
  std::int32_t again = 0;
  ASSERT_EQ(LAYER_CursorOpen("Lakes", {}, again), 0);
  // The number freed by the close is handed out again before a new one.
  EXPECT_EQ(again, 2);
  // 6 is the first number not handed out, because the reopening took 2.
  for (const std::int32_t bad : {-1, 10, 6}) {
    EXPECT_EQ(LAYER_CursorFirst(bad, a), -1) << bad;
    EXPECT_EQ(LAYER_CursorKind(bad), -1) << bad;
  }
  EXPECT_EQ(LAYER_CursorKind(cursors[0]), 2);
  EXPECT_EQ(LAYER_Drop("LAKES"), 0);
  // Dropping the layer ends the walk of its open cursors, but they can still be closed.
  EXPECT_EQ(LAYER_CursorNext(cursors[0], a), -1);
  EXPECT_EQ(LAYER_CursorClose(cursors[0]), 0);
}

// A cursor whose driver could not open one holds no driver's cursor: closing it closes none,
// and the driver's cursor of another layer stays open.
TEST_F(LayerDispatch, ACursorTheDriverRefusedClosesNoneOfTheDrivers) {
  ASSERT_EQ(LAYER_Define("Lakes", DatasourceKind::shapefile, "here", "", "poly"), 0);
  ASSERT_EQ(LAYER_Define("Broken", DatasourceKind::shapefile, "here", "", "poly"), 0);
  std::int32_t lakes = 0;
  ASSERT_EQ(LAYER_CursorOpen("Lakes", {}, lakes), 0);
  std::int32_t broken = 0;
  EXPECT_EQ(LAYER_CursorOpen("Broken", {}, broken), -13);
  // Even a refused open yields a cursor number of its own, which closes with 0 below.
  EXPECT_NE(broken, lakes);
  std::int32_t feature = 0;
  EXPECT_EQ(LAYER_CursorFirst(broken, feature), -1);
  EXPECT_EQ(LAYER_CursorClose(broken), 0);
  EXPECT_TRUE(driver_.closed.empty());
  EXPECT_EQ(LAYER_CursorClose(lakes), 0);
  // The 0 is the driver's number for the "Lakes" cursor, its first and only successful open.
  EXPECT_THAT(driver_.closed, ::testing::ElementsAre(0));
}

}  // namespace
}  // namespace zor::layers
