/*
 * Checks three kinds of lookup that need no files: putting arcs end to end, finding values by id,
 * and finding the columns of an item by feature code and kind. The dictionary is also run through
 * as a whole, to compare the columns used for import with those used for export.
 */
#include <gmock/gmock.h>

#include "app/slfbridge/export/arc_chain.h"
#include "app/slfbridge/format/dictionary.h"
#include "app/slfbridge/format/dictionary_tables.h"
#include "app/slfbridge/format/id_map.h"
#include "platform/vkbase/messages.h"

namespace zor::slf {
namespace {

using enum FeatureKind;

TEST(ArcChain, OrdersAndTurnsArcs) {
  // Arcs are numbered from 1 in the order of nodes, and a negative number in order means that the
  // arc is followed from its second node to its first.
  struct Case {
    std::vector<std::pair<int, int>> nodes;
    Chain chain;
    std::vector<std::int64_t> order;
  };
  // For example, {2, 3}, {3, 4}, {1, 2} become -2, -1, -3, which runs 4, 3, 2, 1. A branch or a
  // second separate piece makes the chain broken.
  const Case cases[] = {
      {{{7, 7}}, Chain::open, {1}},
      {{{1, 2}, {3, 2}}, Chain::open, {1, -2}},
      {{{2, 3}, {1, 2}}, Chain::open, {-1, -2}},
      {{{2, 3}, {3, 4}, {1, 2}}, Chain::open, {-2, -1, -3}},
      {{{5, 6}, {3, 4}, {4, 5}, {1, 2}, {2, 3}}, Chain::open, {-1, -3, -2, -5, -4}},
      {{{1, 2}, {1, 3}, {2, 3}}, Chain::ring, {1, 3, -2}},
      {{{1, 2}, {2, 3}, {3, 1}}, Chain::ring, {1, 2, 3}},
      {{{1, 2}, {3, 4}}, Chain::broken, {}},
      {{{1, 2}, {2, 3}, {2, 4}}, Chain::broken, {}},
      {{{1, 2}, {2, 1}, {3, 4}, {4, 3}}, Chain::broken, {}},
  };
  for (const auto& [nodes, chain, expected] : cases) {
    std::vector<ChainLink> links;
    for (const auto& [from, to] : nodes)
      links.push_back({std::ssize(links) + 1, from, to});
    EXPECT_EQ(CGCHAN(links), chain);
    if (chain == Chain::broken) continue;
    // CGCHAN rearranges links in place, so the order is read back from them; for a broken chain it
    // is not looked at.
    std::vector<std::int64_t> order;
    for (const ChainLink& link : links)
      order.push_back(link.arc);
    EXPECT_EQ(order, expected);
  }
}

TEST(IdMap, FindsEveryIdWhereverItIsKept) {
  // 5000 lies beyond the table at first and within it once the ids below it have come.
  IdMap<Id> map;
  const std::vector<Id> ids = {5000, -3, 0, 1, 1'000'000'000'000};
  for (const Id id : ids) {
    EXPECT_TRUE(map.try_emplace(id, id * 10).second);
  }
  for (Id id = 2; id < 6000; ++id) {
    // 5000 is left out so that the value checked below is the one stored before the table grew.
    if (id != 5000) map[id] = id * 10;
  }
  EXPECT_FALSE(map.try_emplace(5000, 1).second);
  // The 6000 ids from 0 to 5999, with -3 and the one far beyond them.
  EXPECT_EQ(map.size(), 6002U);
  for (const Id id : {Id{5000}, Id{-3}, Id{0}, Id{1}, Id{5999}, Id{1'000'000'000'000}}) {
    ASSERT_NE(map.find(id), nullptr) << id;
    EXPECT_EQ(*map.find(id), id * 10) << id;
  }
  for (const Id id : {Id{-1}, Id{6000}, Id{999'999'999'999}}) {
    EXPECT_FALSE(map.contains(id)) << id;
    EXPECT_EQ(map.value_or_default(id), 0) << id;
  }
  // The slots passed over on the way to 6010 hold no value.
  map[6010] = 7;
  EXPECT_FALSE(map.contains(6005));
  EXPECT_EQ(map.value_or_default(6005), 0);
  EXPECT_EQ(map.value_or_default(6010), 7);
  EXPECT_EQ(map.value_or_default(-3), -30);
  EXPECT_EQ(map.value_or_default(1'000'000'000'000), 10'000'000'000'000);
}

TEST(Dictionary, PlacesDependOnCodeAndKind) {
  EXPECT_EQ(SLFITM("1N050", "WID", point), (Columns{71, 73}));
  EXPECT_EQ(SLFITM("1N050", "WID", area), (Columns{74, 76}));
  EXPECT_EQ(SLFITM("1U160", "WID", point), (Columns{268, 271}));
  EXPECT_EQ(SLFITM("1A010", "TXT1", line), (Columns{121, 130}));
  EXPECT_EQ(SLFITM("1P030", "RSF", line), (Columns{47, 48}));
  // Takes whatever messages the lookups without a result may give.
  const MessageCapture quiet;
  EXPECT_EQ(SLFITM("1P030", "USE", line), std::nullopt);
  EXPECT_EQ(imported_columns("1L160", "LOC", line), (Columns{51, 52}));
  EXPECT_EQ(imported_columns("1L160", "LOC", point), std::nullopt);
}

TEST(Dictionary, WhatIsImportedIsExportedToTheSameColumns) {
  std::vector<std::string> exceptions;
  for (const auto& row : dictionary::imported_items) {
    for (const auto& place : dictionary::usual_places) {
      for (const FeatureKind kind : {point, line, area}) {
        const auto read = imported_columns(row.code, place.item, kind);
        // An item that is imported but has no place for export compares unequal too, and is
        // listed.
        if (read && SLFITM(row.code, place.item, kind) != read) {
          exceptions.push_back(
              MESSUB("%1% %2% %3%", row.code, place.item, static_cast<char>(kind)));
        }
      }
    }
  }
  // The list is exact: a new difference fails the test, and so does the disappearance of this one.
  EXPECT_THAT(exceptions, testing::ElementsAre("1Q130 LEN P"));
}

}  // namespace
}  // namespace zor::slf
