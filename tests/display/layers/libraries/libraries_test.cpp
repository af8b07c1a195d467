#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/layers/libraries/cross_tile_indexes.h"
#include "display/layers/libraries/installation.h"
#include "display/layers/libraries/library_names.h"
#include "display/layers/libraries/library_scans.h"
#include "display/layers/libraries/library_table.h"
#include "display/layers/library_fixture/library_fixture.h"
#include "display/maps/maps.h"
#include "display/maps/tables.h"
#include "harness/memory_limit.h"
#include "harness/workspace.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/keyed_tables.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/bytes.h"
#include "zorlib/libraries/cross_tile_entry.h"
#include "zorlib/libraries/locks/locks.h"
#include "zorlib/libraries/table_specification.h"

namespace zor::layers {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> names(std::initializer_list<const char*> list) {
  return {list.begin(), list.end()};
}

/// A workspace with the fixture's libraries and map-library access started.
class Libraries : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_ = test::build_library_fixture();
    LIBINI();
  }
  void TearDown() override { LIBFIN(); }

  /// Every path of a scan of `layer`, in order, with whether each tile was pre-selected.
  std::vector<std::string> walk(std::vector<bool>* selected = nullptr) {
    std::vector<std::string> paths;
    for (auto step = LIBNXT(); !step.at_end; step = LIBNXT()) {
      paths.push_back(step.path);
      if (selected) selected->push_back(QLIBSL());
    }
    return paths;
  }

  [[nodiscard]] std::string towns_tile(int tile, std::string_view cover) const {
    return (fixture_.towns / ("tile_" + std::to_string(tile)) / cover).string();
  }
  [[nodiscard]] std::string plain_tile(int tile, std::string_view cover) const {
    return (fixture_.plain / ("tile_" + std::to_string(tile)) / cover).string();
  }
  /// The tile of PLAIN whose INDEX record is `record`.
  [[nodiscard]] int plain_tile_of_record(int record) const {
    const auto& records = fixture_.plain_records;
    return static_cast<int>(std::ranges::find(records, record) - records.begin()) + 1;
  }

  test::TempWorkspace workspace_;
  test::HomeGuard home_guard_;
  test::LibraryFixture fixture_;
};

TEST_F(Libraries, AreSetFoundAndDropped) {
  MessageCapture messages;
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS", "PLAIN"})), OpenStatus::ok) << messages.texts().size();
  EXPECT_EQ(LIBFND("DB.TOWNS").slot, 1);
  EXPECT_EQ(LIBFND("TOWNS").slot, 0);  // a tiled library needs its database
  EXPECT_EQ(LIBFND("plain").slot, 2);
  EXPECT_EQ(LIBFND(".DB.TOWNS").slot, 1);
  EXPECT_EQ(LIBLOC("DB.TOWNS"), fixture_.towns.string());
  EXPECT_GE(LIBVAL2(12, 1).number, 0);
  EXPECT_EQ(LIBVAL2(12, 2).number, -1);
  EXPECT_EQ(LIBVAL2(12, 100).number, -1);
  EXPECT_EQ(LIBVAL(8).number, 0);  // no scan
  ASSERT_TRUE(tabspec_findC(LibrarySearch::by_library, "TOWNS").has_value());

  EXPECT_EQ(LIBOPN(names({"PLAIN"})), OpenStatus::already_set);
  EXPECT_EQ(LIBOPN(names({"nolib"})), OpenStatus::not_found);
  EXPECT_EQ(LIBOPN(std::vector<std::string>(101, "PLAIN")), OpenStatus::too_many);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Library PLAIN already set.", "Library nolib not found.",
                          "Too many libraries specified."));
  EXPECT_THROW(static_cast<void>(LIBOPN({})), CommandAborted);

  EXPECT_EQ(LIBCLS({}), CloseStatus::ok);
  EXPECT_EQ(LIBFND("PLAIN").slot, 0);
  EXPECT_FALSE(tabspec_findC(LibrarySearch::by_library, "TOWNS").has_value());
  messages.clear();
  EXPECT_EQ(LIBCLS(names({"PLAIN"})), CloseStatus::none_set);
  EXPECT_THAT(messages.texts(), ElementsAre("No libraries currently set."));
  EXPECT_EQ(LIBCLS({}), CloseStatus::ok);
}

