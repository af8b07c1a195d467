// What else a coverage can bring along: subclasses, points, tables and an earlier transfer's words.

#include <fmt/format.h>

#include "e2e/sdts_export/fixture.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/relates.h"

namespace zor::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

// Tables in these tests are declared by item name and type alone, as the widths are fixed here.
// Rows still give every value as a string, whatever the type, so a binary scale is written as
// "24000".
ItemDefinition text(std::string name) { return {std::move(name), ItemType::character, 24, 24}; }
ItemDefinition number(std::string name) { return {std::move(name), ItemType::binary, 4, 6}; }
ItemDefinition real(std::string name) { return {std::move(name), ItemType::floating, 8, 18, 5}; }

// Composites refer both down and up. FF01 holds the sections, each naming its line in FRID and its
// route in CPID; FF03 holds the routes, each naming its sections. Sections 1 and 2 name FF03|1,
// and so FF03 record 1 must list FF01|1 and FF01|2.
TEST_F(SdtsExport, RegionsAndRoutesBecomeComposites) {
  make_parcels();
  add_subclasses();
  // The third route has a row in the table but no section uses it. It still has to become a
  // record, with an empty FRID and its attributes, or the record numbers of FF03 and AF03 would no
  // longer match.
  fill_attributes("parcels", FeatureClass::route, "BUS", {text("NAME")},
                  {{"1", "71", "Ring"}, {"2", "72", "Cross"}, {"3", "73", "Planned"}});
  // This region subclass bears the name of a composite module and must get exactly that module.
  // The others are numbered around it: the sections take FF01, the routes FF03 and the regions of
  // LOTS FF04.
  auto reserved = RXPCRE("parcels", "FF02");
  // Region 2 is an entry without member.
  ASSERT_TRUE(RXPADD(*reserved, {1, 2}) && RXPADD(*reserved, {2, 0}));
  ASSERT_EQ(reserved.close(), Status::ok);
  must_export();

  EXPECT_THAT(module("FF01").lines("FRID"), ElementsAre("LE01|1", "LE01|2", "LE01|3"));
  EXPECT_THAT(module("FF01").lines("CPID"), ElementsAre("FF03|1", "FF03|1", "FF03|2"));
  EXPECT_EQ(module("AF01").lines("ATTP").at(2), "0.000|50.000|25.000|75.000|63");
  EXPECT_THAT(module("FF03").lines("FRID"), ElementsAre("FF01|1|FF01|2", "FF01|3", ""));
  EXPECT_THAT(module("AF03").lines("ATTP"), ElementsAre("71|Ring", "72|Cross", "73|Planned"));
  // The subclass was made without an attribute table, so the field for attribute references is
  // missing from the module's description altogether, not merely empty in its records.
  EXPECT_FALSE(module("FF02").descriptions.contains("ATID"));
  EXPECT_THAT(module("FF02").lines("FRID"), ElementsAre("PC01|2", ""));
  // Regions may overlap: polygon 3 belongs to both regions of LOTS and is named by both records.
  EXPECT_THAT(module("FF04").lines("FRID"), ElementsAre("PC01|2|PC01|3", "PC01|3"));
  EXPECT_THAT(module("FF04").lines("ATID"), ElementsAre("AF04|1", "AF04|2"));
  EXPECT_THAT(module("AF04").lines("ATTP"), ElementsAre("51|farm", "52|yard"));
  EXPECT_THAT(module("CATD").column("CATD", "COMT"), IsSupersetOf({"LOTS", "PARCELS.PATLOTS"}));
  EXPECT_THAT(module("IDEN").column("CONF", "FFYN"), ElementsAre("Y"));

  // Ignoring the routes does not take the sections along. FF01 stays, but must lose its CPID
  // field, since the FF03 records it pointed to are no longer written.
  must_export("FEATURECLASS ROUTE.BUS IGNORE\nFEATURECLASS REGION.LOTS IGNORE");
  EXPECT_FALSE(module("FF01").descriptions.contains("CPID"));
  EXPECT_FALSE(has_module("FF03") || has_module("FF04"));
  EXPECT_THAT(module("AIDF").column("ATTP", "DABL_NAME"), Not(Contains("PARCELS.PATLOTS")));

  // Routes of an empty table are not written, and the sections refer to none.
  fill_attributes("parcels", FeatureClass::route, "BUS", {text("NAME")}, {});
  must_export();
  EXPECT_FALSE(module("FF01").descriptions.contains("CPID"));
  // The number left free by the routes must stay free as well: no other subclass may move up into
  // FF03.
  EXPECT_FALSE(has_module("FF03"));
}

