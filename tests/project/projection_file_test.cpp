/*
 * Sends projection definitions through the writer and the reader and expects the same ones back,
 * and expects damaged or contradictory text to be refused with a message that tells what is wrong.
 * The writer takes a user-defined datum's shift from the output side of the state behind prjcmn(),
 * while the reader leaves what it found on the input side, so datum tests set one and look at the
 * other. In the one-line texts a slash stands for a line end. Further tests type the same keywords
 * at a scripted terminal, compare datasets and run the command, checking that failures leave files
 * and state alone.
 */
#include <filesystem>
#include <limits>

#include "harness/program.h"
#include "platform/vkbase/projection_settings.h"
#include "platform/vkbase/terminal.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "project/definition/angles.h"
#include "project/definitions.h"
#include "project/files/comparison.h"
#include "project/files/parser.h"
#include "support/rollback.h"
#include "support/text.h"
#include "zorlib/commands/vocabulary.h"

namespace zor::project {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Code = ProjectionCode;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

class ProjectionFile : public ProjectionTest {
 protected:
  // Takes off the blanks that fill each line up to 80 columns, so that the expected lines can be
  // given without them.
  static std::vector<std::string> trimmed_lines(const std::string& path) {
    auto lines = test::lines_of(test::read_file(path));
    for (std::string& line : lines) {
      line = std::string(trim_right(line));
    }
    return lines;
  }