TEST_F(Libraries, ResolveLayerNamesAgainstTheSetLibraries) {
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS", "PLAIN"})), OpenStatus::ok);
  MessageCapture messages;
  EXPECT_EQ(LIBPRS("roads", Messages::on).status, NameStatus::no_library_layer);
  EXPECT_EQ(LIBPRS(".roads", Messages::on).status, NameStatus::layer_not_unique);
  EXPECT_THAT(messages.texts(), ElementsAre("Layer ROADS is not unique!"));
  const ParsedName towns = LIBPRS("towns.roads", Messages::on);
  EXPECT_EQ(towns.status, NameStatus::layer);
  EXPECT_EQ(towns.slot, 1);
  EXPECT_EQ(towns.database, "DB");
  messages.clear();
  const ParsedName deep = LIBPRS("a.b.c.d", Messages::on);
  EXPECT_EQ(deep.status, NameStatus::library_not_set);
  EXPECT_EQ(deep.database, "A");
  EXPECT_EQ(deep.library, "B");
  EXPECT_EQ(deep.layer, "C.D");
  EXPECT_THAT(messages.texts(), ElementsAre("Library B not set."));
  EXPECT_EQ(LIBPRS("..x", Messages::on).status, NameStatus::no_library_layer);
  EXPECT_EQ(LIBPRS("dir/lib.layer", Messages::on).status, NameStatus::no_library_layer);
  EXPECT_EQ(LIBTPL("plain.index").path, (fixture_.plain / "database" / "index").string());
  EXPECT_EQ(LIBTPL("plain.wells").path, (fixture_.plain / "wells").string());

  EXPECT_EQ(LIBFUL("towns.roads").name, "DB.TOWNS.ROADS" + std::string(27, ' '));
  EXPECT_EQ(LIBFUL("plain.roads").name, ".PLAIN.ROADS" + std::string(27, ' '));
  EXPECT_EQ(LIBKIND("towns.roads"), NameKind::tiled_layer);
  EXPECT_EQ(LIBKIND("plain.roads"), NameKind::plain_layer);
  EXPECT_EQ(LIBKIND("roads"), NameKind::coverage);
  EXPECT_EQ(LIBKIND("a.b.c.d"), NameKind::unresolved);
  EXPECT_EQ(LIBKIND("db@towns@codes"), NameKind::coverage);
  fs::create_directories(fixture_.towns / "dabltabs" / "1");
  EXPECT_EQ(LIBKIND("db@towns@codes"), NameKind::managed_table);
  EXPECT_GT(LFCEXI("plain.parcels", FeatureClass::polygon, ""), 0);
  EXPECT_EQ(LFCEXI("plain.wells", FeatureClass::polygon, ""), 0);

  // A bad library-layer name that names an existing coverage or table is that dataset, unreported.
  ASSERT_EQ(CCREAT("nolib.cov"), Status::ok);
  messages.clear();
  EXPECT_EQ(LIBPRS("nolib.cov", Messages::on).status, NameStatus::no_library_layer);
  EXPECT_EQ(LIBPRS(".cov", Messages::on).status, NameStatus::layer_not_found);
  EXPECT_THAT(messages.texts(), ElementsAre("Layer COV not found."));

  // A dropped library's name no longer resolves, though its slot keeps it.
  ASSERT_EQ(LIBCLS(names({"PLAIN"})), CloseStatus::ok);
  messages.clear();
  EXPECT_EQ(LIBPRS("plain.roads", Messages::on).status, NameStatus::library_not_set);
  EXPECT_THAT(messages.texts(), ElementsAre("Library PLAIN not set."));
  EXPECT_EQ(LIBPRS(".roads", Messages::on).status, NameStatus::layer);
}

TEST_F(Libraries, ScanATiledLayerTileByTile) {
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS", "PLAIN"})), OpenStatus::ok);
  ASSERT_EQ(LIBSTA("towns.parcels"), ScanStatus::started);
  LIBBXS({90, 10, 110, 40});
  std::vector<bool> selected;
  EXPECT_THAT(walk(&selected), ElementsAre(towns_tile(1, "parcels"), towns_tile(2, "parcels"),
                                           towns_tile(3, "parcels"), towns_tile(4, "parcels")));
  EXPECT_THAT(selected, ElementsAre(false, true, false, true));
  const ScanStep after = LIBNXT();
  EXPECT_TRUE(after.at_end);
  EXPECT_EQ(after.path, "");
  EXPECT_TRUE(LIBNXT().at_end);
  EXPECT_EQ(LIBVAL(4).text, "DB.TOWNS.PARCELS");
  EXPECT_EQ(LIBVAL(2).number, 2);
  EXPECT_EQ(LIBVAL(13).number, 4);

  EXPECT_EQ(LIBEQS("OBJECT__ID EQ 17", FeatureClass::polygon, ""), 0);
  // The index names INDEX records; the pre-selection is by INDEX-ID, the tile's scan position.
  EXPECT_EQ(LIBVAL(14).number, 0);
  const Bitmap chosen{LIBVAL(11).number};
  for (int tile = 1; tile <= 5; ++tile)
    EXPECT_EQ(BITGET(chosen, tile), tile == 2 || tile == 4) << tile;
  LIBEND();
  ASSERT_EQ(LIBSTA("towns.parcels"), ScanStatus::started);
  ASSERT_EQ(LIBEQS("OBJECT__ID EQ 17", FeatureClass::polygon, ""), 0);
  std::vector<bool> chosen_tiles;
  static_cast<void>(walk(&chosen_tiles));
  EXPECT_THAT(chosen_tiles, ElementsAre(false, true, false, true));
  EXPECT_EQ(LIBEQS("OBJECT__ID + 1", FeatureClass::polygon, ""), -2);
  EXPECT_EQ(LIBEQS("OBJECT__ID EQ 17", FeatureClass::arc, ""), -1);
  LIBEND();
  EXPECT_EQ(LIBVAL(1).number, 0);
  EXPECT_TRUE(LIBNXT().at_end);
  EXPECT_THROW(LIBBXS({0, 0, 1, 1}), CommandAborted);
}

