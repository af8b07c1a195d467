// The interpreter and the world around it: the terminal, files, threads and the host program.

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/waiting.h"
#include "ksl/host/bridges.h"
#include "ksl/host/callbacks.h"
#include "ksl/host/debug_assignments.h"
#include "ksl/state/encoding.h"
#include "ksl/state/host_program.h"
#include "ksl/state/system_command.h"
#include "ksl/state/user_files.h"
#include "ksl/text/usage.h"
#include "macros/session.h"
#include "platform/vkbase/call_slots.h"
#include "platform/vkbase/line_input.h"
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
using ::testing::Not;
using ::testing::StartsWith;

class Host : public ::testing::Test, public MacroSession {};

TEST_F(Host, DataBlockFeedsACommandAndLeavesNothing) {
  EXPECT_EQ(run("&s x 7 / &data cat > 'o 1.txt' / v %x% /  /   (!a b!) / &end / z"), "z");
  EXPECT_EQ(read_file("o 1.txt"), "v 7\n\n  a\n  b\n");

  EXPECT_EQ(run("&severity &error &ignore / &data cat > o / a / &data cat / b / &end"),
            "E4: Nesting of data blocks is not allowed");
  EXPECT_EQ(read_file("o"), "a\nb\n");
  EXPECT_EQ(run("&data cat > never / a"), "E: Aborting &DATA block");
  EXPECT_EQ(run("&data cat " + std::string(125, 'x')), "E1: &DATA command line too long / STOP");
  EXPECT_THAT(names_in(), ElementsAre("m.ksl", "o", "o 1.txt"));
  EXPECT_THAT(names_in(private_directory()), IsEmpty());
}

TEST_F(Host, SystemCommandsRunWhateverTheyAnswer) {
  std::filesystem::create_directory("Sub dir");
  EXPECT_EQ(
      run("&workspace 'sub dir' / &sys echo 'a;b' > f && false / &sys   zor  dabl nowhere / z"),
      "DABL directory cannot be accessed. / z");
  EXPECT_EQ(read_file("f"), "a;b\n");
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
  std::filesystem::create_directories("dabl");
  ::setenv("ZORHOME", (workspace / "home").c_str(), 1);
  const std::string here = workspace.string();
  struct Case {
    const char* macro;
    std::string ran;
    const char* output = nullptr;
  };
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
    std::filesystem::remove(log);
    std::filesystem::remove("o");
    EXPECT_EQ(run(c.macro), "");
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
  EXPECT_EQ(ksl::OSEXEC("touch made", "missing"), Status::failed);
  EXPECT_FALSE(std::filesystem::exists(log) || std::filesystem::exists("made"));
  ::unsetenv("ZORHOME");
}

TEST_F(Host, ThePauseShowsItsTextAndWaitsItsSeconds) {
  const auto pause = CALL_GetCall(pause_slot);
  ASSERT_NE(pause, nullptr);
  struct Case {
    const char* text;
    int seconds;
    std::vector<std::string> shown;
  };
  for (const Case& c : std::vector<Case>{
           {"  Look at the map   ", 0, {"  Look at the map"}},
           {"    ", 1, {}},
           {"", -1, {}},
       }) {
    const MessageCapture capture;
    const auto start = std::chrono::steady_clock::now();
    pause(c.text, c.seconds);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(c.seconds)) << c.text;
    EXPECT_EQ(capture.texts(), c.shown) << c.text;
  }
}

TEST_F(Host, WatchFileIsRecordedConvertedAndReplayed) {
  EXPECT_EQ(run("&watch w &commands / out 1 / &watch &off / &cwtk w n.ksl"), "out 1");
  EXPECT_EQ(read_file("w"), "|> out 1 <|\n");
  EXPECT_EQ(read_file("n.ksl"), "out 1\n");

  EXPECT_EQ(type("&s a 1 / &watch w &append / out %a% / &watch &off"), "out 1");
  EXPECT_EQ(type("&s a 2 / &rw w"), "out 1 / out 2");
}

