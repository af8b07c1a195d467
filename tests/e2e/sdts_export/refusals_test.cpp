// An export that cannot be completed says why, fails, and leaves everything as it was.

#include <functional>
#include <limits>

#include "e2e/sdts_export/fixture.h"
#include "harness/sealed_records.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/coverage/properties.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/catalog.h"

namespace zor::test {
namespace {

using testing::HasSubstr;

constexpr const char* out_of_range =
    " Please reset Shift and/or ScaleFactor in Conv_Ctrl_File. \n"
    " TVP Internal coordinate must be within the range of\n"
    "   -2,147,483,648  and  2,147,483,647. \n";

// One way to make the export fail. The name ends the name of the test, so it must be unique and
// made of letters and digits; the message need only occur somewhere in the error output.
// LeavesNothing builds the coverage from parcels, runs spoil on it and passes control and options
// to the export.
struct Refusal {
  std::string name;
  std::string message;
  std::function<void()> spoil = {};
  Parcels parcels = {};
  std::string control = {};
  std::vector<std::string> options = {};
};

// Taking the file by value makes the caller give it up, so nothing still holds it open when the
// export starts. A failed ASSERT returns from this function only: the test is marked as failed but
// goes on.
template <class Record>
void put(Owned<FeatureChannel<Record>> file, std::int32_t number, const Record& record) {
  ASSERT_EQ(FeatureFile<Record>::write(*file, number, record), Status::ok);
  ASSERT_EQ(file.close(), Status::ok);
}

// The lambda copies its arguments, because the table of cases is built before any test runs and
// the temporaries passed here are gone by then. The subclasses are added first, so that a table of
// NAMES or LOTS belongs to a subclass that exists.
std::function<void()> table_of(FeatureClass feature_class, const TextRows& rows,
                               const std::string& subclass = {}) {
  return [=] {
    add_subclasses();
    fill_attributes("parcels", feature_class, subclass, {}, rows);
  };
}

// The 5 is the record number in the tic file, not the id of the tic: FarTic puts id 25 there and
// LongTicId id 1000000.
std::function<void()> added_tic(Tic added) {
  return [=] { put(TICOPN("parcels", FeatureAccess::update), 5, added); };
}

// Writes the arc back under its own number with one x changed, so its nodes and other vertices
// stay as they were. Arcs count from 1 and vertices from 0: moved_vertex(3, 0, x) moves the start
// of arc 3, which FarNode expects to be reported as node 1.
std::function<void()> moved_vertex(std::int32_t number, std::size_t vertex, double x) {
  return [=] {
    auto arcs = ARCOPN("parcels", FeatureAccess::update);
    Arc arc;
    ASSERT_EQ(ARCRDR(*arcs, number, arc), FeatureRead::ok);
    arc.points.at(vertex).x = x;
    put(std::move(arcs), number, arc);
  };
}

std::function<void()> directory_for(const std::string& cover, CoverageFile file) {
  return [=] {
    const std::string path = coverage_file(cover, file);
    // The file has to go before a directory can take its name, as create_directory does not
    // replace a file.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
  };
}

/// Takes the last bytes off a file, which cuts its last record short.
std::function<void()> cut_short(const std::string& cover, CoverageFile file) {
  return [=] {
    const std::string path = coverage_file(cover, file);
    std::string bytes = read_file(path);
    // Four bytes leave the last record incomplete and the ones before it whole. The file must hold
    // at least that many, since size() is unsigned and the difference would wrap round.
    bytes.resize(bytes.size() - 4);
    write_file(path, bytes);
  };
}

/// A region subclass LU of these members.
std::function<void()> regions(std::vector<RegionMember> members) {
  // Adds the members in the order given, because that order is what RegionsOutOfOrder tests. Each
  // pair is a region and then a polygon: {1, 2}, {2, 3}, {1, 3} makes record 3 go back to region 1
  // after region 2.
  return [=] {
    auto file = RXPCRE("parcels", "LU");
    for (const RegionMember member : members)
      ASSERT_TRUE(RXPADD(*file, member));
    ASSERT_EQ(file.close(), Status::ok);
  };
}

// The instantiation below calls this before any test has its workspace, so nothing here may touch
// a file directly. Changes to the coverage are wrapped in functions that LeavesNothing calls
// later.
std::vector<Refusal> refusals() {
  using enum FeatureClass;
  using project::Definition;
  using project::ProjectionCode;
  // Only the number of the arc varies. ShortArcTable ends after arcs 1 and 2, while
  // ShuffledArcTable gives number 2 in its first row, where arc 1 is expected.
  const auto arc_row = [](const char* number) { return Texts{"1", "2", "1", "2", "0", number}; };
  return {
      {.name = "NoProjection",
       .message = " Can not export coverage missing projection information.",
       .parcels = {.projection = {}}},
      {"Albers", " TVP does not support ALBERS and METERS projection combination.",
       [] {
         write_file("parcels/prj.adf",
                    "Projection ALBERS\nUnits METERS\nParameters\n29 30 0\n45 30 0\n-96 0 0\n23 0 "
                    "0\n0\n0\n");
       }},
      // Damage that joins a line of the stored projection to the next loses the next one's keyword.
      {"JoinedProjectionLines", "PROJECT ERROR : Line 2 - Unexpected text after the values",
       [] {
         write_file("parcels/prj.adf",
                    "Projection UTM\nZone 17 \xff\xff\xffum NAD83\nUnits METERS\nParameters\n");
       }},
      {.name = "Radians",
       .message = " GEOGRAPHIC units must be decimal degrees.",
       .parcels = {.projection = Definition{.projection = ProjectionCode::geographic,
                                            .units = project::Units::radians}}},
      {.name = "FineScale", .message = out_of_range, .control = "SCALEFACTOR 0.0001 0.0001"},
      // A step coarser than the data would write every coordinate as one.
      {.name = "CoarseScale",
       .message = " Please reset Shift and/or ScaleFactor in Conv_Ctrl_File. \n With origin 0 and "
                  "scale factor 1e+300, every x coordinate from 500000 to 500200 would become the "
                  "internal coordinate 0.",
       .control = "SCALEFACTOR 1e300 1e300"},
      {.name = "FarShift",
       .message = "every x coordinate from 500000 to 500200 would become",
       .control = "SHIFT 1e308 1e308"},
      {.name = "CoarseScaleOfY",
       .message = "every y coordinate from 4000000 to 4000100 would become",
       .options = {"--scale", "1", "1e6"}},
      {"FarTic", out_of_range, added_tic({25, {9e6, 4e6}}), {}, "SCALEFACTOR 0.001 0.01"},
      {"LongTicId", " Value 1000000 does not fit subfield IDTIC",
       added_tic({1000000, {500000, 4e6}})},
      {"Masks", " MSK file exist.", [] { write_file(ANAME("parcels", PathCode::edit_masks), ""); }},
      {.name = "LabelOfTwo",
       .message = " item_to_label_wddr: Invalid subfield A!B ",
       .control = "FEATURECLASS ARC\nITEMBECOMES CLASS A!B"},
      // No reader takes a DDR whose label holds a control character.
      {.name = "LabelWithATab",
       .message = " item_to_label_wddr: Invalid subfield A\tB ",
       .control = "FEATURECLASS ARC\nITEMBECOMES CLASS 'a\tb'"},
      {.name = "LabelTwice",
       .message = " item_to_label_wddr: Subfield SOLD twice in field ATTP ",
       .control = "FEATURECLASS POLYGON\nITEMBECOMES OWNER SOLD"},
      {.name = "NodeZero",
       .message = " Can not build extended node arc list. ",
       .parcels = {.upper_node = 0}},
      {"EmptyArcTable", " Empty AAT, not exported", table_of(arc, {})},
      {"ShortArcTable", " AAT run out record before ARC file.",
       table_of(arc, {arc_row("1"), arc_row("2")})},
      {"ShuffledArcTable", " Record mismatch between AAT and ARC file.",
       table_of(arc, {arc_row("2")})},
      {"ShortPolygonTable", " PAT run out record before PAL file.",
       table_of(polygon, {{"0", "0", "1"}})},
      {"ShortNodeTable", " exp_no01: Corrupted NAT", table_of(node, {{"1", "1"}})},
      {"ShortTextTable", " EOF in ATnn", table_of(annotation, {{"1", "81"}}, "NAMES")},
      {"ShuffledRegionTable", " Record mismatch between PATsubcls and RXPsubcls.",
       table_of(region, {{"0", "0", "2"}}, "LOTS")},
      {.name = "UnclaimedPosition",
       .message = " exp_ne: error reading LAB file.",
       .spoil =
           [] {
             make_wells();
             put(PRFCRE<PointSummary>("wells"), 1, {.position = 1});
           },
       .options = {"--points", "wells"}},
      // An arrow point that is not a number, in a sound file: the text is damage.
      {"ArrowOfNoNumber", "/parcels/notes.txt is damaged.",
       [] {
         add_subclasses();
         // The arrow has a y of 4000077.5 and the text itself one of 4000050, so the bytes
         // searched for below can only be those of the arrow.
         put(ANNOPN("parcels", "NOTES", FeatureAccess::update), 1,
             Annotation{.id = 1,
                        .text = "disputed",
                        .arrow = {{500100, 4000077.5}},
                        .points = {{500100, 4000050}}});
         const std::string file = coverage_file("parcels", CoverageFile::annotation, "NOTES");
         std::string bytes = read_file(file);
         // The number is exchanged in the stored bytes after an ordinary write. If the rewrite
         // reports failure, ASSERT_TRUE leaves the lambda before the file is written back.
         ASSERT_TRUE(rewrite_sealed(bytes, 1, double_bytes(4000077.5),
                                    double_bytes(std::numeric_limits<double>::quiet_NaN())));
         write_file(file, bytes);
       }},
      {"ToleranceOfNoNumber", " Value nan does not fit subfield WEED",
       [] {
         const Tolerance weed{ToleranceCode::weed, ToleranceState::verified,
                              std::numeric_limits<double>::quiet_NaN()};
         ASSERT_EQ(TOLSET("parcels", {&weed, 1}), Status::ok);
       }},
      // Damage to a file of the coverage is named with the file, never taken for its absence.
      {"DamagedArcs", "/parcels/arc.adf is damaged or cannot be read.",
       [] { write_file(coverage_file("parcels", CoverageFile::arcs), "mine"); }},
      {"DamagedTics", "/parcels/dbltic.adf is damaged or cannot be read.",
       [] { write_file(coverage_file("parcels", CoverageFile::double_tics), "mine"); }},
      {"DamagedBoundary", "/parcels/bnd.adf is damaged or cannot be read.",
       [] { write_file(coverage_file("parcels", CoverageFile::boundary), "mine"); }},
      {.name = "DamagedPointBoundary",
       .message = "/wells/bnd.adf is damaged or cannot be read.",
       .spoil =
           [] {
             make_wells();
             write_file(coverage_file("wells", CoverageFile::boundary), "mine");
           },
       .options = {"--points", "wells"}},
      {"DamagedRegions", "/parcels/lots.rxp is damaged or cannot be read.",
       [] {
         add_subclasses();
         write_file(coverage_file("parcels", CoverageFile::region_members, "LOTS"), "mine");
       }},
      {"DamagedAnnotation", "/parcels/names.txt is damaged or cannot be read.",
       [] {
         add_subclasses();
         write_file(coverage_file("parcels", CoverageFile::annotation, "NAMES"), "mine");
       }},
      // The words an earlier transfer left for the catalogue are not dropped for a damaged table.
      {"DamagedCatalogueComments", " Error opening DABL table PARCELS.CATS ",
       [] {
         fill_table("PARCELS.CATS",
                    {{"NAME", ItemType::character, 4, 4}, {"COMT", ItemType::character, 24, 24}},
                    {{"B007", "Kept words"}});
         // The table is found through the catalogue, and its rows lie in a file of their own.
         // Dropping the first byte of that file shifts all the others, so the table is still there
         // but its contents no longer fit.
         const std::string rows = *DABLOC(DABPTH("PARCELS.CATS"));
         write_file(rows, read_file(rows).substr(1));
       }},
      {"DamagedTolerances", "/parcels/tol.adf is damaged or cannot be read.",
       [] { write_file(coverage_file("parcels", CoverageFile::tolerances), "mine"); }},
      {"DamagedPolygons", "/parcels/pal.adf is damaged or cannot be read.",
       [] { write_file(coverage_file("parcels", CoverageFile::polygons), "mine"); }},
      {.name = "DamagedPointSummaries",
       .message = "/wells/prf.adf is damaged or cannot be read.",
       .spoil =
           [] {
             make_wells();
             write_file(coverage_file("wells", CoverageFile::summaries), "mine");
           },
       .options = {"--points", "wells"}},
      {.name = "MissingPointSummaries",
       .message = "/wells/prf.adf does not exist.",
       .spoil =
           [] {
             make_wells();
             std::filesystem::remove(coverage_file("wells", CoverageFile::summaries));
           },
       .options = {"--points", "wells"}},
      // A point that no address can be given is named with its file, whatever the settings.
      {"ArcVertexOfNoNumber", "/parcels/arc.adf: arc 1 has a coordinate that is not a number",
       moved_vertex(1, 1, std::numeric_limits<double>::quiet_NaN())},
      {"FarNode", "/parcels/arc.adf: node 1 has a coordinate that is not a number",
       moved_vertex(3, 0, std::numeric_limits<double>::infinity())},
      {"LabelOfNoNumber", "/parcels/lab.adf: label 1 has a coordinate",
       [] {
         put(LABOPN("parcels", FeatureAccess::update), 1,
             Label::at(101, 2, {std::numeric_limits<double>::quiet_NaN(), 4000050}));
       }},
      {.name = "FarWell",
       .message = "/wells/lab.adf: label 1 has a coordinate",
       .spoil =
           [] {
             make_wells();
             // 9e11 is an ordinary finite number, unlike the values in the three cases before. It
             // is refused for being too far away, so the expected message stops before any reason.
             put(LABOPN("wells", FeatureAccess::update), 1, Label::at(7, 3, {9e11, 4000020}));
           },
       .options = {"--points", "wells"}},
      {"DamagedLabels", "/parcels/lab.adf is damaged or cannot be read.",
       cut_short("parcels", CoverageFile::labels)},
      {.name = "DamagedWells",
       .message = "/wells/lab.adf is damaged or cannot be read.",
       .spoil =
           [] {
             make_wells();
             // The second pair of parentheses runs the returned function at once, after make_wells
             // has made the file. DamagedLabels instead hands over the function itself as its
             // spoil.
             cut_short("wells", CoverageFile::labels)();
           },
       .options = {"--points", "wells"}},
      // A directory where a file of the coverage belongs is said to be one, never taken for a
      // file that is missing, nor for a coverage that is.
      {"TicsForDirectory", "/parcels/dbltic.adf is a directory, not a file.",
       directory_for("parcels", CoverageFile::double_tics)},
      {"ArcsForDirectory", "/parcels/arc.adf is a directory, not a file.",
       directory_for("parcels", CoverageFile::arcs)},
      {"PolygonsForDirectory", "/parcels/pal.adf is a directory, not a file.",
       directory_for("parcels", CoverageFile::polygons)},
      {"LabelsForDirectory", "/parcels/lab.adf is a directory, not a file.",
       directory_for("parcels", CoverageFile::labels)},
      {.name = "WellLabelsForDirectory",
       .message = "/wells/lab.adf is a directory, not a file.",
       .spoil =
           [] {
             make_wells();
             directory_for("wells", CoverageFile::labels)();
           },
       .options = {"--points", "wells"}},
      {"UnreadableLog", " Error reading file <",
       [] { std::filesystem::create_directory("parcels/log"); }},
      {"MissingCoverage", "parcels does not exist.",
       [] { std::filesystem::remove_all("parcels"); }},
      {.name = "MistypedPoints",
       .message = "wels does not exist.",
       .options = {"--points", "wels"}},
      {.name = "LongMasterPrefix",
       .message = " Master Data Dictionary transfer prefix <MASTER> maximum 4 characters long.",
       .options = {"--master-dictionary", "master"}},
      // The version of a master dictionary is kept in hundredths, which must fit its number.
      {.name = "HugeMasterVersion",
       .message = " Master Data Dictionary version <99999999999> is out of range.",
       .spoil =
           [] {
             fill_table("PARCELS.MIDE", {{"DAID", ItemType::character, 24, 24}}, {{"99999999999"}});
           },
       .options = {"--master-dictionary", "MD01"}},
      {.name = "DamagedMaster",
       .message = " Error Opening SDTS module out/masterdd/MD01MIDE.DDF.",
       .spoil = [] { write_file("out/masterdd/MD01MIDE.DDF", "mine"); },
       .options = {"--master-dictionary", "MD01"}},
      {"PathForModuleName", " Invalid module name <../X>",
       [] {
         // The four characters fill the item exactly, so they reach the export uncut. Module names
         // become part of file names such as TR01LE01.DDF, where a slash would turn the name into
         // a path.
         fill_table("PARCELS.IDEN", {{"MODN", ItemType::character, 4, 4}}, {{"../X"}});
       }},
      {"SecondTransfer", " README already exist", [] { write_file("out/README", "mine"); }},
      {"LeftoverModule",
       " Line module already exist: ", [] { write_file("out/TR01LE01.DDF", "mine"); }},
      {"FileForDirectory", "out", [] { write_file("out", "mine"); }},
      // The members of a region come together, regions in increasing order, each polygon one
      // that the transfer has.
      {"RegionsOutOfOrder",
       "record 3 gives region 1 after region 2; the regions must come in increasing order.",
       regions({{1, 2}, {2, 3}, {1, 3}})},
      {"RegionZero", "record 1 gives region 0, which is no region number.", regions({{0, 2}})},
      {"UnknownPolygon", "record 2 names polygon 4, which the coverage does not have.",
       regions({{1, 2}, {1, 4}})},
      {"NegativePolygon", "record 1 names polygon -1, which the coverage does not have.",
       regions({{1, -1}})},
      {"MissingTextAttributes",
       " EOF in ATnn\n Record 2 of PARCELS.TATNAMES, the attributes of annotation 2 of NAMES, "
       "cannot be read.",
       [] {
         // The table gets a row for the first text of NAMES only, so reading record 2 fails. The
         // message has to name the table, the record and the text.
         add_subclasses();
         fill_attributes("parcels", FeatureClass::annotation, "NAMES", {}, {{"1", "81"}});
       }},
      // Of a region's two modules, its attribute module is made first.
      {"LeftoverRegionModules", " Attribute primary already exist: ",
       [] {
         add_subclasses();
         write_file("out/TR01FF03.DDF", "mine");
         write_file("out/TR01AF03.DDF", "mine");
       }},
  };
}

class SdtsRefusal : public SdtsExport, public testing::WithParamInterface<Refusal> {};

TEST_P(SdtsRefusal, LeavesNothing) {
  const Refusal& refusal = GetParam();
  make_parcels(refusal.parcels);
  if (refusal.spoil) refusal.spoil();
  // Taken after spoil, so the damage counts as part of the state that the export must leave alone.
  // Taken earlier, the comparison below would fail in each case that changes a file.
  const Snapshot before = snapshot();
  const Texts names = names_in();

  const Outcome outcome = run(refusal.control, refusal.options);
  // The control file belongs to the run and is not in the first snapshot, so it has to go before
  // the second one. Where there is none, remove does nothing.
  std::filesystem::remove("control");
  EXPECT_EQ(outcome.status, 1) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr(refusal.message));
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(names_in(), names);
}

// The generator names each test after its case, as in Of/SdtsRefusal.LeavesNothing/NoProjection,
// so that one case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Of, SdtsRefusal, testing::ValuesIn(refusals()),
                         [](const auto& info) { return info.param.name; });

