// Layers drawn and selected tile by tile, over the library DB.TOWNS of the library fixture (tiles
// 1 and 2 on the right half of (0, 0)-(200, 100), 3 and 4 on the left). The library scan is
// watched: each tile it hands out is noted with the canvas it went out on. The coverages tile_1
// to tile_4 of the workspace are plain coverages of three level arcs with the route system BUS,
// routes 30, 10 and 20, one on each arc.
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/features/drawing_status.h"
#include "display/layers/libraries/cross_tile_indexes.h"
#include "display/layers/libraries/installation.h"
#include "display/layers/libraries/library_table.h"
#include "display/layers/library_drawing/layer_drawing.h"
#include "display/layers/library_drawing/layer_selection.h"
#include "display/layers/library_fixture/library_fixture.h"
#include "display/maps/canvases.h"
#include "display/maps/maps.h"
#include "display/maps/overflow_text.h"
#include "display/maps/symbol_tables.h"
#include "display/maps_fixture.h"
#include "display/selections/box_selection.h"
#include "display/selections/expression_selection.h"
#include "display/selections/fid_scans.h"
#include "display/selections/group_labels.h"
#include "display/selections/group_rules.h"
#include "display/selections/layer_bindings.h"
#include "display/selections/layer_keys.h"
#include "display/selections/layer_lists.h"
#include "display/selections/selection_state.h"
#include "display/selections/set_maintenance.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"
#include "support/bytes.h"
#include "zorlib/libraries/library_calls.h"
#include "zorlib/routes/sections.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::test {
namespace {

using layers::FeatureMode;

using Handed = std::vector<std::pair<std::int32_t, std::string>>;

class LibraryDrawing : public MapsTest {
 protected:
  explicit LibraryDrawing(const zor::test::LibraryLayout& layout = {}) {
    selections::SELINI();
    maps::reset_symbol_tables();
    maps::MAPLMT(0, 0, 12, 6);
    // The left half of the library: tiles 3 and 4.
    maps::MAPEXT(10, 10, 90, 90);
    EXPECT_EQ(maps::CUNITS(2), maps::Status::ok);
    maps::LineTable& lines = maps::clncmn();
    lines.rows[++lines.count] = maps::LineRow{.width = 0.01F, .type = 8, .owner = 1000};
    lines.first_row[1000] = lines.count;
    maps::CLNSYM(1000);
    for (const char* tile : {"tile_1", "tile_2", "tile_3", "tile_4"})
      make_tile(tile);
    fixture = zor::test::build_library_fixture(layout);
    layers::install_map_libraries();
    layers::LIBINI();
    EXPECT_EQ(layers::LIBOPN(std::vector<std::string>{"DB.TOWNS"}), layers::OpenStatus::ok);
    handed.clear();
    record_scans();
  }
  ~LibraryDrawing() override {
    // The layer lists and their scans outlive a test unless cleared here.
    selections::lslclrallC();
    install_library_calls(calls);
    layers::LIBFIN();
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

  /// Watches the tiles that the library scan hands out.
  static void record_scans() {
    calls = installed_library_calls();
    LibraryCalls watched = calls;
    watched.next_tile = [](bool every_bitmap_tile, bool every_tile, std::string& path) {
      const auto answer = calls.next_tile(every_bitmap_tile, every_tile, path);
      if (answer == 0) {
        handed.emplace_back(maps::VALCAN(2),
                            std::filesystem::path(path).parent_path().filename().string());
      }
      return answer;
    };
    install_library_calls(watched);
  }

  /// A second map canvas, which the drawing loop visits with overflow on.
  void two_canvases() {
    maps::window_calls().select_canvas = [](std::int32_t window) {
      (void)maps::CANCUR(window);
      return 0;
    };
    ASSERT_EQ(maps::CANCIN(7, 1, nullptr).canvas, 2);
    maps::MAPLMT(0, 0, 12, 6);
    maps::MAPEXT(10, 10, 90, 90);
    ASSERT_EQ(maps::CUNITS(2), maps::Status::ok);
    ASSERT_EQ(maps::CANKUR(1), maps::Status::ok);
    maps::ovfcmn().mode = 1;
  }

  /// Whether the scan of a library layer is over.
  static bool scan_ended() { return layers::LIBVAL(1).number == 0; }

  /// Selects by `box` in each tile of the layer that the scan visits, under `op`, as the display
  /// does; answers the tiles visited.
  static std::vector<std::string> box_select(std::string_view layer, std::int32_t feature_class,
                                             const std::array<double, 4>& box, std::int32_t op) {
    std::vector<std::string> visited;
    if (selections::LSLSTA(layer, feature_class, "") != 0) {
      ADD_FAILURE() << "no scan of " << layer;
      return visited;
    }
    selections::LSLBXS(box, op);
    for (std::string tile; selections::LSLNXT(tile) == 0;) {
      visited.push_back(std::filesystem::path(tile).parent_path().filename().string());
      static_cast<void>(
          selections::SELBOX(tile, feature_class, "", op, Box{box[0], box[1], box[2], box[3]}));
    }
    selections::LSLEND();
    return visited;
  }

  /// Adds `keys` to the layer's current set through a key cursor.
  static void add_keys(std::string_view layer, std::int32_t feature_class,
                       const std::vector<std::int32_t>& keys) {
    const auto channel = selections::LSLKEYOPN(layer, feature_class, "", selcmn().set_number);
    ASSERT_GE(channel.value, 2);
    for (const auto key : keys)
      EXPECT_EQ(selections::LSLKEYADD(channel.value, key), 0) << key;
    static_cast<void>(selections::LSLKEYCLS(channel.value));
  }

  /// The keys a layer's current set stands for, in order.
  static std::vector<std::int32_t> layer_keys(std::string_view layer,
                                              std::int32_t feature_class = 3) {
    const auto channel = selections::LSLKEYOPN(layer, feature_class, "", selcmn().set_number).value;
    std::vector<std::int32_t> keys;
    for (std::int32_t key = 0; channel >= 2 && selections::LSLKEYNXT(channel, key) == 0;)
      keys.push_back(key);
    if (channel >= 2) static_cast<void>(selections::LSLKEYCLS(channel));
    return keys;
  }

  using Delivered = std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::string>>;

  /// What a feature-ID scan of the layer's current set delivers, as (status, feature, key,
  /// tile); a second scan of the same list is refused while it is open.
  static Delivered fid_scan(std::string_view layer, std::int32_t option) {
    const auto channel = selections::LSLFIDSTA(layer, 3, "", selcmn().set_number, option).value;
    Delivered delivered;
    if (channel < 1) return delivered;
    EXPECT_EQ(selections::LSLFIDSTA(layer, 3, "", selcmn().set_number, option).status, -14);
    for (auto next = selections::LSLFIDNXT(channel); next.status == 0 || next.status == 1;
         next = selections::LSLFIDNXT(channel)) {
      delivered.emplace_back(next.status, next.feature, next.key,
                             std::filesystem::path(next.name).parent_path().filename().string());
    }
    selections::LSLFIDEND(channel);
    return delivered;
  }

  /// The keys of the key table gathered from the layer's OBJECT__ID, which is then erased.
  static std::vector<std::int32_t> key_table(std::string_view layer, std::int32_t feature_class,
                                             bool unselected = false) {
    const auto made = selections::LSLKEY(layer, feature_class, "", "OBJECT__ID", unselected);
    EXPECT_EQ(made.status, 0);
    std::vector<std::int32_t> keys;
    if (const auto table = DABOPN(DABPTH(made.table))) {
      const auto item = DABEXI(*table, "KEY");
      Record row = DABIBF(*table);
      for (int record = 1; item && record <= record_count(*table); ++record) {
        if (DABGET(*table, record, row) == ReadStatus::ok)
          keys.push_back(static_cast<std::int32_t>(row.number(*item)));
      }
    }
    if (made.status == 0) static_cast<void>(DABERS(DABPTH(made.table)));
    return keys;
  }

  /// How many files the directory of scratch key tables holds.
  static std::ptrdiff_t scratch_files() {
    const auto scratch = std::filesystem::path(DABPTH("LSLKEY").directory);
    return std::distance(std::filesystem::directory_iterator(scratch),
                         std::filesystem::directory_iterator());
  }

  zor::test::HomeGuard home_guard;
  zor::test::LibraryFixture fixture;
  static inline LibraryCalls calls;
  static inline Handed handed;
};

TEST_F(LibraryDrawing, EachCanvasDrawsTheTilesOfTheMapExtent) {
  two_canvases();
  EXPECT_EQ(layers::LDWPOL("DB.TOWNS.PARCELS"), 0);
  EXPECT_EQ(handed, (Handed{{1, "tile_3"}, {1, "tile_4"}, {2, "tile_3"}, {2, "tile_4"}}));
  EXPECT_EQ(maps::VALCAN(2), 1);
  EXPECT_TRUE(scan_ended());
  handed.clear();
  // A plain coverage is drawn on itself, once on each canvas, without a library scan.
  EXPECT_EQ(layers::LDWARC("tile_1", FeatureMode::symbols), 0);
  EXPECT_TRUE(handed.empty());

  // A failing start is the status.
  const MessageCapture messages;
  EXPECT_EQ(layers::LDWNOD("nolib.roads", 1, ""), -1);
}

TEST_F(LibraryDrawing, RoutesAreCheckedBeforeAnyIsDrawn) {
  EXPECT_EQ(layers::LDWRLN("tile_1", "BUS", {}), 0);
  // A coverage without the route system ends the drawing in the check.
  const MessageCapture messages;
  EXPECT_NE(layers::LDWSLN("tile_1", "RAIL", {}), 0);
  EXPECT_TRUE(handed.empty());
}

TEST_F(LibraryDrawing, SelectingALibraryLayerScansEveryTile) {
  const MessageCapture messages;
  // The map extent does not narrow a selection.
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 1, "OBJECT__ID EQ 17"), 0);
  EXPECT_EQ(handed, (Handed{{1, "tile_1"}, {1, "tile_2"}, {1, "tile_3"}, {1, "tile_4"}}));
  EXPECT_TRUE(scan_ended());
  // An expression that is not logical fails the pre-selection; a name that does not resolve
  // fails the scan's start.
  EXPECT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 1, "OBJECT__ID"), -2);
  EXPECT_EQ(layers::LEQSEL("nolib.roads", 3, "", 1, ""), -6);
  EXPECT_TRUE(scan_ended());
}

