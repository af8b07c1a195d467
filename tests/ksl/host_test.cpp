// The interpreter and the world around it: the terminal, files, threads and the host program.

#include <utility>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/waiting.h"
#include "ksl/host/bridges.h"
#include "ksl/host/callbacks.h"
#include "ksl/host/debug_assignments.h"
#include "ksl/input/debug.h"
#include "ksl/input/prompt.h"
#include "ksl/input/threads.h"
#include "ksl/state/encoding.h"
#include "ksl/state/host_program.h"
#include "ksl/state/system_command.h"
#include "ksl/state/user_files.h"
#include "ksl/text/usage.h"
#include "macros/session.h"
#include "platform/vkbase/call_slots.h"
#include "platform/vkbase/line_input.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/process.h"
#include "platform/vkbase/terminal.h"
#include "platform/vkbase/window_services.h"
#include "zorlib/arguments/sub_program.h"

namespace zor::test {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

// In these tests run executes its text as the macro file m.ksl, and type enters it at the
// terminal; both return the commands and messages joined by " / ". An error from a macro carries
// its line number, as in E4, while one from the terminal has a plain E.
class Host : public ::testing::Test, public MacroSession {};

TEST_F(Host, DataBlockFeedsACommandAndLeavesNothing) {
  // The block's lines go to cat and not to the program, so z alone comes back. Variables and
  // (!...!) groups are still expanded in the data, and blank lines and indentation are kept.
  EXPECT_EQ(run("&s x 7 / &data cat > 'o 1.txt' / v %x% /  /   (!a b!) / &end / z"), "z");
  EXPECT_EQ(read_file("o 1.txt"), "v 7\n\n  a\n  b\n");

  EXPECT_EQ(run("&severity &error &ignore / &data cat > o / a / &data cat / b / &end"),
            "E4: Nesting of data blocks is not allowed");
  EXPECT_EQ(read_file("o"), "a\nb\n");
  // Without its &end the block is abandoned and its command does not run, so the listing below has
  // no file named never.
  EXPECT_EQ(run("&data cat > never / a"), "E: Aborting &DATA block");
  // With "cat " in front, the command has 129 characters.
  EXPECT_EQ(run("&data cat " + std::string(125, 'x')), "E1: &DATA command line too long / STOP");
  EXPECT_THAT(names_in(), ElementsAre("m.ksl", "o", "o 1.txt"));
  // The temporary files that held the data must be gone, even after the aborted blocks.
  EXPECT_THAT(names_in(private_directory()), IsEmpty());
}

TEST_F(Host, SystemCommandsRunWhateverTheyAnswer) {
  // The directory is made with a capital S and entered as 'sub dir', so the case of the name must
  // not matter.
  std::filesystem::create_directory("Sub dir");
  EXPECT_EQ(
      run("&workspace 'sub dir' / &sys echo 'a;b' > f && false / &sys   zor  dabl nowhere / z"),
      "DABL directory cannot be accessed. / z");
  EXPECT_EQ(read_file("f"), "a;b\n");
  // A program that is not installed gives a message, and the macro still reaches z.
  EXPECT_THAT(run("&sys dabl / &sys zor x & / z"),
              AllOf(HasSubstr("DABL is not installed"), HasSubstr("ZOR is not"), EndsWith("z")));
}

// Two stand-ins in an installation of their own note where they ran, with what and on what input.
TEST_F(Host, TheDatabaseProgramAndTheProcessorRunWhereTheirCommandsSay) {
  const std::filesystem::path workspace = std::filesystem::current_path();
  const std::string log = (workspace / "ran").string();
  std::filesystem::create_directories("home/bin");
  for (const char* name : {"dabl", "zor"}) {
    const std::string script = fmt::format(
        "#!/bin/sh\n{{ printf '{} in %s:' \"$PWD\"; for a; do printf ' [%s]' \"$a\"; done;"
        " printf ' <'; tr '\\n' ' '; printf '>'; }} > '{}.part' && mv '{}.part' '{}'\necho out\n",
        name, log, log, log);
    write_file(std::string("home/bin/") + name, script);
    std::filesystem::permissions("home/bin/" + std::string(name),
                                 std::filesystem::perms::owner_all);
  }
  std::filesystem::create_directories("Sub");
  // This directory is where "zor dabl" runs the database program when no other is named; plain
  // "dabl" stays in the workspace.
  std::filesystem::create_directories("dabl");
  ::setenv("ZORHOME", (workspace / "home").c_str(), 1);
  const std::string here = workspace.string();
  struct Case {
    const char* macro;
    std::string ran;
    const char* output = nullptr;
  };
  // The cases cover the program started from &data and from &sys, with and without an output file,
  // by a path in other letter case, and in the background. The expected text gives the directory,
  // the arguments in brackets and the input between < and >.
  for (const Case& c : std::vector<Case>{
           {"&data dabl Sub > 'Out 1' / select a / &end", "dabl in " + here + "/Sub: <select a >",
            "Out 1"},
           {"&sys dabl", "dabl in " + here + ": <>"},
           {"&sys DABL   > o", "dabl in " + here + ": <>", "o"},
           {"&sys zor dabl", "dabl in " + here + "/dabl: <>"},
           {"&sys zor  dabl Sub > o", "dabl in " + here + "/Sub: <>", "o"},
           {"&sys $ZORHOME/BIN/ZOR dabl", "dabl in " + here + "/dabl: <>"},
           {"&data zor x 'b c' / l1 / &end", "zor in " + here + ": [x] [b c] <l1 >"},
           {"&sys zor x 'b c' &", "zor in " + here + ": [x] [b c] <>"},
       }) {
    SCOPED_TRACE(c.macro);
    // The old log has to go first, since its reappearance is the sign that this case's program has
    // run.
    std::filesystem::remove(log);
    std::filesystem::remove("o");
    EXPECT_EQ(run(c.macro), "");
    // With a trailing & the macro may end before the program does, so the test waits for the log.
    ASSERT_TRUE(testing::eventually([&] { return std::filesystem::exists(log); }));
    EXPECT_EQ(read_file(log), c.ran);
    if (c.output) {
      EXPECT_EQ(read_file(c.output), "out\n");
    }
  }
  // An output that cannot be made keeps the program from starting, and that is said.
  std::filesystem::remove(log);
  EXPECT_EQ(run("&data dabl > nowhere/o / a / &end / z"),
            "DABL could not be run to its end. / E3: Unable to execute &DATA block / STOP");
  EXPECT_FALSE(std::filesystem::exists(log));
  // Without its input, nothing runs.
  EXPECT_EQ(ksl::OSEXEC("dabl", "missing"), Status::failed);
  // Since no file named made appears, the command was not started without its input.
  EXPECT_EQ(ksl::OSEXEC("touch made", "missing"), Status::failed);
  EXPECT_FALSE(std::filesystem::exists(log) || std::filesystem::exists("made"));
  ::unsetenv("ZORHOME");
}

TEST_F(Host, ThePauseShowsItsTextAndWaitsItsSeconds) {
  const auto pause = CALL_GetCall(pause_slot);
  // The pause is reached through the base library's slot, which is empty until something has been
  // put there.
  ASSERT_NE(pause, nullptr);
  struct Case {
    const char* text;
    int seconds;
    std::vector<std::string> shown;
  };
  // Blanks at the end of the text are dropped but those in front are kept. A blank text shows
  // nothing and still waits its second, and a negative time does not wait.
  for (const Case& c : std::vector<Case>{
           {"  Look at the map   ", 0, {"  Look at the map"}},
           {"    ", 1, {}},
           {"", -1, {}},
       }) {
    const MessageCapture capture;
    // The steady clock cannot be set back, so a change of the system time does not upset the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    pause(c.text, c.seconds);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(c.seconds)) << c.text;
    EXPECT_EQ(capture.texts(), c.shown) << c.text;
  }
}

TEST_F(Host, WatchFileIsRecordedConvertedAndReplayed) {
  // The watch file marks a command with |> and <|, and &cwtk strips these marks to make a macro of
  // it. The &watch &off that ends the recording is not written.
  EXPECT_EQ(run("&watch w &commands / out 1 / &watch &off / &cwtk w n.ksl"), "out 1");
  EXPECT_EQ(read_file("w"), "|> out 1 <|\n");
  EXPECT_EQ(read_file("n.ksl"), "out 1\n");

  EXPECT_EQ(type("&s a 1 / &watch w &append / out %a% / &watch &off"), "out 1");
  // The file now holds the earlier "out 1" and the typed "out %a%". The replay gives "out 2" for
  // the latter, so a typed line is recorded before its variables are replaced.
  EXPECT_EQ(type("&s a 2 / &rw w"), "out 1 / out 2");
}

TEST_F(Host, CoordinatesThatTheProgramEchoesAreWatchedOnlyWhenAsked) {
  // The program hands back, through the base library's slot, the point that the last echoed line
  // gave it; the coordinates take that line's place.
  on_command = [](const std::string& command) {
    // The text after "pick " goes back with three blanks added, and these must not show up in the
    // watch file. The slot is tested first because it may be empty.
    if (const auto echo = CALL_GetCall(echo_coordinates_slot)) echo(command.substr(5) + "   ");
  };
  EXPECT_EQ(run("&watch w &commands &coordinates / pick 1.5 2 / &watch &off / "
                "&watch v &commands / pick 3 4 / &watch &off / &cwtk w n.ksl &coordinates"),
            "pick 1.5 2 / pick 3 4");
  EXPECT_EQ(read_file("w"), "|>* 1.5 2 *<|\n");
  // Without &coordinates the command stays in the file as it was given.
  EXPECT_EQ(read_file("v"), "|> pick 3 4 <|\n");
  EXPECT_EQ(read_file("n.ksl"), "1.5 2\n");
}

TEST_F(Host, TheEndOfInputReachesTheProgramOnceAndThenIsReported) {
  // The input ends on an empty terminal, in test mode, inside an open data block and after a line
  // that ends in ~. In each case QUIT has to come first and then the report of no more input.
  for (const char* typed : {"", "&test &on\nshown\n", "&data cat\nkept\n", "a ~\n"}) {
    const ScriptedTerminal terminal(typed);
    zor::KSLINI();
    EXPECT_EQ(RDLINE(), "QUIT") << typed;
    EXPECT_EQ(RDLINE(), std::nullopt) << typed;
  }
  // The data block that was cut short must not leave its temporary file behind.
  EXPECT_THAT(names_in(private_directory()), IsEmpty());
}

TEST_F(Host, EveryReadHandsTheColourMapOverBeforeAndAfterEachPass) {
  std::string steps;
  set_colour_map_display({.close = [&] { steps += 'c'; }, .open = [&] { steps += 'o'; }});
  // Two reads ("a", then the end of input): before the first pass and after it, each time.
  EXPECT_EQ(run("a"), "a");
  EXPECT_EQ(steps,
            "coco"
            "coco");
  steps.clear();
  // A flush of the points leaves the interpreter once more to be served, and the map is taken
  // again after that pass too.
  EXPECT_EQ(run("&flushpoints / a"), "a");
  EXPECT_EQ(steps,
            "cococo"
            "coco");
  // The callbacks refer to the local variable steps, so they must be taken away before it goes out
  // of scope.
  set_colour_map_display({});
}

TEST_F(Host, TheTerminalAllowsOnlyWhatNeedsNoFile) {
  // The refused &do takes the rest of its line with it, so the &end behind it gives no second
  // error. The last &if is accepted because a ; bounds it; its a is skipped and b runs.
  EXPECT_EQ(type("&goto a / &if .TRUE. &then a / &do i = 1 &to 2; &end / &if .FALSE. &then a; b"),
            "E: &GOTO is valid in KSL files only / "
            "E: &IF is valid in KSL files or between line delimiters only / "
            "E: &DO is valid in KSL files only / b");
  write_macro("ask.ksl", "&s v 1 / &tty / out %v%");
  // After &tty the typed lines work on the macro's own variables: v goes from 1 to 2, and &return
  // lets the macro go on with its out line.
  EXPECT_EQ(type("&run ask / &s v %v% + 1 / &return"), "out 2");
}

TEST_F(Host, HistoryRepeatsAndEdits) {
  // A recalled command appears twice, first as shown and then as run. Here ^1 gives one, ^t:C/w/o/
  // finds two and makes it too, and ^^ x adds x to the last command. The failed ^^ and ^9 pass
  // through unchanged and take no number, which is why the range ends at 5.
  EXPECT_EQ(type("^^ / one / two / ^1 / ^t:C/w/o/ / ^^ x / ^9"),
            "No last command to execute / ^^ / one / two / one / one / too / too / too x / too x / "
            "9 Not within valid range 1,5 / ^9");
  for (int i = 0; i < 47; ++i)
    type("c" + std::to_string(i));
  // The 5 earlier commands and these 47 make 52, so the last 50 begin with number 3, the repeated
  // one.
  EXPECT_THAT(type("^?"), AllOf(StartsWith("Last 50 commands: / (3) one"), EndsWith("(52) c46")));
}

TEST_F(Host, EchoShowsStatementsExceptThoseOfEncodedMacros) {
  zor::KSLPRM("Go");
  // The echo gives the thread, the file and the line, with variables already replaced. The word
  // before names a variable that receives the previous state, here &OFF.
  EXPECT_EQ(run("&echo &on before / &s a 'x' / out %a% %before% / %no%"),
            "Go: (thread0001, m.ksl/1) &echo &on before / Go: (thread0001, m.ksl/2) &s a 'x' / "
            "Go: (thread0001, m.ksl/3) out 'x' &OFF / out 'x' &OFF / "
            "E4: Undefined variable: no / Line causing error : %no% / STOP");
  type("&encode &encrypt m.ksl The header");
  // The failed run left the echo on, so %before% is now &ON. Even so, the encoded copy shows
  // neither its statements nor the line that caused the error.
  EXPECT_EQ(run_file("m"), "out 'x' &ON / E4: Undefined variable: no / STOP");
  EXPECT_THAT(read_file("m.ekf"), Not(HasSubstr("echo")));
  EXPECT_THAT(type("&echo &off / &encode &listheader m.ekf"), EndsWith("The header"));
  // &type still writes while messages are off, whereas &lv is silent. In test mode cmd is shown
  // behind the prompt and is not handed to the program.
  EXPECT_EQ(run("&messages &off &all / &lv / &type seen / &messages &on / &test &on / cmd"),
            "seen / (&TEST) Go: cmd");
}

TEST_F(Host, VariablesAreListedInTheOrderOfTheirHashes) {
  // A value of 44 characters is listed on a line of its own. AB and BA have the same sum, and BA,
  // which was set later, is listed first.
  const std::string long_value(44, 'v');
  // B sums to 66; AB and BA to 131; AAA to 195, which is 44.
  EXPECT_EQ(run("&s ab 1 / &s b 2 / &s ba 3 / &s aaa " + long_value +
                " / &ll / &lg x / &s .g 4 / &lv &file f &format '%1%=%2%' a* .*"),
            "Local: /   AAA /     " + long_value +
                " /   B                                 2 /   BA                                3 /"
                "   AB                                1 /"
                " Local:    X                                 undefined variable");
  // The file receives the variables whose names fit a* or .*, global ones included, so B and BA
  // are missing.
  EXPECT_EQ(read_file("f"), "AB=1\nAAA=" + long_value + "\n.G=4\n");
}

TEST_F(Host, MacrosAndToolsAreFoundAlongTheirPaths) {
  // The file name has capitals and is asked for as found along lib, so neither the directory nor
  // the file depends on letter case.
  write_macro("Lib/Found.ksl", "from lib");
  // Commands go on to KSLATL, which looks for a tool of that name.
  on_command = [](const std::string& command) { static_cast<void>(zor::KSLATL(command)); };
  // The tool lies one level below the directory given to &ztool. As a command it is found and run,
  // and the &else after it still belongs to its &if. With &run it is not found, because &run looks
  // along &kslpath.
  write_macro("tools/host/tidy.ksl", "&args a / got %a%");
  EXPECT_EQ(run("&kslpath none lib lib / &ztool tools / &run found / "
                "&if .TRUE. &then tidy up / &else no / &run tidy"),
            "KSL WARNING - Directory none does not exist  / from lib / tidy up / got up / "
            "E6: Unable to run file tidy / STOP");
}

TEST_F(Host, AMacroThatIsRewrittenRunsAnewButAnOpenOneGoesOn) {
  // m.ksl is also the file that holds the running loop. The loop must go on from the text it was
  // opened with, while the &run in it reads the new text.
  on_command = [](const std::string& command) {
    if (command.starts_with("write")) write_macro("m.ksl", "v" + command.substr(6));
  };
  EXPECT_EQ(run("&do i = 1 &to 3 / write %i% / &run m / &end"),
            "write 1 / v1 / write 2 / v2 / write 3 / v3");
}

TEST_F(Host, ThreadsTakeTurnsAndKeepTheirOwnVariables) {
  write_macro("t.ksl", "&args v / first %v% / &thread &focus &off &self / second %v%");
  // The first half of t runs at once and then gives up the focus, so main goes on with its own v.
  // The names T and t count as the same when a thread is created.
  EXPECT_EQ(run("&s v main / &thread &create T &run t other / back %v% / "
                "&thread &create t &tty / &thread &focus &on t"),
            "first other / back main / E4: Thread t already exists / STOP");
  // The waiting thread outlives the macro that stopped, and it goes on behind its &focus with its
  // own v.
  EXPECT_EQ(type("&thread &focus &on t"), "second other");
  // The rest of the line still runs after its thread has deleted itself, and it still finds the
  // value of k.
  EXPECT_EQ(type("&thread &create &run none / &thread &create &modal &tty x / &s k 1 / "
                 "&thread &delete &self; kept %k%"),
            "E: Unable to run file none / E: Unable to create new thread / x / kept 1");
  // The macro creates a thread that runs the macro again, and so on until the limit of 20 stops
  // it.
  EXPECT_THAT(run("&thread &create &run m"), StartsWith("E1: Limit of 20 threads reached / STOP"));
}

TEST_F(Host, UnnamedThreadsAfterTheTurnOfTheIdsTakeNoIdOrNameInUse) {
  write_macro("n.ksl", "&type [show &thread &self] / &thread &focus &off &self");
  // The first new thread takes this id, 9999, though it is named thread0003. For the next one id 1
  // is in use, so it gets 2. The third has to pass over 3, whose made-up name is already taken,
  // and becomes thread0004.
  ksl::thread_table().next_id = ksl::largest_thread_id;
  // Past 9999 the ids start again from 1, which the session's own thread still holds; the first
  // thread, which waits, has the made-up name of id 3.
  EXPECT_EQ(run("&thread &create thread0003 &run n / &thread &create &run n / "
                "&thread &create &run n"),
            "thread0003 / thread0002 / thread0004");
}

TEST_F(Host, OnlyAThreadOfThatVeryNameWithAMenuOrFormHasControls) {
  EXPECT_EQ(run("&severity &error &ignore / &thread &create t &tty / &thread &focus &on t"), "");
  // Here the name must match in letter case, so T does not exist although t does. A missing
  // control name is not noticed before the thread is checked. &o could be &ON or &OFF, so it
  // brings up the usage.
  EXPECT_EQ(type("&enable &off t Open / &enable &off T Open / &enable &off none x / "
                 "&enable &off t / &enable &o t x / &enable"),
            "E: Thread t does not contain enablable controls / E: Thread T does not exist / "
            "E: Thread none does not exist / E: Thread t does not contain enablable controls / "
            "Usage: &ENABLE <&ON | &OFF> <thread name> <control> / "
            "Usage: &ENABLE <&ON | &OFF> <thread name> <control>");
}

struct Graphics : ksl::HostProgram {
  int display_device() const override { return 9999; }
  ksl::PointStatus get_point(ksl::PointSystem system, ksl::PointDevice,
                             ksl::GraphicPoint& point) override {
    // The key is the number of the coordinate system asked for, so the messages reveal what the
    // interpreter requested; &map gives 2.
    point = {1.5, 2.5, static_cast<int>(system)};
    return ksl::PointStatus::ok;
  }
  ksl::PointStatus PRSPSH(const ksl::GraphicPoint& point) override {
    // A push becomes a message, so its order among the commands can be checked in the output.
    INFORM("pushed %1% %2% %3%", point.key, point.x, point.y);
    return ksl::PointStatus::ok;
  }
};

TEST_F(Host, PointDirectivesAskTheProgramAndGoOn) {
  // Without a graphic program &flushpoints passes silently, but &getpoint is an error.
  EXPECT_EQ(run("&flushpoints / a / &getpoint"),
            "a / E3: Cannot get point in program without graphics / STOP");
  Graphics graphics;
  // The interpreter gets a pointer to a local object, so the object has to live through the runs
  // that follow.
  ksl::install_host_program(&graphics);
  ksl::KSLGRA();
  // A bare &pushpoint pushes the point that &getpoint read last and not the explicit 7 1 2 pushed
  // in between.
  EXPECT_EQ(run("&if .TRUE. &then &getpoint &map &push / &else no / &pushpoint 7 1 2; &pushpoint / "
                "&getpoint &digitizer"),
            "pushed 2 1.500 2.500 / pushed 7 1.000 2.000 / pushed 2 1.500 2.500 / "
            "E4: Digitizer not initialized / STOP");
  EXPECT_EQ(run("&getpoint &map / out %PNT$KEY% %PNT$X% %PNT$Y%"), "out 2 1.5 2.5");
}

// The fields are what the program will answer, so one object can play the different programs of
// the table.
struct AnsweringGraphics : ksl::HostProgram {
  int device = 9999;
  ksl::PointStatus read = ksl::PointStatus::ok;
  ksl::PointStatus pushed = ksl::PointStatus::ok;
  ksl::GraphicPoint last{.key = ksl::no_point};
  int display_device() const override { return device; }
  ksl::PointStatus get_point(ksl::PointSystem system, ksl::PointDevice where,
                             ksl::GraphicPoint& point) override {
    // The device numbers are negative, so subtracting them adds to the key. Map, with 2, and the
    // default device -109 give 2109; page, with 1, and the mouse give 1010; with no system named
    // the key is 109.
    point = {3.0, 4.0, static_cast<int>(system) * 1000 - static_cast<int>(where)};
    return read;
  }
  ksl::PointStatus PRSPSH(const ksl::GraphicPoint& point) override {
    INFORM("pushed %1% %2% %3%", point.key, point.x, point.y);
    return pushed;
  }
  void PRSCLR() override { INFORM("flushed"); }
  ksl::GraphicPoint PRSLXY() const override { return last; }
};

TEST_F(Host, EachAnswerOfTheProgramEndsAPointDirectiveItsOwnWay) {
  using enum ksl::PointStatus;
  AnsweringGraphics graphics;
  ksl::install_host_program(&graphics);
  ksl::KSLGRA();
  // A row holds the display device, the answers to reading and pushing, the macro, and what it has
  // to say. In the second row test mode still lets &getpoint set its variables but pushes nothing.
  // Device 1039 cannot supply points yet still accepts a &pushpoint.
  const struct {
    int device;
    ksl::PointStatus read, pushed;
    std::string_view macro, said;
  } cases[] = {
      {9999, ok, ok,
       "&pushpoint / &pushpoint x 1 2 / &pushpoint 1 x 2 / &pushpoint 1 2 x / &pushpoint 1 2 / "
       "&getlastpoint x / &flushpoints x / &flushpoints",
       "E2: Point data variables not set by previous &GETPOINT directive / E3: Invalid KEY value / "
       "E4: Invalid X value / E5: Invalid Y value / Usage: &PUSHPOINT {key x y} / "
       "Usage: &GETLASTPOINT / Usage: &FLUSHPOINTS / flushed"},
      // The key tells the coordinate system and the device that were asked for.
      {9999, ok, ok,
       "&test &on / &getpoint &map &push / &pushpoint 5 6 7 / &test &off / &type %pnt$key% / "
       "&getpoint &page &mouse &current &push / &type %pnt$key% %pnt$x% / &getlastpoint",
       "2109 / pushed 1010 3.000 4.000 / 1010 3 / E9: Previous point has not been set"},
      {1039, ok, ok, "&getpoint / &getlastpoint / &getpoint &current / &pushpoint 1 2 3",
       "E2: Not a graphic device / E3: Not a graphic device / pushed 1 2.000 3.000"},
      {1, ok, ok, "&getpoint", "E2: Not a graphic device"},
      {2, no_graphics, ok, "&getpoint", "E2: Cannot get point in program without graphics"},
      {2, failed, ok, "&getpoint", "E2: Unable to get point position"},
      {2, keyboard_is_source, ok, "&getpoint &current",
       "E2: Cannot use &GETPOINT &CURRENT if the current coordinate source is KEYBOARD"},
      // A point that could not be pushed is not the last point.
      {2, ok, no_graphics, "&getpoint &push / &pushpoint",
       "pushed 109 3.000 4.000 / E2: Unable to push point in non-graphic mode / "
       "E3: Point data variables not set by previous &GETPOINT directive"},
      {2, ok, failed, "&pushpoint 1 2 3",
       "pushed 1 2.000 3.000 / "
       "E2: Unable to push point onto point stack"},
  };
  for (const auto& [device, read, pushed, macro, said] : cases) {
    graphics.device = device;
    graphics.read = read;
    graphics.pushed = pushed;
    // The line put in front lets the macro go on after errors. It also moves the line numbers by
    // one, so E2 is the first directive of the macro in the table.
    EXPECT_EQ(run("&severity &error &ignore / " + std::string(macro)), said) << macro;
  }
}

TEST_F(Host, EveryDirectiveHasAUsageAndTracingChangesNoOutcome) {
  // A directive without usage text, or one whose usage ended the macro, would keep z from coming
  // last.
  for (const auto& entry : ksl::directive_names()) {
    EXPECT_THAT(run("&usage " + std::string(entry.name) + " / z"), EndsWith("z")) << entry.name;
  }
  EXPECT_EQ(run("&watch"),
            "Usage: &WATCH <watch_file> {&APPEND} {&COMMANDS} {&COORDINATES} / "
            "Usage: &WATCH <&OFF | &DISPLAY> / STOP");
  // Trace lines are mixed into the output here, so the test looks for the command between them and
  // for z at the end.
  EXPECT_THAT(run("&severity &warning &fail / &trace& all / &do i = 1 &to 1 / a 'q' / &end / "
                  "&trace& str dump src dump sym dump thr dump / &trace& all off / z"),
              AllOf(HasSubstr("Executing &DO directive"), HasSubstr(" / a 'q' / "), EndsWith("z")));
}

TEST_F(Host, EachFormOfAFunctionHasItsOwnUsageLine) {
  const auto usage_lines = [&](std::string_view function) {
    const std::string text = run("&usage " + std::string(function));
    std::size_t count = 0;
    // The search resumes one character behind the last find, and the count is therefore the number
    // of usage lines.
    for (std::size_t at = text.find("Usage: "); at != text.npos;
         at = text.find("Usage: ", at + 1)) {
      ++count;
    }
    return count;
  };
  for (const auto& [function, forms] : {std::pair{"iacopen", 3},
                                        {"iacconnect", 2},
                                        {"random", 3},
                                        {"menu", 2},
                                        {"quoteexists", 1}}) {
    EXPECT_EQ(usage_lines(function), forms) << function;
  }
}

TEST_F(Host, TheProgramsPromptIsKeptWithinItsLengthAndSavedWhole) {
  zor::KSLPRM("Arc   ");
  // Blanks at the end of the program's prompt are dropped and a colon and a blank are added.
  EXPECT_EQ(ksl::displayed_prompt(), "Arc: ");
  // An empty prompt is shown as nothing, without the colon. The old prompt is kept until KSLRPR
  // restores it, and the switch tells that one is being held.
  zor::KSLSPR("");
  EXPECT_EQ(ksl::displayed_prompt(), "");
  EXPECT_TRUE(zor::KSLLOG(MacroSwitch::prompt_saved));
  zor::KSLRPR();
  EXPECT_EQ(ksl::displayed_prompt(), "Arc: ");
  EXPECT_FALSE(zor::KSLLOG(MacroSwitch::prompt_saved));
  zor::KSLSPR(std::string(200, 'p'));
  // The prompt is cut to 128 of its 200 characters, but the saved one comes back whole.
  EXPECT_EQ(zor::KSLCHS(MacroText::prompt), std::string(128, 'p'));
  zor::KSLRPR();
  zor::KSLPRM("   ");
  EXPECT_EQ(ksl::displayed_prompt(), ": ");
  EXPECT_EQ(zor::KSLCHS(MacroText::first_macro_directory), " ");
  EXPECT_EQ(zor::KSLINT(MacroInteger::greatest_name_length), 128);
}

TEST_F(Host, ValueFormNamesReachTheInterpretersOwnEntries) {
  using namespace ksl;
  // The blanks at the end of the value are removed, as the closing > directly behind it shows.
  kslsvrC("V", "set from outside   ");
  EXPECT_EQ(type("out <%v%>"), "out <set from outside>");
  EXPECT_EQ(*kslshoC("&ECHO"), "&OFF");
  EXPECT_EQ(kslshoC("&NOSUCH").error(), ShowStatus::not_a_setting);
  EXPECT_EQ(showsC(" pizza"), "'double cheese', with olives, mushrooms, and tomatoes");
  EXPECT_EQ(showsC("pizzas"), std::nullopt);
  // The warning severity given with &return can be read from the reserved variable in the next
  // line, where it is 1.
  EXPECT_EQ(type("&return &warning late / out %KSL$ERRORSEV%"), "late / out 1");
  EXPECT_EQ(kslgcmC("KSL$ERRORSEV"), "1");
  EXPECT_EQ(kslgcmC("NOT$RESERVED"), std::nullopt);
  // Both SUBST and SUBSTR begin with sub, so the abbreviation has no single answer.
  EXPECT_EQ(funndxC("sub"), Function::ambiguous);
  EXPECT_EQ(funndxC("zzqq"), Function::unknown);
  EXPECT_EQ(funnamC(funndxC("quote")), "QUOTE");
  EXPECT_EQ(kslinfC(InputFact::interpreter_is_present), 1);
}

TEST_F(Host, UserFilesShareOnlyForReading) {
  using namespace ksl;
  // The file has a line with a carriage return, a line of exactly 1024 characters and a last line
  // without a line end.
  write_file("in", "a\r\n" + std::string(1024, 'x') + "\nlast");
  EXPECT_EQ(KSLUOP("none", UnitMode::read).error(), OpenOutcome::missing);
  EXPECT_EQ(*KSLUOP("in", UnitMode::read), 1);
  // The same file in other letter case opens a second time for reading and gets its own unit.
  // While it is open for reading it cannot be opened for writing.
  EXPECT_EQ(*KSLUOP("IN", UnitMode::read), 2);
  EXPECT_EQ(KSLUOP("in", UnitMode::write).error(), OpenOutcome::unwritable);
  EXPECT_EQ(KSLUWR("1", "x"), WriteOutcome::not_for_writing);
  EXPECT_EQ(KSLURD("1").text, "a");
  EXPECT_EQ(KSLURD("1").outcome, ReadOutcome::continued);
  KSLUCA();
  // The line end of the record of 1024 characters is no record of its own.
  EXPECT_EQ(KSLURD("1").text, "last");
  EXPECT_EQ(KSLURD("1").outcome, ReadOutcome::end);
  EXPECT_EQ(KSLUCL("21"), CloseOutcome::out_of_range);
  // -al stands for closing the units together, so unit 2 is no longer open in the next check.
  EXPECT_EQ(KSLUCL("-al"), CloseOutcome::ok);
  EXPECT_EQ(KSLUCL("2"), CloseOutcome::not_open);

  // On Linux this device can be opened, but writing to it fails for lack of space. The failure
  // must be reported by the write itself.
  EXPECT_EQ(*KSLUOP("/dev/full", UnitMode::append), 1);
  EXPECT_EQ(KSLUWR("1", "x"), WriteOutcome::failed);
}

TEST_F(Host, TheCommandCacheHoldsTenLinesAndGivesThemInTheirOrder) {
  for (int i = 1; i <= 11; ++i)
    ksl::ksllinC("c" + std::to_string(i));
  // The cache is full after ten lines, so the eleventh is refused with a message and c11 is
  // missing from the output.
  EXPECT_EQ(type(""), "E: Command cache full / c1 / c2 / c3 / c4 / c5 / c6 / c7 / c8 / c9 / c10");
  // The oldest line is the first of the ring.
  type("&trace& src");
  ksl::ksllinC("a");
  ksl::ksllinC("b");
  EXPECT_THAT(type(""), AllOf(HasSubstr("***    low: 1 high: 1 / ***    srcwrc: cached: a / "),
                              HasSubstr("***    low: 1 high: 2 / ***    srcwrc: cached: b / ")));
}

TEST(Encoding, EveryTextByteSurvivesInEveryColumn) {
  using namespace ksl;
  // The loop takes the tab and then jumps to 32, leaving out the line feed, the carriage return
  // and the other control characters.
  for (int byte = '\t'; byte < 256; byte = std::max(byte + 1, 32)) {
    // The point in column 1024 protects the end of the line, since blanks at the end are dropped
    // in encoding.
    const std::string line = std::string(1023, static_cast<char>(byte)) + '.';
    for (const auto encoding : {Encoding::prefixed, Encoding::transposed, Encoding::shifted}) {
      const std::string encoded = ENCENC(encoding, line);
      // Encoded text is stored by lines, so a line end within it would split the record.
      ASSERT_EQ(encoded.find_first_of("\r\n"), encoded.npos) << byte;
      ASSERT_EQ(ENCDEC(encoding, encoded), line) << byte;
    }
  }
}

TEST(Encoding, RowsArePaddedAndUnknownKindsStopTheProgram) {
  using namespace ksl;
  EXPECT_EQ(ENCENC(Encoding::prefixed, "abc  "), "-abc");
  EXPECT_EQ(ENCDEC(Encoding::prefixed, "-abc"), "abc");
  EXPECT_EQ(ENCENC(Encoding::transposed, "").size(), 0);
  // Seven characters are filled up to ten, and decoding has to remove the filling again.
  EXPECT_EQ(ENCENC(Encoding::transposed, "abcdefg").size(), 10);
  EXPECT_EQ(ENCDEC(Encoding::transposed, ENCENC(Encoding::transposed, "abcdefg")), "abcdefg");
  // Here the line ends and the zero byte are included, which the test by columns leaves out.
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte)
    every_byte += static_cast<char>(byte);
  EXPECT_EQ(ENCDEC(Encoding::shifted, ENCENC(Encoding::shifted, every_byte)), every_byte);

