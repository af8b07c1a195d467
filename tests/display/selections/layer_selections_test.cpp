// Layer selection lists, scans, feature-ID scans, key cursors and layer selection files over
// coverages and lists held in memory; files judged by a reader of their bytes.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/selections/expression_selection.h"
#include "display/selections/fid_scans.h"
#include "display/selections/group_listing.h"
#include "display/selections/group_rules.h"
#include "display/selections/keylists/keylists.h"
#include "display/selections/layer_bindings.h"
#include "display/selections/layer_files.h"
#include "display/selections/layer_keys.h"
#include "display/selections/layer_lists.h"
#include "display/selections/layer_scans.h"
#include "display/selections/layer_sets.h"
#include "display/selections/library_links.h"
#include "display/selections/selection_file.h"
#include "display/selections/set_maintenance.h"
#include "harness/damaged_words.h"
#include "harness/program.h"
#include "platform/vkbase/binary_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/keyed_tables.h"
#include "platform/vkfeat/tables/ordering.h"
#include "platform/vkfeat/tables/table.h"
#include "selection_fixture.h"
#include "support/bytes.h"
#include "support/text.h"

namespace zor::drawing::selections::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Layer lists and scans are held in state shared by the whole process, so they are cleared after
// each test. The helpers build lists straight from keys, which lets most tests do without a
// library on disk.
class LayerSelections : public SelectionTest {
 protected:
  ~LayerSelections() override { lslclrallC(); }

  /// A list of arcs (which always have a cross-tile index) holding `keys`; inverted when asked.
  static std::int32_t make_list(std::string_view name, std::vector<std::int32_t> keys,
                                std::int32_t set_number = 0, bool inverted = false,
                                std::int32_t selection_class = 2) {
    const int list = KEYLIST_Create();
    for (const auto key : keys)
      static_cast<void>(KEYLIST_AddKey(list, key));
    static_cast<void>(S_KEYLIST_EnsureSorted(list));
    // Inverted last: a key added to an inverted list would be taken off its excluded keys instead
    // of being stored.
    if (inverted) static_cast<void>(KEYLIST_Inverse(list));
    return S_LSL_Create(name, selection_class, "", set_number, list);
  }

  static std::int32_t make_universe(std::string_view name, std::int32_t set_number = 0) {
    // A key list of -1 asks for a list without keys of its own, which stands for every key unless
    // the creation switch says otherwise.
    return S_LSL_Create(name, 2, "", set_number, -1);
  }

  /// The keys a list stores and its count.
  static std::pair<std::int32_t, std::vector<std::int32_t>> stored(std::int32_t index) {
    // The count is the one kept in the layer list and not a fresh count of the keys, so a test
    // sees when the two drift apart. For a universe the keys are empty, and for an inverted list
    // they are the excluded ones with their sign turned back.
    const auto& list = list_at(index, "test");
    std::vector<std::int32_t> keys;
    const bool inverted = KEYLIST_IsInverse(list.key_list) != 0;
    if (KEYLIST_IsUniverse(list.key_list) == 0 && KEYLIST_Open(list.key_list) == 0) {
      for (std::int32_t key = 0; KEYLIST_Next(list.key_list, key) == 0 && key != 0;)
        keys.push_back(inverted ? -key : key);
      KEYLIST_Close(list.key_list);
    }
    return {list.count, keys};
  }

  static std::vector<std::string> layout(const std::string& path) {
    // The saved file is described by a separate script rather than by the reader under test, so an
    // error shared by writer and reader would still show. It prints one line for the file code and
    // one for each record.
    const auto script = zor::test::source_path("tests/display/selections/layer_records.py");
    const auto run = zor::test::run_program({"/usr/bin/python3", script.string(), path});
    EXPECT_EQ(run.status, 0) << run;
    return zor::test::lines_of(run.out);
  }

  static std::string pts() { return selection_key("pts", FeatureClass::point); }

  /// The points of `pts`, of which 1 to 6 lie in zones A, A, B, B, C, C and every later point
  /// is a zone of its own, under a group rule on ZONE.
  static void add_zones() {
    import_points();
    const auto table = DABOAT("pts", FeatureClass::point, "", TableAccess::update);
    ASSERT_TRUE(table);
    ASSERT_EQ(DABADI(*table,
                     {.name = "ZONE", .type = ItemType::character, .width = 4, .output_width = 4}),
              AddItemStatus::ok);
    const auto zone = DABEXI(*table, "ZONE");
    ASSERT_TRUE(zone);
    auto row = DABIBF(*table);
    // One row buffer serves all records; DABGET refills it each time, so the other items are
    // written back unchanged.
    for (int id = 1; id <= 300; ++id) {
      ASSERT_EQ(DABGET(*table, id, row), ReadStatus::ok);
      // The first six ids index the letters, so 3 and 4 both get B. From 7 on the id itself is the
      // zone, and its three digits at most fit the width of 4.
      const auto value = id <= 6 ? std::string(1, "AABBCC"[id - 1]) : std::to_string(id);
      ASSERT_EQ(row.set(*zone, value), EncodeStatus::ok);
      ASSERT_EQ(DABPUT(*table, id, row), Status::ok);
    }
  }

  /// The selected points of the current set.
  static std::vector<std::int32_t> selected() {
    // SELMEM brings in the recorded selection, and SELNXT then steps through it until it returns
    // 0. The recorded count has to match the number of features delivered.
    const auto counts = SELMEM("pts", 1, "");
    std::vector<std::int32_t> ids;
    for (auto id = SELNXT(); id != 0; id = SELNXT())
      ids.push_back(id);
    EXPECT_EQ(counts.selected, static_cast<std::int32_t>(ids.size()));
    return ids;
  }

  /// The points of `expression` selected, and no others.
  static void select_points(std::string_view expression) {
    // The blank reselect empties the selection first; an add alone would keep what was selected
    // before.
    ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::reselect, "").status, ExpressionStatus::ok);
    ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::add, expression).status, ExpressionStatus::ok);
  }
};