TEST_F(LibraryDrawing, AnExpressionSelectsOnlyInTheTilesItsKeysLieIn) {
  const MessageCapture messages;
  // The parcels are 11, 17, 13 and 17 in tiles 1 to 4; a new layer stands for all of them.
  EXPECT_EQ(layer_keys("DB.TOWNS.PARCELS"), (std::vector<std::int32_t>{11, 13, 17}));
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 2, "OBJECT__ID EQ 17"), 0);
  EXPECT_EQ(layer_keys("DB.TOWNS.PARCELS"), (std::vector<std::int32_t>{17}));
  handed.clear();
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 1, "OBJECT__ID EQ 11"), 0);
  EXPECT_EQ(layer_keys("DB.TOWNS.PARCELS"), (std::vector<std::int32_t>{11, 17}));
  // A scan restricted to the tiles of the selected keys starts at tile 1 when it holds one.
  ASSERT_EQ(selections::LSLSTA("DB.TOWNS.PARCELS", 3, ""), 0);
  ASSERT_EQ(selections::LSLEQS("", 3, "", 0), 0);
  std::vector<std::string> visited;
  for (std::string tile; selections::LSLNXT(tile) == 0;)
    visited.push_back(std::filesystem::path(tile).parent_path().filename().string());
  selections::LSLEND();
  EXPECT_EQ(visited, (std::vector<std::string>{"tile_1", "tile_2", "tile_4"}));
  EXPECT_TRUE(scan_ended());
}