  // Leaves written.prj in place, and several tests look into it afterwards. The checks are EXPECT
  // because a fatal ASSERT cannot stand in a function that returns a value.
  static Definition read_back(const Definition& definition) {
    EXPECT_EQ(prjcrsC("written.prj", plain_file, definition), Status::ok);
    Definition back;
    EXPECT_EQ(prjgtsC("written.prj", plain_file, back), Status::ok);
    return back;
  }
};

// The file holds zone 405 without the 10000 of zone 10405; under NAD83 the reader gives 10405
// again.
TEST_F(ProjectionFile, StatePlaneIsWrittenIn80ColumnsAndReadsBack) {
  Definition definition{.projection = Code::state_plane,
                        .zone = 10405,
                        .units = Units::feet,
                        .spheroid = Spheroid::grs1980,
                        .datum = Datum::nad83};
  const Definition back = read_back(definition);
  EXPECT_THAT(
      trimmed_lines("written.prj"),
      ElementsAre("Projection    STATEPLANE", "Fipszone      405", "Datum         NAD83",
                  "Zunits        NO", "Units         FEET", "Spheroid      GRS1980",
                  "Xshift        0.0000000000", "Yshift        0.0000000000", "Parameters"));
  // Nine lines of 80 columns, each with its line end, make 729 bytes.
  EXPECT_EQ(test::read_file("written.prj").size(), 9 * 81);
  EXPECT_EQ(back.projection, Code::state_plane);
  EXPECT_EQ(back.zone, 10405);
  EXPECT_EQ(back.datum, Datum::nad83);
  EXPECT_EQ(back.spheroid, Spheroid{-8});
  EXPECT_EQ(back.units, Units::feet);

  // Unlike prjcrsC, PRJCRS changes the caller's definition: its zone is now the short number that
  // went into the file.
  ASSERT_EQ(PRJCRS("written.prj", plain_file, definition), Status::ok);
  EXPECT_EQ(definition.zone, 405);
}

// The datum comes back as Datum::named, and which one it was is then told by the name in the
// common state.
TEST_F(ProjectionFile, WorldDatumsComeBackAsNamedOnesFromTheInstalledList) {
  const Definition back = read_back({.projection = Code::geographic,
                                     .units = Units::decimal_degrees,
                                     .spheroid = Spheroid::wgs84,
                                     .datum = Datum::wgs84});
  EXPECT_EQ(back.datum, Datum::named);
  EXPECT_EQ(back.spheroid, Spheroid{-27});
  EXPECT_EQ(prjcmn().datum_name, "WGS84");

  EXPECT_EQ(parsed("PROJECTION UTM/ZONE 3/DATUM wgs72/PARAMETERS").spheroid, Spheroid::wgs1972);
  EXPECT_THAT(prjcmn().datum(Side::input).shift, ElementsAre(0, 0, 4.5, 0, 0, -0.554, 0.2263));
  // The returned definition is dropped, since what counts is the shift left on the input side.
  // With THREE the first three numbers stay, and -0.554 and 0.2263 become 0.
  parsed("PROJECTION UTM/ZONE 3/DATUM WGS72 THREE/PARAMETERS");
  EXPECT_THAT(prjcmn().datum(Side::input).shift, ElementsAre(0, 0, 4.5, 0, 0, 0, 0));
}

TEST_F(ProjectionFile, ADamagedDatumsListIsNamedAndNotTakenForItsEnd) {
  ::setenv("ZORHOME", workspace_.path().c_str(), 1);
  // Takes the variable away again when the test ends, on a failed assertion too, so that later
  // tests do not read the list planted here.
  const Rollback home([] { ::unsetenv("ZORHOME"); });
  constexpr std::string_view good = "GOOD 6378137 298.25 0 0 0 0 0 0 0\n";
  constexpr std::string_view wanted = "ATLANTIS 6378137 298.25 1 2 3 0 0 0 0\n";
  // Each of these goes between a good record and the one that is looked for. A reader that took
  // the failed read for the end of the list would answer with an invalid name instead of pointing
  // to record 2. 1e999 is beyond the range of a double.
  const std::string damaged_records[] = {
      "BAD 6378137 nan 0 0 0 0 0 0 0\n",
      "BAD 6378137 1e999 0 0 0 0 0 0 0\n",
      "BAD 6378137 298.25 0 0 zero 0 0 0 0\n",
  };
  for (const std::string& damaged : damaged_records) {
    messages_.clear();
    test::write_file("share/zor/data/datums.par",
                     std::string(good) + damaged + std::string(wanted));
    Definition definition;
    EXPECT_EQ(parse("PROJECTION UTM/ZONE 3/DATUM ATLANTIS/PARAMETERS", definition), Status::failed);
    EXPECT_THAT(messages_.text(), HasSubstr("Record 2 of the datums list")) << damaged;
    EXPECT_THAT(messages_.text(), Not(HasSubstr("Invalid <name>."))) << damaged;
  }
  // A record that the end of the file cuts short.
  messages_.clear();
  test::write_file("share/zor/data/datums.par", std::string(good) + "ATLANTIS 6378137 298.25 1");
  Definition definition;
  EXPECT_EQ(parse("PROJECTION UTM/ZONE 3/DATUM ATLANTIS/PARAMETERS", definition), Status::failed);
  EXPECT_THAT(messages_.text(), HasSubstr("Record 2 of the datums list"));

  // The same list without the damage: ATLANTIS is found, so the refusals above come from the bad
  // records alone.
  test::write_file("share/zor/data/datums.par", std::string(good) + std::string(wanted));
  EXPECT_EQ(parsed("PROJECTION UTM/ZONE 3/DATUM ATLANTIS/PARAMETERS").datum, Datum::named);
  EXPECT_THAT(prjcmn().datum(Side::input).shift, ElementsAre(1, 2, 3, 0, 0, 0, 0));
}

// A dataset without a projection is an ordinary answer, given as ok and without a message. The
// definition is reset all the same, so UTM and zone 4 from before the call do not survive.
TEST_F(ProjectionFile, AMissingFileIsUnknownAndABadOneIsReportedToo) {
  Definition definition{.projection = Code::utm, .zone = 4};
  EXPECT_EQ(prjgtsC("nowhere", DatasetKind::coverage, definition), Status::ok);
  EXPECT_EQ(definition, Definition{});
  EXPECT_THAT(messages_.texts(), IsEmpty());

  EXPECT_EQ(parse("PROJEKTION UTM", definition), Status::failed);
  EXPECT_EQ(definition, Definition{});
  EXPECT_THAT(messages_.texts(),
              ElementsAre("PROJECT ERROR : Line 1 - Unrecognized keyword",
                          "PROJECT error for given.prj defaulting to Projection UNKNOWN"));
}

TEST_F(ProjectionFile, AFileThatCannotBeReadSaysWhy) {
  // What the message names depends on where the text stops: a line number before PARAMETERS, the
  // missing answer after it. The Mercator text has its first angle, 10 0 0, so the latitude of
  // true scale is the one it lacks.
  const std::pair<std::string, std::string_view> cut_short[] = {
      {"", "PROJECT ERROR : The file is empty"},
      {"\n\n", "PROJECT ERROR : Line 2 - The file ends before PARAMETERS"},
      {"PROJECTION UTM\nZONE 17\n", "PROJECT ERROR : Line 2 - The file ends before PARAMETERS"},
      {"PROJECTION MERCATOR\nPARAMETERS\n10 0 0\n",
       "PROJECT ERROR : The input ends before the line of the latitude of true scale"},
      {"PROJECTION SPACE_OBLIQUE_MERCATOR\nPARAMETERS\n",
       "PROJECT ERROR : The input ends before the line of the LANDSAT vehicle ID (1,2,3,4,5)"},
      {"PROJECTION UPS\nPARAMETERS\n",
       "PROJECT ERROR : The input ends before the line of the Pole < NORTHPOLE | SOUTHPOLE >"},
      // The line reader would cut off the 18 and leave zone 17.
      {"PROJECTION UTM\nZONE 17" + std::string(1100, ' ') + "18\nPARAMETERS\n",
       "PROJECT ERROR : Line 2 - The line is longer than 1024 characters"},
  };
  for (const auto& [text, message] : cut_short) {
    messages_.clear();
    test::write_file("cut.prj", text);
    // Begins with a projection other than the default, so that the reset after a failure can be
    // seen.
    Definition definition{.projection = Code::utm};
    EXPECT_EQ(PRJGET("cut.prj", plain_file, definition), Status::failed) << text;
    EXPECT_EQ(definition, Definition{});
    EXPECT_THAT(messages_.texts(),
                ElementsAre(message, "PROJECT error for cut.prj defaulting to Projection UNKNOWN"));
  }

  messages_.clear();
  // A folder does exist, so it must not pass for a missing file, and the message says what stands
  // in the way.
  std::filesystem::create_directory("folder.prj");
  Definition definition;
  EXPECT_EQ(PRJGET("folder.prj", plain_file, definition), Status::failed);
  EXPECT_THAT(messages_.texts(),
              ElementsAre(HasSubstr("folder.prj is not a file"),
                          "PROJECT error for folder.prj defaulting to Projection UNKNOWN"));
}

// The comparison is exact, so the writer may not lose digits of very small numbers. Printed with
// ten decimals, as the shifts are, 2.5e-12, 4e-11 and -1e-300 would all come back as 0.
TEST_F(ProjectionFile, AWrittenFileReadsBackToTheSameProjection) {
  const Definition definitions[] = {
      {.projection = Code::old_equidistant,
       .parameters = {0, 0, 300000, 400000, -1000000, 250000, 1000, 2000, 1}},
      {.projection = Code::utm,
       .zone = 17,
       .units = Units::user,
       .units_factor = 2.5e-12,
       .parameters = {0, 0, 1}},
      {.projection = Code::mercator, .parameters = {0, 0, 1, 0, 0, 0, 4e-11, -1e-300}},
  };
  for (const Definition& definition : definitions) {
    const Definition back = read_back(definition);
    EXPECT_EQ(back.projection, definition.projection) << test::read_file("written.prj");
    EXPECT_EQ(back.units_factor, definition.units_factor);
    EXPECT_EQ(back.parameters, definition.parameters);
  }
}

TEST_F(ProjectionFile, EveryKeywordSurvivesWritingAndReading) {
  // Angles are packed into one number: 29 30 15.5 becomes 29 * 10000 + 30 * 100 + 15.5 = 293015.5,
  // and 45.5 degrees becomes 453000. Words behind the seconds are passed over, and the empty line
  // after -0 30 0 leaves its parameter at 0. Keywords may be in lower case, and PROJECTION may be
  // shortened.
  const Definition definition = parsed(
      "* a comment//proj albers/units 0.3048/zunits CUBITS/datum nad83 cnt/xshift 10.5/yshift -2/"
      "densify 3/generalize 4.5/quadrant sw/switch yes/format (2F12.3)/parameters 6378137 6356752/"
      "29 30 15.5 and the rest/45.5/-0 30 0//100.25/-200");
  const Definition expected{
      .flip = Flip::yes,
      .x_shift = 10.5,
      .y_shift = -2,
      .quadrant = Quadrant::sw,
      .projection = Code::albers,
      .units = Units::user,
      .units_factor = 0.3048,
      .z_units = ZUnits::named,
      .z_units_name = "CUBITS",
      .spheroid = Spheroid{-8},
      .parameters = {6378137, 6356752, 293015.5, 453000, -3000, 0, 100.25, -200},
      .format = "(2F12.3)",
      .densify = true,
      .densify_distance = 3,
      .generalize = true,
      .generalize_distance = 4.5,
      .datum = Datum::nad83_cnt};
  EXPECT_EQ(definition, expected);
  EXPECT_EQ(read_back(definition), expected);
  // The minus sign must be kept apart from the degrees, as a whole number 0 cannot carry it.
  // Without that, -3000 would come back as 3000.
  EXPECT_THAT(trimmed_lines("written.prj"), Contains("-0 30  0.000 /* central meridian"));
}

TEST_F(ProjectionFile, TextsWithBlanksCommasOrQuotesSurviveWritingAndReading) {
  // A quote inside a quoted text is doubled. The last format has 78 characters, 80 with its
  // quotes, so together with its keyword it runs past the usual 80 columns and must still be
  // written whole.
  const std::string_view lines[] = {
      "PROJECTION UTM/ZONE 17/ZUNITS 'CUBIC FEET'/PARAMETERS",
      "PROJECTION UTM/ZONE 17/ZUNITS 'SURVEYOR''S FEET'/PARAMETERS",
      "PROJECTION UTM/ZONE 17/FORMAT '(F10.2, F10.2)'/PARAMETERS",
      "PROJECTION UTM/ZONE 17/FORMAT '(2F12.3,1X)'/PARAMETERS",
      "PROJECTION UTM/ZONE 17/FORMAT "
      "'(F10.2,F10.2,F10.2,F10.2,F10.2,F10.2,F10.2,F10.2,F10.2,F10.2,F10.2,F10.2,F6.2)'/PARAMETERS",
  };
  for (const std::string_view text : lines) {
    const Definition definition = parsed(text);
    EXPECT_EQ(read_back(definition), definition) << text << '\n' << messages_.text();
  }
}

TEST_F(ProjectionFile, TextsOfFilesWrittenWithoutQuotesAreReadWhole) {
  // Without quotes the value goes on over blanks and commas up to the end of the text. The blanks
  // that follow the format are not part of it.
  const Definition definition = parsed(
      "PROJECTION UTM/ZONE 17/ZUNITS CUBIC FEET/FORMAT (2F12.3,1X)   /* as the grid has it/"
      "PARAMETERS");
  EXPECT_EQ(definition.z_units, ZUnits::named);
  EXPECT_EQ(definition.z_units_name, "CUBIC FEET");
  EXPECT_EQ(definition.format, "(2F12.3,1X)");
}

TEST_F(ProjectionFile, MistakesAreNamed) {
  // Zone 2147483000 still fits a 32-bit integer, being 647 below its top, so the overflow arises
  // in the arithmetic on it, as adding 10000 would cause. A user-defined datum is refused with two
  // or four numbers, whereas three or seven are accepted. The standard parallels 30 and -30 mirror
  // each other across the equator, and a cone through both would open into a cylinder.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"PROJECTION FEET", "Incorrect PROJECTION option"},
      {"UNITS 0", "Incorrect UNITS option"},
      {"ZUNITS -1", "Incorrect ZUNITS option"},
      {"DENSIFY -1", "DENSIFY units must NOT be less then 0.0"},
      {"GENERALIZE YES", "Incorrect GENERALIZE option"},
      {"FIPSZONE 2147483000", "Integer overflow."},
      {"SPHEROID NADCON", "incorrect SPHEROID option"},
      {"DATUM NAD27/SPHEROID GRS80", "CLARKE1866 spheroid is required for NAD27 datum"},
      {"PROJECTION NEWZEALAND_GRID/SPHEROID AIRY", "INT1909 spheroid is required"},
      {"DATUM NAD83 XYZ", "<name> {method}"},
      {"DATUM ATLANTIS", "Invalid <name>."},
      {"DATUM WGS84 FIVE", "Invalid <method>."},
      {"DATUM USER_DEFINED 1 2", "Invalid DATUM syntax."},
      {"DATUM USER_DEFINED 1 2 3 4", "Incorrect DATUM syntax."},
      {"DATUM USER_DEFINED 1 2 3/PARAMETERS", "Spheroid parameters must be specified"},
      {"PARAMETERS -1 2", "{semi-major axis} {semi-minor axis}"},
      {"PROJECTION GEOGRAPHIC/PARAMETERS", "Invalid UNITS-PROJECTION combination"},
      {"PROJECTION MERCATOR/PARAMETERS/west", "Error parsing degrees"},
      {"PROJECTION MERCATOR/PARAMETERS/10 61 0", "Error parsing minutes of degree"},
      {"PROJECTION MERCATOR/PARAMETERS/10 0/0 0 0/0/0", "Error parsing seconds of degree"},
      {"PROJECTION MERCATOR/PARAMETERS/10 0 0", "PROJECT error"},
      {"PROJECTION UTM/ZONE 3", "PROJECT error"},
      {"PROJECTION UPS/PARAMETERS/EQUATORIAL", "Illegal Pole."},
      {"PROJECTION RSO/PARAMETERS/3", "Illegal option, must be 1 or 2"},
      {"PROJECTION SPACE_OBLIQUE_MERCATOR/PARAMETERS/4/240", "Path 240 is out of range."},
      {"PROJECTION SIMPLE_CONIC/PARAMETERS/2/0.0/0.0/30 0 0/-30 0 0", "Invalid standard parallel"},
      // A line whose end a damaged file joined to the next one's keyword.
      {"PROJECTION UTM/ZONE 17 \xff\xff\xffUM NAD83/PARAMETERS", "Line 2 - Unexpected text after"},
      {"PROJECTION UTM 17/PARAMETERS", "Line 1 - Unexpected text after"},
  };
  for (const auto& [text, message] : cases) {
    // Messages and definition start afresh for each text, so no case can pass on what an earlier
    // one left behind.
    messages_.clear();
    Definition definition;
    EXPECT_EQ(parse(text, definition), Status::failed) << text;
    EXPECT_THAT(messages_.text(), HasSubstr(message)) << text;
  }
}