// The coverage has two annotation subclasses, NAMES with two labels and NOTES with one. All three
// labels share the module NL01, and only the composites FF04 and FF05 tell which subclass a label
// came from.
TEST_F(SdtsExport, AnnotationBecomesLabelPoints) {
  make_parcels();
  add_subclasses();
  must_export("SHIFT 500100 4000000\nSCALEFACTOR 7 1");
  const Ddf labels = module("NL01");
  // Stored coordinates count steps of the scale factor from the shift, rounded. With 7 for x, the
  // 13 in the second label's OSAD reads back as 500100 + 13 * 7 = 500191; with 1 for y, 60 reads
  // back as 4000060.
  EXPECT_THAT(labels.lines("SADR"), ElementsAre("-11|60", "1|60", "0|50"));
  EXPECT_THAT(labels.lines("OSAD"), ElementsAre("", "7|70|13|60", ""));
  EXPECT_THAT(labels.lines("ATID"), ElementsAre("AT01|1", "AT01|2", ""));
  EXPECT_THAT(labels.lines("CPID"), ElementsAre("FF04|1", "FF04|2", "FF05|1"));
  // The reference is compared as raw bytes because its subfields have fixed widths and no
  // delimiters: four for the module ATXT, six for the right-aligned record number 3, eight for the
  // padded label TEXT. These are the widths of the format (A(4),I(6),A(8)).
  EXPECT_EQ(labels.records.at(2).bytes("PAID"), "ATXT     3TEXT    ");
  EXPECT_THAT(module("FF05").lines("FRID"), ElementsAre("NL01|3"));
  EXPECT_THAT(module("AT01").lines("ATTP"), ElementsAre("81|serif", "82|sans"));
  // ATXT keeps what a label point has no field for. Coordinates inside its text stay in ground
  // units: 500110.000 is neither shifted nor scaled, unlike those in SADR and OSAD.
  EXPECT_THAT(module("ATXT").lines("ATTP"),
              ElementsAre("Ames|NAMES|0.000|0.000|1.000|0.000|1|1|NotSet|LU||",
                          "Birch Lane|NAMES|1.500|-2.000|4.500|0.250|5|3|Right|CC|1 3|"
                          "500110.000 4000010.000  500120.000 4000020.000",
                          "disputed|NOTES|0.000|0.000|1.000|0.000|1|1|NotSet|LU||"));
  // The three label records hold five coordinate pairs: one each in SADR and two more in the OSAD
  // of the second label.
  EXPECT_THAT(module("STAT").lines("STAT"), Contains(HasSubstr("|NL01|3|5")));

  must_export("FEATURECLASS ANNO.NAMES IGNORE");
  EXPECT_THAT(module("ATXT").column("ATTP", "TEXT"), ElementsAre("disputed"));
  EXPECT_FALSE(module("NL01").descriptions.contains("CPID") || has_module("FF05"));

  // Label points of one subclass make no composite, and the identification says so.
  must_export(
      "FEATURECLASS ANNO.NAMES IGNORE\nFEATURECLASS REGION.LOTS IGNORE\n"
      "FEATURECLASS SECTION.BUS IGNORE\nFEATURECLASS ROUTE.BUS IGNORE");
  // Sections and routes make separate composites even when they share the name BUS, so both have
  // to be ignored, along with the regions, before the catalogue is free of composites.
  EXPECT_THAT(module("CATD").column("CATD", "TYPE"), Not(Contains("Composite")));
  EXPECT_THAT(module("IDEN").column("CONF", "FFYN"), ElementsAre("N"));
}