TEST_F(LayerSelections, ListsAreFoundByBlankSubNamesAndCreatedAsTheSwitchSays) {
  const auto roads = make_universe("DB.Lib.Roads");
  // Names match without regard to case and a subclass of blanks equals an empty one, but the set
  // number and the class must agree exactly.
  EXPECT_EQ(S_LSL_Find("db.lib.roads", 2, " ", 0), roads);
  EXPECT_EQ(S_LSL_Find("db.lib.roads", 2, "", 1), -1);
  EXPECT_EQ(S_LSL_Find("db.lib.roads", 3, "", 0), -1);
  EXPECT_EQ(list_at(roads, "test").count, -1);
  EXPECT_TRUE(list_at(roads, "test").cross_tile);
  // With switch 1 at 0, a list created without keys stands for none instead of all. It is put back
  // to 1 below, the behaviour make_universe needs.
  lslctlC(1, 0, "");
  const auto empty = S_LSL_Create("db.lib.rivers", 3, "", 0, -1);
  EXPECT_EQ(stored(empty).first, 0);
  lslctlC(1, 1, "");
  EXPECT_EQ(stored(S_LSL_Create("db.lib.rails", 3, "", 0, -1)).first, -1);
  // 3 is not a switch that lslctlC knows, and the command is aborted.
  EXPECT_THROW(lslctlC(3, 0, ""), CommandAborted);
}

TEST_F(LayerSelections, OnlyClassesWithAnIndexOfTheirOwnCarryTheCrossTileFlag) {
  struct Case {
    std::string_view name;
    std::int32_t selection_class;
    bool cross_tile;
    std::string_view subclass = "";
  };
  // The polygon layer TILES.INDEX gets no flag although its class normally has one, so the name
  // counts as well as the class. Of the five layers without the flag, just the points and the
  // annotation cause a warning.
  const std::vector<Case> cases = {
      {"db.lib.roads", 2, true},  {"db.lib.parcels", 3, true},
      {"db.lib.routes", 8, true}, {"db.lib.tics", 5, false},
      {"db.lib.wells", 1, false}, {"db.lib.TILES.INDEX", 3, false},
      {"db.lib.cogo", 10, false}, {"db.lib.names", 6, false, "streets "}};
  for (const auto& each : cases) {
    const auto index = S_LSL_Create(each.name, each.selection_class, each.subclass, 0, -1);
    EXPECT_EQ(list_at(index, "test").cross_tile, each.cross_tile) << each.name;
  }
  // Points and annotation ask for the index, which these layers lack; annotation is named with
  // its subclass.
  EXPECT_THAT(messages.texts(MessageKind::warn),
              ElementsAre("OBJECT__ID cross-tile index not found for layer db.lib.wells for POINT "
                          "feature class.",
                          "OBJECT__ID cross-tile index not found for layer db.lib.names for "
                          "ANNOTATION.streets feature class."));
}

TEST_F(LayerSelections, CloningIntoAnOccupiedSetFailsAndDestroyingTakesTheSnapshot) {
  const auto first = make_list("db.lib.roads", {2, 5}, 0);
  const auto second = make_list("db.lib.roads", {7}, 1);
  // Set 1 already holds a list of this name and class. The clone is refused, and neither the
  // source nor the occupant changes.
  EXPECT_EQ(S_LSL_Clone(first, 1), -1);
  EXPECT_EQ(stored(first), std::pair(2, std::vector<std::int32_t>{2, 5}));
  EXPECT_EQ(stored(second), std::pair(1, std::vector<std::int32_t>{7}));
  const auto copy = S_LSL_Clone(first, 4);
  EXPECT_EQ(stored(copy), stored(first));
  const auto universe = S_LSL_Clone(make_universe("db.lib.rivers"), 4);
  EXPECT_EQ(stored(universe).first, -1);

  // A snapshot is an ordinary list under a reserved set number, tied to its owner by index.
  // Destroying the owner must free it too, or nothing would refer to it any more.
  list_at(first, "test").snapshot = S_LSL_Clone(first, snapshot_set);
  const auto snapshot = list_at(first, "test").snapshot;
  ASSERT_TRUE(list_exists(snapshot));
  EXPECT_EQ(S_LSL_Destroy(first), 0);
  EXPECT_FALSE(list_exists(snapshot));
  EXPECT_THROW(S_LSL_Destroy(-1), CommandAborted);
}

TEST_F(LayerSelections, ACoverageScanGivesItsPathOnceAndNoScanLeavesTheNameAlone) {
  import_points();
  std::string name = "unchanged";
  // Status 1 means there is no further name. Without a scan the caller's string is left alone,
  // whereas the end of a real scan blanks it.
  EXPECT_EQ(lslnxtC(name), 1);
  EXPECT_EQ(name, "unchanged");
  ASSERT_EQ(lslsta_readC("pts", 1, ""), 0);
  EXPECT_EQ(lslqslC(), 1);
  ASSERT_EQ(lslnxtC(name), 0);
  const auto path = std::filesystem::current_path() / "pts";
  EXPECT_TRUE(equal_ignoring_case(name, path.string())) << name;
  EXPECT_EQ(lslnxtC(name), 1);
  EXPECT_EQ(name, "");
  lslendC();
  // Both starts fail, but for different reasons: the first coverage does not exist, and the second
  // exists but holds no arcs.
  EXPECT_EQ(lslstaC("nowhere", 1, "", 1), -1);
  EXPECT_EQ(lslstaC("pts", 2, "", 1), -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre(HasSubstr("not found"), HasSubstr("does not have ARC")));
  // The read form accepted this coverage above; the add form refuses it with -10.
  EXPECT_EQ(lslsta_addC("pts", 1, ""), -10);
}