TEST_F(ProjectionFile, ARemarkAfterAKeywordsValuesIsNoUnexpectedText) {
  // The file gets real line ends here, which leaves the slash of a remark free to be just that. A
  // remark counts with or without a blank after its opening sign.
  test::write_file(
      "remarks.prj",
      "PROJECTION UTM /* the projection\nZONE 17 /*the zone\nDATUM NAD83\nPARAMETERS\n");
  Definition definition;
  ASSERT_EQ(PRJGET("remarks.prj", plain_file, definition), Status::ok) << messages_.text();
  EXPECT_EQ(definition.zone, 17);
  EXPECT_THAT(messages_.text(), testing::Not(HasSubstr("Unexpected")));
}

TEST_F(ProjectionFile, SomeProjectionsChooseTheirSpheroid) {
  // ECKERT4 replaces GRS80 by the sphere but lets WGS84 stand.
  EXPECT_EQ(parsed("PROJECTION ECKERT4/SPHEROID GRS80/PARAMETERS/0.0").spheroid, Spheroid::sphere);
  EXPECT_EQ(parsed("PROJECTION ECKERT4/SPHEROID WGS84/PARAMETERS/0.0").spheroid, Spheroid{-27});
  // The British grid brings its own spheroid, which wins over the one that belongs to NAD83.
  EXPECT_EQ(parsed("PROJECTION GREATBRITAIN_GRID/DATUM NAD83/PARAMETERS").spheroid, Spheroid::airy);
  parsed("SPHEROID FISCHER1960/PARAMETERS");
  EXPECT_NEAR(prjcmn().datum(Side::input).semi_minor, 6356784.2836, 1e-3);
}

