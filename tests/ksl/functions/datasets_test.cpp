/*
 * Tests the functions that ask about datasets: whether they exist, what a wildcard lists, which
 * items and values a table holds, and which typed answers a form field takes. Most tests build
 * small coverages, tables and marker files in the workspace, then hand `expect` lines of KSL with
 * the text they must expand to, complaints included. A few call the checks behind those functions
 * directly. The last two cover reserved variables and the status codes of connections.
 */
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "coverages/drawing.h"
#include "fixture.h"
#include "ksl/functions/answer_checks.h"
#include "ksl/functions/existence.h"
#include "ksl/host/bridges.h"
#include "ksl/host/form_lists.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/sample_tables.h"

namespace zor::test {
namespace {

using Datasets = FunctionTest;

TEST_F(Datasets, ExistsTellsKindsAndSubclassesApart) {
  draw("cov", {{{0, 0}, {1, 0}}}, {Label::at(1, 0, {0.5, 0.5})});
  add_names("cov", FeatureClass::point, {"p"});
  add_names("cov", FeatureClass::route, {"r"}, "HWY");
  ASSERT_TRUE(ANNCRE("cov", "STREETS"));
  draw("bare", {{{0, 0}, {1, 0}}});
  // `cov` gets this file and is not clean, while `bare` goes without it and is.
  write_file("cov/msk.adf", "");
  // A TIN is known by a marker file in its directory: tdenv.adf, or denv as in `old`.
  write_file("tin/tdenv.adf", "");
  write_file("old/denv", "");
  make_table("t", {{"N", ItemType::integer, 2, 2}});
  // A subclass is matched without regard to case and may hold wildcards, so HWY answers to hwy and
  // h*. -POINT takes no subclass, so -POINT.x is an invalid option and not a plain .FALSE. Without
  // an option, the directory `cov` does not count as existing.
  expect({
      {"[EXISTS cov -COV] [EXISTS cov] [EXISTS cov -CLEAN] [EXISTS bare -CLEAN]",
       ".TRUE. .FALSE. .FALSE. .TRUE."},
      {"[EXISTS cov -ROUTE] [EXISTS cov -ROUTE.hwy] [EXISTS cov -ROUTE.h*] [EXISTS cov -ROUTE.x]",
       ".TRUE. .TRUE. .TRUE. .FALSE."},
      {"[EXISTS cov -POINT] [EXISTS bare -POINT] [EXISTS cov -ANNO] [EXISTS cov -ANNO.str*]",
       ".TRUE. .FALSE. .TRUE. .TRUE."},
      {"[EXISTS cov -NETWORK] [EXISTS lib.layer -NETWORK] [EXISTS cov.x -POINT]",
       ".FALSE. .FALSE. .FALSE."},
      {"[EXISTS tin -TIN] [EXISTS old -TIN] [EXISTS cov -TIN] [EXISTS t -DABL] [EXISTS t.x -DABL]",
       ".TRUE. .TRUE. .FALSE. .TRUE. .FALSE."},
      {"[EXISTS . -WORKSPACE] [EXISTS cov -WORKSPACE] [EXISTS cov -DIR] [EXISTS x.tif -IMAGE]",
       ".TRUE. .FALSE. .TRUE. .FALSE."},
      {"[EXISTS name -DEFLAYER] [EXISTS db -QLDATABASE] [EXISTS '' -COVER]",
       ".FALSE. .FALSE. .FALSE."},
      {"[EXISTS cov -POINT.x]", invalid("-POINT.x", "EXISTS")},
      {"[EXISTS t -DBMSTABLE]", invalid("-DBMSTABLE", "EXISTS")},
      {"[EXISTS t -QLDBMSTABLE db]", miscounted("EXISTS")},
      {"[EXISTS t -COVER x]", miscounted("EXISTS")},
  });
}

// An image sub-kind above 1 names one type, the sub-kind less one: [GETIMAGE * -TIFF] offers
// TIFF images and nothing else.
TEST_F(Datasets, AnImageOfOneTypeIsOnlyThatType) {
  // The file is empty, so a TIFF image is recognised here without looking at its content. The BMP
  // file holds its two signature letters.
  write_file("a.tif", "");
  write_file("b.bmp", "BM");
  const struct {
    std::string_view name;
    int sub_kind;
    bool exists;
  } cases[] = {{"a.tif", 1, true},  {"b.bmp", 1, true},   {"a.tif", 8, true},  {"b.bmp", 8, false},
               {"b.bmp", 15, true}, {"a.tif", 15, false}, {"c.tif", 8, false}, {"a.tif", 0, true}};
  // Sub-kind 8 means type 7, which takes a.tif and refuses b.bmp; 15 means type 14 and does the
  // reverse. Sub-kind 1 takes both files.
  for (const auto& [name, sub_kind, exists] : cases) {
    EXPECT_EQ(ksl::FUNEXI(name, "", {ksl::kinds::image, sub_kind}), exists)
        << name << " " << sub_kind;
  }
}

TEST_F(Datasets, ExistsCountsTheWordsOfEachManagedDatabaseOption) {
  // Each option has its own word count: -QLDBMSTABLE is miscounted with three words here and with
  // one word in the test above, and -QLDATABASE takes none. After a historical view the next word
  // has to be a known kind, so -DABL passes and only the x behind it is too many, while -TIN and
  // -COVER are invalid.
  expect({
      {"[EXISTS t -QLDBMSTABLE db owner x]", miscounted("EXISTS")},
      {"[EXISTS t -QLHISTORY h x]", miscounted("EXISTS")},
      {"[EXISTS t -QLHVIEW -DABL x]", miscounted("EXISTS")},
      {"[EXISTS t -QLHISTORICALVIEW -TIN]", invalid("-TIN", "EXISTS")},
      {"[EXISTS t -QLHVIEW -COVER]", invalid("-COVER", "EXISTS")},
      {"[EXISTS t -QLDATABASE x]", miscounted("EXISTS")},
  });
}

TEST_F(Datasets, LayersOfMapLibraries) {
  ::setenv("ZORHOME", std::filesystem::current_path().c_str(), 1);
  std::filesystem::create_directories("tables");
  // Has to exist before the rename below, which does not create parent directories.
  std::filesystem::create_directories("lib/database");
  const auto texts = [](const char* second) {
    return std::vector<ItemDefinition>{{"NAME", ItemType::character, 32, 32},
                                       {second, ItemType::character, 32, 32}};
  };
  // A layer is found in steps: LIBRARIES under ZORHOME gives Europe the location lib, LAYERS in
  // that library gives RIVERS the coverage wet, and lib/wet is the coverage itself.
  make_table("tables/LIBRARIES", texts("LOCATION"), {{"Europe", "lib"}});
  make_table("lib/LAYERS", texts("COVERAGE"), {{"RIVERS", "wet"}});
  // make_table puts its tables in a dabl directory beside the name it is given. A library keeps
  // them under its database directory, so they are moved there.
  std::filesystem::rename("lib/dabl", "lib/database/dabl");
  draw("lib/wet", {{{0, 0}, {1, 0}}});
  add_names("lib/wet", FeatureClass::arc, {"a"});
  // europe.rivers finds Europe and RIVERS, so case does not matter. Only arcs were given
  // attributes, hence -LINE is true and -POINT false. An unknown library answers .FALSE. instead
  // of stopping with an error.
  expect({
      {"[EXISTS europe -LIBRARY] [EXISTS mars -LIBRARY] [EXISTS Europe.rivers -LAYER]",
       ".TRUE. .FALSE. .TRUE."},
      {"[EXISTS europe.soils -LAYER] [EXISTS europe.rivers -LINE] [EXISTS europe.rivers -POINT]",
       ".FALSE. .TRUE. .FALSE."},
      {"[EXISTS mars.rivers -LINE] [ITEMINFO europe.rivers -LINE name -EXISTS]", ".FALSE. .TRUE."},
  });
  ::unsetenv("ZORHOME");
}

TEST_F(Datasets, ListsOfCoveragesAndTables) {
  for (const char* name : {"roads", "rivers", "lakes"})
    draw(name, {{{0, 0}, {1, 0}}});
  // Only `rivers` has arc attributes, so -LINE picks it out of the three coverages.
  add_names("rivers", FeatureClass::arc, {"a"});
  make_table("lakes.extra", {{"N", ItemType::integer, 2, 2}});
  make_table(std::string(40, 'T').substr(0, 32), {{"N", ItemType::integer, 2, 2}});
  // LISTFILE takes a -BOGUS after the kind and answers with the count 3, where FILELIST rejects
  // the same word. Table names are listed in capitals.
  expect({
      {"[LISTFILE * -COVERAGE]", "lakes,rivers,roads"},
      {"[LISTFILE r* -COVERAGE -LINE] [LISTFILE * -COVERAGE -BOGUS]", "rivers 3"},
      {"[LISTFILE *.EXTRA -DABL]", "LAKES.EXTRA"},
      {"[FILELIST * out -COVERAGE -POINT] [FILELIST * out -BOGUS]", invalid("-BOGUS", "FILELIST")},
      {"[FILELIST * out -COVERAGE -BOGUS]", invalid("-BOGUS", "FILELIST")},
      {"[FILELIST * out -FULL -COVERAGE -LINE]", "1"},
      // A blank wildcard names nothing: neither the options nor the workspace are looked at.
      {"[LISTFILE ' ' -COVERAGE] [LISTFILE '' -BOGUS]", "' ' ' '"},
      {"[FILELIST ' ' other -BOGUS]|", " |"},
  });
  // `out` is also named in the rejected calls, but it holds just what the -FULL -LINE call wrote:
  // the one path in full.
  EXPECT_EQ(read_file("out"), ANAME("rivers", PathCode::directory) + "\n");
}

TEST_F(Datasets, ChoicesCheckTheirArgumentsFirst) {
  // No terminal type is set, so a well-formed call stops with the message of the last case. The
  // other lines complain about their arguments instead, which shows that these are checked before
  // the terminal.
  expect({
      {"[GETFILE -FILE]", invalid("-FILE", "GETFILE")},
      {"[GETFILE * -NOEXTENSION]", invalid("-NOEXTENSION", "GETFILE")},
      {"[GETFILE * -FILE x -NOEXTENSION]", invalid("x", "GETFILE")},
      {"[GETITEM cov -POLYGON -BOGUS x]", invalid("-BOGUS", "GETITEM")},
      {"[GETITEM cov -POLYGON -ORDINARY -BOGUS x]", invalid("-BOGUS", "GETITEM")},
      {"[GETITEM cov -BOGUS]", invalid("-BOGUS", "GETITEM")},
      {"[GETUNIQUE cov -POLYGON]", miscounted("GETUNIQUE")},
      {"[GETITEM cov -POLYGON]", "! Terminal type has not been set with the &TERMINAL directive"},
  });
}

TEST_F(Datasets, ItemsAndTheirValues) {
  // The values are chosen for their edges: 2.5 stands twice, 123.5 needs five characters where
  // SIZE shows four, and the last date is blank.
  make_table("t",
             {{"NAME", ItemType::character, 8, 8},
              {"SIZE", ItemType::numeric, 6, 4, 1},
              {"DAY", ItemType::date, 8, 10}},
             {{"b", "2.5", "20240102"}, {"a", "123.5", "20231231"}, {"b", "2.5", ""}});
  // The list drops the duplicate 2.5, the 123.5 that does not fit and the blank date. Dates are
  // ordered by day and not by their text, so 12/31/2023 comes before 01/02/2024. DAY is in neither
  // the character nor the non-character list. SORT reads only trailing words as options, so the
  // first -ASCEND is data, and -NUMERIC puts 9 before 10.
  expect({
      {"[LISTUNIQUE t -DABL size] [LISTUNIQUE t -DABL day]", "2.5 12/31/2023,01/02/2024"},
      {"[LISTITEM t -DABL -NONCHARACTER] [LISTITEM t -DABL -CHARACTER]", "SIZE NAME"},
      {"[ITEMINFO t -DABL size] [ITEMINFO t -DABL name -REDEFINED]", "6,4,N,1 .FALSE."},
      {"[LISTUNIQUE t -DABL nosuch]", "! Item nosuch does not exist"},
      {"[LISTUNIQUE u -DABL name]", "! Dabl file u does not exist"},
      {"[ITEMINFO t -BOGUS name]", invalid("-BOGUS", "ITEMINFO")},
      {"[ITEMINFO t -DABL name -BOGUS]", invalid("-BOGUS", "ITEMINFO")},
      {"[SORT c a b] [SORT c a b -DESCEND] [SORT -ASCEND -ASCEND] [SORT 10 9 -NUMERIC]",
       "a,b,c c,b,a -ASCEND 9,10"},
      {"[SORT 1 x -NUMERIC]", "! ERROR - Illegal expression >> x << in sort list"},
      {"[SORT 1 1/0 -NUMERIC]", "! ERROR - Invalid expression >> 1/0 << in sort list"},
      {"[SORT 1 '1 EQ 1' -NUMERIC]", "! ERROR - Non-Numeric argument >> 1 EQ 1 << in sort list"},
  });
  // A value that is no number cannot be ordered among the others: its record is passed over.
  make_table("f", {{"V", ItemType::floating, 8, 8, 2}}, {{"3"}, {"1"}, {"2"}});
  const double not_a_number = std::numeric_limits<double>::quiet_NaN();
  // V is the table's only item and eight bytes wide, so the bytes of the double make up the whole
  // record.
  std::string record(sizeof not_a_number, ' ');
  std::memcpy(record.data(), &not_a_number, sizeof not_a_number);
  // Replaces the 3 in record 1, which is why only 1.00 and 2.00 remain. A NaN compares as neither
  // less nor greater than any number, so a sort could not place it.
  ASSERT_EQ(DABPUT(*DABOPN(DABPTH("f"), TableAccess::update), 1, record), Status::ok);
  expect({{"[LISTUNIQUE f -DABL v]", "1.00,2.00"}});
}

// A typed value is taken when a record holds it, a number then in the record's own form; a
// value that does not read as the item's type is no value of it.
TEST_F(Datasets, ATypedValueMustBeOneARecordHolds) {
  make_table("t",
             {{"NAME", ItemType::character, 8, 8},
              {"SIZE", ItemType::numeric, 8, 8, 2},
              {"COUNT", ItemType::integer, 4, 4},
              {"DAY", ItemType::date, 8, 10}},
             {{"b", "3.50", "3", "20240102"}, {"a", "12", "40", "20231231"}});
  // 3.7 and 40.2 are there because cutting them to integers would give 3 and 40, which records do
  // hold. 12.000 equals the stored 12 and comes back with the item's two decimals.
  const struct {
    std::string_view item;
    std::string typed;
    std::string_view taken;  ///< Empty when the value is refused.
  } cases[] = {
      {"size", "3.5", "3.50"},   {"size", "12.000", "12.00"},
      {"size", "3.4", ""},       {"size", "x", ""},
      {"count", "3", "3"},       {"count", "3.7", ""},
      {"count", "40.2", ""},     {"name", "b", "b"},
      {"name", "c", ""},         {"day", "01/02/2024", "01/02/2024"},
      {"day", "01/03/2024", ""}, {"nosuch", "3", ""},
  };
  // The case is copied, not bound by reference, because FUNVUN rewrites `typed` in place when it
  // accepts.
  for (auto [item, typed, taken] : cases) {
    const bool accepted = ksl::FUNVUN(typed, {"t", "", {ksl::kinds::table, 1}}, item);
    EXPECT_EQ(accepted ? typed : "", taken) << item << " " << typed;
  }
}

// A TIN field offers the TINs of its workspace, and a typed value is taken only when it names one
// there; a TIN elsewhere is not one of the field's choices.
TEST_F(Datasets, ATinFieldTakesOnlyTheTinsOfItsWorkspace) {
  write_file("ws/t1/tdenv.adf", "");
  write_file("ws/deep/t3/tdenv.adf", "");
  write_file("far/t2/tdenv.adf", "");
  write_file("ws/plain.txt", "");
  constexpr int tin_source = -5;
  using enum ksl::FieldCheck::Status;
  // far/t2 is a real TIN seen from the current directory, so its refusal shows that names are
  // looked up from ws. deep/t3 lies below ws and is taken by its relative path, and plain.txt is
  // in ws but is no TIN.
  for (const auto& [typed, status] :
       std::to_array<std::pair<std::string_view, ksl::FieldCheck::Status>>({{"t1", ok},
                                                                            {"deep/t3", ok},
                                                                            {"far/t2", refused},
                                                                            {"t2", refused},
                                                                            {"plain.txt", refused},
                                                                            {"", refused}})) {
    EXPECT_EQ(ksl::check_form_value(tin_source, "ws", typed, 0, 0).status, status) << typed;
  }
  // The value t1 was accepted above. Here the source itself has too many words, and that is
  // reported as a bad source rather than a refused value.
  EXPECT_EQ(ksl::check_form_value(tin_source, "ws a b c d e f g h", "t1", 0, 0).status, bad_source);
}

TEST_F(Datasets, ReservedVariablesAnswerOnlyAfterTheirDirective) {
  // The key that left a key menu, from the start.
  write_file("k.menu", "4\n0\na &type alpha\nq &return\n");
  // The menu stays up until a key returns from it. Only then does the macro type the key that
  // ended it, in angle brackets.
  write_macro("m.ksl", "&menu k.menu &key / &type <%KSL$MENUKEY%>");
  ASSERT_EQ(ksl::kslfilC("m.ksl", ""), Status::ok);
  // The a runs its own action and leaves the menu open, and q returns. The variable therefore
  // holds q, the last key, and not a.
  EXPECT_THAT(session.type("aq"),
              testing::HasSubstr("alpha / A - &type alpha / Q - &return /   / <q>"));
  // A reserved name without a value names the directive that would set it, while a name that is
  // not reserved, such as GRD$DXX, is simply undefined. The menu key outlives its macro: q and the
  // x written after it give qx.
  expect({
      {"%GRD$DX%", "! Variable not set by previous &DESCRIBE directive"},
      {"%LAT$XMIN% %TIN$NTRIS%", "! Variable not set by previous &DESCRIBE directive"},
      {"%PNT$X%", "! Variable not set by previous &GETPOINT directive"},
      {"%GRD$DXX%", "! Undefined variable: GRD$DXX"},
      {"%KSL$ERRORSEV% %KSL$MENUKEY%x", "2 qx"},
  });
}

TEST_F(Datasets, ConnectionsSetTheirStatusVariable) {
  write_file("conn", "host 20000001 1\n");
  // A call with a status variable yields a single blank itself, so "  100" is that blank, the
  // space between the calls and the value of v. IACDISCONNECT has no variable and yields its
  // status directly. Nothing connects slot 3 in this test, yet the -1 and the time-out `soon` get
  // codes of their own, so they are checked before the slot. The complaint about IACDISCONNECT
  // shows its name cut to twelve characters.
  expect({
      {"[IACCONNECT nofile v] [VALUE v]", "  100"},
      {"[IACCONNECT host zz 1 v] [VALUE v] [IACCONNECT host 1 zz v] [VALUE v]", "  102   103"},
      {"[IACCONNECT conn v] [VALUE v]", "  109"},
      {"[IACREQUEST 3 1 text v] [VALUE v] [IACREQUEST x 1 text v] [VALUE v]", "  100   100"},
      {"[IACREQUEST 3 -1 text v] [VALUE v] [IACREQUEST 3 1 text v soon] [VALUE v]", "  101   104"},
      {"[IACDISCONNECT 7] [IACDISCONNECT x]", "100 100"},
      {"[IACDISCONNECT a b]", miscounted("IACDISCONNEC")},
      {"[IACCONNECT host 1 2 3 v]", miscounted("IACCONNECT")},
      {"[IACREQUEST 3 1 text $$$00007]", "! Invalid variable name: $$$00007"},
  });
}

}  // namespace
}  // namespace zor::test