TEST_F(Libraries, ScanAPlainLayerByItsIndexRecords) {
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS", "PLAIN"})), OpenStatus::ok);
  ASSERT_EQ(LIBSTA("plain.wells"), ScanStatus::started);
  MessageCapture messages;
  LIBBXS({0, 0, 10, 10});
  EXPECT_THAT(messages.texts(), ElementsAre("Unable to pre-select for PLAIN, INDEX coverage is not "
                                            "indexed on polygon."));
  std::vector<bool> selected;
  const auto marked = walk(&selected);
  EXPECT_EQ(marked.size(), 3U);
  EXPECT_EQ(marked.front(), plain_tile(plain_tile_of_record(2), "wells"));
  EXPECT_EQ(std::ranges::count(marked, plain_tile(3, "wells")), 0);
  EXPECT_THAT(selected, ElementsAre(true, true, true));
  LIBEND();

  ASSERT_EQ(LIBSTA("plain.wells"), ScanStatus::started);
  std::vector<std::string> every;
  for (auto step = LIBNXT2(TileFilter::selected, Presence::every_tile); !step.at_end;
       step = LIBNXT2(TileFilter::selected, Presence::every_tile)) {
    every.push_back(step.path);
  }
  EXPECT_EQ(every.size(), 4U);  // the blank LOCATION never
  EXPECT_EQ(std::ranges::count(every, plain_tile(3, "wells")), 1);
  LIBEND();

  ASSERT_EQ(LIBSTA("plain.index"), ScanStatus::started);
  EXPECT_THAT(walk(), ElementsAre((fixture_.plain / "database" / "index").string()));
  LIBEND();
  EXPECT_EQ(LIBSTA("plain.streams"), ScanStatus::layer_not_found);
  EXPECT_EQ(LIBSTA("roads"), ScanStatus::no_library_layer);
}

TEST_F(Libraries, WalkCrossTileIndexesAndTheMapsectionOfTheScan) {
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS", "PLAIN"})), OpenStatus::ok);
  const auto opened = CTIOPN("towns.parcels", FeatureClass::polygon, "", "OBJECT__ID", 3);
  ASSERT_EQ(opened.status, 0);
  ASSERT_EQ(opened.channel, 1);
  std::vector<std::pair<double, int>> pairs;
  for (CtiEntry entry; ctinextC(1, entry) == 1;)
    pairs.emplace_back(entry.key, entry.number);
  // Tile identifiers, the INDEX-IDs, in key order.
  EXPECT_THAT(pairs, ElementsAre(std::pair{11.0, 1}, std::pair{13.0, 3}, std::pair{17.0, 2},
                                 std::pair{17.0, 4}));

  MessageCapture messages;
  EXPECT_EQ(CTISEEKMS(1, 17, "", 1), -2);
  EXPECT_THAT(messages.texts(), ElementsAre("Layer mapsection scan is not active."));
  ASSERT_EQ(LIBSTA("towns.parcels"), ScanStatus::started);
  ASSERT_FALSE(LIBNXT().at_end);
  ASSERT_FALSE(LIBNXT().at_end);  // tile 2
  EXPECT_EQ(CTISEEKMS(1, 17, "", 1), 0);
  EXPECT_EQ(CTINRECSMS(1), 2);
  CtiEntry entry;
  ASSERT_EQ(CTINEXTMS(1, entry), 0);
  EXPECT_EQ(entry.number, 2);
  EXPECT_EQ(CTISEEKMS(1, 11, "", 1), 1);
  LIBEND();

  EXPECT_EQ(CTIFORCEMS(1, towns_tile(1, "parcels")), 0);
  EXPECT_EQ(CTISEEKMS(1, 11, "", 1), 0);
  EXPECT_EQ(CTIFORCEMS(1, ""), 0);
  EXPECT_EQ(CTIOPN("towns.index", FeatureClass::polygon, "", "OBJECT__ID", 1).status, -1);
  EXPECT_EQ(CTIOPN("towns.parcels", FeatureClass::polygon, "", "NOSUCH", 1).status, -4);
  EXPECT_EQ(CTIEXI("plain.parcels", FeatureClass::polygon, "", "OBJECT__ID"), 1);
  EXPECT_EQ(CTIEXI("plain.roads", FeatureClass::arc, "", "OBJECT__ID"), -4);
  const auto writing = CTIOPN("plain.parcels", FeatureClass::polygon, "", "OBJECT__ID", 2);
  ASSERT_EQ(writing.status, 0);
  EXPECT_EQ(writing.channel, 2);
  CTICLS(writing.channel);
  EXPECT_THROW(
      static_cast<void>(CTIOPN("plain.parcels", FeatureClass::polygon, "", "OBJECT__ID", 5)),
      CommandAborted);
  for (int channel = 2; channel <= 10; ++channel) {
    ASSERT_EQ(CTIOPN("plain.parcels", FeatureClass::polygon, "", "OBJECT__ID", 1).channel, channel);
  }
  EXPECT_THROW(
      static_cast<void>(CTIOPN("plain.parcels", FeatureClass::polygon, "", "OBJECT__ID", 1)),
      CommandAborted);
  CTICLS(4);
  EXPECT_EQ(CTITOP(4), -1);
  EXPECT_THROW(CTICLS(11), CommandAborted);
}

TEST_F(Libraries, AMapsectionNamedAgainReadsAsIfNew) {
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS"})), OpenStatus::ok);
  const auto opened = CTIOPN("towns.parcels", FeatureClass::polygon, "", "OBJECT__ID", 1);
  ASSERT_EQ(opened.status, 0);
  const auto first_of = [&](int tile) {
    EXPECT_EQ(CTIFORCEMS(opened.channel, towns_tile(tile, "parcels")), 0);
    CtiEntry entry;
    EXPECT_EQ(CTINEXTMS(opened.channel, entry), 0);
    return std::pair(entry.key, entry.number);
  };
  // Back and forth between tiles, each from its top; a seek that misses in one tile leaves the
  // next tile's answer alone.
  EXPECT_EQ(first_of(2), std::pair(17.0, 2));
  EXPECT_EQ(CTISEEKMS(opened.channel, 11, "", 1), 1);
  EXPECT_EQ(first_of(1), std::pair(11.0, 2));
  EXPECT_EQ(first_of(2), std::pair(17.0, 2));
  EXPECT_EQ(first_of(3), std::pair(13.0, 2));
  EXPECT_EQ(CTISEEKMS(opened.channel, 13, "", 1), 0);
  EXPECT_EQ(first_of(1), std::pair(11.0, 2));
  EXPECT_EQ(CTINRECSMS(opened.channel), 2);
  // A coverage that is not there is refused each time it is named.
  MessageCapture messages;
  EXPECT_LT(CTIFORCEMS(opened.channel, towns_tile(9, "parcels")), 0);
  EXPECT_LT(CTIFORCEMS(opened.channel, towns_tile(9, "parcels")), 0);
  EXPECT_EQ(first_of(3), std::pair(13.0, 2));
  CTICLS(opened.channel);
}

