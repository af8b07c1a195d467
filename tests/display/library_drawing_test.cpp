// Layers drawn and selected tile by tile. The layer scan is a recorder that hands out the tiles of
// "towns.roads" (tile_1 to tile_4, or tile_3 and tile_4 once the map extent limits it) or the one
// coverage of a plain name, and notes on which canvas each went out. Every tile is a coverage of
// three level arcs with the route system BUS, routes 30, 10 and 20, one on each arc.
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/features/drawing_status.h"
#include "display/layers/library_drawing/layer_drawing.h"
#include "display/layers/library_drawing/layer_selection.h"
#include "display/maps/canvases.h"
#include "display/maps/maps.h"
#include "display/maps/overflow_text.h"
#include "display/maps/symbol_tables.h"
#include "display/maps_fixture.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_maintenance.h"
#include "harness/program.h"
#include "pending/layer_selections.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "support/bytes.h"
#include "zorlib/routes/sections.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::test {
namespace {

using layers::FeatureMode;
using ::testing::ElementsAre;

using Handed = std::vector<std::pair<std::int32_t, std::string>>;

class LibraryDrawing : public MapsTest {
 protected:
  LibraryDrawing() {
    selections::SELINI();
    maps::reset_symbol_tables();
    maps::MAPLMT(0, 0, 12, 6);
    maps::MAPEXT(-2, -1, 22, 11);
    EXPECT_EQ(maps::CUNITS(2), maps::Status::ok);
    maps::LineTable& lines = maps::clncmn();
    lines.rows[++lines.count] = maps::LineRow{.width = 0.01F, .type = 8, .owner = 1000};
    lines.first_row[1000] = lines.count;
    maps::CLNSYM(1000);
    for (const char* tile : {"tile_1", "tile_2", "tile_3", "tile_4"})
      make_tile(tile);
    record_scans();
  }
  ~LibraryDrawing() override {
    layer_scans() = {};
    maps::ovfcmn() = {};
    selections::SELEND();
    maps::reset_symbol_tables();
  }

  static void make_tile(const std::string& cover) {
    ASSERT_EQ(CCREAT(cover), Status::ok);
    {
      const auto arcs = ARCCRE(cover);
      for (const double y : {2.0, 5.0, 8.0})
        ASSERT_TRUE(ARCWT(*arcs, Arc{.points = {{0, y}, {20, y}}}));
    }
    auto table = DABCAT(cover, FeatureClass::route, "BUS");
    Record row = DABIBF(*table);
    const auto id = DABEXI(*table, "BUS-ID");
    for (const int route : {30, 10, 20}) {
      ASSERT_EQ(row.set(*id, route), EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*table, record_count(*table) + 1, row), Status::ok);
    }
    ASSERT_EQ(table.close(), Status::ok);
    ASSERT_EQ(DABCAT(cover, FeatureClass::section, "BUS").close(), Status::ok);
    const auto channel = SECOPN2(cover, "BUS", TableAccess::write);
    for (std::int32_t route = 1; route <= 3; ++route) {
      std::string record;
      ByteWriter out(record, std::endian::native);
      out.write(route);
      out.write(route);
      for (const float real : {0.0F, 100.0F, 0.0F, 100.0F})
        out.write(real);
      out.text("", 8, '\0');
      ASSERT_EQ(SECWTR(*channel, SECREC(*channel) + 1, record), Status::ok);
    }
  }

  void record_scans() {
    auto& scans = layer_scans();
    scans.start = [this](std::string_view layer, std::int32_t, std::string_view) {
      if (layer == "towns.roads") {
        pending = {"tile_1", "tile_2", "tile_3", "tile_4"};
      } else if (layer == "roads" || layer == "tile_1") {
        pending = {std::string(layer)};
      } else {
        return -1;
      }
      ++started;
      return 0;
    };
    scans.map_extent = [this] {
      if (pending.size() < 4) return;
      std::erase_if(pending, [](const std::string& t) { return t == "tile_1" || t == "tile_2"; });
    };
    scans.next = [this](std::string& tile) {
      if (pending.empty()) return 1;
      tile = pending.front();
      pending.erase(pending.begin());
      handed.emplace_back(maps::VALCAN(2), tile);
      return 0;
    };
    scans.end = [this] {
      ++ended;
      pending.clear();
    };
  }