  // Plain is not a way of encoding, and 4 and -1 lie outside the known kinds. Both directions have
  // to refuse them.
  for (const Encoding bad : {Encoding::plain, Encoding{4}, Encoding{-1}}) {
    EXPECT_THROW(static_cast<void>(ENCENC(bad, "a")), CommandAborted);
    EXPECT_THROW(static_cast<void>(ENCDEC(bad, "a")), CommandAborted);
  }
  EXPECT_THROW(static_cast<void>(KSLREX(FileKind{0})), CommandAborted);
}

TEST_F(Host, OnlyAnEncodedNameWithAKnownDigitIsEncoded) {
  using namespace ksl;
  // A header line is itself stored in the shifted encoding, and the digit it begins with tells how
  // the rest of the file is encoded.
  const auto header = [](std::string_view plain) {
    return ENCENC(Encoding::shifted, plain) + '\n';
  };
  write_file("m.ksl", header("3 looks encoded"));
  write_file("one.EKF", header("1 h") + "-&type one\n");
  write_file("four.ekf", header("4 x"));
  write_file("letter.ekf", header("x y"));
  write_file("empty.ekf", "");
  std::filesystem::create_directory("folder.ekf");
  // The name decides first: m.ksl counts as plain although its first line is a valid header.
  EXPECT_EQ(*ENCCHK("m.ksl", FileKind::macro), Encoding::plain);
  EXPECT_EQ(*ENCCHK("one.EKF", FileKind::macro), Encoding::prefixed);
  // The ending .EKF marks an encoded macro, so the same file asked about as a menu is plain.
  EXPECT_EQ(*ENCCHK("one.EKF", FileKind::menu), Encoding::plain);
  // A digit without a known encoding is told apart from a header that has no digit, an empty file,
  // a directory and a missing file.
  EXPECT_EQ(ENCCHK("four.ekf", FileKind::macro).error(), EncodingError::unknown);
  for (const char* unreadable : {"letter.ekf", "empty.ekf", "folder.ekf", "none.ekf"})
    EXPECT_EQ(ENCCHK(unreadable, FileKind::macro).error(), EncodingError::unreadable) << unreadable;
  // The header line is skipped and the body's prefix removed, so just the &type runs.
  EXPECT_EQ(run("&run one.EKF"), "one");

  write_macro("p.ksl", "&type two");
  EXPECT_EQ(type("&encode &encrypt p.ksl"), "");
  EXPECT_THAT(type("&encode &listheader p.ekf"),
              MatchesRegex("p\\.ksl [0-9]{2} [A-Z][a-z]{2} [0-9]{2} [0-9:]{8} [A-Z][a-z]+day"));
  // The header lists the original name and the time of encoding, and the encoded copy runs like
  // its source.
  EXPECT_EQ(run("&run p.ekf"), "two");
}