TEST_F(Libraries, ATileWithoutTheIndexItemIsRefusedEachTimeItIsNamed) {
  // The wells' template takes the item and a cross-tile index of it; the tiles' wells lack both.
  {
    auto table =
        DABOAT((fixture_.towns / "wells").string(), FeatureClass::point, {}, TableAccess::update);
    ASSERT_TRUE(table);
    ASSERT_EQ(DABADI(*table, {"OBJECT__ID", ItemType::binary, 4, 11, 0}), AddItemStatus::ok);
    const auto item = DABEXI(*table, "OBJECT__ID");
    ASSERT_TRUE(item);
    auto index = MTCRE(DABCNM(*table, DABORD(*table, "OBJECT__ID")), *item);
    ASSERT_TRUE(index);
    ASSERT_EQ(MTCLS(index.release()), Status::ok);
  }
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS"})), OpenStatus::ok);
  const auto opened = CTIOPN("towns.wells", FeatureClass::point, "", "OBJECT__ID", 1);
  ASSERT_EQ(opened.status, 0);
  MessageCapture messages;
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    EXPECT_EQ(CTIFORCEMS(opened.channel, towns_tile(1, "wells")), -4);
    EXPECT_EQ(messages.texts().back(), "Item object__id not found.");
  }
  CTICLS(opened.channel);
}

TEST_F(Libraries, AMapsectionNamedByItsTileIsFoundByTheNumberAndItsEntriesHandedOut) {
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS"})), OpenStatus::ok);
  const auto opened = CTIOPN("towns.parcels", FeatureClass::polygon, "", "OBJECT__ID", 1);
  ASSERT_EQ(opened.status, 0);
  std::span<const KeyedSlot> entries;
  const auto first_of = [&](int tile) {
    EXPECT_EQ(CTIFORCEMS(opened.channel, tile, towns_tile(tile, "parcels"), entries), 0);
    CtiEntry entry;
    EXPECT_EQ(CTINEXTMS(opened.channel, entry), 0);
    return std::pair(entry.key, entry.number);
  };
  // Named again by its number, a tile reads from its top, and its entries are the open ones.
  EXPECT_EQ(first_of(2), std::pair(17.0, 2));
  EXPECT_EQ(first_of(1), std::pair(11.0, 2));
  EXPECT_EQ(first_of(2), std::pair(17.0, 2));
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(std::pair(entries.front().number, entries.front().value), std::pair(17.0, 2));
  EXPECT_EQ(CTIENTRIES(opened.channel).mapsection.data(), entries.data());
  // A number already named by another coverage is not taken for a coverage that is not there.
  MessageCapture messages;
  EXPECT_LT(CTIFORCEMS(opened.channel, 9, towns_tile(9, "parcels"), entries), 0);
  EXPECT_EQ(first_of(1), std::pair(11.0, 2));

  // The layer's entries name tiles by their places, which the tile identifiers turn into tiles.
  const auto held = CTIENTRIES(opened.channel);
  std::vector<std::pair<double, int>> pairs;
  for (const auto& entry : held.layer)
    pairs.emplace_back(entry.number, tile_of(held.tile_ids, entry.value));
  EXPECT_THAT(pairs, ElementsAre(std::pair{11.0, 1}, std::pair{13.0, 3}, std::pair{17.0, 2},
                                 std::pair{17.0, 4}));
  // Each opening has its own number, and a channel that is not open none and no entries.
  EXPECT_EQ(held.opening, CTIOPENING(opened.channel));
  EXPECT_GT(held.opening, 0U);
  CTICLS(opened.channel);
  EXPECT_EQ(CTIOPENING(opened.channel), 0U);
  EXPECT_TRUE(CTIENTRIES(opened.channel).layer.empty());
  const auto again = CTIOPN("towns.parcels", FeatureClass::polygon, "", "OBJECT__ID", 1);
  ASSERT_EQ(again.channel, opened.channel);
  EXPECT_GT(CTIOPENING(again.channel), held.opening);
  CTICLS(again.channel);
}

TEST_F(Libraries, ARefusedLibraryLeavesNothingBehind) {
  test::write_file(fixture_.towns / "tiles.ts", "ZORV");
  MessageCapture messages;
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS"})), OpenStatus::ok);
  EXPECT_THAT(messages.texts(), ElementsAre("Unable to load tiling scheme for library TOWNS."));
  EXPECT_EQ(LIBFND("DB.TOWNS").slot, 0);
  EXPECT_FALSE(tabspec_findC(LibrarySearch::by_library, "TOWNS").has_value());
  ASSERT_EQ(LIBOPN(names({"PLAIN"})), OpenStatus::ok);
  EXPECT_EQ(LIBFND("PLAIN").slot, 1);
  EXPECT_EQ(LIBPRS(".parcels", Messages::off).slot, 1);  // the name index holds no TOWNS layers
}