TEST_F(Host, CoordinatesThatTheProgramEchoesAreWatchedOnlyWhenAsked) {
  // The program hands back, through the base library's slot, the point that the last echoed line
  // gave it; the coordinates take that line's place.
  on_command = [](const std::string& command) {
    if (const auto echo = CALL_GetCall(echo_coordinates_slot)) echo(command.substr(5) + "   ");
  };
  EXPECT_EQ(run("&watch w &commands &coordinates / pick 1.5 2 / &watch &off / "
                "&watch v &commands / pick 3 4 / &watch &off / &cwtk w n.ksl &coordinates"),
            "pick 1.5 2 / pick 3 4");
  EXPECT_EQ(read_file("w"), "|>* 1.5 2 *<|\n");
  EXPECT_EQ(read_file("v"), "|> pick 3 4 <|\n");
  EXPECT_EQ(read_file("n.ksl"), "1.5 2\n");
}

TEST_F(Host, TheEndOfInputReachesTheProgramOnceAndThenIsReported) {
  for (const char* typed : {"", "&test &on\nshown\n", "&data cat\nkept\n", "a ~\n"}) {
    const ScriptedTerminal terminal(typed);
    zor::KSLINI();
    EXPECT_EQ(RDLINE(), "QUIT") << typed;
    EXPECT_EQ(RDLINE(), std::nullopt) << typed;
  }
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
  set_colour_map_display({});
}

TEST_F(Host, TheTerminalAllowsOnlyWhatNeedsNoFile) {
  EXPECT_EQ(type("&goto a / &if .TRUE. &then a / &do i = 1 &to 2; &end / &if .FALSE. &then a; b"),
            "E: &GOTO is valid in KSL files only / "
            "E: &IF is valid in KSL files or between line delimiters only / "
            "E: &DO is valid in KSL files only / b");
  write_macro("ask.ksl", "&s v 1 / &tty / out %v%");
  EXPECT_EQ(type("&run ask / &s v %v% + 1 / &return"), "out 2");
}

TEST_F(Host, HistoryRepeatsAndEdits) {
  EXPECT_EQ(type("^^ / one / two / ^1 / ^t:C/w/o/ / ^^ x / ^9"),
            "No last command to execute / ^^ / one / two / one / one / too / too / too x / too x / "
            "9 Not within valid range 1,5 / ^9");
  for (int i = 0; i < 47; ++i)
    type("c" + std::to_string(i));
  EXPECT_THAT(type("^?"), AllOf(StartsWith("Last 50 commands: / (3) one"), EndsWith("(52) c46")));
}

TEST_F(Host, EchoShowsStatementsExceptThoseOfEncodedMacros) {
  zor::KSLPRM("Go");
  EXPECT_EQ(run("&echo &on before / &s a 'x' / out %a% %before% / %no%"),
            "Go: (thread0001, m.ksl/1) &echo &on before / Go: (thread0001, m.ksl/2) &s a 'x' / "
            "Go: (thread0001, m.ksl/3) out 'x' &OFF / out 'x' &OFF / "
            "E4: Undefined variable: no / Line causing error : %no% / STOP");
  type("&encode &encrypt m.ksl The header");
  EXPECT_EQ(run_file("m"), "out 'x' &ON / E4: Undefined variable: no / STOP");
  EXPECT_THAT(read_file("m.ekf"), Not(HasSubstr("echo")));
  EXPECT_THAT(type("&echo &off / &encode &listheader m.ekf"), EndsWith("The header"));
  EXPECT_EQ(run("&messages &off &all / &lv / &type seen / &messages &on / &test &on / cmd"),
            "seen / (&TEST) Go: cmd");
}

TEST_F(Host, VariablesAreListedInTheOrderOfTheirHashes) {
  const std::string long_value(44, 'v');
  // B sums to 66; AB and BA to 131; AAA to 195, which is 44.
  EXPECT_EQ(run("&s ab 1 / &s b 2 / &s ba 3 / &s aaa " + long_value +
                " / &ll / &lg x / &s .g 4 / &lv &file f &format '%1%=%2%' a* .*"),
            "Local: /   AAA /     " + long_value +
                " /   B                                 2 /   BA                                3 /"
                "   AB                                1 /"
                " Local:    X                                 undefined variable");
  EXPECT_EQ(read_file("f"), "AB=1\nAAA=" + long_value + "\n.G=4\n");
}

