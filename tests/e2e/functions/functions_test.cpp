/*
 * Runs macro functions and the describe command of the program end to end and compares what it
 * prints with exact text. Tests built on the first fixture write a small macro file, run it
 * through zorexec and check output, error text and the files left behind. The second fixture adds
 * a drawn coverage with topology and a projection, which tests then describe intact or after
 * cutting or altering its files. Files are named relative to the current directory, so a test that
 * changes directory also changes where its macro, data and results land.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "coverages/drawing.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkfeat/tables/sample_tables.h"
#include "support/text.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// googletest builds a new fixture object for each test, so files and tables made by one test are
// not there for the next.
class MacroFunctions : public testing::Test {
 protected:
  /// Types each line, going on after errors. &TYPE takes off the quotes that [QUOTE] adds.
  static Outcome type(std::initializer_list<std::string> lines, std::string input = "") {
    // Without this first directive a failing function would end the macro, and tests that mix
    // failing and working lines could not see the later output.
    std::string macro = "&severity &error &ignore\n";
    for (const std::string& line : lines)
      macro += "&type [QUOTE " + line + "]\n";
    // The name is fixed, so a second call in the same test replaces the first macro. Outcomes are
    // returned by value, which lets a test keep the earlier one.
    write_file("m.ksl", macro);
    return zorexec({"run", "m"}, {.input = std::move(input)});
  }

  // Writes a program a test can start by name. The first line selects the shell, and the owner's
  // execute permission is needed because a newly written file normally lacks it.
  static void write_script(const std::string& name, const std::string& text) {
    write_file(name, "#!/bin/sh\n" + text + "\n");
    fs::permissions(name, fs::perms::owner_all);
  }

  // Declared in the fixture so that it exists before the test body starts and outlives it; helpers
  // can then use plain relative names.
  TempWorkspace workspace;
};

TEST_F(MacroFunctions, NestAndQuote) {
  // Covers nesting and what quotes protect. SUBSTR takes 2 characters from position 3 of abcdef,
  // giving cd, and UPCASE makes it CD. The length of a quoted "a b" is 3, so the quotes are not
  // counted, and '[x]' also gives 3 because brackets inside quotes are not evaluated. AFTER finds
  // no x in abc, and the empty result is shown as ' '.
  const Outcome run = type({"x [UPCASE [SUBSTR abcdef 3 2]] , y", "[LENGTH [QUOTE a b]]",
                            "[EXTRACT 2 [UNQUOTE 'p q r']]", "[LENGTH '[x]']", "[AFTER abc x]",
                            "[FORMAT '%2% and %1%' x 5]", "[TOKEN a b c d -MOVE 1 3]"});
  EXPECT_EQ(run.out, "x CD , y\n3\nq\n3\n' '\n'5 and x'\nb c a d\n") << run;
}

TEST_F(MacroFunctions, AFailureSkipsOnlyItsLine) {
  // Four lines fail in different ways and only the last is valid, so the single ON in the output
  // shows both that failing lines print nothing and that the macro went on.
  const Outcome run =
      type({"[SUBS a]", "[MOD 7]", "[UPCASE [SQRT -1]]", "[SORT 1 x -NUMERIC]", "[UPCASE on]"});
  EXPECT_EQ(run.out, "ON\n");
  for (const char* text :
       {"Invalid function name -- SUBS -- ambiguous", "Invalid number of arguments, function MOD",
        "[MOD <dividend> <divisor>]", "Argument  >> -1 <<  invalid, function SQRT",
        "ERROR - Illegal expression >> x << in sort list\nKSL ERROR   - Error evaluating "
        "function SORT"}) {
    EXPECT_THAT(run.err, HasSubstr(text));
  }
  // Here the list of error lines is matched as a whole: exactly one line may appear, so a second
  // message for the same failure would break the test.
  EXPECT_THAT(
      lines_of(type({"[GETCOVER]"}).err),
      ElementsAre(HasSubstr("Terminal type has not been set with the &TERMINAL directive")));
}

TEST_F(MacroFunctions, Numbers) {
  // Worked values: (2 + 3) * 4 - 6 / 3 is 20 - 2 = 18, and -2.5 rounds away from zero to -3.
  // RANDOM with three arguments starts from seed 5; the next line gives only the range and
  // continues that sequence, so the order of these two lines matters. An angle of 0.1 radian is
  // 6.3662 gon, printed as 006g36c62cc. With -NUMERIC, 2*4 sorts as 8 but is printed as written;
  // without it, 10 comes before 9 as text.
  const Outcome run =
      type({"[CALC ( 2 + 3 ) * 4 - 6 / 3]", "[SUBSTR abcdef [CALC 1 + 2]]", "[ROUND -2.5]",
            "[RANDOM 5 1 1000]", "[RANDOM 1 1000] [RANDOM 1 1000] [RANDOM 1 1000]",
            "[RADANG 0.7853981633974 -DMS -BEARING]", "[RADANG 0.1 -GCC]",
            "[SORT 10 9 2*4 -NUMERIC]", "[SORT c 'a b' b -DESCEND]", "[SORT 10 9]"});
  EXPECT_EQ(run.out,
            "18\ncdef\n-3\n112\n880 23 395\nN45-00-00E\n006g36c62cc\n2*4,9,10\nc,b,'a b'\n10,9\n")
      << run;
}

TEST_F(MacroFunctions, FileUnits) {
  // The order of the calls is the test. The file is still open for writing when it is opened
  // again, so that OPEN returns 0 with status 102. After CLOSE it opens as unit 1, the first READ
  // returns the record with status 0, and the second meets the end of the file and returns a blank
  // with 102.
  const Outcome run =
      type({"[OPEN f st -WRITE]", "[WRITE 1 'it''s a b']", "[OPEN f st -READ] [VALUE st]",
            "[CLOSE 1]", "[OPEN f st -READ]", "[READ 1 st] [VALUE st]", "[READ 1 st] [VALUE st]"});
  EXPECT_EQ(run.out, "1\n0\n0 102\n0\n1\n'it''s a b' 0\n' ' 102\n") << run;
  // The doubled apostrophe is only macro notation: one is stored in the file, and READ doubles it
  // again when it returns the text quoted.
  EXPECT_EQ(read_file("f"), "it's a b\n");
}

TEST_F(MacroFunctions, FilesOfADirectory) {
  fs::create_directory("MyData");
  for (const char* name : {"b.ksl", "a.ksl", "c.txt"})
    write_file(fmt::format("MyData/{}", name), name);
  // A hundred characters, to prove that FILELIST writes a long name whole instead of cutting it to
  // a fixed width.
  const std::string long_name(100, 'n');
  write_file("MyData/" + long_name, "");
  // COPY and RENAME onto an existing file must refuse, with 102 and 101, and DELETE of an absent
  // file gives 100. The second SCRATCHNAME returns xx00001 because the OPEN between the two calls
  // has created xx00000.
  const Outcome run = type({"[LISTFILE 'MyData/*.ksl' -FILE]",
                            "[EXISTS [QUOTE [PATHNAME MyData/A.KSL]]] [EXISTS MyData/x.ksl]",
                            "[COPY MyData/a.ksl MyData/b.ksl] [RENAME MyData/a.ksl MyData/b.ksl]",
                            "[DELETE nosuch] [FILELIST MyData/n* out -FILE]",
                            "[LISTFILE * -DIRECTORY] [LISTFILE 'MyData/*.txt' -FILE -FULL]",
                            "[FILELIST * out -BOGUS]", "[LISTFILE *.ksl -FILE x y z]",
                            "[LISTFILE 'nowhere/*' -FILE]",
                            "[SCRATCHNAME] [OPEN xx00000 st -WRITE] [SCRATCHNAME]"});
  EXPECT_EQ(run.out, "a.ksl,b.ksl\n.TRUE. .FALSE.\n102 101\n100 1\nmydata " +
                         fs::current_path().string() + "/MyData/c.txt\nxx00000 1 xx00001\n")
      << run;
  EXPECT_THAT(run.err, HasSubstr("Argument  >> -BOGUS <<  invalid, function FILELIST"));
  EXPECT_THAT(run.err, HasSubstr("Invalid number of arguments, function LISTFILE"));
  EXPECT_THAT(run.err, HasSubstr("Argument  >> 'nowhere/*' <<  invalid, function LISTFILE"));
  // Both files still hold their own names as content, so the refused COPY and RENAME changed
  // nothing.
  EXPECT_EQ(read_file("MyData/a.ksl"), "a.ksl");
  EXPECT_EQ(read_file("MyData/b.ksl"), "b.ksl");
  EXPECT_EQ(read_file("out"), long_name + "\n");
}

TEST_F(MacroFunctions, PathsKeepTheCaseOfTheFileSystem) {
  // Two workspaces whose names differ only in case, each with a coverage lk of its own: of points
  // in P_Q, of lines in p_q.
  const struct {
    const char* workspace;
    const char* moss;
    const char* kind;
  } workspaces[] = {{"P_Q", "wells.moss", "point"}, {"p_q", "roads.moss", "line"}};
  // Kept as an absolute path, since it is used both to come back after each import and to build
  // the expected full paths.
  const fs::path here = fs::current_path();
  for (const auto& [workspace, moss, kind] : workspaces) {
    fs::create_directory(workspace);
    fs::current_path(workspace);
    const Outcome import =
        zorexec({"moss", "import", source_path(std::string("examples/moss/") + moss).string(), "lk",
                 "--class", kind});
    // Goes back before the status is checked, so the next turn creates its directory beside the
    // first and not inside it.
    fs::current_path(here);
    ASSERT_EQ(import.status, 0) << import;
  }
  write_file("m.ksl",
             "&workspace P_Q\n&type [show &workspace]\n&type [pathname lk]\n&type [pathname LK]\n"
             "&type [pathname New/Notes.TXT]\n&type [pathname lk.pat -dabl]\n"
             "&type [scratchname -full -prefix Tmp]\n&type [scratchname -dabl -full]\n"
             "&type [listfile * -coverage -full]\n&type [listfile lk.p* -dabl -full]\n"
             "&type [filelist * list -full -coverage]\n"
             "&describe [quote [pathname LK]]\n&type %DSC$POINTS% %DSC$ARCS%\n"
             "&translate &binddomain Macros .\n&type [show &translate &binddomain]\n");
  // The "2 0" in the output settles which coverage was described: two points and no arcs can only
  // come from the point data in P_Q, not from the lines in p_q.
  const Outcome run = zorexec({"run", "m"});
  EXPECT_EQ(run.status, 0) << run;
  // A name that is on disk is found whatever its case; one that is not comes back in lower case.
  EXPECT_EQ(run.out, fmt::format("{0}/P_Q\n{0}/P_Q/lk\n{0}/P_Q/lk\n{0}/P_Q/new/notes.txt\n"
                                 "{0}/P_Q/dabl!zor!lk.pat\n{0}/P_Q/tmp00000\n"
                                 "{0}/P_Q/dabl!zor!xx00000\n{0}/P_Q/lk\n{0}/P_Q/dabl!zor!lk.pat\n"
                                 "1\n2 0\n1,{0}/P_Q/macros\n",
                                 here.string()))
      << run;
  EXPECT_EQ(read_file("P_Q/list"), here.string() + "/P_Q/lk\n");
}

TEST_F(MacroFunctions, ItemsOfATable) {
  // The value 10 occurs in two rows, and 100 sorts before 9 as text. The expected 9,10,100
  // therefore proves both that duplicates are dropped and that integer items are ordered by value.
  make_table("t", {{"NAME", ItemType::character, 8, 8}, {"CODE", ItemType::integer, 3, 3}},
             {{"b", "10"}, {"a", "9"}, {"x y", "10"}, {"b", "100"}});
  const Outcome run =
      type({"[LISTUNIQUE t -DABL name]", "[LISTUNIQUE t -DABL code]", "[LISTITEM t -DABL]",
            "[ITEMINFO t -DABL code -FULLDEF]", "[ITEMINFO t -DABL code]",
            "[ITEMINFO t -DABL nosuch]", "[ITEMINFO t -DABL nosuch -EXISTS]", "[EXISTS t -DABL]",
            "[EXISTS u -DABL]", "[LISTUNIQUE t -DABL code list]"});
  // The leading 9 of the -FULLDEF answer is the position of CODE, right after the 8 places of
  // NAME. When given a file name, LISTUNIQUE returns the count, 3, and writes the values to that
  // file.
  EXPECT_EQ(
      run.out,
      "a,b,'x y'\n9,10,100\nNAME CODE\n9,3,3,I,0\n3,3,I,0\n' '\n.FALSE.\n.TRUE.\n.FALSE.\n3\n")
      << run;
  EXPECT_EQ(read_file("list"), "9\n10\n100\n");
}

TEST_F(MacroFunctions, ADamagedTableIsNamedByTheFunctionsOfItsItems) {
  make_table("t", {{"NAME", ItemType::character, 8, 8}}, {{"b"}, {"a"}});
  const std::string rows = table_file("T", ".dat");
  // Eleven is not a whole number of 8-wide rows, so the file's size alone gives the damage away.
  write_file(rows, read_file(rows).substr(0, 11));
  const Outcome run =
      type({"[LISTUNIQUE t -DABL name]", "[LISTITEM t -DABL]", "[ITEMINFO t -DABL name]"});
  EXPECT_EQ(run.out, "") << run;
  const std::string said = rows + " of the workspace cannot be read.\n";
  EXPECT_THAT(run.err, HasSubstr(said + "KSL ERROR   - Error evaluating function LISTUNIQUE"));
  EXPECT_THAT(run.err,
              HasSubstr(said + "KSL ERROR   - Argument  >> t <<  invalid, function LISTITEM"));
  EXPECT_THAT(run.err,
              HasSubstr(said + "KSL ERROR   - Argument  >> t <<  invalid, function ITEMINFO"));
}

// Adds a coverage whose counts can be worked out by hand, so that reports and reserved variables
// can be compared with known numbers.
class Describe : public MacroFunctions {
 protected:
  /// Two unit squares side by side, three arcs and two labels, with polygon topology, in ALBERS.
  static void make_parcels() {
    // The two open outlines have 3 segments each and the shared edge from (1,0) to (1,1) has 1,
    // which gives the 7 segments expected later. The edge is drawn once as its own arc, so both
    // squares are bounded by it.
    draw("cov",
         {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {{1, 1}, {2, 1}, {2, 0}, {1, 0}}, {{1, 0}, {1, 1}}},
         {Label::at(1, 0, {0.5, 0.5}), Label::at(2, 0, {1.5, 0.5})});
    // ASSERT_EQ returns from this helper only; the calling test carries on after a failure here.
    // Topology comes before the projection, and both need the coverage drawn above.
    ASSERT_EQ(zorexec({"topology", "cov", "--class", "poly"}).status, 0);
    write_file(
        "albers.prj",
        "PROJECTION ALBERS\nUNITS METERS\nPARAMETERS\n29 30 0\n45 30 0\n-96 0 0\n23 0 0\n0\n0\n");
    ASSERT_EQ(zorexec({"projection", "cov", "albers.prj"}).status, 0);
  }
};

TEST_F(Describe, LeavesItsFindingsInReservedVariables) {
  make_parcels();
  // The first &type reads a variable before any &describe has set it, so it must fail. The last
  // names one that does not exist at all, which has to give a different message.
  write_file(
      "m.ksl",
      "&severity &error &ignore\n&type %DSC$ARCS%\n&describe cov\n"
      "&type %DSC$ARCS% %DSC$SEGMENTS% %DSC$POLYGONS% %DSC$POINTS% %DSC$XMAX%\n"
      "&type %DSC$QTOPOLOGY% %DSC$TOPOLOGY_POLYGONS% %DSC$XAT_BYTES% %DSC$QEDIT%\n"
      "&type %PRJ$NAME% %PRJ$SP1%, %PRJ$CM%, %PRJ$UNITS% [LENGTH %PRJ$FLIP%]\n"
      "&type [EXISTS cov -CLEAN] [EXISTS cov -ROUTE] [EXISTS cov -POLYGON] [EXISTS cov -COVER]\n"
      "&type [EXISTS cov.x -POINT] %DSC$COVER% %DSC$FUZZY%\n&type [EXISTS cov -POINT.x]\n"
      "&type %DSC$ARCSX%\n");
  const Outcome run = zorexec({"run", "m"});
  // Three polygons are reported for two squares, one more than were drawn. PRJ$FLIP has length 0,
  // which shows that it is set but empty, since an unset variable would have failed the line.
  EXPECT_EQ(run.out,
            "3 7 3 2 2\n.TRUE. 2 0 .FALSE.\nALBERS 29 30 00.0000, -96 00 00.0000, METERS 0\n"
            ".TRUE. .FALSE. .TRUE. .TRUE.\n.FALSE. cov 0\n")
      << run;
  EXPECT_THAT(lines_of(run.err)[0], HasSubstr("Variable not set by previous &DESCRIBE directive"));
  EXPECT_THAT(run.err, HasSubstr("Argument  >> -POINT.x <<  invalid, function EXISTS"));
  EXPECT_THAT(run.err, HasSubstr("Undefined variable: DSC$ARCSX"));
  EXPECT_THAT(run.err, testing::Not(HasSubstr("LIBRARIES")));
}

TEST_F(Describe, PrintsAReport) {
  make_parcels();
  const Outcome run = zorexec({"describe", "cov"});
  ASSERT_EQ(run.status, 0) << run;
  EXPECT_THAT(run.out, HasSubstr("Description of DOUBLE precision coverage cov"));
  // The run of blanks is part of the match, so these checks also fix the column in which the
  // numbers are printed.
  EXPECT_THAT(run.out, HasSubstr("ARCS                                        3"));
  EXPECT_THAT(run.out, HasSubstr("Arc Segments                                7"));
  EXPECT_THAT(
      run.out,
      HasSubstr("POLYGONS                                    3        24               Yes\n"));
  EXPECT_THAT(run.out, HasSubstr("Xmin = "));
  EXPECT_THAT(run.out,
              HasSubstr("The coverage has not been Edited since the last TOPOMAKE or TOPOTIDY."));
  const Outcome missing = zorexec({"describe", "nosuch"});
  EXPECT_NE(missing.status, 0);
  EXPECT_THAT(missing.err, HasSubstr("Coverage nosuch not found"));
}

// A file whose count or box cannot be read is damage to report, not a feature class to leave out.
TEST_F(Describe, ADamagedFileIsReportedAndFailsTheDescription) {
  // Each row applies one kind of damage: a shorter file, a flipped byte or a box that is not a
  // number. A keep of 9999 leaves the length alone, because substr stops at the end of the string.
  const struct {
    const char* file;
    std::size_t keep;      ///< Bytes kept; the whole file when it is beyond the end.
    int changed_at;        ///< A byte turned over there, or -1.
    bool nan_box = false;  ///< The last box of the file starts with a NaN.
  } cases[] = {
      {"arc.adf", 150, -1}, {"arc.adf", 9999, 40}, {"lab.adf", 120, -1},        {"bnd.adf", 1, -1},
      {"bnd.adf", 0, -1},   {"pal.adf", 0, -1},    {"bnd.adf", 9999, -1, true},
  };
  for (const auto& [file, keep, changed_at, nan_box] : cases) {
    SCOPED_TRACE(fmt::format("{} cut to {} changed at {}{}", file, keep, changed_at,
                             nan_box ? ", its box not a number" : ""));
    const TempWorkspace own;
    // Built again for every case because the damage is not undone at the end of the loop.
    make_parcels();
    const fs::path damaged = fs::path("cov") / file;
    std::string bytes = read_file(damaged).substr(0, keep);
    // The complement changes all eight bits, so the byte is sure to differ from the original. The
    // use of at() makes a file too short for the offset throw instead of writing out of bounds.
    if (changed_at >= 0) bytes.at(changed_at) = static_cast<char>(~bytes.at(changed_at));
    // Every bit of the exponent and the fraction set: a NaN in either byte order.
    constexpr std::size_t box_size = 32;
    // Overwrites the first 8 of the last 32 bytes with the same number of bytes, so the file keeps
    // its size and only the value is wrong.
    if (nan_box) bytes.replace(bytes.size() - box_size, 8, 8, '\xFF');
    write_file(damaged, bytes);
    const Outcome run = zorexec({"describe", "cov"});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(fmt::format("{} of coverage cov cannot be read", file))) << run;
    // A report that stops halfway must not go on to state that the topology is up to date.
    EXPECT_THAT(run.out, Not(HasSubstr("has not been Edited"))) << run;
    // The same damage seen from a macro: the error is reported, yet the line after &describe still
    // runs because errors are ignored there.
    write_file("m.ksl", "&severity &error &ignore\n&describe cov\n&type after\n");
    const Outcome macro = zorexec({"run", "m"});
    EXPECT_THAT(macro.err, HasSubstr(fmt::format("{} of coverage cov cannot be read", file)))
        << macro;
    EXPECT_EQ(macro.out, "after\n") << macro;
  }
}

// A table list, item definitions, link or rows that their own sizes say are damaged are named, and
// the describe fails: never a coverage without its tables, or without its topology.
TEST_F(Describe, ADamagedTableIsNamedAndFailsTheDescription) {
  // Has to run before the list of cases, since table_file looks up the names of tables that this
  // call creates.
  make_parcels();
  const struct {
    std::string file;  ///< Found in the sound workspace.
    std::size_t keep;
  } cases[] = {
      {"dabl/zor.dir", 380 * 3 - 1},
      {"dabl/zor.dir", 100},
      {table_file("COV.PAT", ".dat"), 0},
      {table_file("COV.PAT", ".dat"), 499},
      {table_file("COV.PAT", ".nit"), 0},
      {table_file("COV.PAT", ".nit"), 150},
      {"cov/pat.adf", 31},
  };
  for (const auto& [file, keep] : cases) {
    SCOPED_TRACE(fmt::format("{} cut to {}", file, keep));
    // The sound bytes are kept and written back at the end of each turn, so one coverage serves
    // all cases and only one file is damaged at a time.
    const std::string sound = read_file(file);
    write_file(file, sound.substr(0, keep));
    const Outcome run = zorexec({"describe", "cov"});
    EXPECT_EQ(run.status, 1) << run;
    EXPECT_THAT(run.err, HasSubstr(fmt::format("{} of the workspace cannot be read.", file)))
        << run;
    // Neither phrase may appear: a table that cannot be read must not be passed off as a coverage
    // that merely lacks topology.
    EXPECT_THAT(run.out, Not(HasSubstr("Preliminary"))) << run;
    EXPECT_THAT(run.out, Not(HasSubstr("Use TOPOMAKE"))) << run;
    write_file(file, sound);
  }
  // Closes the loop's argument: with the last file restored the description succeeds again, so the
  // failures came from the cuts and not from leftovers.
  const Outcome sound = zorexec({"describe", "cov"});
  EXPECT_EQ(sound.status, 0) << sound;
  EXPECT_THAT(sound.out, HasSubstr("POLYGONS                                    3        24"));
}

// The directories above a dataset are taken as the file system spells them: a workspace beside one
// whose name differs only in letter case is never described in its place, nor missed for it.
TEST_F(Describe, AWorkspaceIsNotTakenForOneWhoseNameDiffersInCase) {
  // The two workspaces hold datasets with the same names but different sizes, 3 arcs against 1 and
  // 3 grid columns against 2, so a mix-up shows in the numbers as well as in the paths.
  const struct {
    const char* workspace;
    std::vector<Line> lines;
    const char* grid_columns;
    const char* grid_rows;
    const char* tin;
  } workspaces[] = {
      {"P_Q",
       {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{2, 0}, {2, 1}}},
       "3",
       "1 2 3\n4 5 6\n",
       "square"},
      {"p_q", {{{0, 0}, {0, 1}}}, "2", "1 2\n3 4\n", "grid"},
  };
  for (const auto& [workspace, lines, grid_columns, grid_rows, tin] : workspaces) {
    fs::create_directory(workspace);
    fs::current_path(workspace);
    draw("lk", lines);
    // The cell values arrive on standard input, and their layout has to agree with the column
    // count passed here and the 2 rows after it.
    const Outcome grid = run_program(
        {"gridmake", "layer", "g", "INT", "VALUES", grid_columns, "2", "3", "2", "10", "0", "0"},
        {.input = grid_rows});
    ASSERT_EQ(grid.status, 0) << grid;
    const Outcome made =
        run_program({source_path("tests/tin/write_tin.py").string(), "t", std::string(tin)});
    ASSERT_EQ(made.status, 0) << made;
    fs::current_path("..");
  }
  const std::string upper = (fs::current_path() / "P_Q").string();
  fs::current_path("P_Q");
  write_file("m.ksl",
             "&describe lk\n&type %DSC$ARCS% %DSC$FULL_COVER%\n&describe g\n"
             "&type %GRD$NCOLS% %GRD$FULL_GRID%\n&describe t\n&type %TIN$NNODES% %TIN$FULL_TIN%\n");
  const std::string expected = fmt::format("3 {0}/lk\n3 {0}/g\n4 {0}/t\n", upper);
  const Outcome run = zorexec({"run", "m"});
  EXPECT_EQ(run.out, expected) << run;
  const Outcome report = zorexec({"describe", "lk"});
  EXPECT_EQ(report.status, 0) << report;
  EXPECT_THAT(report.out, HasSubstr("ARCS                                        3")) << report;
  // With its namesake empty, the workspace is still found; the dataset's own name in any case.
  for (const auto& entry : fs::directory_iterator("../p_q"))
    fs::remove_all(entry.path());
  // The macro file is still in P_Q, so the same run is repeated and must give the same text now
  // that p_q has no content.
  EXPECT_EQ(zorexec({"run", "m"}).out, expected);
  EXPECT_EQ(zorexec({"describe", "LK"}).status, 0);
}

TEST_F(MacroFunctions, QuestionsAreAnsweredFromAPipe) {
  // The three input lines are used up in order. "maybe" is no valid answer, so QUERY asks again
  // and takes "ok" as true. The empty line makes RESPONSE return its default, bob. The last QUERY
  // finds the input at its end and returns .FALSE., although .TRUE. was passed to it.
  const Outcome run =
      type({"[QUERY 'Go']", "[RESPONSE 'Name' bob]", "[QUERY 'Go' .TRUE.]"}, "maybe\nok\n\n");
  EXPECT_EQ(run.out, ".TRUE.\nbob\n.FALSE.\n") << run;
  EXPECT_THAT(run.err, HasSubstr("Go? \nEnter YES, OKAY, NO, or QUIT: \nName: \n"));
}

TEST_F(MacroFunctions, ATaskIsStartedWithoutAShellAndLeavesNothing) {
  // A blank and a semicolon in the directory name would split a command line handed to a shell, so
  // the programs are found only if paths are passed on untouched.
  fs::create_directory("a b;c");
  fs::current_path("a b;c");
  // Reads the whole file into a variable before writing, because redirecting output to a file
  // while reading it would empty it first.
  write_script("prog", R"(text=$(tr a-z A-Z < "$1"); echo "$text" > "$1")");
  // Works through standard input and output instead of a file. It is called as "filter", so the
  // lookup has to ignore case and supply the ending; the extra "more" checks that only the first
  // line of output is returned.
  write_script("Filter.exe", "tr a-z A-Z; echo more");
  write_script("mute", "");
  write_script("failing", "exit 3");
  const Outcome run =
      type({"[TASK prog file hello]", "[TASK prog 'FILE a b']", "[TASK filter hello]",
            "[TASK mute x]", "[TASK failing 'file x']", "[TASK nosuch x]"});
  EXPECT_EQ(run.out, "HELLO\nA B\nHELLO\n") << run;
  // The two come from mute, which produces no output, and failing, which exits with 3. The program
  // that cannot be found has a message of its own.
  EXPECT_THAT(lines_of(run.err),
              testing::Contains(HasSubstr("Problem in executing TASK function")).Times(2));
  EXPECT_THAT(run.err, HasSubstr("Error finding program file nosuch in function TASK"));
  // Only the scripts and the macro remain, so the files used to exchange text with the programs
  // were removed, even after the tasks that failed.
  EXPECT_THAT(names_in(), ElementsAre("Filter.exe", "failing", "m.ksl", "mute", "prog"));
  EXPECT_THAT(snapshot(workspace.scratch_path()), IsEmpty());
}

}  // namespace
}  // namespace zor::test
