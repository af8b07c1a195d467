/*
 * Tests the exchange of arguments and results between a parent and a command program from both
 * ends. The fixture writes argument files with the ARGS calls; a test then either copies one to a
 * name of its own and runs protocol_probe on it, or lets ARGEXE do the whole exchange. The first
 * way shows the bytes, the result file and the child's error output, the second the status,
 * messages and settings that reach the parent. The integer sent first picks how the probe ends.
 */
#include <gmock/gmock.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/line_input.h"
#include "platform/vkbase/process.h"
#include "platform/vkbase/streams.h"
#include "platform/vkfeat/selection_slots.h"
#include "platform/vkfeat/tables/table_name.h"
#include "zorlib/arguments/intake.h"
#include "zorlib/arguments/program.h"
#include "zorlib/arguments/sub_program.h"
#include "zorlib/commands/command_decoder.h"
#include "zorlib/libraries/table_specification.h"
#include "zorlib/selection/selection.h"

namespace zor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Matches no branch of the probe, so it returns after its common steps.
constexpr int end_normally = 7;
constexpr int end_with_error = 2;
constexpr int get_killed = 9;
// The probe writes 5000 bytes to "large" and drops the status of that write, so the run fails only
// under a file size limit.
constexpr int ignore_a_failed_write = 10;
constexpr int end_fatally = 11;
constexpr int end_with_error_silenced = 12;
constexpr int read_numbers = 13;

// AENTER runs in the constructor body, after the members are built, so the temporary workspace and
// the message capture are in place before start-up.
class Protocol : public testing::Test {
 protected:
  Protocol() { AENTER(); }

  // The order must mirror the reads in the probe: an integer, two strings, then a real and a
  // double for read_numbers alone.
  static void send_arguments(int ending) {
    ARGSND();
    ARGSIN(ending);
    ARGSCH("ABCD");
    // This string has 127 + 9 = 136 characters and 128 arrive. The Y is the last one kept, so a
    // limit that is off by one in either direction shows.
    ARGSCH(std::string(127, 'x') + "Yand more");
    if (ending == read_numbers) {
      ARGSRL(1.5F);
      ARGSDB(0.1);
    }
  }

  /// A complete argument file, as bytes.
  [[nodiscard]] std::string argument_file(int ending) const {
    // The environment belongs to a complete file: a child that finds it cut short ends fatally in
    // CPGRCV. SCLOSE comes before the file is read back.
    send_arguments(ending);
    send_environment();
    EXPECT_EQ(SCLOSE(), Status::ok);
    return test::read_file(GENSFN(std::to_string(CHRPNO())).arguments);
  }

  test::TempWorkspace workspace_;
  MessageCapture messages_;
  // The base name must be the one given to the probe as its command line argument.
  ExchangeFiles by_hand_ = GENSFN("ByHand");
};

TEST_F(Protocol, ArgumentsTakeTheirStatedWordsAndTheResultIsSixteenCharacters) {
  const std::string file = argument_file(end_normally);
  // The ending 7 as a low-byte-first word, then the length 4, then the characters.
  EXPECT_EQ(file.substr(0, 12), std::string("\7\0\0\0\4\0\0\0ABCD", 12));
  // The factors count words of four bytes. "ABCD" takes 3 words, one more than its length and
  // characters, so the second string starts at byte 16 with its length 128. That string takes 1 +
  // 32 + 1 = 34 words, which puts the next block at byte 152.
  EXPECT_EQ(file.substr(4 * (1 + 3), 5), std::string("\x80\0\0\0x", 5));
  EXPECT_EQ(file.substr(4 * (1 + 3 + 34), 4), std::string("\1\0\0\0", 4)) << "the first block";

  test::write_file(by_hand_.arguments, file);
  EXPECT_EQ(test::run_program({"protocol_probe", "ByHand"}).status, 0);
  EXPECT_EQ(test::read_file(by_hand_.result), "AOK             \n");
  EXPECT_EQ(test::read_file("seen"), "ABCD|" + std::string(127, 'x') + "Y");

  // A double that had passed through a float on the way would print as 0.10000000149011612 and not
  // as 0.1.
  test::write_file(by_hand_.arguments, argument_file(read_numbers));
  EXPECT_EQ(test::run_program({"protocol_probe", "ByHand"}).status, 0);
  EXPECT_EQ(test::read_file("seen"), "ABCD|" + std::string(127, 'x') + "Y|1.5|0.1");
}