TEST_F(LibraryDrawing, AReselectThatKeepsWholeTilesKeepsTheirKeys) {
  const MessageCapture messages;
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 2, "OBJECT__ID LE 13"), 0);
  ASSERT_EQ(layer_keys("DB.TOWNS.PARCELS"), (std::vector<std::int32_t>{11, 13}));
  // The upper half holds tiles 1 and 3 whole.
  EXPECT_EQ(box_select("DB.TOWNS.PARCELS", 3, {0, 50, 200, 100}, 2),
            (std::vector<std::string>{"tile_1", "tile_3"}));
  EXPECT_EQ(layer_keys("DB.TOWNS.PARCELS"), (std::vector<std::int32_t>{11, 13}));
  EXPECT_TRUE(scan_ended());
}

TEST_F(LibraryDrawing, ASelectionSequenceKeepsTheKeysOfEachStep) {
  const MessageCapture messages;
  using Keys = std::vector<std::int32_t>;
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 2, "OBJECT__ID LE 13"), 0);
  EXPECT_EQ(layer_keys("DB.TOWNS.PARCELS"), (Keys{11, 13}));
  // The right half: tiles 1 and 2.
  static_cast<void>(box_select("DB.TOWNS.PARCELS", 3, {100, 0, 200, 100}, 2));
  EXPECT_EQ(layer_keys("DB.TOWNS.PARCELS"), (Keys{11}));
  add_keys("DB.TOWNS.PARCELS", 3, {17});
  EXPECT_EQ(layer_keys("DB.TOWNS.PARCELS"), (Keys{11, 17}));
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 3, ""), 0);
  EXPECT_EQ(layer_keys("DB.TOWNS.PARCELS"), (Keys{13}));
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 4, "OBJECT__ID EQ 13"), 0);
  EXPECT_EQ(layer_keys("DB.TOWNS.PARCELS"), Keys{});
  // Adding where every tile ends full makes the list the universe again.
  static_cast<void>(box_select("DB.TOWNS.PARCELS", 3, {0, 0, 200, 100}, 1));
  // A universe counts (0, 0).
  const auto counted = selections::LSLCNT("DB.TOWNS.PARCELS", 3, "");
  EXPECT_EQ(std::pair(counted.first, counted.second), std::pair(0, 0));
  EXPECT_EQ(layer_keys("DB.TOWNS.PARCELS"), (Keys{11, 13, 17}));
  EXPECT_TRUE(scan_ended());
}

TEST_F(LibraryDrawing, FeatureIdScansDeliverTheSelectedKeysByOption) {
  const MessageCapture messages;
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 2, "OBJECT__ID EQ 17"), 0);
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 1, "OBJECT__ID EQ 11"), 0);
  const auto scan = [](std::int32_t option) { return fid_scan("DB.TOWNS.PARCELS", option); };
  // Every part of 11 and of 17, which lies in tiles 2 and 4; the parcel is record 2 of each.
  EXPECT_EQ(scan(1), (Delivered{{0, 2, 11, "tile_1"}, {0, 2, 17, "tile_2"}, {1, 2, 17, "tile_4"}}));
  EXPECT_EQ(scan(2), (Delivered{{0, 2, 11, "tile_1"}, {0, 2, 17, "tile_2"}}));
  // Tile by tile, each key once: 17 is done before tile 4 is reached.
  EXPECT_EQ(scan(3), (Delivered{{0, 2, 0, "tile_1"}, {0, 2, 0, "tile_2"}}));
  EXPECT_EQ(scan(4), (Delivered{{0, 2, 11, "tile_1"}, {0, 2, 17, "tile_2"}}));
  // A layer with nothing selected ends at once.
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 2, "OBJECT__ID EQ 99"), 0);
  const auto empty = selections::LSLFIDSTA("DB.TOWNS.PARCELS", 3, "", selcmn().set_number, 2);
  ASSERT_GE(empty.value, 1);
  EXPECT_EQ(selections::LSLFIDNXT(empty.value).status, 100);
  selections::LSLFIDEND(empty.value);
  EXPECT_TRUE(scan_ended());
}