  /// A second map canvas, which the drawing loop visits with overflow on.
  void two_canvases() {
    maps::window_calls().select_canvas = [](std::int32_t window) {
      (void)maps::CANCUR(window);
      return 0;
    };
    ASSERT_EQ(maps::CANCIN(7, 1, nullptr).canvas, 2);
    ASSERT_EQ(maps::CANKUR(1), maps::Status::ok);
    maps::ovfcmn().mode = 1;
  }

  std::vector<std::string> pending;
  Handed handed;
  int started = 0;
  int ended = 0;
};

TEST_F(LibraryDrawing, EachCanvasDrawsTheTilesOfTheMapExtent) {
  two_canvases();
  EXPECT_EQ(layers::LDWARC("towns.roads", FeatureMode::symbols), 0);
  EXPECT_EQ(handed, (Handed{{1, "tile_3"}, {1, "tile_4"}, {2, "tile_3"}, {2, "tile_4"}}));
  EXPECT_EQ(maps::VALCAN(2), 1);
  handed.clear();
  EXPECT_EQ(layers::LDWARC("tile_1", FeatureMode::symbols), 0);
  EXPECT_EQ(handed, (Handed{{1, "tile_1"}, {2, "tile_1"}}));
  EXPECT_EQ(started, ended);

  // A failing tile ends the tiles of its canvas; a failing start is the status.
  handed.clear();
  EXPECT_EQ(layers::LDWPOL("roads"),
            static_cast<std::int32_t>(features::DrawingStatus::no_polygon_file));
  EXPECT_EQ(handed, (Handed{{1, "roads"}, {2, "roads"}}));
  EXPECT_EQ(layers::LDWNOD("nolib.roads", 1, ""), -1);
}

TEST_F(LibraryDrawing, RoutesAreCheckedInTheMapExtentAndDrawnFromEveryTile) {
  EXPECT_EQ(layers::LDWRLN("towns.roads", "BUS", {}), 0);
  EXPECT_EQ(handed, (Handed{{1, "tile_3"},
                            {1, "tile_4"},
                            {1, "tile_1"},
                            {1, "tile_2"},
                            {1, "tile_3"},
                            {1, "tile_4"}}));
  handed.clear();
  // A tile without the route system ends the drawing in the check.
  const MessageCapture messages;
  EXPECT_NE(layers::LDWSLN("towns.roads", "RAIL", {}), 0);
  EXPECT_EQ(handed, (Handed{{1, "tile_3"}}));
  EXPECT_EQ(started, ended);
}

TEST_F(LibraryDrawing, OnlyPreSelectedTilesAreSelectedByTheExpression) {
  auto& scans = layer_scans();
  std::vector<std::string> expressions;
  scans.preselect = [&](std::string_view expression, std::int32_t, std::string_view, std::int32_t) {
    expressions.emplace_back(expression);
    return 0;
  };
  scans.preselected = [this] {
    return handed.back().second == "tile_2" || handed.back().second == "tile_4";
  };
  const auto counts = [](const char* tile) {
    const auto found = SELDSC(tile, FeatureClass::arc, "");
    return found ? std::pair(found->selected, found->total) : std::pair(-1, -1);
  };
  const MessageCapture messages;
  ASSERT_EQ(layers::LEQSEL("towns.roads", 2, "", 1, ""), 0);
  EXPECT_EQ(expressions, (std::vector<std::string>{""}));
  EXPECT_EQ(counts("tile_2"), std::pair(3, 3));
  EXPECT_EQ(counts("tile_4"), std::pair(3, 3));
  EXPECT_EQ(counts("tile_1"), std::pair(-1, -1));
  EXPECT_EQ(counts("tile_3"), std::pair(-1, -1));
  // Reselecting passes every tile, pre-selected or not.
  ASSERT_EQ(layers::LEQSEL("towns.roads", 2, "", 2, ""), 0);
  for (const char* tile : {"tile_1", "tile_2", "tile_3", "tile_4"}) {
    EXPECT_EQ(counts(tile), std::pair(0, 3)) << tile;
  }
  scans.preselect = [](auto...) { return -3; };
  EXPECT_EQ(layers::LEQSEL("towns.roads", 2, "", 1, "X"), -3);
  EXPECT_EQ(layers::LEQSEL("nolib.roads", 2, "", 1, ""), -6);
  EXPECT_EQ(started, ended);
}