TEST_F(Protocol, TheParentLearnsHowTheChildEndedAndNothingIsLeft) {
  struct Case {
    int ending;
    ProgramStatus status;
    int decimals;
    std::vector<std::string> messages;
  };
  const std::string bailing = "Bailing out of PROTOCOL_PROBE";
  for (const Case& c : std::vector<Case>{
           {end_normally, ProgramStatus::ok, 6, {}},
           {end_with_error, ProgramStatus::failed, 6, {bailing}},
           // The parent says so before it takes over the child's settings.
           {end_with_error_silenced, ProgramStatus::failed, 6, {bailing}},
           {get_killed,
            ProgramStatus::no_result,
            5,
            {bailing, " ", "Program failed to start or was killed", " "}},
       }) {
    SCOPED_TRACE(c.ending);
    messages_.clear();
    // The probe adds one to the decimals it finds. A 6 afterwards proves that the setting went to
    // the child and came back; a killed child hands nothing back and leaves 5.
    MESNDC(5);
    send_arguments(c.ending);
    EXPECT_EQ(ARGEXE("PROTOCOL_PROBE"), c.status);
    EXPECT_EQ(message_decimals(), c.decimals);
    EXPECT_EQ(messages_.texts(), c.messages);
    EXPECT_THAT(test::names_in(private_directory()), IsEmpty());
    // The silenced case turns messages off in the child and the parent takes that over, so they
    // are turned on again for the next case.
    MESON();
  }
}

TEST_F(Protocol, APathIsRunAsItIsSpeltAndAMissingProgramIsReported) {
  // A shell would split this name at the blank and the semicolon; the run succeeds only if the
  // path reaches the system whole.
  std::filesystem::create_symlink(test::program_directory() / "protocol_probe", "My Probe;x");
  send_arguments(end_normally);
  EXPECT_EQ(ARGEXE((workspace_.path() / "My Probe;x").string()), ProgramStatus::ok);
  // A name with a slash is reported as a path that does not exist, a bare one as a program that is
  // not installed.
  for (const char* name : {"./nowhere", "NOWHERE"}) {
    send_arguments(end_normally);
    EXPECT_EQ(ARGEXE(name), ProgramStatus::not_found);
  }
  EXPECT_THAT(messages_.texts(), ElementsAre("\n./nowhere does not exist.\n",
                                             "\nNOWHERE is not installed at this time.\n"));
  EXPECT_THAT(test::names_in(private_directory()), IsEmpty());
}

TEST_F(Protocol, TheDebugFileBeatsTheCommandLineOnce) {
  adebug() = {{"ANYTHING", "'" + (test::program_directory() / "protocol_probe").string() + "' no"}};
  send_arguments(end_normally);
  EXPECT_EQ(ARGEXE("anything"), ProgramStatus::ok);
  EXPECT_THAT(test::names_in(), ElementsAre("seen"));
  // The table is shared by the whole process, so an entry left here would redirect later runs of
  // that name.
  adebug().clear();
}

// Compares addresses and calls none of the functions; the slots were filled by AENTER in the
// fixture.
TEST_F(Protocol, StartUpFillsTheSlotsThroughWhichTheLibrariesCallTheRuntime) {
  EXPECT_EQ(CALL_GetCall(exit_slot), &AEXIT);
  EXPECT_EQ(CALL_GetCall(command_line_slot), &CLIGLN);
  EXPECT_EQ(CALL_GetCall(managed_table_slot), &TABSPEC_SPLIT_F);
  EXPECT_EQ(CALL_GetCall(selection_value_slot), &VALSEL);
  EXPECT_EQ(CALL_GetCall(selection_set_slot), &SELSTA);
  EXPECT_EQ(CALL_GetCall(table_selection_slot), &SELGIB);
}

// A debug file without a base name cannot serve this run, and must not stop the next one.
TEST_F(Protocol, ADebugFileWithoutABaseNameIsRemoved) {
  for (const char* held : {"", "   \n"}) {
    test::write_file(std::string(debug_ipc_file), held);
    EXPECT_THAT(test::run_program({"protocol_probe", "ByHand"}).err,
                HasSubstr("Could not open IPC file sent from ZOREXEC"));
    // The same command line succeeds below because the first run took the unusable file away.
    EXPECT_FALSE(std::filesystem::exists(debug_ipc_file));
    test::write_file(by_hand_.arguments, argument_file(end_normally));
    EXPECT_EQ(test::run_program({"protocol_probe", "ByHand"}).err, "");
    EXPECT_EQ(test::read_file(by_hand_.result), "AOK             \n");
  }
}