// A transfer has room for the composites FF01 to FF99; a subclass beyond them is left out, and
// label points of a subclass without a composite refer to none.
TEST_F(SdtsExport, SubclassesBeyondTheLastCompositeAreLeftOut) {
  make_parcels();
  add_subclasses();
  // The fixture brings five subclasses: sections, routes, LOTS and two of annotation. With the 97
  // added here there are 102 for 99 places, which leaves three over and gives the three messages
  // expected below.
  for (int region = 4; region <= 100; ++region) {
    auto members = RXPCRE("parcels", fmt::format("R{}", region));
    ASSERT_TRUE(RXPADD(*members, {1, 2}));
    ASSERT_EQ(members.close(), Status::ok);
  }
  const Outcome outcome = run();
  // Running out of composites is reported but is no failure. The test calls run itself because it
  // needs the text of the messages as well as the status.
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr(" exp_ff: No available ID for composite. Type 11.\n"
                                     " exp_ff: No available ID for composite. Type 6.\n"
                                     " exp_ff: No available ID for composite. Type 6.\n"));
  EXPECT_THAT(module("FF99").lines("COMP"), ElementsAre("FF99|1|FF"));
  EXPECT_THAT(module("CATD").column("CATD", "TYPE"), Contains("Composite").Times(99));
  EXPECT_THAT(module("NL01").lines("CPID"), ElementsAre("", "", ""));
  // Only the grouping is lost: the labels of both annotation subclasses are still exported, with
  // their texts.
  EXPECT_THAT(module("ATXT").column("ATTP", "TEXT"), ElementsAre("Ames", "Birch Lane", "disputed"));
}

TEST_F(SdtsExport, DescribesItsFieldsAsReadersExpect) {
  make_parcels();
  add_subclasses();
  must_export();
  // Each entry gives a module, a field tag and the expected description, its parts joined by bars.
  // In the labels, a leading asterisk marks a group that repeats: OSAD has *X!Y because one record
  // can hold several pairs, while SADR of NA01 has plain X!Y for a single point.
  const std::array<std::string, 3> fields[] = {
      {"LE01", "0000", "0000;&TR01LE01||"},
      {"LE01", "PIDL", "1600;&POLYGON ID LEFT|MODN!RCID|(A(4),I(6))"},
      {"LE01", "SADR", "2600;&SPATIAL ADDRESS|*X!Y|((2B(32)))"},
      {"PC01", "POLY", "2600;&POLYGON|MODN!RCID!OBRP|(A,I,A)"},
      {"NA01", "SADR", "1600;&SPATIAL ADDRESS|X!Y|(2B(32))"},
      {"NA01", "ARID", "2600;&AREA ID |MODN!RCID|(A(4),I(6))"},
      {"NL01", "OSAD", "2600;&ORIENTATION SPATIAL ADDRESS|*X!Y|(B(32),B(32))"},
      {"NL01", "PAID", "2600;&PRIMARY ATTRIBUTE FOREIGN ID|MODN!RCID!ATLB|(A(4),I(6),A(8))"},
      {"FF01", "FRID", "2600;&FOREIGN ID|*MODN!RCID|(A,I)"},
      {"SPDM", "DMSA", "2600;&DOMAIN SPATIAL ADDRESS|*X!Y|(B(32),B(32))"},
      {"APPC", "ATTP", "1600;&PRIMARY ATTRIBUTES|PARCELS_ID!OWNER!SOLD|(B(32),A(12),A(10))"}};
  for (const auto& [name, tag, expected] : fields) {
    // A description splits into four parts. For tag 0000 the title is the file name without its
    // extension and both labels and formats are empty, which is why that entry ends in two bars.
    const auto [controls, title, labels, formats] = module(name).descriptions.at(tag);
    EXPECT_EQ(controls + title + '|' + labels + '|' + formats, expected);
  }
}