TEST_F(LayerSelections, FeatureScansOfACoverageFollowItsSelectionOrTakeEveryRecord) {
  import_points();
  // The last argument chooses the features: 2 takes every record whatever is selected, 1 takes the
  // selected ones, and 5 aborts the command. While this scan is open, a second one on the same
  // layer is refused with -13.
  const auto every = lslfidstaC("pts", 1, "", 0, 2);
  ASSERT_GE(every, 1);
  EXPECT_EQ(lslfidstaC("pts", 1, "", 0, 2), -13);
  std::vector<std::int32_t> features;
  std::vector<bool> new_coverage;
  for (auto next = lslfidnxtC(every); next.status == 0; next = lslfidnxtC(every)) {
    features.push_back(next.feature);
    new_coverage.push_back(next.new_coverage);
    // In a coverage the key of a feature is its feature number; the two can differ in a library.
    EXPECT_EQ(next.key, next.feature);
  }
  EXPECT_EQ(features.size(), 300U);
  EXPECT_EQ(features.front(), 1);
  EXPECT_EQ(features.back(), 300);
  EXPECT_TRUE(new_coverage.front());
  // The mark for a new coverage belongs to the first feature alone, as there is one coverage to
  // enter.
  EXPECT_EQ(std::count(new_coverage.begin(), new_coverage.end(), true), 1);
  lslfidendC(every);

  select_points("PTS-ID LE 3");
  const auto chosen = lslfidstaC("pts", 1, "", 0, 1);
  features.clear();
  for (auto next = lslfidnxtC(chosen); next.status == 0; next = lslfidnxtC(chosen))
    features.push_back(next.feature);
  EXPECT_THAT(features, ElementsAre(1, 2, 3));
  // The end is repeated for as long as it is asked for, and even after the scan is closed. A
  // channel number such as 99 aborts instead.
  EXPECT_EQ(lslfidnxtC(chosen).status, 100);
  lslfidendC(chosen);
  EXPECT_EQ(lslfidnxtC(chosen).status, 100);
  EXPECT_THROW(static_cast<void>(lslfidnxtC(99)), CommandAborted);
  EXPECT_THROW(static_cast<void>(lslfidstaC("pts", 1, "", 0, 5)), CommandAborted);
}

TEST_F(LayerSelections, KeyCursorsAnswerForWhatTheListStandsFor) {
  const auto inverted = make_list("db.lib.roads", {4}, 0, true);
  const auto universe = make_universe("db.lib.rivers");
  const auto plain = make_list("db.lib.rails", {3, 8});
  for (const auto index : {inverted, universe, plain}) {
    auto& list = list_at(index, "test");
    // The cursors are opened by hand, without lslkeyopnC. That takes two steps, since the key list
    // has its own cursor and the layer list notes separately that it is open.
    ASSERT_EQ(KEYLIST_Open(list.key_list), 0);
    list.cursor_open = true;
  }
  struct Case {
    std::int32_t list;
    std::int32_t key;
    std::int32_t exists;
  };
  for (const auto [list, key, exists] : std::vector<Case>{{inverted, 4, 0},
                                                          {inverted, 5, 1},
                                                          {universe, 1, 1},
                                                          {universe, 123456, 1},
                                                          {plain, 3, 1},
                                                          {plain, 4, 0}}) {
    // A list's cursor channel is its index plus 2: 1 is the channel of a coverage cursor and 0 is
    // not valid. Unlike KEYLIST_ContainsKey, the answer respects inversion, so 4 is missing from
    // the inverse of {4} and 5 is present.
    EXPECT_EQ(lslkeyexiC(list + 2, key), exists) << list << " " << key;
  }
  EXPECT_EQ(lslkeyaddC(plain + 2, 5), 0);
  EXPECT_EQ(lslkeydelC(plain + 2, 3), 0);
  EXPECT_EQ(lslkeyclsC(plain + 2), 0);
  // Adding 5 to {3, 8} and deleting 3 leaves {5, 8}, and the list's own count is up to date after
  // the close.
  EXPECT_EQ(stored(plain), std::pair(2, std::vector<std::int32_t>{5, 8}));
  std::int32_t key = 0;
  EXPECT_EQ(lslkeynxtC(plain + 2, key), 1);  // closed
  // Without the layer's index no key can be listed, and the list keeps standing for them all.
  EXPECT_EQ(lslkeynxtC(universe + 2, key), 1);
  EXPECT_EQ(lslkeyfirstC(inverted + 2, key), 1);
  EXPECT_EQ(stored(universe).first, -1);
  // The failed attempt to list the keys must not turn the inverted list into an empty one: it
  // still excludes 4 and counts -2.
  EXPECT_EQ(stored(inverted), std::pair(-2, std::vector<std::int32_t>{4}));
  EXPECT_EQ(S_LSL_GetUniverseSet(universe, 0), -1);
  EXPECT_EQ(stored(universe).first, -1);
  // A channel past the last list simply holds no key, while channel 0 is an error.
  EXPECT_EQ(lslkeyexiC(1000, 1), 0);
  EXPECT_THROW(static_cast<void>(lslkeyexiC(0, 1)), CommandAborted);
}

TEST_F(LayerSelections, ACoverageKeyCursorChangesTheCurrentSelection) {
  import_points();
  select_points("PTS-ID LE 2");
  const auto channel = lslkeyopnC("pts", 1, "", 0);
  // A coverage cursor gets channel 1 and works on the current selection directly, with no key list
  // between.
  ASSERT_EQ(channel, 1);
  EXPECT_EQ(lslkeyaddC(channel, 7), 0);
  EXPECT_EQ(lslkeydelC(channel, 1), 0);
  EXPECT_EQ(lslkeyexiC(channel, 7), 1);
  EXPECT_EQ(lslkeyexiC(channel, 1), 0);
  // 0 is not a feature number, so nothing is added.
  EXPECT_EQ(lslkeyaddC(channel, 0), -1);
  std::vector<std::int32_t> keys;
  for (std::int32_t key = 0; lslkeynxtC(channel, key) == 0;)
    keys.push_back(key);
  // Starting from {1, 2}, adding 7 and deleting 1 leaves 2 and 7. The questions asked in between
  // do not move the cursor.
  EXPECT_THAT(keys, ElementsAre(2, 7));
}