// A library given by a path is named by it: after its last component, or after the directory
// above when that component is "database"; the workspace is sought inside the one and is the
// other. Either way it is set as the catalogue would set it, its layers scanned from the
// directory that holds the workspace.
TEST_F(Libraries, ALibraryGivenByItsPathIsNamedAfterIt) {
  const std::string directory = fixture_.plain.string();
  const std::string workspace = (fixture_.plain / "database").string();
  EXPECT_EQ(LIBNAM(directory).name, "plain");
  EXPECT_EQ(LIBNAM(directory).kind, 3);
  EXPECT_EQ(LIBDBW(directory), workspace);
  EXPECT_EQ(LIBNAM(workspace).name, "plain");
  EXPECT_EQ(LIBNAM(workspace).kind, 4);
  EXPECT_EQ(LIBDBW(workspace), workspace);
  EXPECT_EQ(LIBNAM("plain").kind, 2);
  EXPECT_EQ(LIBDBW("plain"), "");
  for (const std::string& given : {directory, workspace}) {
    const MessageCapture said;
    ASSERT_EQ(LIBOPN(std::vector{given}), OpenStatus::ok) << given;
    EXPECT_THAT(said.texts(), ElementsAre()) << given;
    EXPECT_EQ(LIBFND("PLAIN").slot, 1);
    EXPECT_EQ(LIBLOC("PLAIN"), directory);
    ASSERT_EQ(LIBSTA("plain.wells"), ScanStatus::started);
    const auto tiles = walk();
    EXPECT_EQ(tiles.size(), 3U);
    EXPECT_EQ(tiles.front(), plain_tile(plain_tile_of_record(2), "wells"));
    LIBEND();
    ASSERT_EQ(LIBCLS({}), CloseStatus::ok);
  }
  MessageCapture messages;
  EXPECT_EQ(LIBOPN(std::vector{(fixture_.plain / "nowhere").string()}), OpenStatus::not_found);
  EXPECT_THAT(messages.texts(), ElementsAre(HasSubstr("not found.")));
}

// A hundred libraries can be set at once: the next is refused with a warning and sets nothing,
// and a scan counts the hundred.
TEST_F(Libraries, AHundredAndFirstLibraryIsNotSet) {
  std::vector<std::string> paths;
  for (int n = 1; n <= 101; ++n) {
    const fs::path copy = fs::path("many") / ("lib" + std::to_string(n));
    fs::create_directories(copy);
    fs::copy(fixture_.plain, copy, fs::copy_options::recursive);
    paths.push_back(fs::absolute(copy).string());
  }
  for (int n = 0; n < 100; ++n)
    ASSERT_EQ(libopnC(paths[static_cast<std::size_t>(n)]), 0) << n;
  MessageCapture messages;
  EXPECT_EQ(libopnC(paths.back()), 0);
  EXPECT_THAT(messages.texts(),
              ElementsAre("More than 100 libraries at once, " + paths.back() + " not set."));
  EXPECT_EQ(LIBFND("LIB101").slot, 0);
  EXPECT_EQ(LIBFND("LIB100").slot, 100);
  ASSERT_EQ(LIBSTA("lib7.wells"), ScanStatus::started);
  EXPECT_EQ(LIBVAL(9).number, 100);
  EXPECT_EQ(LIBVAL(8).number, 100);
  LIBEND();
}

// A library named twice in one call, in any spelling, is set once: a second slot would hold its
// layers twice, so that none of them could be named without its library, and dropping it by
// name would leave the second slot set.
TEST_F(Libraries, ALibraryNamedTwiceInOneCallIsSetOnce) {
  MessageCapture messages;
  ASSERT_EQ(LIBOPN(names({"PLAIN", "plain"})), OpenStatus::ok);
  EXPECT_THAT(messages.texts(), ElementsAre("Library plain already set."));
  EXPECT_EQ(LIBPRS(".wells", Messages::off).status, NameStatus::layer);
  ASSERT_EQ(LIBCLS(names({"PLAIN"})), CloseStatus::ok);
  EXPECT_EQ(LIBFND("PLAIN").slot, 0);
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS"})), OpenStatus::ok);
  EXPECT_EQ(LIBFND("DB.TOWNS").slot, 1);
}

// The lock service grants every lock and holds none: a set library's layer gets lock id 1, as a
// plain coverage does; a library that is not set answers -1 after the parser's message.
TEST_F(Libraries, LayersOfSetLibrariesAreLockedAndOthersRefused) {
  install_map_libraries();
  ASSERT_EQ(LIBOPN(names({"PLAIN", "DB.TOWNS"})), OpenStatus::ok);
  MessageCapture messages;
  EXPECT_EQ(lock_layerC("plain.roads", 2), 1);
  EXPECT_EQ(lock_layerC("towns.roads", 1), 1);
  EXPECT_EQ(lock_layerC("roads", 1), 1);
  EXPECT_TRUE(messages.texts().empty());
  EXPECT_EQ(lock_layerC("nolib.roads", 1), -1);
  EXPECT_THAT(messages.texts(), ElementsAre("Library NOLIB not set."));
  UNLOCK_LAYER(1);
}

/// Appends a record of texts to a table of the fixture.
void append_row(const TableName& name,
                const std::vector<std::pair<std::string, std::string>>& row) {
  auto table = DABOPN(name, TableAccess::update);
  ASSERT_TRUE(table);
  Record record = DABIBF(*table);
  for (const auto& [item, value] : row)
    ASSERT_EQ(record.set(*DABEXI(*table, item), value), EncodeStatus::ok);
  ASSERT_EQ(
      DABPUT(*table, record_count(*table) + 1, std::string_view(record.data(), record.size())),
      Status::ok);
}