TEST_F(ProjectionFile, AFailedWriteLeavesTheOldFile) {
  test::write_file("old.prj", "as it was");
  // The old equidistant projection is accepted elsewhere with 1 in its ninth parameter and refused
  // here with 0.5. For Mercator the sixth parameter is the latitude of true scale, and 900000
  // packs 90 degrees, which is a pole.
  const Definition refused[] = {
      {.projection = Code::utm, .units = Units::radians},
      {.projection = Code::hotine},
      {.projection = Code::utm, .spheroid = Spheroid{30}},
      {.projection = Code::old_equidistant, .parameters = {0, 0, 0, 0, 0, 0, 0, 0, 0.5}},
      // Numbers that are not finite would make a file that cannot be read back.
      {.x_shift = nan, .projection = Code::utm, .zone = 17},
      {.projection = Code::utm, .zone = 17, .units = Units::user, .units_factor = infinity},
      {.projection = Code::utm, .zone = 17, .parameters = {nan}},
      {.projection = Code::mercator, .parameters = {0, 0, 0, 0, nan}},
      {.projection = Code::mercator, .parameters = {0, 0, 0, 0, 0, 0, -infinity}},
      {.projection = Code::utm, .zone = 17, .densify = true, .densify_distance = nan},
      {.projection = Code::utm, .zone = 17, .datum = Datum::user_defined},
      // Nor may it hold what its reader refuses.
      {.projection = Code::mercator, .parameters = {0, 0, 0, 0, 3e13}},
      {.projection = Code::cassini, .parameters = {0, 0, 1e10}},
      {.projection = Code::transverse},
      {.projection = Code::mercator, .parameters = {0, 0, 0, 0, 0, 900000}},
      {.projection = Code::sinusoidal, .parameters = {-1}},
      {.projection = Code::equidistant_conic},
      {.projection = Code::none},
  };
  // Meant for the case with the user-defined datum: its shift is not part of the definition but is
  // read from the output side, where the third number is now not finite.
  prjcmn().datum(Side::output).shift = {1, 2, nan};
  for (const Definition& definition : refused) {
    messages_.clear();
    EXPECT_EQ(prjcrsC("old.prj", plain_file, definition), Status::failed);
    // The snapshot has to show old.prj with its old text and nothing beside it, so a refused write
    // may not leave a half-made or temporary file either.
    EXPECT_EQ(test::snapshot(), (test::Snapshot{{"old.prj", "as it was"}}));
    EXPECT_THAT(messages_.texts(), Not(IsEmpty())) << static_cast<int>(definition.projection);
  }
}