TEST_F(SdtsExport, APointCoverageGivesEntityPoints) {
  make_parcels();
  make_wells();
  must_export({}, {"--points", "wells", "--attributes", ""});
  // The axes are scaled separately. At 1000 steps per unit the first x is 500170; at 100 the first
  // y is 4000020. With 1000 for y as well, the value would be 4000020000, too large for a signed
  // 32-bit field.
  EXPECT_THAT(module("NE01").lines("SADR"),
              ElementsAre("500170000|400002000", "500030000|400008000"));
  // The points come from wells, but the areas they name are polygons of parcels, so each point has
  // to be located in the other coverage.
  EXPECT_THAT(module("NE01").lines("ARID"), ElementsAre("PC01|3", "PC01|2"));
  EXPECT_EQ(module("APNE").descriptions.at("ATTP").labels, "WELLS_ID!DEPTH");
  EXPECT_THAT(module("APNE").lines("ATTP"), ElementsAre("7|12.5", "8|40.0"));
  EXPECT_THAT(module("CATD").column("CATD", "COMT"), Contains("WELLS.PAT"));

  // The table already bears a module name and keeps it. The relate supplies the record number from
  // WELLS-ID, so the points refer to AP07|7 and AP07|8, the ids seen in APNE above. These values
  // are written as they stand, even though the table's one row is numbered 1.
  fill_table("WELLS.AP07", {number("MODN_ID"), text("USE")}, {{"1", "farm"}});
  ASSERT_EQ(
      relputC({.name = "XJOIN", .table = "WELLS.AP07", .item = "WELLS-ID", .relate_item = "RCID"}),
      Status::ok);
  ASSERT_EQ(relsavC("wells.rel"), Status::ok);
  must_export({}, {"--points", "wells"});
  EXPECT_THAT(module("NE01").lines("ATID"), ElementsAre("AP07|7", "AP07|8"));
  EXPECT_THAT(module("AP07").lines("ATTP"), ElementsAre("farm"));
  // The related table takes the place of the coverage's own point attributes, so the same points
  // are not described twice.
  EXPECT_FALSE(has_module("APNE"));
  EXPECT_EQ(value("IDEN", "TITL"), "PARCELS,WELLS: ");
  EXPECT_THAT(module("APID").lines("ATTP").at(0),
              testing::StartsWith("PARCELS|DOUBLE|wells|DOUBLE|-1."));
}