TEST_F(Libraries, DamagedLibraryTablesAreReportedAndSetNothing) {
  // A layer that the INDEX coverage has no item for, and a catalogue entry of 128 characters.
  append_row({(fixture_.plain / "database" / "dabl").string(), "zor", "layers"},
             {{"NAME", "STREAMS"}, {"COVERAGE", "streams"}});
  append_row({(fixture_.home / "tables" / "dabl").string(), "ZOR", "LIBRARIES"},
             {{"NAME", "LONG"}, {"LOCATION", std::string(128, 'x')}});
  MessageCapture messages;
  ASSERT_EQ(LIBOPN(names({"PLAIN", "LONG"})), OpenStatus::ok);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Unable to access INDEX coverage, library LONG not set."));
  EXPECT_EQ(LIBFND("LONG").slot, 0);
  messages.clear();
  EXPECT_EQ(LIBSTA("plain.streams"), ScanStatus::bad_index_coverage);
  EXPECT_THAT(messages.texts(), ElementsAre("Badly formed INDEX coverage."));
  EXPECT_EQ(LIBVAL(1).number, 0);

  // A "layers" table cut short refuses the library.
  ASSERT_EQ(LIBCLS({}), CloseStatus::ok);
  for (const auto& entry : fs::directory_iterator(fixture_.plain / "database" / "dabl")) {
    if (entry.path().extension() == ".dat" && fs::file_size(entry.path()) == 4 * 48) {
      fs::resize_file(entry.path(), 4 * 48 - 5);
    }
  }
  messages.clear();
  ASSERT_EQ(LIBOPN(names({"PLAIN"})), OpenStatus::ok);
  EXPECT_THAT(messages.texts(), ElementsAre("Unable to open LAYERS for PLAIN, Library not set"));
  EXPECT_EQ(LIBFND("PLAIN").slot, 0);
  EXPECT_EQ(LIBPRS(".parcels", Messages::off).status, NameStatus::layer_not_found);
}

// Every word of the rows of the "layers" table and the INDEX coverage's table of the tiled
// library, made huge in either byte order in turn: the library is set or refused, and a scan of
// a layer walks no more tiles than the tiling holds, within 256 MB.
TEST_F(Libraries, DamagedLibraryTablesStayWithinTheirFiles) {
  std::vector<fs::path> rows;
  for (const auto& entry : fs::directory_iterator(fixture_.towns / "database" / "dabl")) {
    if (entry.path().extension() == ".dat") rows.push_back(entry.path());
  }
  ASSERT_FALSE(rows.empty());
  const auto walk_damaged = [] {
    if (LIBOPN(names({"DB.TOWNS"})) != OpenStatus::ok || LIBFND("DB.TOWNS").slot == 0) return 1;
    if (LIBSTA("towns.parcels") != ScanStatus::started) return 1;
    int tiles = 0;
    for (auto step = LIBNXT(); !step.at_end; step = LIBNXT()) {
      if (++tiles > 4) return 3;
    }
    LIBEND();
    return 0;
  };
  // A row that cannot be taken, such as a coverage name holding a control byte, ends the
  // command: a refusal too.
  const auto scan_damaged = [&walk_damaged] {
    try {
      return walk_damaged();
    } catch (const CommandAborted&) {
      return 1;
    }
  };
  for (const fs::path& path : rows) {
    const std::string bytes = test::read_file(path.string());
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
      std::string damaged = bytes;
      damaged.replace(at, 4, "\x7f\xff\xff\x7f");
      test::write_file(path.string(), damaged);
      const test::LimitedEnd end = test::run_within_memory(scan_damaged);
      EXPECT_THAT(end, testing::AnyOf(test::LimitedEnd::returned(0), test::LimitedEnd::returned(1)))
          << path << " at " << at;
    }
    test::write_file(path.string(), bytes);
  }
}

// Tile identifiers may be any whole number: a pre-selection of tiles whose INDEX-IDs lie near the
// largest takes memory for the tiles chosen, not for every number below theirs.
TEST_F(Libraries, APreSelectionOfFarTileIdentifiersStaysSmall) {
  constexpr std::int32_t far = 2'147'483'000;
  {
    const auto index = DABOAT((fixture_.towns / "database" / "index").string(),
                              FeatureClass::polygon, "", TableAccess::update);
    ASSERT_TRUE(index);
    const auto id = DABEXI(*index, "INDEX-ID");
    ASSERT_TRUE(id);
    for (std::size_t tile = 1; tile <= fixture_.towns_records.size(); ++tile) {
      const int at = fixture_.towns_records[tile - 1];
      Record row = DABIBF(*index);
      ASSERT_EQ(DABGET(*index, at, row), ReadStatus::ok);
      ASSERT_EQ(row.set(*id, far + static_cast<std::int32_t>(tile)), EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*index, at, std::string_view(row.data(), row.size())), Status::ok);
    }
  }
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS"})), OpenStatus::ok);
  ASSERT_EQ(LIBSTA("towns.parcels"), ScanStatus::started);
  const auto end = test::run_within_memory(
      [] {
        if (LIBEQS("OBJECT__ID EQ 17", FeatureClass::polygon, "") != 0) return 1;
        const Bitmap chosen{LIBVAL(11).number};
        if (BITNXT(chosen, 1) != far + 2 || BITNXT(chosen, far + 3) != far + 4 ||
            BITNXT(chosen, far + 5) != 0)
          return 2;
        int tiles = 0;
        for (auto step = LIBNXT(); !step.at_end; step = LIBNXT())
          ++tiles;
        return tiles == 4 ? 0 : 3;
      },
      64 << 20);
  EXPECT_EQ(end, test::LimitedEnd::returned(0));
  LIBEND();
}