TEST_F(ProjectionFile, AFileThatWillNotReadBackIsWrittenWithAWarning) {
  // Each definition breaks a rule of the reader, such as NAD27 needing the Clarke 1866 spheroid.
  // The writer does not refuse it: it returns ok, warns, and leaves a file that fails on reading.
  const Definition definitions[] = {
      {.projection = Code::utm,
       .zone = 17,
       .spheroid = Spheroid::clarke1866,
       .datum = Datum::nad83},
      {.projection = Code::utm, .zone = 17, .spheroid = Spheroid::bessel, .datum = Datum::nad27},
      {.projection = Code::new_zealand_grid, .spheroid = Spheroid::airy},
  };
  for (const Definition& definition : definitions) {
    messages_.clear();
    EXPECT_EQ(prjcrsC("written.prj", plain_file, definition), Status::ok);
    EXPECT_THAT(messages_.texts(MessageKind::warn),
                ElementsAre(HasSubstr("written.prj will not read back: ")));
    Definition back;
    EXPECT_EQ(prjgtsC("written.prj", plain_file, back), Status::failed);
  }
}

TEST_F(ProjectionFile, ALongDatumLineIsWrittenWhole) {
  // With single blanks the line comes to 91 characters, more than the usual 80. The first three
  // numbers are written with three decimals and the other four with four, so these values lose
  // nothing and can be compared exactly.
  const std::array<double, 7> shift{-12345.678, -23456.789, -34567.891, -100.1234,
                                    -200.2345,  -300.3456,  -400.4567};
  prjcmn().datum(Side::output).shift = shift;
  read_back({.projection = Code::utm, .zone = 1, .datum = Datum::user_defined});
  EXPECT_EQ(prjcmn().datum(Side::input).shift, shift);
}

