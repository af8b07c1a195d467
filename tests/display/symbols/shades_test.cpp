// The shade table's own routines, its state array, shadesets written by a script of our own, and
// the point-in-polygon test.
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/state.h"
#include "display/maps/label_calls.h"
#include "display/maps/shade_table.h"
#include "display/maps/symbol_tables.h"
#include "display/maps/symbol_windows.h"
#include "display/symbols/colour_models.h"
#include "display/symbols/point_in_polygon.h"
#include "display/symbols/shade_symbols.h"
#include "display/symbols/shadesets.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor::symbols {
namespace {

namespace fs = std::filesystem;
namespace maps = drawing::maps;

// The 16 characters need not hold a terminator: std::find then returns the end, and a full-width
// name comes back whole.
[[nodiscard]] std::string text_of(const std::array<char, 16>& name) {
  return std::string(name.data(), std::find(name.begin(), name.end(), '\0'));
}

// The shade table is shared by the whole process, so it is reset both before and after each test.
// CSHINI then gives every test the same 18 starting rows.
class ShadeTable : public ::testing::Test {
 protected:
  ShadeTable() {
    maps::reset_symbol_tables();
    CSHINI();
  }
  ~ShadeTable() override { maps::reset_symbol_tables(); }

  // The pattern number serves as a label: tests store layers with different patterns and later
  // tell by them which layer ended up in which row.
  static ShadeLayer solid(int pattern) {
    ShadeLayer layer = short_record_layer();
    layer.type = 8;
    layer.pattern = pattern;
    return layer;
  }
  static maps::ShadeTable& t() { return maps::cshcmn(); }
};

TEST_F(ShadeTable, StartsWithTheDeviceSymbolsAndTheDefault) {
  EXPECT_EQ(t().count, 18);
  EXPECT_EQ(t().current, 1000);
  EXPECT_EQ(t().selector, 0);
  ShadeLayer layer;
  ASSERT_EQ(CSHGET(5, 1, layer), GetStatus::found);
  EXPECT_EQ(layer.type, 1);
  EXPECT_EQ(layer.pattern, 4);
  EXPECT_EQ(layer.colour, (ColorRecord{1 << 16, 0, 0}));
  EXPECT_EQ(layer.tile_background, (ColorRecord{0, 0, 0}));
  EXPECT_EQ(text_of(layer.tile_name), "NONE");
  ASSERT_EQ(CSHGET(1000, 1, layer), GetStatus::found);
  EXPECT_EQ(layer.pattern, 0);
  // Rows count from 1, so with 18 rows in use symbol 1000 holds the last one and 1001 the one
  // before it.
  EXPECT_EQ(t().first_row[1001], 17);
  EXPECT_EQ(t().first_row[1000], 18);
  // The state takes 6 header words and 29 words a row: 6 + 29 * 18 = 528. The second header word
  // repeats this length.
  std::vector<std::int32_t> array(528);
  EXPECT_EQ(CSHSAV(array), 528);
  EXPECT_EQ(array[0], 99904);
  EXPECT_EQ(array[1], 528);
}

TEST_F(ShadeTable, StoresLayersInOrderAndMovesTheSymbolsAfter) {
  CSHNEW();  // 1001 at 1, 1000 at 2
  // Shade list windows showing 5, 7 and 9: a stored layer marks the windows of its symbol.
  maps::SYMRST();
  for (const int n : {5, 7, 9}) {
    maps::SymbolWindow& w = maps::symcmn().slots[static_cast<std::size_t>(n)];
    w = {.window = n, .kind = 3};
    // A position of -10 stands for a symbol the window does not show, so each window shows just
    // the one symbol set to 0 below.
    w.positions.fill(-10.0);
    w.positions[static_cast<std::size_t>(n)] = 0.0;
  }
  // Rows of one symbol stay together in layer order. Symbol 5 layer 2 takes row 3 and symbol 7 row
  // 4; layer 1 of symbol 5 then goes in at row 3 and pushes symbol 7 to row 5, and layer 3 pushes
  // it to row 6. Each insertion must also correct first_row of the symbols behind it.
  ASSERT_EQ(CSHPUT(5, 2, solid(52)), PutStatus::stored);
  ASSERT_EQ(CSHPUT(7, 1, solid(71)), PutStatus::stored);
  ASSERT_EQ(CSHPUT(5, 1, solid(51)), PutStatus::stored);  // before a higher layer
  EXPECT_EQ(t().first_row[5], 3);
  EXPECT_EQ(t().first_row[7], 5);
  ASSERT_EQ(CSHPUT(5, 3, solid(53)), PutStatus::stored);  // after the last layer
  EXPECT_EQ(t().first_row[5], 3);
  EXPECT_EQ(t().first_row[7], 6);
  ASSERT_EQ(CSHPUT(5, 2, solid(99)), PutStatus::stored);  // in place
  EXPECT_EQ(t().count, 6);
  EXPECT_TRUE(maps::symcmn().slots[5].redraw);
  EXPECT_TRUE(maps::symcmn().slots[7].redraw);
  EXPECT_FALSE(maps::symcmn().slots[9].redraw);
  maps::SYMRST();
  const std::vector<std::array<int, 3>> want{{5, 1, 51}, {5, 2, 99}, {5, 3, 53}, {7, 1, 71}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    const auto& row = t().rows[3 + i];
    EXPECT_EQ((std::array<int, 3>{row.owner, row.layer, row.pattern}), want[i]) << i;
  }
  // Symbols start at 1 and layers end at 1060. A refused call must leave the table as it was,
  // hence the count of 6 again.
  EXPECT_EQ(CSHPUT(0, 1, solid(0)), PutStatus::bad_symbol);
  EXPECT_EQ(CSHPUT(5, 1061, solid(0)), PutStatus::bad_layer);
  EXPECT_EQ(t().count, 6);
}

TEST_F(ShadeTable, FetchesLayersWithTheirStatus) {
  ASSERT_EQ(CSHPUT(9, 1, solid(1)), PutStatus::stored);
  ASSERT_EQ(CSHPUT(9, 3, solid(3)), PutStatus::stored);
  ShadeLayer layer;
  // Symbol 9 has layers 1 and 3 only. Layer 5 lies past the last one and layer 2 is a gap, and the
  // two get different statuses, so a caller walking upwards can tell the end from a hole.
  EXPECT_EQ(CSHGET(9, 5, layer), GetStatus::above_highest);
  EXPECT_EQ(CSHGET(9, 2, layer), GetStatus::no_layer);
  EXPECT_EQ(CSHGET(800, 1, layer), GetStatus::undefined);
  EXPECT_EQ(CSHGET(0, 1, layer), GetStatus::bad_symbol);
  EXPECT_EQ(CSHGET(9, 0, layer), GetStatus::bad_layer);
  ASSERT_EQ(CSHGET(9, 3, layer), GetStatus::found);
  EXPECT_EQ(layer.pattern, 3);
}

TEST_F(ShadeTable, AFullTableIsCompactedBeforeItRefuses) {
  CSHNEW();  // 1001 and 1000
  // The numbers 1 to 1060 without 1000 and 1001 are 1058 symbols, which with the two rows of
  // CSHNEW fill all 1060 rows.
  for (int n = 1; n <= 1060; ++n)
    if (n != 1000 && n != 1001) {
      ASSERT_EQ(CSHPUT(n, 1, solid(n)), PutStatus::stored) << n;
    }
  ASSERT_EQ(t().count, 1060);
  maps::CSHDEL(3);
  EXPECT_EQ(CSHPUT(3, 1, solid(33)), PutStatus::stored);
  EXPECT_EQ(t().count, 1060);
  EXPECT_EQ(CSHPUT(4, 1, solid(44)), PutStatus::table_full);  // even in place
  // Re-creating deletes the old symbol first, which leaves room after compaction.
  EXPECT_EQ(CSHCRE(1060), CreateStatus::created);
  // Symbol 3 was stored again in the last row, 1060, with symbol 1060 in row 1059. Deleting 1060
  // and closing the gap moves 3 down to 1059, so the new symbol lands in row 1060.
  EXPECT_EQ(t().first_row[1060], 1060);
}

TEST_F(ShadeTable, SelectingALayerAndSettingItsFields) {
  maps::SYMRST();
  maps::symcmn().slots[0] = {.window = 3, .kind = 3};
  // With symbol 0 there is no current symbol: CSHLAY leaves the selector at 4, and setting a
  // colour marks no window for redrawing.
  maps::CSHSYM(0);
  t().selector = 4;
  CSHLAY(2);
  EXPECT_EQ(t().selector, 4);
  CSHTRU(drawing::HDWCLR(3));
  EXPECT_FALSE(maps::symcmn().slots[0].redraw);
  maps::SYMRST();

  maps::CSHSYM(5);
  // Selecting a layer the symbol lacks creates it with type 0, which raises the count from 18 to
  // 19.
  CSHLAY(2);  // added empty
  EXPECT_EQ(t().count, 19);
  ShadeLayer layer;
  ASSERT_EQ(CSHGET(5, 2, layer), GetStatus::found);
  EXPECT_EQ(layer.type, 0);
  EXPECT_EQ(layer.colour, (ColorRecord{1, 0, 0}));
  CSHPAT(7);
  ASSERT_EQ(CSHGET(5, 1, layer), GetStatus::found);
  EXPECT_EQ(layer.pattern, 4);  // only layer 2 is current

  // Selector 0 addresses all layers of the current symbol, so both get type 8. Only the named
  // field changes: layer 2 keeps pattern 7 from the call before.
  CSHLAY(0);
  CSHTYP(8);
  ASSERT_EQ(CSHGET(5, 1, layer), GetStatus::found);
  EXPECT_EQ(layer.type, 8);
  ASSERT_EQ(CSHGET(5, 2, layer), GetStatus::found);
  EXPECT_EQ(layer.type, 8);
  EXPECT_EQ(layer.pattern, 7);

  // A layer number past 1060 is kept as the selector but adds no row. The setters after it then
  // find no layer to change.
  CSHLAY(2000);
  EXPECT_EQ(t().count, 19);
  EXPECT_EQ(t().selector, 2000);
  CSHPAT(9);
  ASSERT_EQ(CSHGET(5, 1, layer), GetStatus::found);
  EXPECT_EQ(layer.pattern, 4);
  // The odd value 5, 5, 5 shows that CSHGCL leaves its argument untouched when no layer is
  // selected, where a zero colour could pass for a real answer.
  ColorRecord colour{5, 5, 5};
  CSHGCL(colour);
  EXPECT_EQ(colour, (ColorRecord{5, 5, 5}));
}

TEST_F(ShadeTable, RampsTheInksInIntegerSteps) {
  CSHNEW();
  ColourFields a{.index = -1};
  ColourFields b{.index = -1, .cyan = 100, .magenta = 50, .yellow = 0, .black = 3};
  // Three symbols, 10 to 12, run from one colour to the other, both ends included. The middle one
  // gets half of each ink in whole numbers: 100 gives 50, 50 gives 25, and 3 gives 1, the fraction
  // being dropped.
  CSHRMP(10, 3, a.record(), b.record());
  const std::vector<ColourFields> want{a, {.index = -1, .cyan = 50, .magenta = 25, .black = 1}, b};
  for (int i = 0; i < 3; ++i) {
    ShadeLayer layer;
    ASSERT_EQ(CSHGET(10 + i, 1, layer), GetStatus::found) << i;
    EXPECT_EQ(layer.type, 8);
    EXPECT_EQ(ColourFields::of(layer.colour), want[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_EQ(t().current, 0);
}

TEST_F(ShadeTable, SavesAndRestoresTheWholeTable) {
  ShadeLayer marked = solid(3);
  // Each field gets a value unlike its default, so that a field lost or swapped on the way through
  // the array shows up in the comparison.
  marked.angle = 30;
  marked.displacement = {0.25F, -1};
  marked.pen_width = 0.5F;
  marked.cap = 2;
  marked.tile_background = {7 << 16, 0, 0};
  marked.tile_name = {'b', 'r', 'i', 'c', 'k'};
  ASSERT_EQ(CSHPUT(20, 2, marked), PutStatus::stored);
  ASSERT_EQ(CSHPUT(21, 1, {}), PutStatus::stored);  // type 0: not kept
  t().rotation = 12.5F;
  // The 18 starting rows and symbol 20 make 19 entries, 557 words in all. Symbol 21 is in the
  // table but its type 0 keeps it out of the array, and state_size must leave it out as well.
  std::vector<std::int32_t> array(6 + 29 * 19);
  EXPECT_EQ(state_size(), 6 + 29 * 19);
  ASSERT_EQ(CSHSAV(array), 6 + 29 * 19);
  EXPECT_EQ(array[0], 99904);
  EXPECT_EQ(array[1], 6 + 29 * 19);

  // The copy has to be taken before CSHNEW empties the table. It covers rows 1 to 19; row 0 is not
  // used, and row 20 holds the symbol of type 0 that is not saved.
  std::vector<maps::ShadeRow> before(t().rows.begin() + 1, t().rows.begin() + 20);
  CSHNEW();
  // A shade window showing nothing yet: a restore marks every shade window.
  maps::SYMRST();
  maps::symcmn().slots[0] = {.window = 3, .kind = 3};
  CSHRST(array);
  EXPECT_EQ(t().count, 19);
  EXPECT_EQ(t().current, 1000);
  EXPECT_EQ(t().rotation, 12.5F);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(t().rows[i + 1].owner, before[i].owner) << i;
    EXPECT_EQ(t().rows[i + 1].layer, before[i].layer) << i;
    EXPECT_EQ(shade_words(t().rows[i + 1]), shade_words(before[i])) << i;
  }
  EXPECT_EQ(t().first_row[20], 19);
  EXPECT_FALSE(maps::CSHEXI(21));
  EXPECT_TRUE(maps::symcmn().slots[0].redraw);
  maps::SYMRST();

  // Room for 18 entries where 19 are needed: CSHSAV aborts the command instead of writing a
  // partial state.
  std::vector<std::int32_t> short_array(6 + 29 * 18);
  EXPECT_THROW((void)CSHSAV(short_array), CommandAborted);
}

TEST_F(ShadeTable, RestoresTheOldestStateWithDefaults) {
  // The state is an array of integers, so real values travel in it as their bit patterns and not
  // as rounded numbers.
  const auto bits = [](float f) { return std::bit_cast<std::int32_t>(f); };
  // Entry: symbol, layer, type, pattern, colour x3, dash, size along, across, angle,
  // separations x2, offsets x2, marker font, marker angle, displacement x2.
  const std::vector<std::int32_t> array{
      99901, 25,         7,          0,        0, bits(1), 7, 1, 8, 0, 3 << 16, 0, 0,
      12,    bits(2.5F), bits(1.5F), bits(30), 0, 0,       0, 0, 3, 0, 0,       0};
  // Under tag 99901 an entry has 19 words, hence the length 6 + 19 = 25. Cap, join, pen width and
  // the tile fields have no place in it and must come out as defaults, not as leftovers of an
  // earlier table.
  CSHRST(array);
  EXPECT_EQ(t().count, 1);
  ShadeLayer layer;
  ASSERT_EQ(CSHGET(7, 1, layer), GetStatus::found);
  EXPECT_EQ(layer.type, 8);
  EXPECT_EQ(layer.colour, (ColorRecord{3 << 16, 0, 0}));
  EXPECT_EQ(layer.dash, 12);
  EXPECT_EQ(layer.size, (std::array<float, 2>{2.5F, 1.5F}));
  EXPECT_EQ(layer.angle, 30);
  EXPECT_EQ(layer.marker_font, 3);
  EXPECT_EQ(layer.cap, 0);
  EXPECT_EQ(layer.join, 0);
  EXPECT_EQ(layer.pen_width, 0);
  EXPECT_EQ(layer.tile_background, (ColorRecord{0, 0, 0}));
  EXPECT_EQ(text_of(layer.tile_name), "NONE");
}

TEST_F(ShadeTable, RefusesADamagedStateUnchanged) {
  // Appends one entry of the 99901 form: three words given and 16 zeros, 19 in all.
  const auto entry = [](std::vector<std::int32_t>& a, int symbol) {
    a.insert(a.end(), {symbol, 1, 8});
    a.resize(a.size() + 16);
  };
  // The length word promises two entries, 44 words, while the array holds one, 25 words. Reading
  // on trust would run past its end.
  std::vector<std::int32_t> too_long{99901, 6 + 19 * 2, 1, 0, 0, 0};
  entry(too_long, 5);
  // A length of 5 is less than the header of 6 words.
  std::vector<std::int32_t> too_short{99901, 5, 1, 0, 0, 0};
  // Length and contents agree here, and the symbol numbers wrap round after 1060 to stay valid, so
  // only the number of entries, one more than the table has rows, can cause the refusal.
  std::vector<std::int32_t> too_many{99901, 6 + 19 * 1061, 1, 0, 0, 0};
  for (int i = 0; i < 1061; ++i)
    entry(too_many, 1 + i % 1060);
  std::vector<std::int32_t> bad_symbol{99901, 6 + 19, 1, 0, 0, 0};
  entry(bad_symbol, 2000);
  std::vector<std::int32_t> bad_tag{99905, 6, 1, 0, 0, 0};
  // The current symbol is 0..1060, and the angle offset and scale are finite.
  const auto nan = std::bit_cast<std::int32_t>(std::numeric_limits<float>::quiet_NaN());
  const auto infinite = std::bit_cast<std::int32_t>(std::numeric_limits<float>::infinity());
  std::vector<std::int32_t> bad_current{99904, 6, 5000, 0, 0, std::bit_cast<std::int32_t>(1.0F)};
  std::vector<std::int32_t> nan_angle{99904, 6, 1, 0, nan, std::bit_cast<std::int32_t>(1.0F)};
  std::vector<std::int32_t> infinite_scale{99904, 6, 1, 0, 0, infinite};
  // The count of 18 and current symbol 1000 must survive every refusal, which means the whole
  // array is checked before the table is touched. It also lets each case start from the same
  // table.
  for (const auto* array : {&too_long, &too_short, &too_many, &bad_symbol, &bad_tag, &bad_current,
                            &nan_angle, &infinite_scale}) {
    EXPECT_THROW(CSHRST(*array), CommandAborted) << (*array)[1];
    EXPECT_EQ(t().count, 18);
    EXPECT_EQ(t().current, 1000);
  }
}

TEST_F(ShadeTable, ShadesARectangleAsAClosedRing) {
  std::vector<double> shaded;
  drawing::maps::label_calls().shade_polygon = [&](std::span<double> x, std::span<double> y) {
    shaded.assign(1, static_cast<double>(x.size()));
    shaded.insert(shaded.end(), x.begin(), x.end());
    shaded.insert(shaded.end(), y.begin(), y.end());
  };
  // The corners (1, 2) and (3, 4) become (1, 2), (1, 4), (3, 4), (3, 2) and (1, 2) again: five
  // points, the first repeated to close the ring.
  CPATCH({1, 2, 3, 4});
  // The routine refers to the local vector, so it must be taken out of the shared call table
  // before this test returns.
  drawing::maps::label_calls().shade_polygon = nullptr;
  EXPECT_EQ(shaded, (std::vector<double>{5, 1, 1, 3, 3, 1, 2, 4, 4, 2, 2}));
}

// Adds a scratch directory to the table fixture. The process number in its name keeps test
// programs running side by side out of each other's files.
class Shadesets : public ShadeTable {
 protected:
  Shadesets() : dir_(fs::temp_directory_path() / ("shadesets." + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~Shadesets() override { fs::remove_all(dir_); }

  // Has the Python script turn a JSON description into a binary shadeset and returns its path. A
  // failing script is reported here but does not stop the test.
  std::string write(const std::string& name, const std::string& description) {
    const std::string path = (dir_ / name).string();
    const auto run = test::run_program(
        {"/usr/bin/python3", test::source_path("tests/display/symbols/shadeset_writer.py").string(),
         path, description});
    EXPECT_EQ(run.status, 0) << run;
    return path;
  }

  fs::path dir_;
};

TEST_F(Shadesets, TheOldestRecordTakesItsColourFromADeviceIndex) {
  const std::string path = write("old", R"({"length": 52, "records": [
      {"symbol": 30, "layer": 1, "type": 2, "colour_index": 7, "angle": 45.0, "sep_across": 0.5}]})");
  EXPECT_EQ(CSHVER(path).record_length, 52);
  ASSERT_EQ(CSHSET(path), ShadesetStatus::read);
  ShadeLayer layer;
  ASSERT_EQ(CSHGET(30, 1, layer), GetStatus::found);
  EXPECT_EQ(layer.type, 2);
  // This record carries a device index instead of inks. The index goes into the upper 16 bits of
  // the first colour word, so 7 becomes 7 << 16.
  EXPECT_EQ(layer.colour, (ColorRecord{7 << 16, 0, 0}));
  EXPECT_EQ(layer.tile_background, (ColorRecord{0, 0, 0}));
  EXPECT_EQ(layer.angle, 45);
  EXPECT_EQ(layer.separation[1], 0.5F);
  EXPECT_EQ(text_of(layer.tile_name), "NONE");
}

TEST_F(Shadesets, ASymbolOfTheFileReplacesTheOldOne) {
  for (int layer = 1; layer <= 3; ++layer)
    ASSERT_EQ(CSHPUT(5, layer, solid(layer)), PutStatus::stored);
  const std::string path = write("two", R"({"length": 88, "records": [
      {"symbol": 5, "layer": 1, "type": 8, "pen": 0.25, "join": 2},
      {"symbol": 5, "layer": 0, "type": 8},
      {"symbol": 5, "layer": 2, "type": 3, "pattern": 6}]})");
  EXPECT_EQ(CSHVER(path).record_length, 88);
  // The old layers are dropped once, at the first record of symbol 5; doing it at every record
  // would lose layer 1 when layer 2 arrives. The record with layer 0 between them is passed over
  // without ending the read.
  ASSERT_EQ(CSHSET(path), ShadesetStatus::read);
  ShadeLayer layer;
  ASSERT_EQ(CSHGET(5, 1, layer), GetStatus::found);
  EXPECT_EQ(layer.pen_width, 0.25F);
  EXPECT_EQ(layer.join, 2);
  ASSERT_EQ(CSHGET(5, 2, layer), GetStatus::found);
  EXPECT_EQ(layer.pattern, 6);
  // Layer 3 was only in the table, not in the file, so it must be gone.
  EXPECT_EQ(CSHGET(5, 3, layer), GetStatus::above_highest);
}

TEST_F(Shadesets, TileNamesOfTheNewestRecord) {
  const std::string path = write("tiles", R"({"length": 116, "records": [
      {"symbol": 40, "layer": 1, "type": 10, "name": "none", "background": [196608, 0, 0]},
      {"symbol": 41, "layer": 1, "type": 10, "name": "None"},
      {"symbol": 42, "layer": 1, "type": 10, "name": ""}]})");
  EXPECT_EQ(CSHVER(path).record_length, 116);
  ASSERT_EQ(CSHSET(path), ShadesetStatus::read);
  ShadeLayer layer;
  ASSERT_EQ(CSHGET(40, 1, layer), GetStatus::found);
  EXPECT_EQ(text_of(layer.tile_name), "NONE");
  EXPECT_EQ(layer.tile_background, (ColorRecord{196608, 0, 0}));
  ASSERT_EQ(CSHGET(41, 1, layer), GetStatus::found);
  // The name None is kept as written and padded with blanks to 16 characters, which leaves no
  // terminator. Only the exact lower-case none turns into NONE.
  EXPECT_EQ(std::string(layer.tile_name.data(), 16), "None            ");
  ASSERT_EQ(CSHGET(42, 1, layer), GetStatus::found);
  EXPECT_EQ(text_of(layer.tile_name), "NONE");
}