// The keys of a key pre-selection are read as the per-tile key selection reads them: a record
// that cannot be read ends the command, where passing it over would leave its tiles unselected
// without a word.
TEST_F(Libraries, AKeyRecordThatCannotBeReadEndsTheKeyPreSelection) {
  fs::create_directory("k");
  Table keys =
      DABDEF(DABPTH("k/keys"), std::vector<ItemDefinition>{{"KEY", ItemType::binary, 4, 5}});
  ASSERT_TRUE(keys);
  for (const auto& [record, key] : {std::pair{1, 17}, {2, 23}}) {
    Record row = DABIBF(*keys);
    ASSERT_EQ(row.set(*DABEXI(*keys, "KEY"), key), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*keys, record, row), Status::ok);
  }
  ASSERT_EQ(keys.close(), Status::ok);
  keys = DABOPN(DABPTH("k/keys"));
  ASSERT_TRUE(keys);
  const auto chosen = BITCRE();
  for (const std::int32_t record : {1, 2})
    ASSERT_EQ(BITSET(*chosen, record, true), Status::ok);
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS"})), OpenStatus::ok);
  ASSERT_EQ(LIBSTA("towns.parcels"), ScanStatus::started);
  ASSERT_EQ(LIBKYS(FeatureClass::polygon, "", "OBJECT__ID", *keys, "KEY", *chosen), 0);
  EXPECT_NE(LIBVAL(11).number, -1);
  // Cut while the table is open and before its rows are read, as a failing disk would.
  ASSERT_EQ(keys.close(), Status::ok);
  keys = DABOPN(DABPTH("k/keys"));
  ASSERT_TRUE(keys);
  for (const auto& entry : fs::directory_iterator(fs::path("k") / "dabl")) {
    if (entry.path().extension() == ".dat") fs::resize_file(entry.path(), 6);
  }
  MessageCapture messages;
  EXPECT_THROW(
      static_cast<void>(LIBKYS(FeatureClass::polygon, "", "OBJECT__ID", *keys, "KEY", *chosen)),
      CommandAborted);
  EXPECT_THAT(messages.texts(), ElementsAre("Error reading DABL file"));
  LIBEND();
}

// A cross-tile index that names an INDEX record past the library's last, or a feature past its
// tile's last, is refused where it is opened: its value never becomes a bit of a bitmap, which
// for a record number of 2^31 - 1 would take 256 MB.
TEST_F(Libraries, IndexesThatNameRecordsBeyondTheirTablesAreRefused) {
  // Damages the last entry, that of the highest key (17 in the template, 11 in tile 1), and
  // answers the index file with its bytes before.
  const auto damage = [](const fs::path& cover) {
    const auto table = DABOAT(cover.string(), FeatureClass::polygon, "");
    EXPECT_TRUE(table);
    if (!table) return std::pair<std::string, std::string>{};
    const std::string path = DABCNM(*table, DABORD(*table, "OBJECT__ID"));
    const std::string bytes = test::read_file(path);
    std::string damaged = bytes;
    store(damaged.data() + damaged.size() - 4, std::int32_t{0x7FFFFFFF}, std::endian::big);
    test::write_file(path, damaged);
    return std::pair(path, bytes);
  };
  const auto [template_index, template_bytes] = damage(fixture_.towns / "parcels");
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS"})), OpenStatus::ok);
  MessageCapture messages;
  EXPECT_EQ(CTIOPN("towns.parcels", FeatureClass::polygon, "", "OBJECT__ID", 1).status, -1);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Unable to open Cross-tile index for layer db.towns.parcels."));
  ASSERT_EQ(LIBSTA("towns.parcels"), ScanStatus::started);
  const auto preselected = test::run_within_memory([] {
    if (LIBEQS("OBJECT__ID EQ 17", FeatureClass::polygon, "") != 0) return 1;
    // No pre-selection bitmap: every tile is visited.
    return LIBVAL(11).number == -1 ? 0 : 2;
  });
  EXPECT_EQ(preselected, test::LimitedEnd::returned(0));
  LIBEND();
  test::write_file(template_index, template_bytes);

  static_cast<void>(damage(fixture_.towns / "tile_1" / "parcels"));
  const auto opened = CTIOPN("towns.parcels", FeatureClass::polygon, "", "OBJECT__ID", 1);
  ASSERT_EQ(opened.status, 0);
  messages.clear();
  EXPECT_LT(CTIFORCEMS(opened.channel, towns_tile(1, "parcels")), 0);
  EXPECT_THAT(messages.texts(), ElementsAre("Unable to open Cross-tile index for mapsection " +
                                            towns_tile(1, "parcels") + "."));
  EXPECT_EQ(CTIFORCEMS(opened.channel, towns_tile(2, "parcels")), 0);
  CTICLS(opened.channel);
}