TEST_F(LibraryDrawing, AStoredSelectionFileTakesTheScratchFilesPlace) {
  const auto make_file = [](const char* name, int records) {
    auto file = VCREAT(name, -1);
    for (int n = 0; n < records; ++n)
      ASSERT_EQ(VWRITE(*file, "x"), Status::ok);
    ASSERT_EQ(file.close(), Status::ok);
  };
  make_file("seven.sel", 7);
  make_file("six.sel", 6);
  EXPECT_EQ(layers::SELSWP("seven.sel").status, layers::SwapStatus::wrong_form);
  EXPECT_EQ(layers::SELSWP("none.sel").status, layers::SwapStatus::not_opened);

  auto bits = BITCRE();
  ASSERT_EQ(BITSET(*bits, 2, true), Status::ok);
  layers::SELSET("tile_1", 2, "", 0, *bits);
  const auto user_file = selcmn().scratch_name;
  ASSERT_FALSE(user_file.empty());
  EXPECT_EQ(SELDSC("tile_1", FeatureClass::arc, "").value_or(SelectionCounts{}).selected, 1);

  const auto swapped = layers::SELSWP("six.sel");
  EXPECT_EQ(std::pair(swapped.status, swapped.previous),
            std::pair(layers::SwapStatus::ok, user_file));
  EXPECT_EQ(selcmn().slot_count, 2);
  const auto fresh = layers::SELSWP("");
  EXPECT_EQ(fresh.previous, "six.sel");
  EXPECT_FALSE(selcmn().scratch);
  EXPECT_TRUE(std::filesystem::exists("six.sel"));
  const auto back = layers::SELSWP(user_file);
  EXPECT_EQ(std::pair(back.status, back.previous),
            std::pair(layers::SwapStatus::ok, std::string()));
  EXPECT_EQ(SELDSC("tile_1", FeatureClass::arc, "").value_or(SelectionCounts{}).selected, 1);

  layers::SELSET("tile_1", 2, "", 3, *bits);
  EXPECT_EQ(SELDSC("tile_1", FeatureClass::arc, "").value_or(SelectionCounts{}).selected, 1);
  EXPECT_EQ(selcmn().scan_position, 3);
}

TEST_F(LibraryDrawing, AMissingRegionSubclassDoesNotStopTheTiles) {
  MessageCapture messages;
  const auto missing = static_cast<std::int32_t>(features::DrawingStatus::not_polygon_regions);
  EXPECT_EQ(layers::LDWREG("towns.roads", "PARCELS"), missing);
  EXPECT_EQ(handed, (Handed{{1, "tile_3"}, {1, "tile_4"}}));
  messages.clear();
  EXPECT_EQ(layers::LDWREG("tile_1", "PARCELS"), missing);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Region subclass PARCELS does not exist", "within the specified cover",
                          "or has incomplete topology."));
}

TEST_F(LibraryDrawing, AnnotationOfAPlainCoverageIsDrawnOnItself) {
  const MessageCapture messages;
  EXPECT_EQ(layers::LANTXT("nocover", "NAMES", {}), -2);
  EXPECT_EQ(started, 0);
}

}  // namespace
}  // namespace zor::drawing::test