TEST_F(Protocol, FailuresEndInAResultWordAndExitValueZero) {
  const std::string whole = argument_file(end_normally);
  const std::string numbers = argument_file(read_numbers);
  // Sent without the environment, so the double is the last thing in the file and begins 8 bytes
  // before its end.
  send_arguments(read_numbers);
  EXPECT_EQ(SCLOSE(), Status::ok);
  // Where the double begins: the real's word stands before it.
  const std::size_t double_at =
      test::read_file(GENSFN(std::to_string(CHRPNO())).arguments).size() - 8;
  struct Case {
    std::string file;
    const char* word;
    const char* message;
  };
  // The cuts fall inside a chosen value. Forty bytes hold the ending, "ABCD", the length 128 and
  // 20 of its characters. Bytes 4 to 7 are the length of "ABCD", replaced by 2000000000 and then
  // by all ones. With double_at - 2 the real loses half its word, and with double_at + 4 the
  // double loses half of its eight bytes.
  for (const Case& c : std::vector<Case>{
           {argument_file(end_with_error), "ERROR", "The probe gives up."},
           {argument_file(ignore_a_failed_write), "ERROR", "large: File too large"},
           {"", "FATAL", "Cannot read argument (ARGRIN)"},
           {whole.substr(0, 40), "FATAL", "Cannot read argument (ARGRCH)"},
           {std::string(whole).replace(4, 4, "\x00\x94\x35\x77", 4), "FATAL", "(ARGRCH)"},
           {std::string(whole).replace(4, 4, "\xff\xff\xff\xff"), "FATAL", "(ARGRCH)"},
           {whole.substr(0, whole.size() - 4), "FATAL", "Cannot read environment (CPGRCV)"},
           {numbers.substr(0, double_at - 2), "FATAL", "Cannot read argument (ARGRRL)"},
           {numbers.substr(0, double_at + 4), "FATAL", "Cannot read argument (ARGRDB)"},
       }) {
    SCOPED_TRACE(c.message);
    test::write_file(by_hand_.arguments, c.file);
    // The limit lies below the 5000 bytes of "large", which makes that write fail.
    const auto run = test::run_program({"protocol_probe", "ByHand"}, {.file_size_limit = 4000});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(test::read_file(by_hand_.result), testing::StartsWith(c.word));
  }
}

TEST_F(Protocol, AFatalEndPrintsTheProgramsFramesByName) {
  test::write_file(by_hand_.arguments, argument_file(end_fatally));
  const auto run = test::run_program({"protocol_probe", "ByHand"});
  const auto lines = test::lines_of(run.err);
  const auto heading = std::ranges::find(lines, "Traceback:");
  // Must stop the test here, since the next line steps past the heading.
  ASSERT_NE(heading, lines.end()) << run.err;
  const std::vector<std::string> frames(heading + 1, lines.end());
  ASSERT_GE(frames.size(), 3U) << run.err;
  // Looks for the source name without a line number, so edits to the probe do not disturb the
  // match.
  const auto has_frame = [&](std::string_view function) {
    return std::ranges::any_of(frames, [&](const std::string& frame) {
      return frame.starts_with("  " + std::string(function)) &&
             frame.find("probe/main.cpp:") != std::string::npos;
    });
  };
  // The failing function comes first, with none of the reporting code above it.
  EXPECT_TRUE(frames.front().starts_with("  zor::(anonymous namespace)::break_down()")) << run.err;
  EXPECT_TRUE(has_frame("zor::(anonymous namespace)::probe()")) << run.err;
  EXPECT_TRUE(frames.back().starts_with("  main at ")) << run.err;
  // Nothing of the C library, which starts the program.
  EXPECT_THAT(run.err, Not(HasSubstr("__libc_start"))) << run.err;
}

TEST_F(Protocol, WithoutABaseNameNoFileIsWritten) {
  EXPECT_THAT(test::run_program({"protocol_probe"}).err,
              HasSubstr("No command line argument (ARGRCV)"));
  // Looks from the directory above, so a file dropped beside the workspace would show too.
  EXPECT_THAT(test::snapshot(workspace_.path().parent_path()), IsEmpty());
}

}  // namespace
}  // namespace zor