TEST_F(Libraries, ATileWithoutALocationIsReportedAndPassedOver) {
  {
    auto tiles = VOPEN((fixture_.towns / "tiles.ts").string(), FileAccess::update);
    ASSERT_TRUE(tiles);
    ASSERT_EQ(VDELR(*tiles, 4), Status::ok);  // tile 2's location
  }
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS"})), OpenStatus::ok);
  ASSERT_EQ(LIBSTA("towns.roads"), ScanStatus::started);
  MessageCapture messages;
  EXPECT_THAT(walk(),
              ElementsAre(towns_tile(1, "roads"), towns_tile(3, "roads"), towns_tile(4, "roads")));
  EXPECT_THAT(messages.texts(), ElementsAre("Unable to locate tile 2 of library TOWNS."));
  LIBEND();
}

TEST_F(Libraries, AnIndexRecordThatCannotBeReadEndsTheScan) {
  ASSERT_EQ(LIBOPN(names({"PLAIN"})), OpenStatus::ok);
  ASSERT_EQ(LIBSTA("plain.parcels"), ScanStatus::started);
  const fs::path rows = fixture_.plain / "database" / "index" / "pat.adf";
  fs::resize_file(rows, fs::file_size(rows) / 6 * 2 + 3);  // cut while the scan has it open
  MessageCapture messages;
  EXPECT_THAT(walk(), ElementsAre());
  EXPECT_THAT(messages.texts(),
              ElementsAre("Unable to read record 2 of the INDEX coverage of PLAIN."));
  EXPECT_TRUE(LIBNXT().at_end);
  LIBEND();
}

// A LOCATION holding a byte that no directory's name has is damage: the tile is reported and
// passed over, where its path would have been cut at that byte and named another directory.
TEST_F(Libraries, AnIndexLocationHoldingBytesNoNameHasIsPassedOver) {
  {
    Table index = DABOAT((fixture_.plain / "database" / "index").string(), FeatureClass::polygon,
                         "", TableAccess::update);
    ASSERT_TRUE(index);
    Record row = DABIBF(*index);
    ASSERT_EQ(DABGET(*index, 2, row), ReadStatus::ok);
    ASSERT_EQ(row.set(*DABEXI(*index, "LOCATION"), std::string_view("tile\0/x", 8)),
              EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*index, 2, row), Status::ok);
  }
  ASSERT_EQ(LIBOPN(names({"PLAIN"})), OpenStatus::ok);
  ASSERT_EQ(LIBSTA("plain.wells"), ScanStatus::started);
  MessageCapture messages;
  const auto marked = walk();
  EXPECT_EQ(marked.size(), 2U);
  EXPECT_EQ(std::ranges::count(marked, plain_tile(plain_tile_of_record(2), "wells")), 0);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Record 2 of the INDEX coverage of PLAIN names no directory."));
  LIBEND();
}

TEST_F(Libraries, ScreenHiddenFeaturesWhileALayerIsScanned) {
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS"})), OpenStatus::ok);
  const std::int32_t hidden = HIDINF(3);
  EXPECT_EQ(HIDINF(1), 0);
  ASSERT_EQ(LIBSTA("towns.roads"), ScanStatus::started);
  EXPECT_EQ(HIDINF(1), 1);
  EXPECT_TRUE(HIDCHK(hidden));
  EXPECT_FALSE(HIDCHK(hidden + 1));
  HIDSET(3);
  EXPECT_EQ(HIDINF(2), 3);

  // INDEX records turned into INDEX-IDs, and a bitmap made the pre-selection.
  auto positions = BITCRE();
  ASSERT_EQ(BITSET(*positions, fixture_.towns_records[2], true), Status::ok);
  const Owned<Bitmap> ids(LIBT2I(*positions));
  EXPECT_EQ(BITNXT(*ids, 1), 3);
  LIBUBM(*positions);
  EXPECT_EQ(BITNXT(Bitmap{LIBVAL(11).number}, 1), fixture_.towns_records[2]);
  LIBEND();
  EXPECT_EQ(HIDINF(1), 0);
  ASSERT_EQ(LIBSTA("towns.index"), ScanStatus::started);
  EXPECT_EQ(HIDINF(1), 0);
  LIBEND();
  EXPECT_THROW(static_cast<void>(HIDINF(4)), CommandAborted);
  EXPECT_THROW(LIBUBM(*positions), CommandAborted);
}

TEST_F(Libraries, LimitATiledScanToTheMapExtent) {
  ASSERT_EQ(LIBOPN(names({"DB.TOWNS"})), OpenStatus::ok);
  drawing::maps::reset_tables();
  ASSERT_EQ(LIBSTA("towns.parcels"), ScanStatus::started);
  MessageCapture messages;
  LIBMAPE();
  EXPECT_THAT(messages.texts(),
              ElementsAre("Trying to limit area drawn, but no MAPEXTENT is set."));
  EXPECT_EQ(walk().size(), 4U);
  LIBEND();

  for (const auto& [extent, tiles] :
       std::vector<std::pair<std::array<double, 4>, std::vector<std::string>>>{
           {{0, 0, 90, 100}, {towns_tile(3, "parcels"), towns_tile(4, "parcels")}},
           {{0, 0, 100, 100},
            {towns_tile(1, "parcels"), towns_tile(2, "parcels"), towns_tile(3, "parcels"),
             towns_tile(4, "parcels")}}}) {
    drawing::maps::MAPEXT(extent[0], extent[1], extent[2], extent[3]);
    ASSERT_EQ(LIBSTA("towns.parcels"), ScanStatus::started);
    LIBMAPE();
    EXPECT_EQ(walk(), tiles) << extent[2];
    LIBEND();
    // The limit lasts for the one scan.
    ASSERT_EQ(LIBSTA("towns.parcels"), ScanStatus::started);
    EXPECT_EQ(walk().size(), 4U);
    LIBEND();
  }
}

}  // namespace
}  // namespace zor::layers