TEST_F(SdtsExport, OtherTablesGoAlongOnceEach) {
  make_parcels();
  make_wells();
  fill_table("PARCELS.CODES", {number("CODE"), text("MEANING")}, {{"1", "fence"}, {"30", "ditch"}});
  fill_table("PARCELS.SECRET", {text("WORD")}, {{"hush"}});
  fill_table("PARCELS.DRAFT", {text("WORD")}, {{"hush"}});
  fill_table("PARCELS.NOID", {text("WORD")}, {{"lost"}});
  // The name starts like that of the coverage but belongs to another one. A table goes along when
  // the whole part before the dot matches, so this one must not turn up as B004.
  fill_table("PARCELS2.CODES", {text("WORD")}, {{"stranger"}});
  fill_table("WELLS.LOGS", {number("MODN_ID"), text("WORD")}, {{"9", "clay"}});
  fill_table("TAXES", {number("MODN_ID"), number("DUE")}, {{"40", "120"}, {"50", "130"}});
  fill_table("PARCELS.RELX", {text("RELATION"), text("FROM_TABLE"), text("TO_TABLE")},
             {{"CODES", "!PARCELS.AAT", "!PARCELS.CODES"}});
  ASSERT_EQ(
      relputC({.name = "CODES", .table = "!PARCELS.CODES", .item = "CLASS", .relate_item = "CODE"}),
      Status::ok);
  ASSERT_EQ(relsavC("parcels.rel"), Status::ok);
  // TAXES belongs to neither coverage and is exported because it is named here. NOID is asked for
  // as a primary table but has no MODN_ID to number its rows; it gives no module, not even a
  // secondary one.
  must_export("TABLE TAXES A020\nTABLE PARCELS.DRAFT IGNORE\nTABLE PARCELS.NOID A010",
              {"--points", "wells"});

  // Records are numbered from 1 in row order: the MODN_ID values 40 and 50 appear neither as
  // record numbers nor among the attributes.
  EXPECT_THAT(module("A020").lines("ATPR"), ElementsAre("A020|1", "A020|2"));
  EXPECT_THAT(module("A020").lines("ATTP"), ElementsAre("120", "130"));
  EXPECT_THAT(module("B001").lines("ATTS"), ElementsAre("1|fence", "30|ditch"));
  EXPECT_THAT(module("B002").lines("ATTS"), ElementsAre("hush"));
  EXPECT_THAT(module("B003").lines("ATTS"), ElementsAre("clay"));
  EXPECT_FALSE(has_module("B004") || has_module("A010"));
  EXPECT_THAT(module("CATX").lines("CATX"),
              Contains(HasSubstr("|APLE|Attribute Primary|B001|Attribute Secondary|CLASS")));
  // SECRET and DRAFT hold the same word, so the rows of B002 cannot show which of them was
  // written. The list of table names settles it.
  EXPECT_THAT(module("AIDF").column("ATTP", "DABL_NAME"),
              testing::AllOf(Contains("WELLS.LOGS"), Not(Contains("PARCELS.DRAFT"))));
}

// A relate list that is there and damaged is named, and its relates are left out of CATX.
TEST_F(SdtsExport, ADamagedRelateListIsNamedAndLeftOut) {
  make_parcels();
  fill_table("PARCELS.CODES", {number("CODE"), text("MEANING")}, {{"1", "fence"}});
  fill_table("PARCELS.RELX", {text("RELATION"), text("FROM_TABLE"), text("TO_TABLE")},
             {{"CODES", "!PARCELS.AAT", "!PARCELS.CODES"}});
  ASSERT_EQ(
      relputC({.name = "CODES", .table = "!PARCELS.CODES", .item = "CLASS", .relate_item = "CODE"}),
      Status::ok);
  ASSERT_EQ(relsavC("parcels.rel"), Status::ok);
  const std::string rows = *DABLOC(DABPTH("PARCELS.RELX"));
  // Losing its first byte leaves the row file one byte short of whole rows, so the table still
  // exists but cannot be read as declared.
  write_file(rows, read_file(rows).substr(1));

  std::filesystem::remove_all("out");
  const Outcome outcome = run();
  // Unlike a damaged dictionary table, which refuses the export, a damaged relate list costs no
  // more than the references built from it.
  ASSERT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr("cannot be read"));
  EXPECT_THAT(outcome.err, HasSubstr("; they are left out."));
  EXPECT_THAT(module("CATX").lines("CATX"), Not(Contains(HasSubstr("|CLASS"))));
}