TEST_F(LayerSelections, CoverageSetsAreCopiedAndCountedAtCoverageLevel) {
  import_points();
  select_points("PTS-ID LE 5");
  // Copying a set onto itself is accepted and changes nothing.
  EXPECT_EQ(lslcpyC("pts", 1, "", 0), 0);
  EXPECT_EQ(lslcpyC("pts", 1, "", 3), 0);
  // SELSTA changes the set that SELMEM reads, so the test goes back to set 0 after each look at
  // set 3.
  SELSTA(3);
  EXPECT_EQ(SELMEM("pts", 1, "").selected, 5);
  SELSTA(0);
  // Status 1 tells that the layer is a coverage; the counts are then the selected and the total
  // features.
  const auto count = LSLCNTR("pts", 1, "");
  EXPECT_EQ(count.status, 1);
  EXPECT_EQ(count.first, 5);
  EXPECT_EQ(count.second, 300);
  ASSERT_EQ(lslsta_readC("pts", 1, ""), 0);
  // While a scan is running, copying is refused with -12.
  EXPECT_EQ(lslcpyC("pts", 1, "", 4), -12);
  lslendC();
  EXPECT_EQ(lslclrC(2, "pts", 1, "", 3), 0);
  SELSTA(3);
  // A total of 0 shows that nothing is recorded for set 3 any more, while set 0 keeps its five
  // points.
  EXPECT_EQ(SELMEM("pts", 1, "").total, 0);
  SELSTA(0);
  EXPECT_EQ(LSLCNT2("pts", 1, "").first, 5);
}

TEST_F(LayerSelections, GroupsGrowAfterASelectAndShrinkAfterAnUnselect) {
  add_zones();
  ASSERT_EQ(GBYADD("pts", 1, "", "ZONE"), GroupStatus::ok);
  // Point 3 is one of the two points of zone B, so growing by groups after a select must bring in
  // 4.
  select_points("PTS-ID EQ 3");
  const auto grown = GBYSEL("pts", 1, "", 1);
  ASSERT_EQ(grown.status, 0);
  ASSERT_TRUE(grown.counts);
  EXPECT_EQ(grown.counts->selected, 2);
  EXPECT_EQ(grown.counts->total, 300);
  EXPECT_THAT(selected(), ElementsAre(3, 4));
  ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::unselect, "PTS-ID EQ 4").status,
            ExpressionStatus::ok);
  // The operator number decides the direction: after an unselect, 4, the rest of the group goes
  // too, so losing point 4 also drops 3.
  EXPECT_EQ(GBYSEL("pts", 1, "", 4).status, 0);
  EXPECT_THAT(selected(), ElementsAre());
  // Nothing after a switch, on a table, or without a rule.
  select_points("PTS-ID EQ 5");
  // Counts are returned only when something was applied. The selection stays at 5 alone, without
  // its zone partner 6.
  EXPECT_FALSE(GBYSEL("pts", 1, "", 3).counts);
  EXPECT_FALSE(GBYSEL("pts", 0, "", 1).counts);
  ASSERT_EQ(GBYDRP("pts", 1, ""), GroupStatus::ok);
  EXPECT_FALSE(GBYSEL("pts", 1, "", 1).counts);
  EXPECT_THAT(selected(), ElementsAre(5));
}

TEST_F(LayerSelections, TheGroupListingSelectsDrawsAndListsInAStateOfItsOwn) {
  add_zones();
  ASSERT_EQ(GBYADD("pts", 1, "", "ZONE"), GroupStatus::ok);
  // The user's selection of 11 points, 290 to 300, has to survive the listing, which works with a
  // selection of its own.
  select_points("PTS-ID GE 290");
  const auto user_file = selcmn().scratch_name;
  // The layers' routines, as recorders; the swap moves the user's scratch file aside.
  struct Held {
    Owned<VFile> scratch;
    std::string name;
    std::int32_t slots = 0;
  } held;
  std::vector<std::string> calls;
  std::vector<std::int32_t> listed;
  auto& routines = layer_routines();
  routines.swap_selection = [&](std::string_view file) {
    auto& state = selcmn();
    SwappedSelection swapped{.previous = state.scratch_name};
    calls.push_back(fmt::format("swap '{}'", file.empty() ? "" : "user"));
    // A blank name sets the user's scratch file aside and leaves an empty state behind; a name
    // ends the temporary state and brings the user's file, its name and its slot count back.
    if (file.empty()) {
      held = {std::move(state.scratch), std::exchange(state.scratch_name, {}),
              std::exchange(state.slot_count, 0)};
    } else {
      // The temporary scratch file is closed before the user's file takes its place.
      static_cast<void>(state.scratch.close());
      state.scratch = std::move(held.scratch);
      state.scratch_name = held.name;
      state.slot_count = held.slots;
    }
    // The slot and the set in memory belong to the file that was swapped out, so they are reset in
    // both directions.
    state.current_slot = 0;
    clear_current_set();
    return swapped;
  };
  routines.set_selection = [&](std::string_view coverage, std::int32_t selection_class,
                               std::string_view subclass, Bitmap chosen) {
    SELUBM(coverage, selection_class, subclass, chosen, {BITCNT(chosen, 300), 300});
  };
  routines.draw_points = [&](std::string_view, std::string_view) {
    calls.push_back("draw points");
    return 0;
  };
  routines.list = [&](std::string_view, std::int32_t, std::string_view, const ListingArguments&) {
    // Runs while the user's selection is set aside, so it sees what the listing selected.
    listed = selected();
    return 0;
  };
  const auto chosen = BITCRE();
  // One point of zone B is chosen; the group rule makes the listing cover 3 and 4.
  ASSERT_EQ(BITSET(*chosen, 3, true), Status::ok);
  EXPECT_EQ(GBYIDN("pts", 1, "", "pts", {}, *chosen), 0);
  // The recorders refer to this test's local variables, so they are removed before those go out of
  // scope.
  routines = LayerRoutines{};
  EXPECT_THAT(listed, ElementsAre(3, 4));
  // The user's selection comes back last, after both drawing calls.
  EXPECT_THAT(calls, ElementsAre("swap ''", "draw points", "draw points", "swap 'user'"));
  EXPECT_EQ(selcmn().scratch_name, user_file);
  EXPECT_EQ(selected().size(), 11U);
}