TEST_F(Host, MacrosAndToolsAreFoundAlongTheirPaths) {
  write_macro("Lib/Found.ksl", "from lib");
  on_command = [](const std::string& command) { static_cast<void>(zor::KSLATL(command)); };
  write_macro("tools/host/tidy.ksl", "&args a / got %a%");
  EXPECT_EQ(run("&kslpath none lib lib / &ztool tools / &run found / "
                "&if .TRUE. &then tidy up / &else no / &run tidy"),
            "KSL WARNING - Directory none does not exist  / from lib / tidy up / got up / "
            "E6: Unable to run file tidy / STOP");
}

TEST_F(Host, AMacroThatIsRewrittenRunsAnewButAnOpenOneGoesOn) {
  on_command = [](const std::string& command) {
    if (command.starts_with("write")) write_macro("m.ksl", "v" + command.substr(6));
  };
  EXPECT_EQ(run("&do i = 1 &to 3 / write %i% / &run m / &end"),
            "write 1 / v1 / write 2 / v2 / write 3 / v3");
}

TEST_F(Host, ThreadsTakeTurnsAndKeepTheirOwnVariables) {
  write_macro("t.ksl", "&args v / first %v% / &thread &focus &off &self / second %v%");
  EXPECT_EQ(run("&s v main / &thread &create T &run t other / back %v% / "
                "&thread &create t &tty / &thread &focus &on t"),
            "first other / back main / E4: Thread t already exists / STOP");
  EXPECT_EQ(type("&thread &focus &on t"), "second other");
  EXPECT_EQ(type("&thread &create &run none / &thread &create &modal &tty x / &s k 1 / "
                 "&thread &delete &self; kept %k%"),
            "E: Unable to run file none / E: Unable to create new thread / x / kept 1");
  EXPECT_THAT(run("&thread &create &run m"), StartsWith("E1: Limit of 20 threads reached / STOP"));
}

struct Graphics : ksl::HostProgram {
  int display_device() const override { return 9999; }
  ksl::PointStatus get_point(ksl::PointSystem system, ksl::PointDevice,
                             ksl::GraphicPoint& point) override {
    point = {1.5, 2.5, static_cast<int>(system)};
    return ksl::PointStatus::ok;
  }
  ksl::PointStatus PRSPSH(const ksl::GraphicPoint& point) override {
    INFORM("pushed %1% %2% %3%", point.key, point.x, point.y);
    return ksl::PointStatus::ok;
  }
};

TEST_F(Host, PointDirectivesAskTheProgramAndGoOn) {
  EXPECT_EQ(run("&flushpoints / a / &getpoint"),
            "a / E3: Cannot get point in program without graphics / STOP");
  Graphics graphics;
  ksl::install_host_program(&graphics);
  ksl::KSLGRA();
  EXPECT_EQ(run("&if .TRUE. &then &getpoint &map &push / &else no / &pushpoint 7 1 2; &pushpoint / "
                "&getpoint &digitizer"),
            "pushed 2 1.500 2.500 / pushed 7 1.000 2.000 / pushed 2 1.500 2.500 / "
            "E4: Digitizer not initialized / STOP");
  EXPECT_EQ(run("&getpoint &map / out %PNT$KEY% %PNT$X% %PNT$Y%"), "out 2 1.5 2.5");
}

TEST_F(Host, EveryDirectiveHasAUsageAndTracingChangesNoOutcome) {
  for (const auto& entry : ksl::directive_names()) {
    EXPECT_THAT(run("&usage " + std::string(entry.name) + " / z"), EndsWith("z")) << entry.name;
  }
  EXPECT_EQ(run("&watch"),
            "Usage: &WATCH <watch_file> {&APPEND} {&COMMANDS} {&COORDINATES} / "
            "Usage: &WATCH <&OFF | &DISPLAY> / STOP");
  EXPECT_THAT(run("&severity &warning &fail / &trace& all / &do i = 1 &to 1 / a 'q' / &end / "
                  "&trace& str dump src dump sym dump thr dump / &trace& all off / z"),
              AllOf(HasSubstr("Executing &DO directive"), HasSubstr(" / a 'q' / "), EndsWith("z")));
}