TEST_F(LibraryDrawing, KeysGatheredOverTilesSelectAcrossTiles) {
  const MessageCapture messages;
  const auto keys_of = [](bool unselected) { return key_table("DB.TOWNS.PARCELS", 3, unselected); };
  // Key 17 lies in two tiles and is gathered once.
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 2, "OBJECT__ID EQ 17"), 0);
  EXPECT_EQ(keys_of(false), (std::vector<std::int32_t>{17}));
  EXPECT_EQ(keys_of(true), (std::vector<std::int32_t>{11, 13}));
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.PARCELS", 3, "", 1, "OBJECT__ID EQ 13"), 0);
  // Reselecting the layer by its own keys keeps them in every tile they lie in; the key table
  // gathered for it is erased afterwards.
  const auto before = scratch_files();
  const auto keyed = selections::SELKYL("DB.TOWNS.PARCELS", 3, "", 2, "DB.TOWNS.PARCELS", 3, "",
                                        "OBJECT__ID", "OBJECT__ID");
  EXPECT_EQ(keyed.status, 0);
  EXPECT_EQ(scratch_files(), before);
  EXPECT_EQ(layer_keys("DB.TOWNS.PARCELS"), (std::vector<std::int32_t>{13, 17}));
  EXPECT_TRUE(scan_ended());
}

TEST_F(LibraryDrawing, TheLayerScanNamesTileCoveragesAsTheyLieOnDisk) {
  ASSERT_EQ(selections::LSLSTA("DB.TOWNS.PARCELS", 3, ""), 0);
  int tiles = 0;
  for (std::string tile; selections::LSLNXT(tile) == 0; ++tiles)
    EXPECT_TRUE(std::filesystem::is_directory(tile)) << tile;
  selections::LSLEND();
  EXPECT_GT(tiles, 0);
  EXPECT_TRUE(scan_ended());
}

TEST_F(LibraryDrawing, AScanOfALibraryWithoutDatabaseGivesItsTilesPaths) {
  ASSERT_EQ(layers::LIBOPN(std::vector<std::string>{"PLAIN"}), layers::OpenStatus::ok);
  ASSERT_EQ(selections::LSLSTA("PLAIN.PARCELS", 3, ""), 0);
  std::vector<std::string> names;
  for (std::string tile; selections::LSLNXT(tile) == 0;)
    names.push_back(tile);
  selections::LSLEND();
  std::vector<std::string> tiles;
  for (int tile = 1; tile <= 4; ++tile)
    tiles.push_back((fixture.plain / ("tile_" + std::to_string(tile)) / "parcels").string());
  EXPECT_EQ(names, tiles);
}

TEST_F(LibraryDrawing, ALayerWhoseTilesCannotBeScannedGivesTheScansFailure) {
  const MessageCapture messages;
  ASSERT_EQ(layers::LIBOPN(std::vector<std::string>{"PLAIN"}), layers::OpenStatus::ok);
  ASSERT_EQ(layers::LEQSEL("PLAIN.PARCELS", 3, "", 1, "OBJECT__ID EQ 11"), 0);
  ASSERT_EQ(selections::LSLCNTR("PLAIN.PARCELS", 3, "").status, 1);
  ASSERT_EQ(selections::LSLCPY("PLAIN.PARCELS", 3, "", 2), 0);
  // The library's INDEX coverage loses its table: no scan of the tiles starts.
  const auto index = (fixture.plain / "database" / "index").string();
  ASSERT_EQ(DABERS(DABCOV(DABZOR(index), FeatureClass::polygon)), Status::ok);
  const std::int32_t no_index = -7;
  EXPECT_EQ(selections::LSLCPY("PLAIN.PARCELS", 3, "", 3), no_index);
  EXPECT_EQ(selections::LSLUNI("PLAIN.PARCELS", 3, "", 2, 3), no_index);
  for (const auto& count :
       {selections::LSLCNTR("PLAIN.PARCELS", 3, ""), selections::LSLCNT2("PLAIN.PARCELS", 3, "")}) {
    EXPECT_EQ(std::tuple(count.status, count.first, count.second), std::tuple(-1, 0, 0));
  }
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              testing::Each(testing::Eq("Unable to access library INDEX coverage.")));
  EXPECT_TRUE(scan_ended());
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

TEST_F(LibraryDrawing, ALayerWithoutTheRegionClassDrawsNothing) {
  const MessageCapture messages;
  EXPECT_EQ(layers::LDWREG("DB.TOWNS.PARCELS", "PARCELS"), -1);
  EXPECT_EQ(layers::LDWREG("tile_1", "PARCELS"), -1);
  EXPECT_TRUE(handed.empty());
}

TEST_F(LibraryDrawing, AnnotationOfAPlainCoverageIsDrawnOnItself) {
  const MessageCapture messages;
  EXPECT_EQ(layers::LANTXT("nocover", "NAMES", {}), -2);
  EXPECT_TRUE(handed.empty());
}

/// The ids 1 to 40 over the four tiles of DB.TOWNS, 17 and 23 in tiles 2 and 4 both; the wells
/// are points with the same ids, and the one road of tile 1 to 4 has 7, 3, 7 and 5.
zor::test::LibraryLayout crossing_layout() {
  zor::test::TileIds ids;
  for (int id = 1; id <= 40; ++id) {
    if (id == 17 || id == 23) continue;
    ids.at(static_cast<std::size_t>((id - 1) / 10)).push_back(id);
  }
  for (const int crossing : {17, 23}) {
    ids[1].push_back(crossing);
    ids[3].push_back(crossing);
  }
  return {.parcels = ids, .roads = {{{7}, {3}, {7}, {5}}}, .wells = ids};
}