TEST_F(LayerSelections, KeySelectionOverACoverageTakesTheKeysOfAnotherCoveragesSelection) {
  import_points();
  select_points("PTS-ID LE 4");
  // The key source is a coverage: no key table is made.
  EXPECT_EQ(LSLKEY("pts", 1, "", "PTS-ID", false).status, 1);
  // Narrows points 1 to 4 down to 3 and 4. These are both the keys and the target's current
  // selection, so the key selection ends with the same two.
  ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::reselect, "PTS-ID GE 3").status,
            ExpressionStatus::ok);
  const auto keyed = SELKYL("pts", 1, "", 1, "pts", 1, "", "PTS-ID", "PTS-ID");
  EXPECT_EQ(keyed.status, 0);
  EXPECT_EQ(keyed.counts.selected, 2);
  EXPECT_EQ(keyed.counts.total, 300);
  EXPECT_EQ(SELKYL("pts", 1, "", 1, "nowhere", 1, "", "PTS-ID", "PTS-ID").status, -1);
  EXPECT_THAT(messages.texts(MessageKind::nonftl), testing::Contains("Unable to open key file."));
}

/// The merge at the end of a scan over four tiles, from captured keys and full tiles.
TEST_F(LayerSelections, TheEndOfAScanMergesItsCapturedKeysByTheOperator) {
  // One row gives the list before the scan, what the scan gathered, and the count and stored keys
  // expected afterwards. In the result an empty key list with count -1 means every key, and with
  // count 0 none.
  struct Case {
    std::string_view what;
    ScanOperator op;
    std::vector<std::int32_t> keys;  ///< Of the list; empty with `universe` for every key.
    bool universe;
    std::vector<std::int32_t> captured;
    std::int32_t full_tiles;  ///< How many of the four tiles ended fully selected.
    bool at_end;
    std::int32_t count;
    std::vector<std::int32_t> result;
  };
  // For example, adding {5, 7} to {2, 5} gives three keys, because the shared 5 counts once.
  // Adding with all four tiles full turns the list into the universe, and an add that did not
  // reach the end leaves {2} alone. Inverting {2, 5} keeps both keys stored and counts -3.
  const std::vector<Case> cases = {
      {"add", ScanOperator::add, {2, 5}, false, {5, 7}, 0, true, 3, {2, 5, 7}},
      {"add to nothing", ScanOperator::add, {}, false, {9, 4}, 0, true, 2, {4, 9}},
      {"add filling every tile", ScanOperator::add, {2}, false, {3}, 4, true, -1, {}},
      {"add to every key", ScanOperator::add, {}, true, {3}, 0, true, -1, {}},
      {"an abandoned add", ScanOperator::add, {2}, false, {3}, 0, false, 1, {2}},
      {"reselect", ScanOperator::reselect, {2, 5, 8}, false, {5, 8, 9}, 0, true, 2, {5, 8}},
      {"reselect of every key", ScanOperator::reselect, {}, true, {6, 1}, 0, true, 2, {1, 6}},
      {"reselect keeping nothing", ScanOperator::reselect, {2}, false, {}, 0, true, 0, {}},
      {"unselect", ScanOperator::unselect, {2, 5, 8}, false, {5}, 0, true, 2, {2, 8}},
      {"replace", ScanOperator::replace, {2, 5}, false, {7}, 0, true, 1, {7}},
      {"replace by nothing", ScanOperator::replace, {2, 5}, false, {}, 0, true, 0, {}},
      {"invert every key", ScanOperator::invert, {}, true, {}, 0, true, 0, {}},
      {"invert", ScanOperator::invert, {2, 5}, false, {}, 0, true, -3, {2, 5}},
      {"all", ScanOperator::all, {2}, false, {}, 0, true, -1, {}},
      {"none", ScanOperator::nothing, {2}, false, {}, 0, true, 0, {}},
  };
  for (const auto& each : cases) {
    const auto list =
        each.universe ? make_universe("db.lib.roads") : make_list("db.lib.roads", each.keys);
    // The scan is set up by hand in the state it would have after visiting four tiles, so no
    // library is needed on disk.
    auto& scan = layer_scan();
    scan.list_backed = true;
    scan.at_end = each.at_end;
    scan.op = each.op;
    scan.tile_count = 4;
    LayerScanChannel channel{.kind = StepSource::indexed_library, .list = list, .changed = true};
    // A case without captured keys gets no capture list at all, so the merge also has to manage
    // without one, as in the replace that ends empty.
    if (!each.captured.empty()) {
      channel.capture = KEYLIST_Create();
      for (const auto key : each.captured)
        static_cast<void>(KEYLIST_AddKey(channel.capture, key));
    }
    channel.full_tiles = BITCRE();
    // Bits are numbered by tile from 1; with four full tiles they cover the whole tile count.
    for (std::int32_t tile = 1; tile <= each.full_tiles; ++tile)
      ASSERT_EQ(BITSET(*channel.full_tiles, tile, true), Status::ok);
    scan.channels.push_back(std::move(channel));
    EXPECT_EQ(S_LSL_Commit(), 0) << each.what;
    EXPECT_EQ(stored(list), std::pair(each.count, each.result)) << each.what;
    // The merge uses up the capture list and resets its channel to -1, so a later cleanup does not
    // destroy it again.
    EXPECT_EQ(scan.channels.front().capture, -1) << each.what;
    // The next case creates a list of the same name in the same set, so this one and its scan have
    // to go first.
    lslclrallC();
  }
}

TEST_F(LayerSelections, AScanWhoseKeysCouldNotAllBeHadChangesNothing) {
  const auto list = make_list("db.lib.roads", {2, 5});
  auto& scan = layer_scan();
  scan.list_backed = true;
  scan.at_end = true;
  scan.op = ScanOperator::replace;
  scan.tile_count = 4;
  LayerScanChannel channel{
      .kind = StepSource::indexed_library, .list = list, .changed = true, .capture_failed = true};
  channel.capture = KEYLIST_Create();
  static_cast<void>(KEYLIST_AddKey(channel.capture, 7));
  scan.channels.push_back(std::move(channel));
  EXPECT_EQ(S_LSL_Commit(), 0);
  EXPECT_EQ(stored(list), std::pair(2, std::vector<std::int32_t>{2, 5}));
}

