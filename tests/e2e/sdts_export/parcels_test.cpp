// The modules of a plain polygon coverage, and where its coordinates end up.

#include <fmt/format.h>

#include "coverages/drawing.h"
#include "e2e/sdts_export/fixture.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table.h"
#include "project/files/projection_file.h"
#include "transfers/plain_modules.h"

namespace zor::test {
namespace {

using project::Definition;
using project::ProjectionCode;
using project::Units;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;

// Builds the small parcels coverage, exports it through the command line and compares the decoded
// modules with literal text. Later tests change the coverage, the control file or the options
// first, and some import the transfer again to see what survives the round trip. Coordinates are
// stored as integers, so an expected number must be multiplied by the scale in IREF, and added to
// the origin there, to give a ground position.
TEST_F(SdtsExport, ListsItsModulesInOrder) {
  make_parcels();
  must_export();
  EXPECT_THAT(module("CATD").column("CATD", "NAME"),
              ElementsAre("IDEN", "CATD", "CATX", "CATS", "IREF", "XREF", "SPDM", "DDDF", "DDOM",
                          "DDSH", "STAT", "DQHL", "DQPA", "DQAA", "DQLC", "DQCG", "AXRF", "APNP",
                          "APLE", "APPC", "APID", "AIDF", "NO01", "NP01", "NA01", "LE01", "PC01"));
  // The number after the tag is the entry's place in the list above: APLE is 19th, and in the next
  // check APID is 21st and LE01 26th.
  EXPECT_THAT(module("CATD").lines("CATD"),
              Contains("CATD|19|APLE|Attribute Primary|TR01APLE.DDF|1|N||PARCELS.AAT"));
  EXPECT_THAT(module("CATS").lines("CATS"),
              IsSupersetOf({"CATS|21|APID|Attribute Primary|parcels|*|*|GT|ZADIDOZO Tolerance",
                            "CATS|26|LE01|Line|parcels|*|parcels|GT|"}));
  // CATD counts its own entry too, which gives 27 records for the 27 modules listed above.
  EXPECT_THAT(module("STAT").lines("STAT"),
              IsSupersetOf({"STAT|2|Catalog/Directory|CATD|27|0", "STAT|23|Point-Node|NO01|2|1",
                            "STAT|26|Line|LE01|3|10"}));
  // This column and the next are read in pairs, row by row: XREF goes with AXRF, NP01 with APNP,
  // and LE01 in turn with PC01, NO01 and APLE. A change of order in one must be matched in the
  // other.
  EXPECT_THAT(module("CATX").column("CATX", "NAM1"),
              ElementsAre("XREF", "NP01", "LE01", "LE01", "LE01", "PC01", "NA01", "IDEN"));
  EXPECT_THAT(module("CATX").column("CATX", "NAM2"),
              ElementsAre("AXRF", "APNP", "PC01", "NO01", "APLE", "APPC", "PC01", "APID"));
  EXPECT_THAT(read_file("out/README"),
              HasSubstr("Topological Vector Profile (TVP) compliant transfer. It was produced by \n"
                        "SDTSBRIDGE, created from ZADIDOZO coverages.\n\nStandard Authority:\n"));
}

TEST_F(SdtsExport, WritesTheObjectsAndTheirAttributes) {
  make_parcels();
  must_export();
  const Ddf lines = module("LE01");
  // Records count from 0 but record numbers from 1, so at(2) is the record numbered 3.
  const DdfRecord& middle = lines.records.at(2);
  EXPECT_EQ(middle.bytes("0001"), "     3");
  // A reference is four characters of module name and a record number padded to six; here the
  // two-letter object code follows.
  EXPECT_EQ(middle.bytes("LINE"), "LE01     3LE");
  EXPECT_EQ(middle.bytes("ATID"), "APLE     3");
  EXPECT_EQ(middle.bytes("PIDL") + middle.bytes("PIDR"), "PC01     2PC01     3");
  EXPECT_EQ(middle.bytes("SNID") + middle.bytes("ENID"), "NO01     1NO01     2");
  // These are big-endian 32-bit integers: 0x1DCEEBA0 is 500100000, which at 0.001 is x 500100, and
  // 0x17D78400 is 400000000, which at 0.01 is y 4000000. The second y, 0x17D7AB10, is 400010000,
  // or 4000100.
  EXPECT_EQ(middle.bytes("SADR"), big_endian({0x1DCEEBA0, 0x17D78400, 0x1DCEEBA0, 0x17D7AB10}));

  // These two end in the bytes of the terminators.
  EXPECT_THAT(read_file("out/TR01NA01.DDF"), HasSubstr("\x17\xD7\x97\x1E\x1E"));
  // 0x17D7971F is 400004895, or y 4000048.95. Its last byte equals the ISO 8211 unit terminator,
  // and the 1E after it is the real field terminator. A reader must therefore take binary values
  // by width, not by searching for a terminator.
  EXPECT_THAT(read_file("out/TR01NA01.DDF"), HasSubstr("\x17\xD7\x97\x1F\x1E"));
  // Polygon 1 has no area point. It is also the one with the code PW instead of PC below.
  EXPECT_THAT(module("NA01").lines("ARID"), ElementsAre("PC01|2", "PC01|3"));

  EXPECT_THAT(module("PC01").column("POLY", "OBRP"), ElementsAre("PW", "PC", "PC"));
  // In ISO 8211 an R leader lets one leader and directory serve the data records that follow, so
  // three polygons show a single letter here.
  EXPECT_EQ(module("PC01").leaders, "R");
  EXPECT_THAT(module("NO01").lines("SADR"),
              ElementsAre("500100000|400000000", "500100000|400010000"));
  EXPECT_EQ(module("NP01").lines("SADR").at(2), "500200000|400010000");
  EXPECT_THAT(module("APNP").lines("ATTP"), ElementsAre("21", "22", "23", "24"));
  EXPECT_THAT(module("APLE").lines("ATTP"), ElementsAre("11|1", "12|2", "13|30"));
  // Dates leave as month/day/year; the import test below gets the same day back as 20011130.
  EXPECT_EQ(module("APPC").lines("ATTP").at(2), "102|Birch|11/30/2001");
}

TEST_F(SdtsExport, DescribesItself) {
  make_parcels();
  must_export();
  // The largest x, 500200, becomes 500200000 at 0.001, and the largest y, 4000100, becomes
  // 400010000 at 0.01. One decimal more in either would pass 2147483647, the limit of a signed
  // 32-bit integer.
  EXPECT_THAT(module("IREF").lines("IREF"),
              ElementsAre("IREF|1||2-TUPLE|EASTING|NORTHING|BI32|0.001000000000000|"
                          "0.010000000000000|0.000000|0.000000|0.000000|0.000000"));
  EXPECT_THAT(module("XREF").lines("XREF"), ElementsAre("XREF|1||UTM|NAS|17"));
  // The spheroid's name is padded with blanks to 20 characters, which only the raw bytes show.
  EXPECT_EQ(module("AXRF").records.at(0).bytes("ATTP"), "CLARKE1866          ");
  EXPECT_THAT(module("SPDM").lines("DMSA"), ElementsAre("500000000|400000000|500200000|400010000"));
  EXPECT_EQ(value("IDEN", "TITL"), "PARCELS: ");
  // The date changes from run to run, so only its form is checked: eight digits starting with 2.
  EXPECT_THAT(value("IDEN", "DCDT"), testing::MatchesRegex("2[0-9]{7}"));
  EXPECT_THAT(module("IDEN").lines("CONF"), ElementsAre("N|Y|Y|N|1|4"));
  EXPECT_THAT(module("IDEN").lines("ATID"), ElementsAre("APID|1"));
  EXPECT_THAT(module("APID").lines("ATTP").at(0),
              testing::MatchesRegex(R"(PARCELS\|DOUBLE(\|-1\.000000){10}\|-1\|-1)"));
  EXPECT_THAT(module("AIDF").lines("ATTP"),
              Contains("PARCELS.AAT|APLE|Y|N|N|CLASS|CLASS|3|-1|33|4|3|-1|3|0|-1|-1|-1||8"));
  EXPECT_THAT(module("DDSH").lines("DDSH"),
              IsSupersetOf({"DDSH|3|APLE|ATPR|||PARCELS_ID|VELK|BI32||32|NOKEY",
                            "DDSH|4|APPC|ATPR|||PARCELS_ID|VELK|BI32||32|NOKEY",
                            "DDSH|8|APID|ATPR|||ARCCOVERAGE|VELK|A|||NOKEY"}));
  EXPECT_THAT(module("DDDF").lines("DDDF"), Contains("DDDF|4|ATT|CLASS|unknown|CLASS|unknown|"));
  EXPECT_THAT(module("DDOM").lines("DDOM"), Contains("DDOM|4|CLASS|unknown|INTEGER|I||VALUE||"));
  EXPECT_EQ(value("DQPA", "COMT"), "?");
  EXPECT_THAT(value("DQLC", "COMT"), testing::EndsWith("question marks \"?\". "));
}

TEST_F(SdtsExport, CanBeDescribedAndListed) {
  make_parcels();
  must_export();
  // The prefix is in lower case although the files are named TR01, so the command has to find them
  // in spite of that.
  const Outcome description = zorexec({"sdts", "describe", "out/tr01"});
  ASSERT_EQ(description.status, 0) << description;
  EXPECT_THAT(
      lines_of(description.out),
      IsSupersetOf({" Scale Factor X. . . . . . . : 0.001 ", " X Origin. . . . . . . . . . : 0.0 ",
                    " Horizontal Datum. . . . . . : North American 1927 ",
                    " Number of data layers: 1", " ATTRIBUTE PRIMARY MODULES::  6 "}));
  EXPECT_THAT(description.out, testing::ContainsRegex("Xmin = +500000.000 .*Ymax = +4000100.000 "));
  // The six attribute modules must come in alphabetical order here, unlike the catalogue, where
  // AXRF is first and AIDF last.
  EXPECT_THAT(description.out,
              testing::ContainsRegex("MODULES::  6 .*AIDF.*APID.*APLE.*APNP.*APPC.*AXRF"));

  const Outcome listing = zorexec({"sdts", "list", "out/TR01LE01.DDF"});
  ASSERT_EQ(listing.status, 0) << listing;
  EXPECT_THAT(listing.out, HasSubstr("Module name : LE01 "));
  // [^\n]* keeps each OBRP and its LE on one line, while .* has to run over line breaks to reach
  // the next record. Three such records must come before the coordinate, and EOF after it.
  EXPECT_THAT(listing.out, testing::ContainsRegex("(OBRP[^\n]*LE.*){3}  500100000.*EOF"));
}

TEST_F(SdtsExport, FollowsTheControlFile) {
  make_parcels();
  // A FEATURECLASS line governs the lines after it, up to the next one: the renaming applies to
  // the arcs alone, and the dropped item to the polygons alone.
  const std::string control =
      "SHIFT 500000 4000000\nTITLE Demo\nFEATURECLASS ARC\nITEMBECOMES CLASS ROADCLS\n"
      "FEATURECLASS POLYGON\nIGNOREITEM OWNER";
  must_export(control);
  // The shift leaves x between 0 and 200 and y between 0 and 100, which allows much finer scales
  // than the unshifted export: 200 becomes 200000000 at 0.000001, and 100 becomes 1000000000 at
  // 0.0000001.
  EXPECT_EQ(value("IREF", "SFAX"), "0.000001000000000");
  EXPECT_EQ(value("IREF", "SFAY"), "0.000000100000000");
  EXPECT_EQ(module("LE01").lines("SADR").at(2), "100000000|0|100000000|1000000000");
  EXPECT_EQ(value("IDEN", "TITL"), "PARCELS: Demo");
  // The labels of a field are joined by exclamation marks, so an ignored item must vanish from
  // this list as well as from the data.
  EXPECT_EQ(module("APLE").descriptions.at("ATTP").labels, "PARCELS_ID!ROADCLS");
  EXPECT_EQ(module("APPC").descriptions.at("ATTP").labels, "PARCELS_ID!SOLD");
  // Both the new and the old name are recorded, which is what lets the import restore CLASS.
  EXPECT_THAT(module("AIDF").lines("ATTP"), Contains(HasSubstr("|ROADCLS|CLASS|")));

  // The import undoes the renaming and the shift; what was ignored stays away.
  must_import();
  EXPECT_THAT(numbers_in("COPY.AAT", "CLASS"), ElementsAre(1, 2, 30));
  const Table parcels = DABOPN(DABPTH("COPY.PAT"));
  // The table is dereferenced on the next line, so a failed open has to end the test here.
  ASSERT_TRUE(parcels);
  EXPECT_FALSE(DABEXI(*parcels, "OWNER"));
  EXPECT_THAT(numbers_in("COPY.PAT", "SOLD"), ElementsAre(0, 19870314, 20011130));
  // The second point of the first arc is the lower left corner of the parcels. Only adding the
  // origin back to the small stored numbers gives 500000, 4000000 again.
  EXPECT_EQ(all_of(ARCOPN("copy")).at(0).points.at(1), (Point{500000, 4000000}));
  // The "PARCELS: " that the export put before the title is gone again.
  EXPECT_THAT(texts_in("COPY.IDEN", "TITL"), ElementsAre("Demo"));

  // A scale on the command line beats the control file's, but a 0 there leaves that axis to the
  // control file: x takes 2.5 and y keeps 7.
  must_export("SCALEFACTOR 7 7\n" + control, {"--scale", "2.5", "0"});
  EXPECT_EQ(value("IREF", "SFAX"), "2.500000000000000");
  EXPECT_EQ(value("IREF", "SFAY"), "7.000000000000000");

  // IGNORE on a feature class drops its attributes and not its objects: the three modules still
  // exist and can be read, but hold no ATID field.
  must_export("FEATURECLASS ARC IGNORE\nFEATURECLASS POLYGON IGNORE\nFEATURECLASS TIC IGNORE");
  for (const std::string name : {"LE01", "PC01", "NP01"}) {
    EXPECT_FALSE(module(name).descriptions.contains("ATID")) << name;
  }
  EXPECT_THAT(module("AIDF").column("ATTP", "DABL_NAME"), testing::Each("PARCELS.BND"));
}

TEST_F(SdtsExport, ChoosesOriginAndScale) {
  // One export and its way back: the first fields set up the coverage and the command, the next
  // are the expected text in the modules, and the last are what the import should yield.
  struct Case {
    Parcels parcels;
    std::string control;
    std::vector<std::string> options;
    std::string reference;  // SFAX, SFAY, XORG and YORG
    std::string first_node;
    std::string system;
    // What the import makes of it: where it puts the lower left corner, and the projection.
    Point corner;
    // The default serves the cases whose exported datum code is NONE or empty. The WGS84 case is
    // one of them: its datum does not come back.
    project::Datum datum = project::Datum::not_given;
    Units units = Units::meters;
  };
  const Definition feet{
      .projection = ProjectionCode::state_plane, .zone = 3976, .units = Units::feet};
  // The stored x is the true one with x_shift added, so a stored 10 stands for 500010.
  const Definition shifted{.x_shift = -500000, .projection = ProjectionCode::utm, .zone = 17};
  // With no zone given, it follows from the longitude, 1800, which is packed as degrees, minutes
  // and seconds: 18 minutes east, in zone 31.
  const Definition zoneless{.projection = ProjectionCode::utm,
                            .parameters = {0, 0, 1800, 450000},
                            .datum = project::Datum::wgs84};
  const Definition degrees{.projection = ProjectionCode::geographic,
                           .units = Units::decimal_degrees,
                           .spheroid = project::Spheroid::grs1980,
                           .datum = project::Datum::nad83};
  const Definition polar{.projection = ProjectionCode::universal_polar,
                         .z_units = project::ZUnits::feet,
                         .spheroid = project::Spheroid::grs1980,
                         .parameters = {0, 0, 0, 0, 900000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                         .datum = project::Datum::nad83};
  // The first node lies 100 to the right of the corner. In feet with a shift, 2000100 less 1000000
  // is 1000100, stored as 100010000 at 0.01 foot; scale and origin are then written in metres. The
  // coverage's own x_shift wins over SHIFT 7, giving origin 500000, until --ignore-shift lets the
  // 7 through: 110 less 7 is 103, stored as 103000000. With a scale of 1, -2.3 and -2.7 must round
  // to the nearest, -2 and -3, where cutting off the decimals would give -2 for both.
  const Case cases[] = {
      {{.precision = Precision::single},
       "",
       {},
       "0.010000000000000|0.100000000000000|0.000000|0.000000",
       "50010000|40000000",
       "UTM|NAS|17",
       {500000, 4000000},
       project::Datum::nad27},
      // Feet come back as metres, of 1200/3937 each.
      {{.corner = {2000000, 300000}, .projection = feet},
       "SHIFT 1000000 0",
       {},
       "0.003048006096012|0.000304800609601|304800.609601|0.000000",
       "100010000|300000000",
       "SPCS|NAS|3976",
       {609601.2192024, 91440.1828804},
       project::Datum::nad27},
      {{.corner = {10, 4000000}, .projection = shifted},
       "SHIFT 7 0",
       {},
       "0.001000000000000|0.010000000000000|500000.000000|0.000000",
       "110000|400000000",
       "UTM|NONE|17",
       {500010, 4000000}},
      {{.corner = {10, 4000000}, .projection = shifted},
       "SHIFT 7 0",
       {"--ignore-shift"},
       "0.000001000000000|0.010000000000000|7.000000|0.000000",
       "103000000|400000000",
       "UTM|NONE|17",
       {10, 4000000}},
      {{.corner = {-102.3, -2.7}, .projection = zoneless},
       "SCALEFACTOR 1 1",
       {},
       "1.000000000000000|1.000000000000000|0.000000|0.000000",
       "-2|-3",
       "UTM||31",
       {-102, -3}},
      {{.corner = {-120, -50}, .projection = degrees},
       "",
       {},
       "0.000001000000000|0.000000100000000|0.000000|0.000000",
       "-20000000|-500000000",
       "GEO|NAX|0",
       {-120, -50},
       project::Datum::nad83,
       Units::decimal_degrees},
      // Nothing of the polar projection but its name and zone, nor the z-units, comes back.
      {{.corner = {2000000, 2000000}, .projection = polar},
       "",
       {},
       "0.010000000000000|0.010000000000000|0.000000|0.000000",
       "200010000|200000000",
       "UPS|NAX|0",
       {2000000, 2000000},
       project::Datum::nad83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    make_parcels(c.parcels);
    must_export(c.control, c.options);
    EXPECT_THAT(module("IREF").lines("IREF").at(0), HasSubstr("BI32|" + c.reference));
    EXPECT_EQ(module("NO01").lines("SADR").at(0), c.first_node);
    EXPECT_EQ(module("XREF").lines("XREF").at(0), "XREF|1||" + c.system);

    // The index comes from the element's address, so c must stay a reference into the array.
    // Earlier copies are not deleted, hence a new name for each case.
    const std::string copy = fmt::format("copy{}", &c - cases);
    must_import(copy);
    const Point corner = all_of(ARCOPN(copy)).at(0).points.at(1);
    // The tolerance absorbs the rounding of the scale and origin, which are written with a fixed
    // number of decimals.
    EXPECT_NEAR(corner.x, c.corner.x, 1e-6);
    EXPECT_NEAR(corner.y, c.corner.y, 1e-6);
    Definition imported;
    ASSERT_EQ(project::PRJGET(copy, project::DatasetKind::coverage, imported), Status::ok);
    EXPECT_EQ(imported.units, c.units);
    EXPECT_EQ(imported.datum, c.datum);
    // The shift is now part of the coordinates: a stored 10 with x_shift -500000 comes back as
    // 500010 with no shift.
    EXPECT_EQ(imported.x_shift, 0);
    EXPECT_EQ(imported.z_units, project::ZUnits::none);
    const project::Parameters& given = c.parcels.projection->parameters;
    for (std::size_t i = 2; i < given.size(); ++i) {
      // A given 0 is skipped, since it could not be told from a parameter that was never set.
      if (given[i] != 0) {
        EXPECT_NE(imported.parameters[i], given[i]) << i;
      }
    }
    EXPECT_EQ(CTYPE(copy), c.parcels.precision);
    // The next case builds its own coverage under the same name, so this one has to go first.
    ASSERT_EQ(CDELET("parcels"), Status::ok);
  }
}

// A UTM projection without a zone takes the zone of its longitude, and one on the edge between two
// zones lies in the one farther from Greenwich: 84 degrees west is the eastern edge of zone 16.
TEST_F(SdtsExport, NamesTheZoneItsCoordinatesWereProjectedIn) {
  // Longitudes are packed as DDDMMSS with a sign: -840000 is 84 degrees west, and -835959 is one
  // second east of it, just inside zone 17. Longitude 0 is also an edge, between zones 30 and 31,
  // and must give 31.
  for (const auto& [longitude, zone] :
       {std::pair{-840000.0, "16"}, {-835959.0, "17"}, {0.0, "31"}}) {
    SCOPED_TRACE(longitude);
    make_parcels({.projection = Definition{.projection = ProjectionCode::utm,
                                           .parameters = {0, 0, longitude, 450000},
                                           .datum = project::Datum::wgs84}});
    must_export();
    EXPECT_EQ(module("XREF").lines("XREF").at(0), std::string("XREF|1||UTM||") + zone);
    ASSERT_EQ(CDELET("parcels"), Status::ok);
  }
}

TEST_F(SdtsExport, ClosesGapsInTheNodeNumbers) {
  // The nodes are now numbered 1 and 7, but records must be numbered without gaps, so node 7
  // becomes record 2.
  make_parcels({.upper_node = 7});
  must_export();
  EXPECT_THAT(module("NO01").lines("ATID"), ElementsAre("APNO|1", "APNO|2"));
  EXPECT_EQ(module("NO01").lines("SADR").at(1), "500100000|400010000");
  // The old numbers are kept as attributes, so 7 can still be found through APNO.
  EXPECT_THAT(module("APNO").column("ATTP", "PARCELS_ID"), ElementsAre("1", "7"));
  // The arcs must refer to the new numbers: where one starts or ends at node 7, it has to say 2,
  // or the reference would point at no record.
  EXPECT_THAT(module("LE01").column("SNID", "RCID"), ElementsAre("1", "2", "1"));
  EXPECT_THAT(module("LE01").column("ENID", "RCID"), ElementsAre("2", "1", "2"));
}

TEST_F(SdtsExport, KeepsNodeAttributesThatLookLikeTerminators) {
  make_parcels();
  // FLAG is a two-byte binary item, and its values 31 and 30 are 0x1F and 0x1E, the ISO 8211 unit
  // and field terminators. Both have to come through as numbers without cutting the record short.
  fill_attributes("parcels", FeatureClass::node, {},
                  {{"KIND", ItemType::character, 8, 8}, {"FLAG", ItemType::binary, 2, 5}},
                  {{"1", "1", "0", "gate", "31"}, {"1", "2", "5", "corner", "30"}});
  must_export();
  EXPECT_THAT(module("NO01").lines("SADR"),
              ElementsAre("500100000|400000000", "500100000|400010000"));
  EXPECT_THAT(module("APNO").lines("ATTP"), ElementsAre("0|gate|31", "5|corner|30"));
}

TEST_F(SdtsExport, PlacesATabledNodeWhereItsOwnArcMeetsIt) {
  make_parcels();
  // The middle arc now ends a little beside node 2, where the node table does not look.
  {
    auto arcs = ARCOPN("parcels", FeatureAccess::update);
    Arc middle;
    ASSERT_EQ(ARCRDR(*arcs, 3, middle), FeatureRead::ok);
    middle.points.back().x += 0.5;
    ASSERT_EQ(ARCWTR(*arcs, 3, middle), Status::ok);
    // The changed arc must be written out and closed before the exporter opens the coverage.
    ASSERT_EQ(arcs.close(), Status::ok);
  }
  // Each row names an arc and then its node: node 1 is found through arc 3, and node 2 through arc
  // 1. Arc 3 now ends at x 500100.5, so taking node 2 from there would give 500100500 instead of
  // 500100000.
  fill_attributes("parcels", FeatureClass::node, {}, {}, {{"3", "1", "0"}, {"1", "2", "0"}});
  must_export();
  EXPECT_THAT(module("NO01").lines("SADR"),
              ElementsAre("500100000|400000000", "500100000|400010000"));
}

TEST_F(SdtsExport, StartsFromAMossFileOnTheCommandLine) {
  write_file("utm.prj", "PROJECTION UTM\nZONE 17\nDATUM NAD83\nPARAMETERS\n");
  const auto example = [](std::string_view name) {
    return (source_path("examples/moss") / name).string();
  };
  // The order matters: the projection can only be attached once the import has made the coverage.
  const std::vector<std::string> preparation[] = {
      {"moss", "import", example("stands.moss"), "parcels", "--class", "poly"},
      {"projection", "parcels", "utm.prj"}};
  for (const auto& command : preparation) {
    ASSERT_EQ(zorexec(command).status, 0);
  }
  // The failure is expected, so this calls run, as must_export would throw. No output directory
  // may be left, which shows that the topology is checked before anything is written.
  const Outcome early = run();
  EXPECT_EQ(early.status, 1);
  EXPECT_THAT(early.err, HasSubstr(" Polygon topology is required in coverage "));
  EXPECT_FALSE(std::filesystem::exists("out"));

  // The export needs both: polygon topology is what the message above asks for, and the nodes are
  // built after it.
  ASSERT_EQ(zorexec({"topology", "parcels", "--class", "poly"}).status, 0);
  ASSERT_EQ(zorexec({"topology", "parcels", "--class", "node"}).status, 0);
  draw("wells", {}, {Label::at(7, 0, {500100, 4000100})});
  ASSERT_EQ(zorexec({"topology", "wells", "--class", "point"}).status, 0);
  // The point coverage named by --points joins the same transfer as NE01, and its single label at
  // 500100, 4000100 is stored in the same scales as the parcels.
  must_export({}, {"--points", "wells"});
  EXPECT_THAT(module("APPC").column("ATTP", "DATA"),
              IsSupersetOf({"PONDEROSA PINE", "MEADOW", "ASPEN"}));
  EXPECT_THAT(module("NE01").lines("SADR"), ElementsAre("500100000|400010000"));
  EXPECT_THAT(zorexec({"sdts", "describe", "out/TR01"}).out, HasSubstr("North American 1983"));
}

}  // namespace
}  // namespace zor::test