TEST_F(SdtsExport, RepeatsWhatAnEarlierTransferSaid) {
  make_parcels();
  // The numbered ATID pairs are a flattened list of references: AHDR|1 and AHDR|2 come back as one
  // repeating field, and the export adds its own APID|1 at the end.
  fill_table(
      "PARCELS.IDEN",
      {text("TITL"), number("SCAL"), number("FTLV"), text("MAP"), text("THEME"), text("LAYER"),
       text("ATID_MODN1"), number("ATID_RCID1"), text("ATID_MODN2"), number("ATID_RCID2")},
      {{"Deeds", "24000", "0", "Oakton", "Land", "LOTS", "AHDR", "1", "AHDR", "2"}});
  fill_table("PARCELS.AHDR", {number("MODN_ID"), text("BANNER")},
             {{"1", "first"}, {"2", "second"}});
  fill_table("PARCELS.SREF",
             {real("SFAX"), real("SFAY"), real("XORG"), real("YORG"), real("XHRS"), real("YHRS")},
             {{"0.5", "0.25", "500000", "4000000", "2", "3"}});
  fill_table("PARCELS.DQHL", {number("RCID"), text("COMT")}, {{"1", "a"}, {"1", "b"}, {"2", "c"}});
  fill_table(
      "PARCELS.CATX", {text("NAM1"), text("TYP1"), text("NAM2"), text("TYP2"), text("COMT")},
      {{"A", "a", "B", "b", "one"}, {"C", "c", "D", "d", ""}, {"E", "e", "F", "f", "three"}});
  // The name B007 is not kept: the table is numbered afresh as B001. The words stored for B007 in
  // CATS must follow it to the new name.
  fill_table("PARCELS.B007", {text("WORD")}, {{"seven"}});
  fill_table("PARCELS.CATS", {text("NAME"), text("COMT")}, {{"B007", "Kept words"}});
  must_export();

  EXPECT_EQ(value("IDEN", "TITL"), "PARCELS: Deeds");
  EXPECT_EQ(value("IDEN", "SCAL"), "24000");
  EXPECT_THAT(module("IDEN").column("CONF", "FTLV"), ElementsAre("0"));
  EXPECT_THAT(module("IDEN").lines("ATID"), ElementsAre("AHDR|1|AHDR|2|APID|1"));
  EXPECT_THAT(module("AHDR").lines("ATTP"), ElementsAre("first", "second"));
  EXPECT_THAT(module("CATS").lines("CATS"),
              IsSupersetOf({HasSubstr("|AHDR|Attribute Primary|Oakton|Land|*|GT|Header file"),
                            HasSubstr("|B001|Attribute Secondary|Oakton|Land|*|GT|Kept words"),
                            HasSubstr("|LE01|Line|Oakton|Land|LOTS|GT|")}));
  // B001 is the only secondary table, which shows that IDEN, SREF, CATX and the other leftovers
  // are read for their contents and not also exported as ordinary tables.
  EXPECT_FALSE(has_module("B002"));
  // The scale and origin come from SREF: 500000 + 200 * 0.5 = 500100 and 4000000 + 400 * 0.25 =
  // 4000100.
  EXPECT_EQ(module("NO01").lines("SADR").at(1), "200|400");
  EXPECT_EQ(value("IREF", "YHRS"), "3.000000");
  // Rows with the same RCID are pieces of one text and are joined with a blank, so three rows give
  // two records.
  EXPECT_THAT(module("DQHL").column("DQHL", "COMT"), ElementsAre("a b", "c"));
  const Texts references = module("CATX").lines("CATX");
  // The row for C and D has no comment and is dropped, so the third row becomes record 2. The
  // references this export makes itself follow from record 3 on.
  EXPECT_EQ(references.at(1), "CATX|2|E|e|F|f|three");
  EXPECT_THAT(references.at(2), testing::StartsWith("CATX|3|XREF|"));
}