TEST_F(ProjectionFile, AtTheTerminalErrorsAreForgivenAndShowAnswers) {
  // A wrong line typed by a user is reported as information and does not end the definition,
  // whereas in a file it would. After PARAMETERS the first answer is blank and keeps its default;
  // the second, 9 0 0, is the central meridian.
  const ScriptedTerminal user(as_lines(
      "PROJECTION TRANSVERSE/NONSENSE/XSHIFT 5/SHOW XSHIFT/SHOW FLIP/FORMAT (2I5)/SHOW FORMAT/"
      "SHOW PARAMETERS/PARAMETERS//9 0 0///"));
  ASSERT_EQ(PRJSCM(Side::output, Load::always, typed_definition, ""), Status::ok);
  EXPECT_THAT(messages_.texts(MessageKind::inform),
              ElementsAre("PROJECT ERROR : Line 2 - Unrecognized keyword", "5.0000000000", "NO",
                          "(2I5)", "Parameters"));
  EXPECT_THAT(messages_.texts(MessageKind::output), testing::SizeIs(5));
  EXPECT_THAT(user.prompts(), HasSubstr("scale factor at central meridian"));
  // No zone was typed, so 62 is what the definition holds by itself. The reference longitude is
  // the typed 9 0 0, packed as 90000 and turned into radians.
  EXPECT_EQ(VALPRJ(Side::output, SideItem::zone), 62);
  EXPECT_EQ(PRJRLN(), DMSRAD(90000));
  EXPECT_EQ(PRJGDR(), Side::input);
}