/// Selections of the layers of the crossing layout, judged by set arithmetic in Python over the
/// ids the fixture wrote.
class TiledSelections : public LibraryDrawing {
 protected:
  using Keys = std::vector<std::int32_t>;
  static constexpr std::string_view parcels = "DB.TOWNS.PARCELS";

  TiledSelections() : LibraryDrawing(crossing_layout()) {}

  struct Step {
    std::string_view what;
    std::function<void()> run;
    std::string_view model;  ///< The selection after the step, in the model's terms.
  };

  /// Runs each step and compares the parcels' keys after it with what the model works out.
  void expect_steps(const std::vector<Step>& steps) const {
    std::string tiles;
    for (const auto& tile : fixture.parcels) {
      for (const auto& [id, feature] : tile)
        tiles += fmt::format("{} ", id);
      tiles += '\n';
    }
    zor::test::write_file("parcel_ids.txt", tiles);
    std::string models;
    for (const auto& step : steps)
      models += fmt::format("{}\n", step.model);
    const auto script = zor::test::source_path("tests/display/selection_model.py");
    const auto run = zor::test::run_program({"/usr/bin/python3", script.string(), "parcel_ids.txt"},
                                            {.input = models});
    ASSERT_EQ(run.status, 0) << run;
    const auto expected = zor::test::lines_of(run.out);
    ASSERT_EQ(expected.size(), steps.size()) << run;
    for (std::size_t n = 0; n < steps.size(); ++n) {
      steps[n].run();
      EXPECT_EQ(fmt::format("{}", fmt::join(layer_keys(parcels), " ")), expected[n])
          << steps[n].what;
    }
  }

  static Step expression(std::string_view what, std::int32_t op, std::string_view text,
                         std::string_view model) {
    return {what, [op, text] { ASSERT_EQ(layers::LEQSEL(parcels, 3, "", op, text), 0); }, model};
  }

  /// The count of the parcels' list in the current set.
  static std::int32_t list_count() {
    const auto list = selections::S_LSL_Find("db.towns.parcels", 3, "", selcmn().set_number);
    return list < 0 ? -999 : selections::list_at(list, "test").count;
  }
};

TEST_F(TiledSelections, EachStepOfASelectionSequenceGivesTheModelsKeys) {
  const MessageCapture messages;
  expect_steps({
      expression("select by expression", 2, "OBJECT__ID LE 20", "{k for k in S if k <= 20}"),
      {"reselect by a box over tiles 1 and 2",
       [] {
         static_cast<void>(box_select(parcels, 3, {100, 0, 200, 100}, 2));
       },
       "S & (T1 | T2)"},
      {"add keys",
       [] {
         add_keys(parcels, 3, {23, 30});
       },
       "S | {23, 30}"},
      expression("switch", 3, "", "ALL - S"),
      expression("unselect", 4, "OBJECT__ID EQ 1", "S - {1}"),
      expression("add", 1, "OBJECT__ID GE 39", "S | {39, 40}"),
  });

  // Adding where every tile ends full makes the list the universe, not a list of every key.
  static_cast<void>(box_select(parcels, 3, {0, 0, 200, 100}, 1));
  EXPECT_EQ(list_count(), -1);
  EXPECT_EQ(layer_keys(parcels).size(), 40U);

  // A reselect of a layer with nothing selected visits no tile.
  ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 4, ""), 0);
  EXPECT_EQ(list_count(), 0);
  EXPECT_TRUE(box_select(parcels, 3, {0, 0, 200, 100}, 2).empty());
  EXPECT_EQ(list_count(), 0);
  EXPECT_TRUE(scan_ended());
}

TEST_F(TiledSelections, AReselectKeepingWholeTilesKeepsAllTheirKeys) {
  const MessageCapture messages;
  expect_steps({
      expression("select in tile 1", 2, "OBJECT__ID LE 10", "T1"),
      expression("add in tile 3", 1, "OBJECT__ID GE 21 AND OBJECT__ID LE 30 AND OBJECT__ID NE 23",
                 "S | T3"),
      // The upper half holds tiles 1 and 3, the only ones visited, whole.
      {"reselect by a box over both",
       [] {
         EXPECT_EQ(box_select(parcels, 3, {0, 50, 200, 100}, 2),
                   (std::vector<std::string>{"tile_1", "tile_3"}));
       },
       "S & (T1 | T3)"},
  });
  EXPECT_EQ(list_count(), 19);
}