TEST_F(Host, ValueFormNamesReachTheInterpretersOwnEntries) {
  using namespace ksl;
  kslsvrC("V", "set from outside   ");
  EXPECT_EQ(type("out <%v%>"), "out <set from outside>");
  EXPECT_EQ(*kslshoC("&ECHO"), "&OFF");
  EXPECT_EQ(kslshoC("&NOSUCH").error(), ShowStatus::not_a_setting);
  EXPECT_EQ(showsC(" pizza"), "'double cheese', with olives, mushrooms, and tomatoes");
  EXPECT_EQ(showsC("pizzas"), std::nullopt);
  EXPECT_EQ(type("&return &warning late / out %KSL$ERRORSEV%"), "late / out 1");
  EXPECT_EQ(kslgcmC("KSL$ERRORSEV"), "1");
  EXPECT_EQ(kslgcmC("NOT$RESERVED"), std::nullopt);
  EXPECT_EQ(funndxC("sub"), Function::ambiguous);
  EXPECT_EQ(funndxC("zzqq"), Function::unknown);
  EXPECT_EQ(funnamC(funndxC("quote")), "QUOTE");
  EXPECT_EQ(kslinfC(InputFact::interpreter_is_present), 1);
}

TEST_F(Host, UserFilesShareOnlyForReading) {
  using namespace ksl;
  write_file("in", "a\r\n" + std::string(1024, 'x') + "\nlast");
  EXPECT_EQ(KSLUOP("none", UnitMode::read).error(), OpenOutcome::missing);
  EXPECT_EQ(*KSLUOP("in", UnitMode::read), 1);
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
  EXPECT_EQ(KSLUCL("-al"), CloseOutcome::ok);
  EXPECT_EQ(KSLUCL("2"), CloseOutcome::not_open);

  EXPECT_EQ(*KSLUOP("/dev/full", UnitMode::append), 1);
  EXPECT_EQ(KSLUWR("1", "x"), WriteOutcome::failed);
}

TEST(Encoding, EveryTextByteSurvivesInEveryColumn) {
  using namespace ksl;
  for (int byte = '\t'; byte < 256; byte = std::max(byte + 1, 32)) {
    const std::string line = std::string(1023, static_cast<char>(byte)) + '.';
    for (const auto encoding : {Encoding::prefixed, Encoding::transposed, Encoding::shifted}) {
      const std::string encoded = ENCENC(encoding, line);
      ASSERT_EQ(encoded.find_first_of("\r\n"), encoded.npos) << byte;
      ASSERT_EQ(ENCDEC(encoding, encoded), line) << byte;
    }
  }
}

TEST_F(Host, DebugAssignmentsAreEditedOnlyWithTheAccessWord) {
  on_command = [](const std::string& command) {
    if (command.starts_with("adebug")) ksl::ADEBUG(command);
  };
  ::unsetenv("ZORDEBUGACCESS");
  EXPECT_EQ(type("adebug none"), "adebug none / ********** PASSWORD NOT ACCEPTED **********");
  ::setenv("ZORDEBUGACCESS", "Ope7Ses", 1);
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
  ASSERT_EQ(zor::adebug().size(), 1u);
  EXPECT_EQ(zor::adebug().front().activation, "valgrind");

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
    CALL_GetCall(messages_off_slot)(MessageMode::held);
    CALL_GetCall(messages_on_slot)();
    modes.push_back(message_mode());
  };
  static_cast<void>(run("&messages &off &all / a / &messages &on / b / &messages &off / c"));
  EXPECT_THAT(modes, ElementsAre(MessageMode::off, MessageMode::on, MessageMode::on));
}

}  // namespace
}  // namespace zor::test