// The object index of a table names its records: one that names a record past the table's last
// is refused at its open, so that no key of it sets the bit of a record the table lacks, which for
// a record number near 2^31 takes 256 MB.
TEST_F(LayerSelections, AnObjectIndexThatNamesARecordPastTheTablesLastIsRefused) {
  import_points();
  const TableName points = DABCOV(DABZOR("pts"), FeatureClass::point);
  std::string index_file;
  {
    // The table and the index are closed at the end of this block, so that the files are complete
    // before they are opened by name below.
    const auto table = DABOPN(points, TableAccess::write);
    ASSERT_TRUE(table);
    ASSERT_EQ(DABADI(*table, {"OBJECT__ID", ItemType::binary, 4, 11, 0}), AddItemStatus::ok);
    const auto item = DABEXI(*table, "OBJECT__ID");
    ASSERT_TRUE(item);
    // The index file's name is derived from the item's place in the table, so the item must exist
    // first.
    index_file = DABCNM(*table, DABORD(*table, "OBJECT__ID"));
    auto index = MTCRE(index_file, *item);
    // Object ids 1001 to 1300 point to records 1 to 300; the offset keeps an id from being
    // mistaken for a record number.
    for (std::int32_t record = 1; record <= record_count(*table); ++record)
      ASSERT_EQ(MTADD(*index, {1000.0 + record, {}}, record), Status::ok);
    // release() hands the index over to MTCLS, so it is closed once and its status can be checked.
    ASSERT_EQ(MTCLS(index.release()), Status::ok);
  }
  // The undamaged index has to open first; otherwise the refusal below might have another cause.
  const auto opened = object_table_open(points);
  EXPECT_GT(opened, 0);
  object_table_close(opened);
  std::string bytes = zor::test::read_file(index_file);
  // The last four bytes are overwritten with 301, one past the last record, which is the smallest
  // number that must be refused.
  store(bytes.data() + bytes.size() - 4, std::int32_t{301}, std::endian::big);
  zor::test::write_file(index_file, bytes);
  EXPECT_EQ(object_table_open(points), 0);
}

// Puts one example of each kind into memory: a recorded coverage set of five points, a plain list,
// an inverted list, a universe in set 3 and an empty list. The expected counts and record numbers
// below rest on these and on the order in which they are made.
class LayerFiles : public LayerSelections {
 protected:
  void SetUp() override {
    import_points();
    select_points("PTS-ID LE 5");
    // Saves the current selection as a recorded set, which is what the file writer copies for
    // coverages.
    SELWRT();
    roads = make_list("db.lib.roads", {3, 5, 9});
    parcels = make_list("db.lib.parcels", {4}, 0, true, 3);
    rivers = make_universe("db.lib.rivers", 3);
    // An empty key list is passed here, because -1 would make this list a universe too.
    rails = S_LSL_Create("db.lib.rails", 2, "", 0, KEYLIST_Create());
    // Snapshots are never written.
    list_at(roads, "test").snapshot = S_LSL_Clone(roads, snapshot_set);
  }

  /// Every list in memory, as (name, class, set) and (count, keys).
  static std::vector<std::string> lists() {
    std::vector<std::string> found;
    // The lines are sorted below because lists can land in other slots when they are read back,
    // and the comparison should not depend on that.
    const auto& slots = layer_lists().slots;
    for (std::size_t at = 0; at < slots.size(); ++at) {
      if (!slots[at]) continue;
      const auto [count, keys] = stored(static_cast<std::int32_t>(at));
      found.push_back(fmt::format("{} {} {} {} [{}]", slots[at]->name, slots[at]->selection_class,
                                  slots[at]->set_number, count, fmt::join(keys, " ")));
    }
    std::ranges::sort(found);
    return found;
  }

  /// A file of one pair whose header and key record the test gives.
  static void write_pair(const std::string& path, std::int32_t count, std::string keys,
                         bool with_keys = true, std::int32_t code = layer_sets_file,
                         std::string_view name = "db.lib.roads", std::int32_t layer_class = 2) {
    auto file = VCREAT(path, code);
    ASSERT_TRUE(file);
    // The header holds the name in 128 bytes, then class, count and set number at offsets 128, 132
    // and 136, then the subclass in 16 bytes and four zero bytes. The damage test below relies on
    // these offsets.
    std::string header = padded(name, 128) + SWI4FN(layer_class) + SWI4FN(count) + SWI4FN(0) +
                         padded("", 16) + std::string(4, '\0');
    ASSERT_EQ(VWRITR(*file, 1, header), Status::ok);
    // Left out on request, to give a header whose keys are missing.
    if (with_keys) {
      ASSERT_EQ(VWRITR(*file, 2, keys), Status::ok);
    }
    ASSERT_EQ(file.close(), Status::ok);
  }

  static std::string words(std::vector<std::int32_t> keys) {
    std::string bytes;
    for (const auto key : keys)
      bytes += SWI4FN(key);
    return bytes;
  }

  std::int32_t roads = -1;
  std::int32_t parcels = -1;
  std::int32_t rivers = -1;
  std::int32_t rails = -1;
};

TEST_F(LayerFiles, PairsComeFirstWithoutGapsThenTheCoverageSets) {
  ASSERT_EQ(lslwtsC("saved.sel", 0, "", 0, "", 0), 0);
  // Four lists and one coverage set make five; the snapshot of roads is not counted.
  EXPECT_THAT(messages.texts(MessageKind::inform),
              testing::Contains("5 selection set(s) written to saved.sel"));
  const auto lines = layout("saved.sel");
  ASSERT_GE(lines.size(), 13U) << ::testing::PrintToString(lines);
  // Each list takes an odd header record and the even record after it. The universe and the empty
  // list store no keys but still get a placeholder there, so the pairing stays regular. A deleted
  // record 9 separates the pairs from the coverage sets.
  EXPECT_THAT(
      std::vector(lines.begin(), lines.begin() + 13),
      ElementsAre("code 70001", "1 pair db.lib.roads 2 3 0 - 00000000", "2 keys 3 5 9",
                  "3 pair db.lib.parcels 3 -2 0 - 00000000", "4 keys 4",
                  "5 pair db.lib.rivers 2 -1 3 - 00000000", "6 placeholder 16",
                  "7 pair db.lib.rails 2 0 0 - 00000000", "8 placeholder 16", "9 deleted",
                  fmt::format("10 header {} 1 5 300 - 0", pts()), "11 record 16", "12 record 0"));
}