// The dictionary that an import left with the coverage goes out with it, its long texts joined
// again; one of its tables that cannot be read refuses the export, which would lose it.
TEST_F(SdtsExport, CarriesTheCoveragesDictionary) {
  make_parcels();
  fill_table("PARCELS.DDDF",
             {number("RCID"), text("EORA"), text("EALB"), text("SRCE"), text("AUTH"), text("ADSC")},
             {{"7", "ATT", "OWNER", "Deeds", "CITY", "The city"}});
  fill_table("PARCELS.DDDF2", {number("RCID"), text("DFIN")},
             {{"7", "Who owns"}, {"7", "the lot"}});
  fill_table("PARCELS.DDSH", {text("NAME"), text("TYPE"), text("ATLB"), text("AUTH")},
             {{"A001", "ATPR", "OWNER", "CITY"}, {"A001", "ATPR", "GONE", "CITY"}});
  fill_table("PARCELS.DDOM", {text("ATLB"), text("ATYP"), text("RAVA"), text("DVAL")},
             {{"OWNER", "ALPHANUM", "VALUE", "Town"}});
  must_export();
  // The two DDDF2 rows find their entry through RCID 7 and are joined in row order. The record
  // itself is renumbered from 1.
  EXPECT_EQ(module("DDDF").lines("DDDF").at(0),
            "DDDF|1|ATT|OWNER|Deeds|Who owns the lot|CITY|The city");
  EXPECT_THAT(module("DDSH").lines("DDSH"), Contains(HasSubstr("|A001|ATPR|||OWNER|CITY|")));
  // The DDOM table has no authority item; CITY is taken from the DDDF entry for the same label,
  // OWNER.
  EXPECT_THAT(module("DDOM").lines("DDOM"), Contains("DDOM|1|OWNER|CITY|ALPHANUM|||VALUE|Town|"));
  EXPECT_THAT(run().err, HasSubstr(" Can not find attribute label GONE in DDDF."));

  for (const std::string table :
       {"PARCELS.DDDF", "PARCELS.DDDF2", "PARCELS.DDSH", "PARCELS.DDOM"}) {
    const std::string rows = DABLOC(DABPTH(table)).value();
    const std::string whole = read_file(rows);
    // Three bytes are less than one item, so the last row is left incomplete.
    write_file(rows, whole.substr(0, whole.size() - 3));
    // Earlier runs left this directory behind. Without removing it, the check that a refused
    // export creates none would fail.
    std::filesystem::remove_all("out");
    const Outcome refused = run();
    EXPECT_EQ(refused.status, 1) << refused;
    EXPECT_THAT(refused.err, HasSubstr(" Error opening DABL file <" + table + "> ")) << refused;
    EXPECT_FALSE(std::filesystem::exists("out")) << table;
    // The table is made whole again so that the next round is refused because of its own table and
    // not this one.
    write_file(rows, whole);
  }
}

TEST_F(SdtsExport, TakesCommentsFromTheControlFileAndTheLog) {
  make_parcels();
  const std::string long_line(10000, 'x');
  // A tab, like any control character, is no character of a module's text: it is written as a
  // blank, as a reader can take the module.
  write_file("notes", "a\tb\n   \n" + long_line + "\n");
  write_file("parcels/log", "199503141230   5    12   345 build\nby hand\n");
  must_export(
      "COMMENT FILE SPDM notes\nCOMMENT TEXT IDEN 'Of\t%% use'\nADDRECORD TEXT DQPA 'To a metre'\n"
      "ADDRECORD FILE DQPA notes\nMAPSCALE 24000\nCREATIONDATE 19990102\nHORIZONTALRES 0.5 0.25\n"
      "AUTHORITY CNTY 'The county'\nFEATURECLASS ARC\n"
      "DDDOMAIN CLASS INTEGER I none MIN 1 Least\nDDDOMAIN CLASS INTEGER I none MAX 30 Most");
  // A comment file becomes one value: its lines are joined without a separator and the blank line
  // adds nothing. ADDRECORD on the same file makes one record per line instead, as DQPA shows
  // below.
  EXPECT_EQ(value("SPDM", "COMT"), "a b" + long_line);
  // The doubled percent sign must come through unchanged: the text is data and not a format
  // string.
  EXPECT_THAT(module("IDEN").lines("IDEN").at(0), HasSubstr("|19990102|24000|Of %% use"));
  EXPECT_EQ(value("IREF", "YHRS"), "0.250000");
  EXPECT_THAT(module("DQPA").column("DQPA", "COMT"), ElementsAre("To a metre", "a b", long_line));
  // The first twelve digits of a log line are its date and time, so 199503141230 becomes
  // 03/14/1995 12:30. A line without them, such as the next one, is passed on as it is.
  EXPECT_EQ(value("DQHL", "COMT"), "03/14/1995 12:30    5    12   345  build ");
  EXPECT_EQ(module("DQHL").column("DQHL", "COMT").at(1), "by hand");
  EXPECT_THAT(module("DDOM").lines("DDOM"), Contains(HasSubstr("|CLASS|CNTY|INTEGER|I|")).Times(2));
  EXPECT_THAT(read_file("out/README"), HasSubstr("Transfer produced by:\n        The county\n\n"));

  // The long comments come back cut into lines, which loses nothing and so is not reported.
  const Outcome imported = zorexec({"sdts", "import", "out/TR01", "copy"});
  ASSERT_EQ(imported.status, 0) << imported;
  EXPECT_THAT(imported.err, Not(HasSubstr("encode error")));
}