TEST_F(Shadesets, RecordLengthsThatFitTheFileComeFirst) {
  // One 68-byte record also starts a valid 52-byte record; its size decides.
  const std::string one = write("one", R"({"length": 68, "records": [
      {"symbol": 50, "layer": 1, "type": 6, "marker_angle": 15.0}]})");
  EXPECT_EQ(CSHVER(one).record_length, 68);
  ASSERT_EQ(CSHSET(one), ShadesetStatus::read);
  ShadeLayer layer;
  ASSERT_EQ(CSHGET(50, 1, layer), GetStatus::found);
  EXPECT_EQ(layer.marker_angle, 15);
  EXPECT_EQ(layer.displacement, (std::array<float, 2>{0, 0}));

  // Nine good records are followed by a tenth with symbol 0, which is not a valid number. Length
  // 116 must then be turned down, so the check of a candidate length has to look at least ten
  // records deep.
  std::string records;
  for (int i = 1; i <= 10; ++i)
    records += std::string(i > 1 ? "," : "") + R"({"symbol": )" + (i == 10 ? "0" : "5") +
               R"(, "layer": 1, "type": 8})";
  const std::string tenth = write("tenth", R"({"length": 116, "records": [)" + records + "]}");
  EXPECT_NE(CSHVER(tenth).record_length, 116);

  EXPECT_EQ(CSHVER((dir_ / "missing").string()).status, ShadesetStatus::failed);
  EXPECT_EQ(CSHSET((dir_ / "missing").string()), ShadesetStatus::failed);
}