TEST_F(Host, DebugCodesSwitchListAndDumpWhateverTheirSign) {
  // A code from 1 to 9 turns a module on and its negative turns it off, so 3 and -3 cancel out.
  // 101 lists the states and -100 clears them. -1002 dumps the strings in spite of its sign, and
  // 1005 names a module that cannot be dumped. 1000 and 50 do nothing visible.
  for (const int code : {3, -3, 9, 0, 101, 0, -100, -1002, 1005, 1000, 50, 101})
    ksl::KSLDBG(code);
  const auto listing = [](std::string_view on) {
    std::string lines;
    for (const std::string_view module :
         {"gen", "str", "src", "sym", "stk", "fun", "thr", "men", "iac"}) {
      lines +=
          fmt::format(" / ***    {} .{}.", module, on.find(module) != on.npos ? "TRUE" : "FALSE");
    }
    // The first three characters are the separator in front of the first line.
    return lines.substr(3);
  };
  EXPECT_EQ(type(""), listing("gen iac") + " / ***    There are no strings allocated / " +
                          "can't dump module / " + listing(""));
}

TEST_F(Host, DebugAssignmentsAreEditedOnlyWithTheAccessWord) {
  on_command = [](const std::string& command) {
    if (command.starts_with("adebug")) ksl::ADEBUG(command);
  };
  ::unsetenv("ZORDEBUGACCESS");
  // With the variable unset the word is refused.
  EXPECT_EQ(type("adebug none"), "adebug none / ********** PASSWORD NOT ACCEPTED **********");
  ::setenv("ZORDEBUGACCESS", "Ope7Ses", 1);
  // The word must match in letter case, and nothing may follow it.
  EXPECT_EQ(type("adebug ope7ses / adebug Ope7Ses x"),
            "adebug ope7ses / ********** PASSWORD NOT ACCEPTED ********** / "
            "adebug Ope7Ses x / ********** PASSWORD NOT ACCEPTED **********");

  // The end of input answers the last question with N, and ends the editor.
  EXPECT_EQ(
      type("adebug Ope7Ses / s / set nodefix gdb --args  nodefix / l / list / lst n / "
           "set nodefixer x / set Nodefix valgrind / lsta / co / clear nodefixer / x /  / y / "
           "lsta / clr nodefix"),
      "adebug Ope7Ses / Usage: SET <program> <activation line> / "
      "Program NODEFIX will now be activated by /   >gdb --args  nodefix< / "
      "Command not unique.  Possible matches are: / LIST LISTALL LST LSTA / "
      "Usage: LiST <program> / "
      "Program NODEFIX is activiated by /   >gdb --args  nodefix< / "
      "Program NODEFIXER will now be activated by /   >x< / "
      "Program NODEFIX will now be activated by /   >valgrind< / "
      "Program NODEFIX is activiated by /   >valgrind< / "
      "Program NODEFIXER is activiated by /   >x< / "
      "Current debug commands: / "
      "QUIT SET LIST LISTALL CLEAR CLEARALL LST LSTA CLR CLRA COMMANDS / "
      "Program NODEFIXER is activiated by /   >x< /      ***** DELETED ***** / "
      "Program NODEFIX is activiated by /   >valgrind< / "
      "Program NODEFIX is activiated by /   >valgrind< / QUIT / "
      "  1 assignment(s) currently set");
  // Setting Nodefix replaced the entry made for nodefix, and NODEFIXER was deleted after the
  // answer y, so one entry is left.
  ASSERT_EQ(zor::adebug().size(), 1u);
  EXPECT_EQ(zor::adebug().front().activation, "valgrind");

  // The table is filled to its limit of 20, so the next set of a new program is refused; cleara
  // then empties it.
  zor::adebug().resize(20, {"P", "x"});
  EXPECT_EQ(type("adebug Ope7Ses / set nodefix y / cleara / zz / q"),
            "adebug Ope7Ses / Sorry, but limit of  20 has be reached / "
            "No debug assignments currently active / Unknown command. / "
            "  0 assignment(s) currently set");
  ::unsetenv("ZORDEBUGACCESS");
}

TEST_F(Host, TheMenusTurnMessagesOnOnlyWhileTheMacroHasNotSilencedAll) {
  std::vector<MessageMode> modes;
  on_command = [&](const std::string&) {
    // Within the command the messages are held and then turned on again, and the mode that results
    // is noted.
    CALL_GetCall(messages_off_slot)(MessageMode::held);
    CALL_GetCall(messages_on_slot)();
    modes.push_back(message_mode());
  };
  static_cast<void>(run("&messages &off &all / a / &messages &on / b / &messages &off / c"));
  // After &off &all the mode stays off in spite of the call to turn it on. After a plain &off the
  // same call does turn messages on.
  EXPECT_THAT(modes, ElementsAre(MessageMode::off, MessageMode::on, MessageMode::on));
}

}  // namespace
}  // namespace zor::test