TEST_F(TiledSelections, FeatureIdScansGiveEachPartOrEachKeyOnceByOption) {
  const MessageCapture messages;
  ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 4, ""), 0);
  add_keys(parcels, 3, {5, 17, 23});
  const auto scan = [](std::int32_t option) { return fid_scan(parcels, option); };
  // Worked out from the fixture's own numbering: (status, feature, key, tile).
  const auto part = [&](std::int32_t status, int tile, int key, bool keyed = true) {
    return std::tuple(status, fixture.parcels.at(static_cast<std::size_t>(tile) - 1).at(key),
                      keyed ? key : 0, "tile_" + std::to_string(tile));
  };
  EXPECT_EQ(scan(1), (Delivered{part(0, 1, 5), part(0, 2, 17), part(1, 4, 17), part(0, 2, 23),
                                part(1, 4, 23)}));
  EXPECT_EQ(scan(2), (Delivered{part(0, 1, 5), part(0, 2, 17), part(0, 2, 23)}));
  // Tile by tile, in feature order within a tile, each key once; option 4 names the key.
  std::vector<std::pair<int, int>> tile_keys{{1, 5}, {2, 17}, {2, 23}};
  std::ranges::sort(tile_keys, {}, [&](const auto& each) {
    return std::pair(each.first, std::get<1>(part(0, each.first, each.second)));
  });
  Delivered by_tile;
  Delivered keyed;
  for (const auto& [tile, key] : tile_keys) {
    by_tile.push_back(part(0, tile, key, false));
    keyed.push_back(part(0, tile, key));
  }
  EXPECT_EQ(scan(3), by_tile);
  EXPECT_EQ(scan(4), keyed);

  // One scan of a coverage at a time.
  const auto tile_1 = (fixture.towns / "tile_1" / "parcels").string();
  const auto first = selections::LSLFIDSTA(tile_1, 3, "", selcmn().set_number, 2);
  ASSERT_GE(first.value, 1);
  EXPECT_EQ(selections::LSLFIDSTA(tile_1, 3, "", selcmn().set_number, 2).status, -13);
  selections::LSLFIDEND(first.value);
  EXPECT_TRUE(scan_ended());
}

// The scan reads the channel's indexes where the channel holds them, which are gone once the
// channels are ended: the next key's seek fails, as a seek in a closed channel does.
TEST_F(TiledSelections, AScanByKeyWhoseChannelsAreEndedUnderItFails) {
  const MessageCapture messages;
  ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 4, ""), 0);
  add_keys(parcels, 3, {5, 17, 23});
  const auto channel = selections::LSLFIDSTA(parcels, 3, "", selcmn().set_number, 1).value;
  ASSERT_GE(channel, 1);
  EXPECT_EQ(selections::LSLFIDNXT(channel).status, 0);
  layers::CTIFIN();
  EXPECT_EQ(selections::LSLFIDNXT(channel).status, -1);
  selections::LSLFIDEND(channel);
}

TEST_F(TiledSelections, KeyTablesGatherDistinctKeysAcrossTilesAndSelectByThem) {
  const MessageCapture messages;
  // The roads of tiles 1 to 4 hold 7, 3, 7 and 5, all selected.
  EXPECT_EQ(key_table("DB.TOWNS.ROADS", 2), (Keys{3, 5, 7}));
  // Every key of a layer of polygons selected everywhere, and not the outside polygon's of each
  // tile. Listing the layer's keys would make its list explicit, so the key table comes first.
  const auto every_key = key_table(parcels, 3);
  EXPECT_EQ(list_count(), -1);
  EXPECT_EQ(every_key, layer_keys(parcels));
  EXPECT_EQ(every_key.size(), 40U);

  // A tile without its attribute table is passed over.
  const auto tile_1 = (fixture.towns / "tile_1" / "roads").string();
  ASSERT_EQ(DABERS(DABCOV(DABZOR(tile_1), FeatureClass::arc)), Status::ok);
  EXPECT_EQ(key_table("DB.TOWNS.ROADS", 2), (Keys{3, 5, 7}));
  EXPECT_THAT(
      messages.texts(MessageKind::warn),
      testing::ElementsAre(testing::AllOf(
          testing::StartsWith("Unable to open FAT in coverage "),
          testing::ContainsRegex("[Tt][Ii][Ll][Ee]_1/[Rr][Oo][Aa][Dd][Ss], skipping\\.\\.\\.$"))));

  // The parcels whose keys the roads hold, in whichever tiles they lie; the key table made for
  // it is erased.
  ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 4, ""), 0);
  const auto before = scratch_files();
  const auto keyed =
      selections::SELKYL(parcels, 3, "", 1, "DB.TOWNS.ROADS", 2, "", "OBJECT__ID", "OBJECT__ID");
  EXPECT_EQ(keyed.status, 0);
  EXPECT_EQ(scratch_files(), before);
  EXPECT_EQ(layer_keys(parcels), (Keys{3, 5, 7}));
  EXPECT_TRUE(scan_ended());
}

TEST_F(TiledSelections, AKeyTableOfNumbersThatAreNoNumbersStaysInOrder) {
  const MessageCapture messages;
  // Every road of tiles 1 to 4 measures 7, no number, 3 and 7.
  const std::array<double, 4> lengths{7, std::numeric_limits<double>::quiet_NaN(), 3, 7};
  for (std::size_t t = 0; t < lengths.size(); ++t) {
    const auto roads = (fixture.towns / fmt::format("tile_{}", t + 1) / "roads").string();
    auto table = DABOPN(DABCOV(DABZOR(roads), FeatureClass::arc), TableAccess::update);
    ASSERT_TRUE(table);
    const auto item = DABEXI(*table, "LENGTH");
    ASSERT_TRUE(item);
    Record row = DABIBF(*table);
    for (int record = 1; record <= record_count(*table); ++record) {
      ASSERT_EQ(DABGET(*table, record, row), ReadStatus::ok);
      ASSERT_EQ(row.set(*item, lengths[t]), EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*table, record, std::string_view(row.data(), row.size())), Status::ok);
    }
  }
  const auto made = selections::LSLKEY("DB.TOWNS.ROADS", 2, "", "LENGTH", false);
  ASSERT_EQ(made.status, 0);
  std::vector<double> keys;
  if (const auto table = DABOPN(DABPTH(made.table))) {
    const auto item = DABEXI(*table, "KEY");
    Record row = DABIBF(*table);
    for (int record = 1; item && record <= record_count(*table); ++record) {
      if (DABGET(*table, record, row) == ReadStatus::ok) keys.push_back(row.number(*item));
    }
  }
  static_cast<void>(DABERS(DABPTH(made.table)));
  // Each value once, the numbers in order; where the one that is none goes is the order's.
  EXPECT_EQ(std::erase_if(keys, [](double k) { return std::isnan(k); }), 1U);
  EXPECT_EQ(keys, (std::vector<double>{3, 7}));
}