TEST_F(Shadesets, ADamagedFileKeepsItsWholeRecordsAndFailsNamingItself) {
  const std::string first = R"({"symbol": 60, "layer": 1, "type": 8}, )"
                            R"({"symbol": 60, "layer": 2, "type": 8}, )";
  // Each case spoils the third record in its own way: cut short, not a number, infinite, or a
  // control character in the tile name. The two records before it are whole.
  const struct {
    const char* name;
    std::string description;
  } cases[] = {
      {"cut", R"({"length": 52, "cut": 32, "records": [)" + first +
                  R"({"symbol": 61, "layer": 1, "type": 8}]})"},
      {"nan", R"({"length": 52, "records": [)" + first +
                  R"({"symbol": 61, "layer": 1, "type": 2, "sep_across": NaN}]})"},
      {"infinite", R"({"length": 116, "records": [)" + first +
                       R"({"symbol": 61, "layer": 1, "type": 6, "disp_y": -Infinity}]})"},
      {"name", R"({"length": 116, "records": [)" + first +
                   R"({"symbol": 61, "layer": 1, "type": 9, "name": "DOTS\u0007"}]})"},
  };
  for (const auto& c : cases) {
    // Without these deletions, symbol 60 left by the case before would satisfy the checks even if
    // this file stored nothing.
    maps::CSHDEL(60);
    maps::CSHDEL(61);
    const std::string path = write(c.name, c.description);
    EXPECT_EQ(CSHSET(path), ShadesetStatus::failed) << c.name;
    EXPECT_THAT(MESLST(),
                ::testing::AllOf(::testing::HasSubstr(path), ::testing::HasSubstr("record 3")))
        << c.name;
    EXPECT_TRUE(maps::CSHEXI(60)) << c.name;
    ShadeLayer layer;
    EXPECT_EQ(CSHGET(60, 2, layer), GetStatus::found) << c.name;
    // The bad record must be rejected before any of it is stored, so its symbol does not exist
    // afterwards.
    EXPECT_FALSE(maps::CSHEXI(61)) << c.name;
  }
}