TEST_F(SdtsExport, SharesAMasterDataDictionary) {
  make_parcels();
  must_export("VERSION 1.13 MASTERDD\nTITLE Deeds MASTERDD", {"--master-dictionary", "md01"});
  EXPECT_FALSE(has_module("DDDF") || has_module("DDOM"));
  EXPECT_THAT(module("CATD").lines("CATD"), Contains(HasSubstr("|MD01MDEF.DDF|1|Y||")));
  const Ddf identification("out/masterdd/MD01MIDE.DDF");
  EXPECT_THAT(identification.lines("IDEN").at(0),
              HasSubstr("|MASTER DATA DICTIONARY for Deeds|1.13|MASTER DATA DICTIONARY|"));
  EXPECT_THAT(identification.lines("CONF"), ElementsAre("N|N|N|N|4"));
  const Ddf directory("out/masterdd/MD01MDIR.DDF");
  EXPECT_THAT(directory.column("CATD", "NAME"),
              ElementsAre("MIDE", "MDIR", "MDEF", "MDOM", "MQHL", "MQCG"));
  // The version from the control file goes to every module of the dictionary except its directory,
  // MDIR, which has 1.00.
  EXPECT_THAT(directory.column("CATD", "MVER"),
              ElementsAre("1.13", "1.00", "1.13", "1.13", "1.13", "1.13"));
  EXPECT_THAT(read_file("out/README"),
              HasSubstr("external data dictionary transfer MD01, \nversion number 1.13. \n"));

  // A second transfer leaves the dictionary alone, whether it fails or not.
  const Snapshot master = snapshot("out/masterdd");
  // With the first README gone, the one read at the end must have been written by the second
  // transfer.
  std::filesystem::remove("out/README");
  // A file that already bears the name of one of the transfer's modules makes the export fail
  // instead of being overwritten.
  write_file("out/TR02STAT.DDF", "in the way");
  const std::vector<std::string> second = {
      "sdts", "export", "parcels", "out/TR02", "--master-dictionary", "MD01"};
  EXPECT_EQ(zorexec(second).status, 1);
  EXPECT_EQ(snapshot("out/masterdd"), master);
  std::filesystem::remove("out/TR02STAT.DDF");
  EXPECT_EQ(zorexec(second).status, 0);
  EXPECT_EQ(snapshot("out/masterdd"), master);
  EXPECT_THAT(Ddf("out/TR02CATD.DDF").lines("CATD"), Contains(HasSubstr("|MD01MDOM.DDF|1|Y||")));
  // The second command gives no version, so 1.13 has to come from the dictionary already in place.
  EXPECT_THAT(read_file("out/README"), HasSubstr(" MD01, \nversion number 1.13. \n"));
}

}  // namespace
}  // namespace zor::test