TEST_F(TiledSelections, AFileOfLayerSetsIsReadBackByANewSession) {
  const MessageCapture messages;
  ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 2, "OBJECT__ID LE 20"), 0);
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.WELLS", 1, "", 2, "OBJECT__ID LE 5"), 0);
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.WELLS", 1, "", 3, ""), 0);
  ASSERT_EQ(layers::LEQSEL("DB.TOWNS.ROADS", 2, "", 1, ""), 0);
  // And a plain coverage's set beside them: two of the three arcs of tile_1.
  ASSERT_EQ(selections::SELBOX("tile_1", 2, "", 2, Box{0, 0, 20, 6}).status,
            selections::BoxStatus::ok);
  selections::SELWRT();
  ASSERT_EQ(selections::LSLWTS("saved.sel", 0, "", 0, "", 0), 0);

  const auto run = zor::test::run_program({"layer_sets_reader", "saved.sel", "tile_1"});
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(zor::test::lines_of(run.out),
              testing::ElementsAre(
                  "read 0",
                  "list db.towns.parcels 3 0 20 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
                  "list db.towns.roads 2 0 -1", "list db.towns.wells 1 0 -6 inverted 1 2 3 4 5",
                  "coverage tile_1 2 3"))
      << run;

  // Pairs at records 1 to 6, the universe's keys a placeholder; a deleted record; then the
  // coverage set in three records, the deleted record that ends the sets and the group-by block.
  const auto script = zor::test::source_path("tests/display/selections/layer_records.py");
  const auto layout = zor::test::run_program({"/usr/bin/python3", script.string(), "saved.sel"});
  ASSERT_EQ(layout.status, 0) << layout;
  const auto lines = zor::test::lines_of(layout.out);
  EXPECT_THAT(lines,
              testing::ElementsAre(
                  "code 70001", "1 pair db.towns.parcels 3 20 0 - 00000000",
                  testing::StartsWith("2 keys 1 2 3 "), "3 pair db.towns.wells 1 -6 0 - 00000000",
                  "4 keys 1 2 3 4 5", "5 pair db.towns.roads 2 -1 0 - 00000000", "6 placeholder 16",
                  "7 deleted", testing::MatchesRegex("8 header .*/TILE_1 2 2 3 - 0"), "9 record 16",
                  "10 record 0", "11 deleted", "12 record 4"))
      << layout;
}

TEST_F(TiledSelections, AGroupRuleOnALibraryLayerTakesItsItemFromTheFormatCoverage) {
  const MessageCapture messages;
  EXPECT_EQ(selections::GBYADD(parcels, 3, "", "OBJECT__ID"), selections::GroupStatus::ok)
      << fmt::format("{}", fmt::join(messages.texts(MessageKind::nonftl), "; "));
  EXPECT_EQ(selections::GBYGET(parcels, 3, ""), "OBJECT__ID");
  EXPECT_EQ(selections::GBYADD(parcels, 3, "", "NO-SUCH"), selections::GroupStatus::no_item);
  EXPECT_EQ(selections::GBYADD("DB.TOWNS.NOWHERE", 3, "", "OBJECT__ID"),
            selections::GroupStatus::no_rule);
  EXPECT_EQ(messages.texts(MessageKind::nonftl).back(), "Unable to open format coverage FAT.");
}

TEST_F(TiledSelections, WithoutARuleALibraryLayersLabelsAreGroupedByTheirIdentifiers) {
  std::string tile;
  ASSERT_EQ(selections::LSLSTA(parcels, 3, ""), 0);
  ASSERT_EQ(selections::LSLNXT(tile), 0);
  selections::LSLEND();
  ASSERT_EQ(selections::GBYTXT(parcels, 3, ""), selections::GroupLabelStatus::ok);
  selections::GBYTXC(tile);
  EXPECT_EQ(selections::GBYTXA(1, {0, 0}, "first"), selections::GroupLabelStatus::ok);
  EXPECT_TRUE(selections::GBYTXQ(1));
  selections::GBYTXS(1);
  EXPECT_FALSE(selections::GBYTXQ(1));
  selections::GBYTXE();
}