TEST_F(ProjectionFile, ParameterLinesSetTheirDefaultsBeforeTheChoice) {
  Definition oblique{.projection = Code::oblique_mercator, .parameters = {0, 0, 0.5}};
  Definition landsat{.projection = Code::space_oblique_mercator};
  for (Definition* definition : {&oblique, &landsat}) {
    // 9 is not a valid choice for either projection, and QUIT then ends the editing as failed. The
    // defaults must be there even so: the 0.5 in the third parameter of the oblique projection has
    // given way to 1.
    const ScriptedTerminal user(as_lines("PARAMETERS/9/QUIT"));
    EXPECT_EQ(PRJPRS(*definition, ParseMode::editing), Status::failed);
  }
  EXPECT_EQ(oblique.parameters[2], 1);
  EXPECT_EQ(landsat.parameters[2], 1);
  EXPECT_EQ(landsat.parameters[3], 1);
}

TEST_F(ProjectionFile, AFailedDefinitionLeavesTheSideAsItWas) {
  load(Side::output, "PROJECTION POLYCONIC/DATUM WGS72/PARAMETERS/20.0/0.0/0/0");
  // A copy taken while the good definition is in force, to hold the state against after the two
  // failures.
  const ProjectionState before = prjcmn();
  // The script names a new datum and spheroid before it runs out in the middle of the parameters.
  // The datums and the reference longitude must therefore come through unchanged along with the
  // definition.
  const ScriptedTerminal user(
      as_lines("PROJECTION MERCATOR/DATUM USER_DEFINED 1 2 3/SPHEROID AIRY/PARAMETERS/50.0"));
  EXPECT_EQ(PRJSCM(Side::output, Load::always, typed_definition, ""), Status::failed);
  EXPECT_EQ(PRJSCM(Side::output, Load::always, plain_file, "missing"), Status::failed);
  EXPECT_THAT(messages_.texts(),
              ElementsAre("Error defining the Projection", "Projection is UNKNOWN"));
  // Entry 1 of sides is the output side, the one both failed calls were aimed at.
  EXPECT_EQ(PRJSAV(Side::output).definition, before.sides[1].definition);
  EXPECT_EQ(prjcmn().datums, before.datums);
  EXPECT_EQ(PRJRLN(), before.reference_longitude);
}

TEST_F(ProjectionFile, TheDefinitionsOnlyEditionUsesTheSecondVocabulary) {
  // The keywords are installed in the second place while the first stays empty, so parsing
  // succeeds only if this edition looks there. SHOW is then refused.
  install_vocabularies({}, projection_vocabulary());
  PRJREG(Edition::definitions_only);
  EXPECT_EQ(parsed("PROJECTION UTM/ZONE 17/PARAMETERS").parameters, Parameters{});
  Definition definition;
  EXPECT_EQ(parse("SHOW UNITS/PARAMETERS", definition), Status::failed);
  EXPECT_EQ(LNTVGT(), 1);

  // A line waits at the terminal while a file is written and read. If the reader took an answer
  // from the terminal, TTREAD would no longer find this text.
  const ScriptedTerminal user("not to be swallowed\n");
  // The definition came without parameters, yet the sixth is filled in: -810652.3 packs -81
  // degrees, 6 minutes and 52.3 seconds.
  EXPECT_EQ(read_back({.projection = Code::universal_polar}).parameters[5], -810652.3);
  EXPECT_EQ(TTREAD(), "not to be swallowed");
  // Undoes the exchange at the top of the test, so that the first place holds the keywords again.
  install_vocabularies(projection_vocabulary(), {});
}