// The coverage sets follow the pairs up to a recorded set whose header cannot be read, which is
// named; the file still ends with the group rules.
TEST_F(LayerFiles, AnUnreadableRecordedSetEndsTheCoverageSetsOfAFinishedFile) {
  SELSTA(1);
  select_points("PTS-ID LE 7");
  SELWRT();
  SELSTA(0);
  ASSERT_EQ(GBYADD("pts", 1, "", "PTS-ID"), GroupStatus::ok);
  ASSERT_EQ(selcmn().slot_count, 2);
  // Seven bytes in place of the header of the second recorded set make it unreadable, while the
  // first set stays whole.
  ASSERT_EQ(VWRITR(*selcmn().scratch, header_record(2), "damaged"), Status::ok);
  messages.clear();
  // The save still succeeds, with the loss reported in a message.
  EXPECT_EQ(lslwtsC("saved.sel", 0, "", 0, "", 0), 0);
  EXPECT_THAT(
      messages.texts(MessageKind::nonftl),
      ElementsAre("Recorded set 2 cannot be read; it and the sets after it are not saved."));
  const auto lines = layout("saved.sel");
  ASSERT_EQ(lines.size(), 16U) << ::testing::PrintToString(lines);
  // The first coverage set fills records 10 to 12, and the deleted record 13 ends the sets where
  // the second one would have begun. Records 14 and 15 hold the group rules.
  EXPECT_THAT(
      std::vector(lines.begin() + 9, lines.end()),
      ElementsAre("9 deleted", fmt::format("10 header {} 1 5 300 - 0", pts()), "11 record 16",
                  "12 record 0", "13 deleted", "14 record 4", "15 record 392"));
}

TEST_F(LayerFiles, AFileReadBackRestoresEveryListAndItsCounts) {
  const auto before = lists();
  ASSERT_EQ(lslwtsC("saved.sel", 0, "", 0, "", 0), 0);
  // Layer lists and coverage selections are cleared by separate calls, and both have to be gone
  // for the read to prove anything.
  lslclrallC();
  SELCLR();
  ASSERT_TRUE(lists().empty());
  messages.clear();
  EXPECT_EQ(lslrdfC("saved.sel", 0), 0);
  EXPECT_THAT(messages.texts(MessageKind::inform),
              testing::Contains("5 selection set(s) read from saved.sel"));
  auto expected = before;
  // The snapshot was in memory but not in the file, so its line, known by the reserved set number,
  // is taken out of what is expected.
  std::erase_if(expected,
                [](const std::string& line) { return line.find(" -888888 ") != line.npos; });
  EXPECT_EQ(lists(), expected);
  EXPECT_EQ(list_at(S_LSL_Find("db.lib.parcels", 3, "", 0), "test").count, -2);
  EXPECT_EQ(SELMEM("pts", 1, "").selected, 5);
}

TEST_F(LayerFiles, ReadOptionsAddMissingListsCombineWithinSnapshotsAndRenumberSets) {
  ASSERT_EQ(lslwtsC("saved.sel", 0, "", 0, "", 0), 0);
  // Option 2 keeps what is there and adds what is not.
  static_cast<void>(S_LSL_Destroy(rails));
  auto& kept = list_at(roads, "test");
  static_cast<void>(KEYLIST_AddKey(kept.key_list, 11));
  // The key list was changed directly, so the count kept beside it has to be refreshed by hand.
  kept.count = KEYLIST_Count(kept.key_list);
  EXPECT_EQ(lslrdfC("saved.sel", 2), 0);
  // The 11 shows that roads was kept as it stood and not replaced by the file's {3, 5, 9}.
  EXPECT_EQ(stored(roads).second, (std::vector<std::int32_t>{3, 5, 9, 11}));
  EXPECT_GE(S_LSL_Find("db.lib.rails", 2, "", 0), 0);

  // A union stays within the snapshot {3, 5, 9}, which 11 is not in.
  auto& roads_list = list_at(roads, "test");
  static_cast<void>(KEYLIST_Destroy(roads_list.key_list));
  roads_list.key_list = KEYLIST_Create();
  static_cast<void>(KEYLIST_AddKey(roads_list.key_list, 11));
  // Option 4 forms the union of {11} and the file's {3, 5, 9}; limiting it to the snapshot removes
  // 11 again.
  EXPECT_EQ(lslrdfC("saved.sel", 4), 0);
  EXPECT_EQ(stored(roads), std::pair(3, std::vector<std::int32_t>{3, 5, 9}));

  lslclrallC();
  // Set 3 of the file is read as set 5. Of the saved lists just rivers is in set 3, so nothing
  // else appears.
  EXPECT_EQ(lslrdfmrgC("saved.sel", 2, 3, 5), 0);
  EXPECT_EQ(lists(), (std::vector<std::string>{"db.lib.rivers 2 5 -1 []"}));
}