TEST_F(TiledSelections, TheSetsOfALibraryLayersTilesAreWrittenUnderItsName) {
  const MessageCapture messages;
  // A library without a database keeps no layer lists: its selections are its tiles' own.
  ASSERT_EQ(layers::LIBOPN(std::vector<std::string>{"PLAIN"}), layers::OpenStatus::ok);
  std::vector<std::string> tiles;
  ASSERT_EQ(selections::LSLSTA("PLAIN.ROADS", 2, ""), 0);
  for (std::string tile; selections::LSLNXT(tile) == 0;)
    tiles.push_back(tile);
  selections::LSLEND();
  ASSERT_GE(tiles.size(), 2U);
  // The arcs of each tile in the south half of the towns, recorded as the tile's own set.
  std::vector<std::string> expected{"read 0"};
  for (const auto& tile : tiles) {
    ASSERT_EQ(selections::SELBOX(tile, 2, "", 2, Box{-100, -100, 100, 5}).status,
              selections::BoxStatus::ok);
    selections::SELWRT();
    const auto counts = SELDSC(tile, FeatureClass::arc, "");
    ASSERT_TRUE(counts) << tile;
    expected.push_back(fmt::format("coverage {} {} {}", tile, counts->selected, counts->total));
  }
  ASSERT_EQ(selections::LSLWTS("tiles.sel", 2, "PLAIN.ROADS", 2, "", 0), 0);

  std::vector<std::string> arguments{"layer_sets_reader", "tiles.sel"};
  arguments.insert(arguments.end(), tiles.begin(), tiles.end());
  const auto run = zor::test::run_program(arguments);
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_EQ(zor::test::lines_of(run.out), expected) << run;
}

TEST_F(TiledSelections, AReplaceStartedOnALayerSelectedEverywhereTakesOnlyWhatItPicks) {
  const MessageCapture messages;
  // The steps of a replacing selection, each tile's selection narrowed to what it picks.
  const auto replace = [](std::string_view expression) {
    ASSERT_EQ(selections::LSLSTA(parcels, 3, ""), 0);
    selections::LSLSETOP(5);
    for (std::string tile; selections::LSLNXT(tile) == 0;) {
      EXPECT_EQ(
          selections::SELSEL(tile, 3, "", selections::SelectOperator::reselect, expression).status,
          selections::ExpressionStatus::ok);
    }
    selections::LSLEND();
  };
  // Over explicit keys, and over the universe that a select-all leaves.
  for (const bool universe : {false, true}) {
    ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 1, ""), 0);
    ASSERT_EQ(list_count(), -1);
    if (!universe) {
      ASSERT_EQ(layer_keys(parcels).size(), 40U);
    }
    replace("OBJECT__ID GT 1000");
    EXPECT_EQ(list_count(), 0) << universe;
    EXPECT_TRUE(layer_keys(parcels).empty()) << universe;

    ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 1, ""), 0);
    if (!universe) {
      ASSERT_EQ(layer_keys(parcels).size(), 40U);
    }
    replace("OBJECT__ID LE 3");
    EXPECT_EQ(layer_keys(parcels), (Keys{1, 2, 3})) << universe;
  }
}

TEST_F(TiledSelections, AddingWithinASnapshotOfAllOrAllButSomeKeysVisitsEveryTile) {
  const MessageCapture messages;
  struct Case {
    std::string_view snapshot;  ///< A reselect before the switch that makes the snapshot's list.
    bool inverted;
    Keys expected;
  };
  for (const auto& [reselect, inverted, expected] : {
           Case{"", false, {1, 2, 3, 40}},
           Case{"OBJECT__ID LE 2", true, {3, 40}},
       }) {
    ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 1, ""), 0);
    if (inverted) {
      ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 2, reselect), 0);
      ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 3, ""), 0);
      ASSERT_LT(list_count(), -1);
    }
    ASSERT_EQ(selections::LSLSNAP(parcels, 3, ""), 0);
    ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 4, ""), 0);
    ASSERT_EQ(list_count(), 0);
    ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 1, "OBJECT__ID LE 3 OR OBJECT__ID EQ 40"), 0);
    EXPECT_EQ(layer_keys(parcels), expected) << reselect;
    ASSERT_EQ(selections::LSLSNAPDEL(parcels, 3, ""), 0);
  }

  // A snapshot of keys of tile 3 alone: only that tile is visited, and only its keys are added.
  ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 1, ""), 0);
  ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 2, "OBJECT__ID GE 24 AND OBJECT__ID LE 28"), 0);
  ASSERT_EQ(selections::LSLSNAP(parcels, 3, ""), 0);
  ASSERT_EQ(layers::LEQSEL(parcels, 3, "", 4, ""), 0);
  ASSERT_EQ(selections::LSLSTA(parcels, 3, ""), 0);
  const auto* const added = "OBJECT__ID GE 25";
  ASSERT_EQ(selections::LSLEQS(added, 3, "", 1), 0);
  std::vector<std::string> visited;
  for (std::string tile; selections::LSLNXT(tile) == 0;) {
    visited.push_back(std::filesystem::path(tile).parent_path().filename().string());
    EXPECT_EQ(selections::SELSEL(tile, 3, "", selections::SelectOperator::add, added).status,
              selections::ExpressionStatus::ok);
  }
  selections::LSLEND();
  EXPECT_EQ(visited, std::vector<std::string>{"tile_3"});
  EXPECT_EQ(layer_keys(parcels), (Keys{25, 26, 27, 28}));
}

TEST_F(TiledSelections, AKeyCursorIsRefusedByWhatTheLayerCannotGiveKeysFor) {
  const MessageCapture messages;
  const auto set = selcmn().set_number;
  // Tics of a managed library layer have no cross-tile index; a plain library's layer no keys.
  EXPECT_EQ(selections::LSLKEYOPN(parcels, 5, "", set).status, -4);
  ASSERT_EQ(layers::LIBOPN(std::vector<std::string>{"PLAIN"}), layers::OpenStatus::ok);
  EXPECT_EQ(selections::LSLKEYOPN("PLAIN.PARCELS", 3, "", set).status, -2);
  EXPECT_GE(selections::LSLKEYOPN(parcels, 3, "", set).value, 2);
}

}  // namespace
}  // namespace zor::drawing::test
