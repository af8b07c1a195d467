/*
 * Checks how a VPF database is read through its catalogue tables: paths, names and descriptions,
 * extents, projections, feature classes, and the chains of relates that lead from a feature table
 * to a primitive. The fixture writes a small database into the workspace, and many tests replace
 * one of its tables before asking about it. Answers are checked together with the diagnostics,
 * because most lookups report a damaged or missing table and still return an empty or default
 * value. The last tests cover searching rows by key and the tables of coordinate codes.
 */
#include "app/vpfsplit/catalogue/catalogue.h"

#include "app/vpfsplit/catalogue/coordinate_codes.h"
#include "app/vpfsplit/catalogue/feature_classes.h"
#include "app/vpfsplit/catalogue/properties.h"
#include "app/vpfsplit/catalogue/tile_lookup.h"
#include "app/vpfsplit/indexes/creation.h"
#include "app/vpfsplit/relates/related_rows.h"
#include "app/vpfsplit/tables/elements.h"
#include "platform/vkbase/messages.h"
#include "vpf_test.h"

namespace zor::vpf {
namespace {

using ::testing::Optional;

/// The database "db" with the library "topo", whose coverage "trans" has roads and bridges.
class Catalogue : public VpfTest {
 protected:
  // The tables differ on purpose in letter case, separators, blanks and byte order from the names
  // the tests ask for, so changing a value here can take away what a test relies on.
  Catalogue() {
    const std::string extent = "XMIN=F,1 YMIN=F,1 XMAX=F,1 YMAX=F,1";
    const std::string schema =
        "FEATURE_CLASS=T,8 TABLE1=T,12 TABLE1_KEY=T,* TABLE2=T,12 TABLE2_KEY=T,16";
    // All bits but the sign are set, which is a NaN; it fills the first face, so a search that
    // reads that row by mistake gives no usable extent.
    const double null = std::bit_cast<double>(0x7FFF'FFFF'FFFF'FFFF);
    write_table("db/dht", "ORIGINATOR=T,*", {{"Survey "}});
    write_table("db/lat", "LIBRARY_NAME=T,6 " + extent,
                {{"other", 0., 0., 0., 0.}, {"TOPO", 1., 2., 3., 4.}});
    write_table("db/topo/lht", "DESCRIPTION=T,4 SECURITY_CLASS=T,1", {{"Maps", "C"}});
    write_table("db/topo/cat", "COVERAGE_NAME=T,8 DESCRIPTION=T,5 LEVEL=I,1",
                {{"trans", "Roads", 2}});
    write_table("db/topo/tileref/fcs", schema, {{"tileref", "TILEREF.AFT", "FAC_ID", "fac", "ID"}});
    // The row number is the tile's id, and FAC_ID is the row of its face in fbr: tile 1 has face
    // 3, tile 2 has face 2.
    write_table("db/topo/tileref/tileref.aft", "TILE_NAME=T,8 FAC_ID=I,1",
                {{"N\\H\\12", 3}, {"n/h/13", 2}});
    write_table("db/topo/tileref/fbr", extent,
                {{null, null, null, null}, {0., 0., 5., 5.}, {5., 0., 10., 2.}});
    // roadl is joined to its join table in both directions and under two spellings, and the last
    // dam row joins a table to itself, so following links has to cope with ways back.
    write_table("db/topo/trans/fcs", schema,
                {{"roadl", "roadl.lft", "ID", "roadl.ljt", "ROADL_ID"},
                 {"ROADL", "roadl.ljt", "ROADL_ID", "roadl.lft", "ID"},
                 {"roadl", "roadl.ljt", "EDG_ID", "edg", "ID"},
                 {"bridgep", "bridgep.pft", "END_ID", "end", " id"},
                 {"fordp", "cnd", "FORD_ID", "fordp.pft", "ID"},
                 {"dam", "dam.lft", "EDG_ID", "edg", "ID"},
                 {"dam", "edg", "DAM_ID", "dam.lft", "ID"},
                 {"dam", "dam.cft", "X", "dam.cft", "X"}});
    write_table("db/topo/trans/roadl.lft", "ID=I,1", {{1}, {2}});
    // Each row is a road, a tile and an edge. Road 2 has edge 6 twice in tile 1, which the chain
    // test expects to see once.
    write_table("db/topo/trans/roadl.ljt", "ROADL_ID=I,1,road.ti TILE_ID=S,1,tile.ti EDG_ID=I,1",
                {{1, 1, 5}, {2, 1, 6}, {2, 2, 4}, {2, 1, 3}, {2, 1, 6}}, std::endian::big);
    // The triplet key holds no id within its own tile, but tile 2 and row 8 there.
    write_table("db/topo/trans/bridgep.pft", "ID=I,1 END_ID=K,1 NAME=T,6",
                {{1, across(0, 2, 8), "Old"}});
    fs::create_directories("db/topo/trans/n/h/12");
  }
};

TEST_F(Catalogue, PathsAreSplitAtTheDatabase) {
  // The tile's directory has to exist, which is why the fixture creates it: a path to a missing
  // one is refused with no_directory.
  const auto tile = split_vpf_path("db/topo/trans/n/h/12");
  EXPECT_EQ(tile->coverage, "db/topo/trans");
  EXPECT_EQ(tile->tile, "n/h/12");
  EXPECT_EQ(split_vpf_path("db/topo").error(), SplitStatus::above_coverage);
  EXPECT_EQ(split_vpf_path("db/topo/none").error(), SplitStatus::no_directory);
  EXPECT_EQ(split_vpf_path(fs::current_path().string()).error(), SplitStatus::no_database);
}

TEST_F(Catalogue, Properties) {
  // The column is six characters wide, so the shorter names come back filled with blanks.
  EXPECT_THAT(database_library_names("db"), Optional(ElementsAre("other ", "TOPO  ")));
  EXPECT_THAT(library_coverage_descriptions("db/topo"), Optional(ElementsAre("Roads")));
  EXPECT_EQ(database_producer("db"), "Survey ");
  EXPECT_EQ(library_description("db", "topo"), "Maps");
  EXPECT_EQ(library_extent("db", "topo"), (Extent{1, 2, 3, 4}));
  EXPECT_EQ(library_security("db/topo"), SecurityClass::confidential);
  // The height is that of face 3, which belongs to the first tile; face 2 is 5 high.
  EXPECT_EQ(library_tile_height("db/topo"), 2);
  EXPECT_EQ(coverage_description("db/topo", "TRANS"), "Roads");
  EXPECT_EQ(coverage_topology_level("db/topo", "trans"), 2);
  // tileref is not listed in the library's cat, yet it has a level.
  EXPECT_EQ(coverage_topology_level("db/topo", "tileref"), 3);
  EXPECT_EQ(diagnostics_of([] {
              EXPECT_EQ(library_extent("db", "none"), Extent{});
              EXPECT_FALSE(library_coverage_names("db"));
            }),
            "library_extent: Library none not found for database db\n"
            "vpfprop::library_coverage_names: \nInvalid VPF library (db) - CAT missing\n");
}

// A catalogue that opens but does not parse is named, with what is wrong in it, and then as one
// that does not open; a byte that does not print is shown by its code.
TEST_F(Catalogue, ADamagedCatalogueIsNamedWithWhatFailed) {
  // The colon in the description promises a second column, and the text ends at its name.
  const std::string header = "L;Coverages;-;ID=I,1,N,Row: its id,-,-,-,:COVERAGE_NAME;";
  // The text follows its length, stored in four bytes with the lowest first; its 56 characters fit
  // in the first of them.
  write_file("db/topo/cat", std::string{static_cast<char>(header.size()), 0, 0, 0} + header);
  std::optional<Names> names;
  const std::string said = diagnostics_of([&] { names = library_coverage_names("db/topo"); });
  EXPECT_FALSE(names);
  EXPECT_EQ(said,
            "parse_data_def: no such type < 0x00 >\n"
            "vpf_open_table: the header of <db/topo/cat> cannot be read\n"
            "vpfprop::library_coverage_names:\nError opening db/topo/cat\n\n");
}

TEST_F(Catalogue, Projections) {
  // Without a PROJECTION_CODE column the projection is Plate-Carree.
  write_table("db/topo/grt", "UNITS=T,3", {{"000"}});
  EXPECT_EQ(library_projection("db/topo").name, "Plate-Carree");
  EXPECT_EQ(library_projection("db/topo").units, MapUnits::decimal_degrees);

  write_table("db/topo/grt", "UNITS=T,4 PROJECTION_CODE=T,3 PARAMETER2=F,1 FALSE_ORIGIN_Y=F,1",
              {{"014", "utm", 15.0, 500.0}});
  VpfProjection projection;
  // A missing parameter column is reported but does not stop the reading: PARAMETER2 and the false
  // origin are still taken, and the absent values stay 0.
  EXPECT_THAT(diagnostics_of([&] { projection = library_projection("db/topo"); }),
              HasSubstr("Invalid GRT (db/topo/grt)- No PARAMETER3 field"));
  EXPECT_EQ(static_cast<int>(projection.code), 12);
  EXPECT_EQ(projection.units, MapUnits::feet);
  EXPECT_THAT(projection.parameters, ElementsAre(0, 15, 0, 0));
  EXPECT_EQ(projection.false_origin, (Point{0, 500}));
}

// Only two blanks name the geographic projection: a shorter code, blank or empty, is unknown, and
// the parameters are still read.
TEST_F(Catalogue, OnlyTwoBlanksAreTheGeographicProjectionCode) {
  struct Case {
    std::string stored;
    int code;
    double parameter;
  };
  for (const auto& [stored, code, parameter] :
       std::vector<Case>{{"  ", 0, 0}, {"", -1, 5}, {" ", -1, 5}, {"utm", 12, 5}, {"tcx", 11, 5}}) {
    // The code column has variable length, because a fixed one would fill the shorter codes with
    // blanks and make them all alike.
    write_table("db/topo/grt", "UNITS=T,3 PROJECTION_CODE=T,* PARAMETER1=F,1",
                {{"001", stored, 5.0}});
    VpfProjection projection;
    const std::string said = diagnostics_of([&] { projection = library_projection("db/topo"); });
    EXPECT_EQ(static_cast<int>(projection.code), code) << '"' << stored << '"';
    EXPECT_EQ(projection.parameters[0], parameter) << '"' << stored << '"';
    // The complaint has to appear exactly when the code is unknown, so both a missing and a
    // needless one fail.
    EXPECT_EQ(said.find("Unknown projection code") != std::string::npos, code < 0) << said;
  }
}

TEST_F(Catalogue, FeatureClasses) {
  // Each class is named once, at its first row, although roadl has three rows in two spellings.
  EXPECT_THAT(
      library_feature_class_names("db/topo"),
      Optional(ElementsAre("trans\\roadl", "trans\\bridgep", "trans\\fordp", "trans\\dam")));
  EXPECT_THAT(feature_class_primitive_type("db/topo", "trans", "FORDP"),
              ElementsAre(PrimitiveClass::connected_node));
  // Without a primitive class the answer is dam.cft; with the one given below it is dam.lft, the
  // table that fcs joins to edg.
  EXPECT_EQ(feature_class_table("db/topo", "trans", "dam"), "db/topo/trans/dam.cft");
  EXPECT_EQ(feature_class_table("db/topo", "trans", PrimitiveClass{2201}, "dam"),
            "db/topo/trans/dam.lft");
  EXPECT_THAT(cov_subcls_nam("db/topo/trans", PrimitiveClass{2201}), ElementsAre("roadl", "dam"));
  EXPECT_THAT(primitive_feature_classes("db/topo", "trans", PrimitiveClass{2201}), IsEmpty());
  EXPECT_EQ(feature_class_description("db/topo", "trans", "roadl"), "Sample table");
  // Once fca exists, its description comes before that of the feature table, and the class is
  // matched without regard to case.
  write_table("db/topo/trans/fca", "FCLASS=T,8 DESCR=T,*", {{"ROADL", "Paved roads"}});
  EXPECT_EQ(feature_class_description("db/topo", "trans", "roadl"), "Paved roads");

  // A catalogued name that is none is passed over, its bytes that do not print shown by code.
  write_table("db/topo/cat", "COVERAGE_NAME=T,8", {{std::string("tr\0\x1B[2J", 7)}, {"trans"}});
  EXPECT_EQ(diagnostics_of([] {
              EXPECT_THAT(library_feature_class_names("db/topo"),
                          Optional(ElementsAre("trans\\roadl", "trans\\bridgep", "trans\\fordp",
                                               "trans\\dam")));
            }),
            "library_feature_class_names: <tr\\x00\\x1B[2J> is not the name of a coverage\n");
}

// The classes built on a primitive are found through the primitives of each class, so a schema
// without the columns that name them is reported for each class, as that question reports it.
TEST_F(Catalogue, ASchemaWithoutItsTableColumnsIsReportedForEachClass) {
  for (const auto& [columns, missing] :
       std::map<std::string, std::string>{{"FEATURE_CLASS=T,8 TABLE2=T,8", "TABLE1"},
                                          {"FEATURE_CLASS=T,8 TABLE1=T,8", "TABLE2"}}) {
    write_table("db/topo/hydro/fcs", columns, {{"lakea", "lakea.aft"}, {"rivl", "rivl.lft"}});
    const std::string complaint =
        "vpfprop::feature_class_primitive_type:\nInvalid FCS "
        "(db/topo/hydro/fcs) - missing " +
        missing + " field\n";
    // Three questions each go through both classes, which makes six complaints.
    EXPECT_EQ(diagnostics_of([] {
                EXPECT_THAT(cov_subcls_nam("db/topo/hydro", PrimitiveClass::face), IsEmpty());
                EXPECT_THAT(primitive_feature_classes("db/topo", "hydro", PrimitiveClass::edge),
                            IsEmpty());
                EXPECT_FALSE(primitive_feature_table("db/topo/hydro", PrimitiveClass::face));
              }),
              complaint + complaint + complaint + complaint + complaint + complaint);
  }
}

TEST_F(Catalogue, ATilesExtentIsThatOfItsFace) {
  const MessageCapture messages;
  // The id is the row in tileref.aft, not FAC_ID, while the extent comes from the face that FAC_ID
  // names: row 3 of fbr. The stored N\H\12 matches although case and separators differ.
  EXPECT_EQ(tileref_id("db/topo", "n/h/12")->id, 1);
  EXPECT_EQ(tileref_id("db/topo", "n/h/12")->extent, (Extent{5, 0, 10, 2}));
  // An unknown tile is not an error: it gives the id 0.
  EXPECT_EQ(tileref_id("db/topo", "n/h/14")->id, 0);
  // This has to come before the next lookup, which finds its tile but complains about the
  // separators stored for it.
  EXPECT_THAT(messages.texts(), IsEmpty());
  EXPECT_EQ(tileref_id("db/topo", "n/h/13")->id, 2);
  EXPECT_THAT(messages.text(), HasSubstr("Incorrect separator in tileref.aft, eg n/h/13,"));
  EXPECT_EQ(tileref_id("db", "n").error(), TilerefStatus::unreadable);
}

TEST_F(Catalogue, RelationshipTypes) {
  // none has no row in the schema, which gives type 0.
  for (const auto& [name, type] : std::map<std::string, int>{
           {"none", 0}, {"dam", 1}, {"fordp", 2}, {"bridgep", 3}, {"roadl", 4}}) {
    EXPECT_EQ(static_cast<int>(get_relationship_type("db/topo", "trans", name)), type) << name;
  }
}

TEST_F(Catalogue, ChainsAreFollowedAlikeWithAndWithoutIndexes) {
  auto relate = select_feature_class_relate("db/topo/trans/", "roadl", "roadl.lft", "EDG");
  ASSERT_THAT(relate.chain, ElementsAre(RelateLink{"roadl.lft", "ID", "roadl.ljt", "ROADL_ID"},
                                        RelateLink{"roadl.ljt", "EDG_ID", "edg", "ID"}));
  // The coverage has no edg table at its top, so the relate leaves that place empty and the caller
  // puts in a table of its own.
  ASSERT_FALSE(relate.tables[2]);
  // No rows are needed: the link ends at ID, so the EDG_ID values are themselves the rows asked
  // for.
  write_table("edg", "ID=I,1", {});
  relate.tables[2].emplace(vpf_open_table("edg").value());
  const TableRow road = relate.tables[0]->fetch_row(2).value();
  for (const bool indexed : {false, true}) {
    // The first pass runs before any index exists and the second builds them, so the order of the
    // two values matters.
    ASSERT_TRUE(!indexed || build_column_tindexes(*relate.tables[1]) == Status::ok);
    // Tile 0 means every tile: rows 2 to 5 give 6, 4, 3 and 6 again, and the repeat is dropped.
    EXPECT_THAT(relate_chain_rows(road, relate, 0), ElementsAre(6, 4, 3));
    // Rows 2, 4 and 5 are in tile 1. Tile 2 below has just row 3, and tile 3 has none, which gives
    // 0.
    EXPECT_THAT(relate_chain_rows(road, relate, 1), ElementsAre(6, 3));
    EXPECT_EQ(relate_chain_row(road, relate, 2), 4);
    EXPECT_EQ(relate_chain_row(road, relate, 3), 0);
  }
  EXPECT_THAT(select_feature_class_relate("db/topo/trans", "roadl", "roadl.lft", "fac").chain,
              IsEmpty());
  EXPECT_THAT(select_feature_class_relate("db/topo/trans", "dam", "dam.cft", "fac").chain,
              IsEmpty());
}

// A relate leads from its start table to its target or is empty: a chain that comes back to a table
// it has left never gets there, and a schema without the columns that place a link has no links.
TEST_F(Catalogue, ARelateThatCannotReachItsTargetIsEmpty) {
  struct Case {
    std::string columns;
    Rows rows;
    std::string feature_class, start;
  };
  const std::string all =
      "FEATURE_CLASS=T,8 TABLE1=T,12 TABLE1_KEY=T,16 TABLE2=T,12 TABLE2_KEY=T,16";
  // The first schema goes from a.lft to b.ljt to c.ljt and back to a.lft, so edg is never reached.
  // The others lack TABLE1 and FEATURE_CLASS.
  for (const Case& c : std::vector<Case>{
           {all,
            {{"k", "a.lft", "ID", "b.ljt", "A_ID"},
             {"k", "b.ljt", "B_ID", "c.ljt", "B_ID"},
             {"k", "c.ljt", "A_ID", "a.lft", "ID"}},
            "k",
            "a.lft"},
           {"FEATURE_CLASS=T,8 TABLE2=T,12 TABLE2_KEY=T,16", {{"k", "edg", "ID"}}, "k", ""},
           {"TABLE1=T,12 TABLE2=T,12 TABLE2_KEY=T,16", {{"a.lft", "edg", "ID"}}, "", "a.lft"}}) {
    write_table("c/fcs", c.columns, c.rows);
    // The tables exist, so an empty chain cannot come from one that does not open.
    for (const std::string name : {"a.lft", "b.ljt", "c.ljt"})
      write_table("c/" + name, "ID=I,1", {});
    EXPECT_THAT(select_feature_class_relate("c/", c.feature_class, c.start, "edg").chain, IsEmpty())
        << c.columns;
  }
}

// An index made while its table was empty lists no rows at all. Alone it answers that there are
// none; beside a tile filter it rules nothing out, and the rows are read.
TEST_F(Catalogue, AnIndexThatListsNoRowsLeavesThemToBeReadInATile) {
  const std::string columns = "KEY=I,1,key.ti TILE_ID=S,1";
  write_table("t", columns, {});
  ASSERT_EQ(build_column_tindexes(vpf_open_table("t").value()), Status::ok);
  // The index is kept aside and put back once the rows are written, so that key.ti lists nothing
  // while the table has four rows.
  const std::string empty_index = read_file("key.ti");
  write_table("t", columns, {{5, 1}, {7, 2}, {5, 2}, {5, 2}});
  write_file("key.ti", empty_index);
  auto table = vpf_open_table("t").value();
  // Key 5 is in rows 1, 3 and 4, of which 3 and 4 are in tile 2. With tile 0 the index alone
  // decides, and even row 1 is not found.
  EXPECT_EQ(relate_find_row(5, table, "KEY", 2), 3);
  EXPECT_THAT(relate_find_rows(5, table, "KEY", 2), ElementsAre(3, 4));
  EXPECT_EQ(relate_find_row(5, table, "KEY", 0), 0);
  EXPECT_THAT(relate_find_rows(5, table, "KEY", 0), IsEmpty());
}

TEST_F(Catalogue, TripletAndTextKeys) {
  auto relate = select_feature_class_relate("db/topo/trans", "bridgep", "bridgep.pft", "end");
  // The schema gives this key as " id", with a blank in front; the plain name is set before the
  // link is followed.
  relate.chain.at(0).key2 = "ID";
  Table& bridges = *relate.tables[0];
  EXPECT_EQ(relate_chain_row(*bridges.fetch_row(1), relate, 2), 8);
  // A key that leads to another tile is told apart from one that finds nothing, which gives 0.
  EXPECT_EQ(relate_chain_row(*bridges.fetch_row(1), relate, 1), in_another_tile);
  EXPECT_EQ(relate_find_row(8, bridges, "END_ID", 0), 1);
  // Case and blanks at the end do not count when text keys are compared.
  EXPECT_EQ(relate_find_row("OLD ", bridges, "NAME", 0), 1);
  EXPECT_EQ(relate_find_row("New", bridges, "NAME", 0), 0);
}

TEST_F(Catalogue, CoordinateCodes) {
  // Names of units are matched by case, so "meters" falls back to the row "000", while names of
  // ellipsoids and projections are not.
  EXPECT_EQ(units_from_text("Meters"), (UnitsRow{project::Units::meters, "M", "Meters"}));
  EXPECT_EQ(units_from_text("meters").abbreviation, "000");
  EXPECT_EQ(ellipsoid_from_text("WGS84"), ellipsoid_from_text("world geodetic system 1984"));
  EXPECT_EQ(datum_from_text("unlisted").code, project::Datum::not_given);
  EXPECT_EQ(projection_from_text("TB").name, "Unknown");
  EXPECT_EQ(projection_from_text("mercator").code, project::ProjectionCode::mercator);
  EXPECT_EQ(prj_iunit(6).row.name, "Other");
  EXPECT_EQ(prj_iunit(8).status, Status::failed);
  EXPECT_EQ(prj_isph(-8).row.abbreviation, "GRS");
  EXPECT_EQ(prj_idat(2).row.abbreviation, "NAX");
  // The second argument matters as well: the same code 9 gives TC with 2 and the row "00" with 4.
  EXPECT_EQ(prj_isys(9, 2).row.abbreviation, "TC");
  EXPECT_EQ(prj_isys(9, 4).row.abbreviation, "00");

  write_table("grt", "UNITS=T,3 PROJECTION_CODE=T,2", {{"?", "?"}});
  auto grt = vpf_open_table("grt");
  TableRow row = grt->fetch_row(1).value();
  // "Feet" is stored by its abbreviation, filled to three characters. The unknown "feet" leaves it
  // alone, and so does "M", which is discarded because the table is said to exist already.
  EXPECT_EQ(diagnostics_of([&] {
              set_grt_value(*grt, row, "UNITS", "Feet", 0, GrtState::being_built);
              set_grt_value(*grt, row, "UNITS", "feet", 0, GrtState::being_built);
              set_grt_value(*grt, row, "PROJECTION_CODE", "mc", 1, GrtState::being_built);
              set_grt_value(*grt, row, "UNITS", "M", 0, GrtState::exists);
            }),
            "SET GRT UNITS <feet> unknown\nGRT table exists: discard SET GRT UNITS \"M\" \n");
  EXPECT_EQ(row, (TableRow{"FT ", "mc"}));
}

}  // namespace
}  // namespace zor::vpf