TEST_F(SdtsExport, ARepairedCoverageGoesAndAnEarlierMasterStays) {
  make_parcels();
  const Outcome first =
      zorexec({"sdts", "export", "parcels", "out/TR00", "--master-dictionary", "MD01"});
  ASSERT_TRUE(std::filesystem::exists("out/masterdd/MD01MDEF.DDF")) << first;
  // A README in the output directory is itself a reason to refuse, as SecondTransfer shows. Left
  // in place, it would stop the next two runs before they reached the arc table.
  std::filesystem::remove("out/README");
  const Snapshot before = snapshot("out");
  // Kept apart from the snapshot of the whole directory, because the repaired export adds its own
  // modules to out and only the master dictionary must then be unchanged.
  const Snapshot master = snapshot("out/masterdd");

  const auto arc_row = [](const char* number, const char* id) {
    return Texts{"1", "2", "1", "2", "0", number, id, "1"};
  };
  // Two rows for a coverage of three arcs, so the export fails partway. The second filling adds
  // the row for arc 3, and the transfer then has three line records.
  fill_attributes("parcels", FeatureClass::arc, {}, {{"CLASS", ItemType::integer, 3, 3}},
                  {arc_row("1", "11"), arc_row("2", "12")});
  const Outcome refused = run({}, {"--master-dictionary", "MD01"});
  EXPECT_EQ(refused.status, 1) << refused;
  EXPECT_THAT(refused.err, HasSubstr(" AAT run out record before ARC file."));
  EXPECT_EQ(snapshot("out"), before);

  fill_attributes("parcels", FeatureClass::arc, {}, {{"CLASS", ItemType::integer, 3, 3}},
                  {arc_row("1", "11"), arc_row("2", "12"), arc_row("3", "13")});
  const Outcome repaired = run({}, {"--master-dictionary", "MD01"});
  EXPECT_EQ(repaired.status, 0) << repaired;
  EXPECT_EQ(snapshot("out/masterdd"), master);
  EXPECT_EQ(Ddf("out/TR01LE01.DDF").records.size(), 3);
}

TEST_F(SdtsExport, AFullDiskFailsItAndARetrySucceeds) {
  make_parcels();
  // 4000 rows of 320 characters make 1,280,000 bytes, more than the 1,000,000 that the run below
  // may write to one file. The limit plays the part of the full disk, and the error must name the
  // module that met it.
  fill_table("PARCELS.NOTES", {{"NOTE", ItemType::character, 320, 320}}, TextRows(4000, {"long"}));
  const Texts names = names_in();
  const Outcome outcome = run({}, {"--master-dictionary", "MD01"}, {.file_size_limit = 1'000'000});
  EXPECT_EQ(outcome.status, 1) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr("TR01B001.DDF"));
  EXPECT_EQ(names_in(), names);
  // The same export without the limit. It also shows that the failed run left no README or module
  // behind, since either would make this one refuse.
  EXPECT_EQ(run({}, {"--master-dictionary", "MD01"}).status, 0);
}

}  // namespace
}  // namespace zor::test