TEST(PointInPolygon, ClassifiesAgainstTheRayCases) {
  const std::vector<float> sx{0, 2, 2, 0, 0}, sy{0, 0, 2, 2, 0};
  // Unlike the square, these lists do not repeat their first point, so PNTPLY has to close the
  // ring itself. A ray from the centre along either axis leaves through a corner, which must count
  // as one crossing although two edges meet there.
  const std::vector<float> dx{-2, 0, 2, 0}, dy{0, 2, 0, -2};  // diamond
  const std::vector<float> tx{0, 2, 0, -2}, ty{2, 0, -2, 0};  // starts on the ray's line
  // The first edge runs through the tested point (0, 0), but with ends 2e30 apart the expected
  // answer is undecided, not edge.
  const std::vector<float> hx{-1e30F, 1e30F, 0}, hy{-1, 1, 5};
  struct Case {
    const std::vector<float>* x;
    const std::vector<float>* y;
    float px, py;
    PointPlace want;
  };
  const std::vector<Case> cases{
      {&sx, &sy, 1, 1, PointPlace::inside},    {&sx, &sy, 3, 1, PointPlace::outside},
      {&sx, &sy, 2, 2, PointPlace::vertex},    {&sx, &sy, 1, 0, PointPlace::edge},
      {&sx, &sy, 2, 1, PointPlace::edge},      {&sx, &sy, 0, 1, PointPlace::edge},
      {&dx, &dy, 0, 0, PointPlace::inside},    {&dx, &dy, 0, -3, PointPlace::outside},
      {&dx, &dy, 0, 3, PointPlace::outside},   {&tx, &ty, 0, 0, PointPlace::inside},
      {&tx, &ty, 0, 1.5F, PointPlace::inside}, {&hx, &hy, 0, 0, PointPlace::undecided},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PNTPLY(*c.x, *c.y, c.px, c.py), c.want) << c.px << "," << c.py;
  // The line from (0, 0) to (1, 1) and back encloses no area. The answer is undecided even though
  // the tested point lies on it.
  const std::vector<float> two{0, 1, 0};
  EXPECT_EQ(PNTPLY(two, two, 0.5F, 0.5F), PointPlace::undecided);
}

