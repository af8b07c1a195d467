#include "zorlib/libraries/tilings.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/damaged_words.h"
#include "harness/memory_limit.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/table.h"
#include "zorlib/libraries/tiling_file.h"

namespace zor {
namespace {

using ::testing::ElementsAre;

/// Points of weights `weights` at `points`, in coverage "pts" with the item WEIGHT.
void make_points(const std::vector<std::array<double, 2>>& points,
                 const std::vector<int>& weights) {
  std::string moss;
  for (std::size_t n = 0; n < points.size(); ++n) {
    char header[96];
    char line[96];
    std::snprintf(header, sizeof header, "%5zu          %-30.30s     %5d\n", n + 1, "P", 1);
    std::snprintf(line, sizeof line, "%11.2f%11.2f        \n", points[n][0], points[n][1]);
    moss += std::string(header) + line;
  }
  test::write_file("pts.moss", moss);
  const auto run = test::zorexec({"moss", "import", "pts.moss", "pts", "--class", "point"});
  ASSERT_EQ(run.status, 0) << run;
  auto table = DABOAT("pts", FeatureClass::point, {}, TableAccess::update);
  ASSERT_TRUE(table);
  ASSERT_EQ(DABADI(*table, {"WEIGHT", ItemType::binary, 4, 11, 0}), AddItemStatus::ok);
  const auto item = DABEXI(*table, "WEIGHT");
  ASSERT_EQ(record_count(*table), static_cast<int>(points.size()));
  for (int n = 1; n <= record_count(*table); ++n) {
    Record row = DABIBF(*table);
    ASSERT_EQ(DABGET(*table, n, row), ReadStatus::ok);
    ASSERT_EQ(row.set(*item, weights[static_cast<std::size_t>(n - 1)]), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*table, n, std::string_view(row.data(), row.size())), Status::ok);
  }
}

/// The tile of each point of an adaptive scheme over (0, 0)-(100, 100) with `threshold`.
std::vector<std::int32_t> tiles_of_points(const std::vector<std::array<double, 2>>& points,
                                          std::int32_t threshold) {
  const Box extent{0, 0, 100, 100};
  EXPECT_EQ(Tiling_Adaptive("adaptive.ts", "here", "pts", "WEIGHT", threshold, extent),
            TilingCode::ok);
  const auto tiling = Tiling_Load("adaptive.ts");
  EXPECT_TRUE(tiling);
  if (!tiling) return {};
  std::vector<std::int32_t> tiles;
  for (const auto& p : points) {
    const auto met = Tiling_OverlapBox(*tiling, {p[0], p[1], p[0], p[1]});
    tiles.push_back(met.only_tile);
  }
  tiles.push_back(tiling->tile_count);
  return tiles;
}

TEST(AdaptiveTilings, CutOnlyWhereHeavyPointsLieApart) {
  test::TempWorkspace workspace;
  const std::vector<std::array<double, 2>> apart{{10, 10}, {90, 90}, {12, 12}};
  make_points(apart, {5, 5, 1});
  // Weights 11 over a threshold of 10 part the points; tile counts come last.
  const auto parted = tiles_of_points(apart, 10);
  ASSERT_EQ(parted.size(), 4U);
  EXPECT_NE(parted[0], parted[1]);
  EXPECT_GT(parted[3], 1);
  EXPECT_THAT(tiles_of_points(apart, 11), ElementsAre(1, 1, 1, 1));
  EXPECT_EQ(Tiling_Adaptive("adaptive.ts", "here", "pts", "NOSUCH", 0, {0, 0, 100, 100}),
            TilingCode::no_item);
  EXPECT_EQ(Tiling_Adaptive("adaptive.ts", "here", "nocover", "WEIGHT", 0, {0, 0, 100, 100}),
            TilingCode::not_opened);
  EXPECT_THROW(
      static_cast<void>(Tiling_Adaptive("adaptive.ts", " ", "pts", "WEIGHT", 0, {0, 0, 100, 100})),
      CommandAborted);
}

TEST(AdaptiveTilings, MergeCoincidentPointsIntoOneTile) {
  test::TempWorkspace workspace;
  const std::vector<std::array<double, 2>> same{{40, 40}, {40, 40}, {40.01, 40}};
  make_points(same, {100, 100, 100});
  EXPECT_THAT(tiles_of_points(same, 1), ElementsAre(1, 1, 1, 1));
}

TEST(Tilings, WriteNoOutlineCoverageSinceItCannotBeCleaned) {
  test::TempWorkspace workspace;
  ASSERT_EQ(Tiling_Default("t.ts", "tiles", {0, 0, 200, 100}, 2), TilingCode::ok);
  const auto tiling = Tiling_Load("t.ts");
  ASSERT_TRUE(tiling);
  EXPECT_EQ(Tiling_2Cover(*tiling, "outlines"), TilingCode::cover_failed);
  EXPECT_FALSE(CEXIST("outlines"));
  make_points({{1, 1}}, {1});
  EXPECT_EQ(Tiling_2Cover(*tiling, "pts"), TilingCode::cover_failed);
  EXPECT_TRUE(CEXIST("pts"));  // a coverage that was there stays

  EXPECT_THROW(static_cast<void>(Tiling_Default("t.ts", "tiles", {0, 10, 200, 0}, 2)),
               CommandAborted);
  EXPECT_THROW(static_cast<void>(Tiling_Default("t.ts", "tiles", {10, 0, 0, 100}, 2)),
               CommandAborted);
  EXPECT_THROW(static_cast<void>(Tiling_Default("t.ts", "tiles", {0, 0, 1, 1}, 22)),
               CommandAborted);
  EXPECT_THROW(static_cast<void>(Tiling_Information(*tiling, 3)), CommandAborted);
}

TEST(Tilings, HaveOneCurrentTilingInTheValueForm) {
  test::TempWorkspace workspace;
  EXPECT_EQ(tiling_info(0), 0);
  EXPECT_THROW(static_cast<void>(tiling_tile_location(1)), CommandAborted);
  EXPECT_EQ(tiling_load("missing.ts"), -1);
  ASSERT_EQ(Tiling_Default("t.ts", "tiles", {0, 0, 200, 100}, 2), TilingCode::ok);
  ASSERT_EQ(tiling_load("t.ts"), 0);
  EXPECT_EQ(tiling_info(0), 1);
  EXPECT_EQ(tiling_info(1), 4);
  EXPECT_EQ(tiling_tile_location(3).status, 0);
  EXPECT_EQ(tiling_tile_location(3, 4).status, -2);
  EXPECT_EQ(tiling_tile_location(5).status, -1);
  EXPECT_EQ(tiling_overlap_box({10, 10, 40, 40}).only_tile, 4);
  EXPECT_EQ(tiling_2_cover("outlines"), -1);
  tiling_free();
  EXPECT_EQ(tiling_info(0), 0);
  EXPECT_THROW(static_cast<void>(TILING_INFORMATION_F(99, 1)), CommandAborted);
}

// The level and node count of a scheme of four tiles, the record numbers and lengths of its
// file and the words of its node bitmap, made huge, zero or negative in turn: each file is
// refused, or loaded within 256 MB as a scheme of no more tiles than it holds, whose every tile
// has a box. A level or node count that is huge or below 1, a record numbered below 1 and a
// length past the file's end are always refused.
TEST(Tilings, DamagedNumbersAndCountsStayWithinTheFile) {
  test::TempWorkspace workspace;
  ASSERT_EQ(Tiling_Default("t.ts", "tiles", {0, 0, 200, 100}, 2), TilingCode::ok);
  const std::string bytes = test::read_file("t.ts");
  // The level and the node count end the user's header; huge or below 1, neither fits.
  constexpr auto header_refused = [](std::uint32_t value) {
    return test::refused_below_one(value) || value == test::damaged_values.front();
  };
  std::vector<test::DamagedWord> words = {{40, header_refused}, {44, header_refused}};
  for (const auto& entry : test::record_entries(bytes)) {
    const auto numbered = test::entry_words(entry);
    words.insert(words.end(), numbered.begin(), numbered.end());
    if (entry.number == 1) {
      for (std::size_t word = 0; word < static_cast<std::size_t>(entry.length); word += 4)
        words.push_back({entry.body() + word});
    }
  }
  ASSERT_EQ(words.size(), 2 + 6 * 2 + 4);

  test::expect_damage_held(
      "bad.ts", bytes, words,
      [] {
        const auto tiling = Tiling_Load("bad.ts");
        if (!tiling) return 1;
        if (tiling->tile_count > 4) return 3;
        static_cast<void>(Tiling_OverlapBox(*tiling, tiling->extent));
        for (std::int32_t tile = 1; tile <= tiling->tile_count; ++tile) {
          // A tile whose record is gone says so when its place is asked.
          const auto place = Tiling_TileLocation(*tiling, tile, 255).code;
          if (!Tiling_TileBox(*tiling, tile) ||
              (place != TilingCode::ok && place != TilingCode::no_tile)) {
            return 3;
          }
        }
        return 0;
      },
      1);
}

// The extent of the user's header is four big-endian doubles from byte 8: one that is not finite,
// or a maximum below its minimum, is no extent that tiles can be cut from.
TEST(Tilings, AnExtentThatIsNotFiniteOrInvertedIsRefused) {
  test::TempWorkspace workspace;
  ASSERT_EQ(Tiling_Default("t.ts", "tiles", {0, 0, 200, 100}, 2), TilingCode::ok);
  const std::string sound = test::read_file("t.ts");
  constexpr std::string_view nan("\x7f\xf8\0\0\0\0\0\0", 8);
  constexpr std::string_view infinity("\x7f\xf0\0\0\0\0\0\0", 8);
  constexpr std::string_view below("\xc0\x59\0\0\0\0\0\0", 8);  // -100
  const struct {
    std::size_t at;
    std::string_view value;
  } damages[] = {{8, nan}, {16, infinity}, {24, nan}, {32, infinity}, {24, below}, {32, below}};
  for (const auto& [at, value] : damages) {
    std::string bytes = sound;
    bytes.replace(at, value.size(), value);
    test::write_file("bad.ts", bytes);
    EXPECT_EQ(Tiling_Load("bad.ts"), nullptr) << "at " << at;
    EXPECT_EQ(tiling_load_code(), TilingCode::not_a_tiling) << "at " << at;
  }
}

// A tile's location is a directory's name: a record whose bytes no name holds, such as a run of
// zeros, is damage, which would otherwise name some other directory where the path is cut.
TEST(Tilings, ALocationHoldingBytesNoNameHasIsNoTile) {
  test::TempWorkspace workspace;
  ASSERT_EQ(Tiling_Default("t.ts", "tiles", {0, 0, 200, 100}, 1), TilingCode::ok);
  std::string bytes = test::read_file("t.ts");
  for (const auto& entry : test::record_entries(bytes)) {
    if (entry.number == 3) bytes.replace(entry.body(), 4, std::string("ti\0\x7f", 4));
    if (entry.number == 4) bytes.replace(entry.body(), 2, "\x01\x02");
  }
  test::write_file("bad.ts", bytes);
  const auto tiling = Tiling_Load("bad.ts");
  ASSERT_TRUE(tiling);
  for (const std::int32_t tile : {1, 2})
    EXPECT_EQ(Tiling_TileLocation(*tiling, tile, 255).code, TilingCode::no_tile) << tile;
}

/// Writes a scheme over (0, 0)-(200, 100) whose tiles are the nodes `nodes`, in ascending order.
void write_scheme(std::string_view path, std::int32_t level, std::int32_t node_count,
                  const std::vector<std::int32_t>& nodes) {
  const auto bits = BITCRE();
  ASSERT_TRUE(bits);
  for (const std::int32_t node : nodes)
    ASSERT_EQ(BITSET(*bits, node, true), Status::ok);
  ASSERT_EQ(write_tiling_file(path, {{0, 0, 200, 100}, level, node_count}, *bits,
                              static_cast<std::int32_t>(nodes.size())),
            Status::ok);
}

// Every point of the extent lies in exactly one tile: a node bitmap whose tiles overlap (a tile
// inside another) or leave a part of the extent in none is no tiling, however well its counts
// agree with its records.
TEST(Tilings, TilesThatOverlapOrLeaveAHoleAreNoTiling) {
  test::TempWorkspace workspace;
  const struct {
    std::int32_t level;
    std::int32_t node_count;
    std::vector<std::int32_t> nodes;
  } damaged[] = {
      {1, 3, {1, 2}},     // the whole extent and its upper half
      {1, 3, {1, 2, 3}},  // the whole extent and both halves
      {1, 3, {2}},        // the lower half in no tile
      {2, 7, {2, 4, 5}},  // a half and the quarters that cut it again
      {2, 6, {2, 6}},     // a quarter beyond the node count
      {2, 7, {3, 4}},     // a quarter of the upper half in none
  };
  for (const auto& [level, node_count, nodes] : damaged) {
    write_scheme("bad.ts", level, node_count, nodes);
    EXPECT_EQ(Tiling_Load("bad.ts"), nullptr) << nodes.size() << " tiles from " << nodes.front();
    EXPECT_EQ(tiling_load_code(), TilingCode::not_a_tiling);
  }
  write_scheme("sound.ts", 2, 7, {2, 6, 7});
  const auto sound = Tiling_Load("sound.ts");
  ASSERT_TRUE(sound);
  EXPECT_EQ(Tiling_OverlapBox(*sound, {10, 10, 20, 20}).only_tile, 3);
  EXPECT_EQ(Tiling_OverlapBox(*sound, {10, 60, 20, 70}).only_tile, 2);
}

// A scheme cut down one side to the deepest level has few tiles but nodes numbered in the
// millions; the tiles it holds, not the numbers of its nodes, measure what it may take.
TEST(Tilings, ADeepSchemeOfFewTilesTakesLittleMemory) {
  test::TempWorkspace workspace;
  std::vector<std::int32_t> nodes;
  for (std::int32_t depth = 1; depth <= most_tiling_level; ++depth)
    nodes.push_back((std::int32_t{1} << depth) + 1);
  nodes.push_back(std::int32_t{1} << most_tiling_level);
  std::ranges::sort(nodes);
  write_scheme("deep.ts", most_tiling_level, nodes.back(), nodes);
  const auto end = test::run_within_memory(
      [] {
        const auto tiling = Tiling_Load("deep.ts");
        if (!tiling) return 1;
        return Tiling_OverlapBox(*tiling, {0, 0, 1, 1}).only_tile == 1 ? 0 : 2;
      },
      4ULL << 20);
  EXPECT_EQ(end, test::LimitedEnd::returned(0));
}

}  // namespace
}  // namespace zor