TEST_F(LayerFiles, DamagedFilesLeaveEveryListAsItWas) {
  struct Case {
    std::string_view what;
    std::int32_t count;
    std::string keys;
    bool with_keys;
    std::int32_t code;
    std::string_view name = "db.lib.roads";
    std::int32_t layer_class = 2;
  };
  // Each row breaks one thing. An inverted count of -5 calls for four stored keys and the record
  // has two; the cut record has 9 bytes where three keys need 12.
  const std::vector<Case> cases = {
      {"obsolete", 3, words({1, 2, 3}), true, 0},
      {"cut by three bytes", 3, words({1, 2, 3}).substr(0, 9), true, layer_sets_file},
      {"a huge count", 2147483647, words({1, 2, 3}), true, layer_sets_file},
      {"an inverted count for other keys", -5, words({1, 2}), true, layer_sets_file},
      {"no key record", 3, "", false, layer_sets_file},
      {"a name holding a control byte", 3, words({1, 2, 3}), true, layer_sets_file,
       std::string_view("db.lib.\x01oads", 12)},
      {"a class beyond the regions", 3, words({1, 2, 3}), true, layer_sets_file, "db.lib.roads",
       12},
      {"a negative class", 3, words({1, 2, 3}), true, layer_sets_file, "db.lib.roads", -2},
  };
  const auto before = lists();
  for (const auto& each : cases) {
    // The same file is written anew for each case, and after each refusal the lists as well as the
    // coverage selection are compared with their earlier state.
    write_pair("damaged.sel", each.count, each.keys, each.with_keys, each.code, each.name,
               each.layer_class);
    EXPECT_EQ(lslrdfC("damaged.sel", 0), -1) << each.what;
    EXPECT_EQ(lists(), before) << each.what;
    EXPECT_EQ(SELMEM("pts", 1, "").selected, 5) << each.what;
  }
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              testing::Contains("Selection file damaged.sel is in an obsolete format."));
  // The same count of -5 is accepted when the record really holds four keys, which shows that the
  // mismatch caused the refusal above.
  write_pair("fine.sel", -5, words({1, 2, 3, 4}));
  EXPECT_EQ(lslrdfC("fine.sel", 1), 0);
  EXPECT_EQ(stored(roads), std::pair(-5, std::vector<std::int32_t>{1, 2, 3, 4}));
}

// The record numbers and lengths of the four pairs, their classes, counts and set numbers and
// their stored keys, made huge, zero or negative in turn: each file is refused, or read within
// 256 MB into lists that hold no more keys than the file and memory held before. A record numbered
// below 1, a length past the file's end or below -1 and a count of keys the key record does not
// hold are always refused.
TEST_F(LayerFiles, DamagedNumbersAndCountsStayWithinTheFile) {
  ASSERT_EQ(lslwtsC("saved.sel", 0, "", 0, "", 0), 0);
  const std::string bytes = zor::test::read_file("saved.sel");
  // A count of keys other than 0 (none) or -1 (every key) needs keys that the record lacks.
  constexpr auto count_refused = [](std::uint32_t value) {
    return static_cast<std::int32_t>(value) != 0 && static_cast<std::int32_t>(value) != -1;
  };
  std::vector<zor::test::DamagedWord> words;
  for (const auto& entry : zor::test::record_entries(bytes)) {
    // Records 1 to 8 are the four pairs; the coverage sets after them are not damaged here.
    if (entry.number > 8) break;
    const auto numbered = zor::test::entry_words(entry);
    words.insert(words.end(), numbered.begin(), numbered.end());
    if (entry.number % 2 == 1) {
      // The offsets of class, count and set number in an odd record, which is a header.
      words.insert(
          words.end(),
          {{entry.body() + 128}, {entry.body() + 132, count_refused}, {entry.body() + 136}});
    } else if (entry.number <= 4) {
      for (std::size_t key = 0; key < static_cast<std::size_t>(entry.length); key += 4)
        words.push_back({entry.body() + key});
    }
  }
  // Guards the selection above: two words for each of 8 entries, three for each of 4 headers, and
  // 3 + 1 keys make 32.
  ASSERT_EQ(words.size(), 8 * 2 + 4 * 3 + 3 + 1);

  zor::test::expect_damage_held(
      "bad.sel", bytes, words,
      [] {
        const auto read = lslrdfC("bad.sel", 0);
        // A huge count that was believed would show up here as extra keys. The result is 0 for a
        // file that was read, 1 for one that was refused and 3 for too many keys.
        std::size_t keys = 0;
        const auto& slots = layer_lists().slots;
        for (std::size_t at = 0; at < slots.size(); ++at) {
          if (slots[at]) keys += stored(static_cast<std::int32_t>(at)).second.size();
        }
        // Three keys of roads, one of parcels and the three of the snapshot of roads.
        if (keys > 7) return 3;
        return read == 0 ? 0 : 1;
      },
      1);
}

TEST_F(LayerFiles, TheIncrementalWriterLeavesNoGapForASetThatIsNotThere) {
  ASSERT_EQ(lslwtl_openC("steps.sel"), 0);
  // A set that does not exist is skipped without an error and without using up a record, so the
  // header of pts directly follows the deleted record 1.
  EXPECT_EQ(lslwtl_writeC("nowhere", 1, "", 0), 0);
  EXPECT_EQ(lslwtl_writeC("pts", 1, "", 0), 0);
  EXPECT_EQ(lslwtl_closeC(), 0);
  // The first close ended the writing, so there is nothing left to close.
  EXPECT_EQ(lslwtl_closeC(), -1);
  const auto lines = layout("steps.sel");
  ASSERT_GE(lines.size(), 5U) << ::testing::PrintToString(lines);
  EXPECT_THAT(std::vector(lines.begin(), lines.begin() + 5),
              ElementsAre("code 70001", "1 deleted", fmt::format("2 header {} 1 5 300 - 0", pts()),
                          "3 record 16", "4 record 0"));
  SELCLR();
  EXPECT_EQ(lslrdfC("steps.sel", 0), 0);
  EXPECT_EQ(SELMEM("pts", 1, "").selected, 5);
}

TEST_F(LayerFiles, ListingShowsTheCurrentSetsOfAFileAndOfMemory) {
  ASSERT_EQ(lslwtsC("saved.sel", 0, "", 0, "", 0), 0);
  messages.clear();
  EXPECT_EQ(lsllstC("saved.sel"), 0);
  const auto listed = messages.texts(MessageKind::output);
  // Roads, parcels, rails and the points of pts, all in the current set 0. Rivers is in set 3 and
  // the snapshot has its own number, so neither is listed.
  EXPECT_EQ(listed.size(), 4U) << ::testing::PrintToString(messages.texts());
  messages.clear();
  EXPECT_EQ(lsllstC(""), 0);
  // Listing from memory must give the same lines as listing the file that was saved from it.
  EXPECT_EQ(messages.texts(MessageKind::output), listed);
  write_pair("old.sel", 0, "", false, 0);
  EXPECT_EQ(lsllstC("old.sel"), -1);
}

}  // namespace
}  // namespace zor::drawing::selections::test