TEST(PointInPolygon, AgreesWithTheWindingNumberOnGridPoints) {
  const auto run = test::run_program(
      {"/usr/bin/python3", test::source_path("tests/display/symbols/point_judge.py").string(), "50",
       "200", "7"});
  ASSERT_EQ(run.status, 0) << run;
  std::istringstream lines(run.out);
  std::vector<float> x, y;
  int points = 0;
  // The script's output mixes two kinds of records. P is followed by a count and that many corners
  // and starts a new polygon; any other word is followed by a point and its expected class, and
  // belongs to the polygon read last.
  for (std::string word; lines >> word;) {
    if (word == "P") {
      int n = 0;
      lines >> n;
      x.resize(static_cast<std::size_t>(n));
      y.resize(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i)
        lines >> x[static_cast<std::size_t>(i)] >> y[static_cast<std::size_t>(i)];
      continue;
    }
    float px = 0, py = 0;
    int want = 0;
    lines >> px >> py >> want;
    // The expected class is compared as a number, so the order of the PointPlace values must match
    // the numbers the script prints.
    EXPECT_EQ(static_cast<int>(PNTPLY(x, y, px, py)), want) << px << "," << py << " of " << points;
    ++points;
  }
  // 50 times 200 points are asked for. Without this count, output that ended early or could not be
  // read would pass unnoticed.
  EXPECT_EQ(points, 10000);
}

TEST(PointTransformation, SeparateListsThroughTheKernelTransformation) {
  drawing::reset_kernel();
  drawing::KernelState& k = drawing::kernel();
  k.stale = false;
  k.forward = {2, 0, 1, 3, 10, 20};  // x' = 2x + y + 10, y' = 3y + 20
  const std::vector<float> x{1, -2}, y{4, 0.5F};
  std::vector<float> out(4);
  // The results come out as x, y pairs from two separate lists. For (1, 4): 2 + 4 + 10 = 16 and 12
  // + 20 = 32.
  TRAN3(x, y, out);
  EXPECT_EQ(out, (std::vector<float>{16, 32, 6.5F, 21.5F}));
  // In relative mode the current point replaces the shift of 10 and 20: (1, 4) gives 100 + 6 = 106
  // and 200 + 12 = 212. The second point also starts from (100, 200), not from the first result.
  k.relative = true;
  k.current = {100, 200};
  TRAN3(x, y, out);
  EXPECT_EQ(out, (std::vector<float>{106, 212, 96.5F, 201.5F}));
  drawing::reset_kernel();
}

}  // namespace
}  // namespace zor::symbols