TEST_F(ProjectionFile, DatasetsAreComparedWithTheFirstKnownProjection) {
  constexpr DatasetKind cover = DatasetKind::coverage;
  // Without a prj.adf in it, this dataset has no known projection.
  std::filesystem::create_directory("bare");
  test::write_file("ten/prj.adf", as_lines("PROJECTION UTM/ZONE 10/PARAMETERS"));
  test::write_file("flipped/prj.adf", as_lines("PROJECTION UTM/ZONE 10/FLIP YES/PARAMETERS"));
  test::write_file("eleven/prj.adf", as_lines("PROJECTION UTM/ZONE 11/PARAMETERS"));
  test::write_file("broken/prj.adf", as_lines("PROJECTION UTM/ZONE 12"));

  PRJIN1();
  EXPECT_EQ(PRJCP1("bare", cover), Status::failed);
  // An unknown projection agrees with the others at this level and does not become the standard:
  // bare comes first, but the later message names ten. The different FLIP does not count here
  // either.
  for (const char* name : {"bare", "ten", "flipped"}) {
    EXPECT_EQ(PRJCM1(name, cover), Status::ok) << name;
  }
  EXPECT_EQ(PRJCM1("eleven", cover), Status::failed);
  EXPECT_THAT(messages_.texts(),
              ElementsAre("Projections for COVERAGE   ten and COVERAGE   eleven do NOT match."));
  // At the full level an unknown projection no longer agrees with a known one. The level outlasts
  // the call, so it is set back to partial afterwards.
  PRJ_SET_CMPLVL(ComparisonLevel::full);
  EXPECT_EQ(PRJCMP("ten", cover, "bare", cover), Status::failed);
  PRJ_SET_CMPLVL(ComparisonLevel::partial);

  // Zone 40 on the input side must still be there at the end, although the calls in between read
  // other files and give bare a projection. PRJCP1 failed for bare right after PRJIN1; now it
  // succeeds and PRJCHECK turns from unknown to yes.
  load(Side::input, "PROJECTION UTM/ZONE 40/PARAMETERS");
  EXPECT_EQ(PRJCHECK("bare", cover), Defined::unknown);
  EXPECT_EQ(PRJCHECK("broken", cover), Defined::unreadable);
  EXPECT_EQ(PRJCP1("bare", cover), Status::ok);
  EXPECT_EQ(PRJCHECK("bare", cover), Defined::yes);
  EXPECT_EQ(VALPRJ(Side::input, SideItem::zone), 40);
}

TEST_F(ProjectionFile, TheCommandGivesACoverageItsProjectionOrChangesNothing) {
  // The command runs as a program of its own, so its results are seen through its exit status, its
  // error text and the files it leaves.
  ASSERT_EQ(CCREAT("roads"), Status::ok);
  test::write_file("good", as_lines("projection utm/zone 17/datum user_defined 1 2 3/spheroid airy/"
                                    "parameters"));
  test::write_file("bad", as_lines("projection utm/zone seventeen/parameters"));
  const auto run = test::zorexec({"projection", "roads", "good"});
  ASSERT_EQ(run.status, 0) << run;
  // Three shifts were given and seven are written, the missing ones as 0.
  EXPECT_THAT(trimmed_lines("roads/prj.adf"),
              Contains("Datum USER_DEFINED 1.000 2.000 3.000 0.0000 0.0000 0.0000 0.0000"));

  test::write_file("empty", "");
  const auto empty = test::zorexec({"projection", "roads", "empty"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_THAT(empty.err, HasSubstr("The file is empty"));

  // Taken with the good projection in place, so that the four failures below are measured against
  // a coverage that has something to lose.
  const test::Snapshot before = test::snapshot();
  EXPECT_EQ(test::zorexec({"projection", "roads", "bad"}).status, 1);
  EXPECT_EQ(test::zorexec({"projection", "roads", "missing"}).status, 1);
  EXPECT_EQ(test::zorexec({"projection", "rivers", "good"}).status, 1);
  // A limit of 200 bytes stops the write part of the way, since two padded lines of 81 bytes fit
  // and a third does not. The projection already there must survive this.
  EXPECT_EQ(test::zorexec({"projection", "roads", "good"}, {.file_size_limit = 200}).status, 1);
  EXPECT_EQ(test::snapshot(), before);
}

}  // namespace
}  // namespace zor::project
