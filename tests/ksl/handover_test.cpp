// The macro environment on its way to a real child program and back, and damaged on that way.

#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "ksl/handover/value_stacks.h"
#include "ksl/host/environment.h"
#include "ksl/host/start_up.h"
#include "ksl/input/debug.h"
#include "ksl/state/user_files.h"
#include "macros/session.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/process.h"
#include "platform/vkbase/streams.h"
#include "support/bytes.h"
#include "zorlib/arguments/sub_program.h"

namespace zor::test {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

/// The command "child FILE" runs the probe on that control file, and "save" writes the environment
/// to the file "block".
class HandOver : public testing::Test, public MacroSession {
 protected:
  HandOver() {
    on_command = [](const std::string& command) {
      if (command == "save") save();
      if (!command.starts_with("child")) return;
      ksl::start_macro_arguments();
      // The start is held to the command's length because "child" alone has five characters, and
      // substr(6) on it would throw. The probe then gets an empty argument list.
      ARGSCH(command.substr(std::min<std::size_t>(6, command.size())));
      EXPECT_EQ(ARGEXE((program_directory() / "macro_probe").string()), ProgramStatus::ok);
    };
  }

  static void save() {
    // The file has to be named and created before KSLSND can write the environment into it, and
    // SCLOSE reports whether the writing went through.
    SSETFIL(std::filesystem::absolute("block"));
    SCREAT();
    KSLSND(true);
    ASSERT_EQ(SCLOSE(), Status::ok);
  }

  /// Whether the block is taken; the only other outcome is FATAL.
  static bool receive(std::string_view block) {
    write_file("damaged", block);
    SSETFIL(std::filesystem::absolute("damaged"));
    EXPECT_EQ(SOPEN(), Status::ok);
    // The interpreter is reset before it receives, so that nothing left by the previous block can
    // make up for what this one lacks.
    KSLINI();
    try {
      KSLRCV();
      return true;
    } catch (const CommandAborted& aborted) {
      EXPECT_EQ(aborted.code, ExitCode::fatal);
      return false;
    }
  }

  /// Calls `command` from within every kind of construct, in a second thread with two sources.
  static void write_nested_macros(const std::string& command) {
    // The loop runs for a and for 'b c', which gives two trips. The second pass can create t again
    // only because the first t has ended with its macro.
    write_macro("outer.ksl",
                "&s v outer / &do i &list a 'b c'; &thread &create t &run middle; "
                "outer %v% %i%; &end");
    // When r is called, a select, an if and the call itself are open. The loop in r counts down
    // from 2 and ends after one pass, as its &until already holds for 2. The command fail then
    // shows whether the severity routine h is still in force after the trip.
    write_macro("middle.ksl",
                "&severity &error &routine h / &kslpath . / &select x / &when x; &if .FALSE. &then "
                "no / &else &call r / &otherwise; no / &end / fail / &return / "
                "&routine r / &do k = 2 &to 1 &by -1 &until %k% = 2 / &run inner 'p q'; middle %k% "
                "/ &end / &return / &routine h / handled / &return");
    // The separator is | around the command, so that this setting too is in force when the
    // environment leaves. The loop makes one pass, with j at 1.
    write_macro("inner.ksl", "&args a / &sc &sep | / &do j = 1 &repeat %j% + 1 &while %j% < 2 / " +
                                 command + " | inner %a% %j% / &end / &sc &standard");
  }
};

TEST_F(HandOver, EveryOpenConstructSourceAndThreadComesBack) {
  write_macro("control", "seen");
  // The first child sends everything back, and the second only what cannot be left out.
  for (const std::string command : {"child control", "child"}) {
    write_nested_macros(command);
    const std::string trip =
        command + " / inner 'p q' 1 / middle 2 / fail / handled / outer outer ";
    EXPECT_EQ(run_file("outer"), trip + "a / " + trip + "'b c'");
  }
}

TEST_F(HandOver, NeitherSideReadsTheLinesOfTheOther) {
  write_macro("a", "from a");
  write_macro("b", "&test &on / hidden");
  write_macro("stop", "&stop");
  // The (!a b!) group becomes one command for a and one for b. The child's &stop ends the parent
  // as well, so never is not reached.
  EXPECT_EQ(run("&tty child (!a b!) / &test &off / z / child stop / never"),
            "child a / child b / z / child stop");
  // The word hidden, read by the child in test mode, is missing here as it is from the parent's
  // output.
  EXPECT_THAT(lines_of(read_file("probe.log")), ElementsAre("from a", "QUIT"));
}

TEST_F(HandOver, LongPathsAndManyCellsArriveWhole) {
  // The long directory name lies in the path of an open unit as well as in that of the running
  // macro.
  const std::string deep = std::string(140, 'd') + '/';
  write_file(deep + "lines", "1\n2\n");
  ASSERT_EQ(*ksl::KSLUOP(deep + "lines", ksl::UnitMode::read), 1);
  write_macro("control", "read");
  // Each pass leaves a block open, of which 2500 need more than the fixed table of cells.
  write_macro(deep + "m.ksl",
              "&s n 0 / &label top / &do / &s n %n% + 1 / "
              "&if %n% < 2500 &then &goto top / child control / out %n%");
  EXPECT_EQ(run_file(deep + "m.ksl"), "child control / out 2500");
  // The child has read the first line through the parent's unit, so the parent's next read gives
  // the second.
  EXPECT_EQ(ksl::KSLURD("1").text, "2");
}

TEST_F(HandOver, AChildGoesOnReadingAUnitWhereTheParentLeftIt) {
  write_file("lines", "1\n2\n3\n4\n5\n");
  write_macro("control", "read");
  EXPECT_EQ(run("&s u [OPEN lines st -READ] / &s a [READ %u% st] [READ %u% st] [READ %u% st] / "
                "child control / out %a% [READ %u% st]"),
            "child control / out 1 2 3 5");
  EXPECT_THAT(lines_of(read_file("probe.log")), ElementsAre("4"));
}

TEST_F(HandOver, TheSectionsStandWhereAPeerExpectsThem) {
  // The save lies within the loop, so the block holds an open &do with its counter at 5, its limit
  // 6 and its step 2.
  run("&s .ab xyz / &do i = 5 &to 6 &by 2 / save / &end");
  const std::string block = read_file("block");
  ByteReader in(block, std::endian::native);
  const auto word_at = [&](std::size_t word) {
    // Offsets are counted in words of four bytes. The reader stays behind the word it has read,
    // which the check of the variable's name below relies on.
    in.seek(4 * word);
    return in.read<std::int32_t>();
  };
  constexpr std::size_t state = 1 + 1 + 10 + 1;
  EXPECT_EQ(word_at(state + 1), 5);
  in.seek(4 * (state + 17));
  // Values in braces are evaluated from left to right, so the three reads are the start, the limit
  // and the step, in that order.
  EXPECT_THAT((std::array{in.read<double>(), in.read<double>(), in.read<double>()}),
              ElementsAre(5, 6, 2));

  constexpr std::size_t variables = state + 1 + 74 + 2224 + 6 + 14 + 1 + 60 + 640 + 19;
  EXPECT_THAT((std::array{word_at(variables), word_at(variables + 1), word_at(variables + 2),
                          word_at(variables + 3), word_at(variables + 4)}),
              ElementsAre(3, 2, 1, 1, 3));
  // The last word read above was the length 3, and the name follows it directly, in capitals
  // although the macro wrote .ab.
  EXPECT_EQ(in.bytes(3), ".AB");

  constexpr std::size_t after_sources = 1 + 65536 + 2 + 267 + 82 + 1 + 32 + 4 * 4 + 2;
  // This position is counted back from the end of the block, so it does not depend on the length
  // of what precedes the sources.
  const std::size_t sources = block.size() / 4 - after_sources - (177 + 352 + 185 + 160) - 1;
  EXPECT_THAT((std::array{word_at(sources), word_at(sources + 2), word_at(sources + 136),
                          word_at(sources + 138), word_at(sources + 177 + 352 + 1)}),
              ElementsAre(1, 2, 3, 2, 1));
}

TEST_F(HandOver, ACutBlockEndsTheChildWithFatal) {
  run("save");
  const std::string block = read_file("block");
  const ExchangeFiles files = GENSFN("cut");
  // The cuts fall near the start, further on, and just before the last word, so that even a block
  // lacking four bytes has to be refused.
  for (const std::size_t length : {std::size_t{40}, std::size_t{5000}, block.size() - 4}) {
    write_file(files.arguments, block.substr(0, length));
    EXPECT_THAT(run_program({"macro_probe", "cut"}).err, StartsWith("End of SFILE ("));
    EXPECT_THAT(read_file(files.result), StartsWith("FATAL"));
  }
}

TEST_F(HandOver, ADamagedWordIsRefusedOrHarmless) {
  write_nested_macros("save");
  run_file("outer");
  const std::string block = read_file("block");
  // The undamaged block must be accepted first, or the refusals below would prove nothing.
  ASSERT_TRUE(receive(block));

  // Small numbers that are not free cells' links are the handles, lengths, links and counts.
  std::vector<std::size_t> numbers;
  for (std::size_t at = 0; at < 24000; at += 4) {
    const auto value = load<std::int32_t>(&block[at], std::endian::native);
    if (value > 0 && value < 200) numbers.push_back(at);
  }
  // A fixed seed makes the same damage in each run, so a failure can be repeated.
  std::mt19937 random(1);
  int refused = 0;
  for (const std::size_t at : numbers) {
    std::string damaged = block;
    // The replacements are small numbers that may pass for a handle or a count, a negative one,
    // and two that are far too large.
    constexpr std::array<std::int32_t, 6> values{0, 1, 7, -3, 40000, 2000000000};
    store(&damaged[at], values[random() % values.size()], std::endian::native);
    if (receive(damaged)) {
      // Writing the accepted environment out again walks through it, which would bring to light a
      // link or length that leads astray.
      save();
    } else {
      ++refused;
    }
  }
  // This guards against a receiver that simply accepts whatever it is given.
  EXPECT_GT(refused, 100);
}

/// The trace lines that the stack operations write, without their frame and indentation.
std::vector<std::string> stack_trace(const MessageCapture& capture) {
  std::vector<std::string> lines;
  for (const std::string& text : capture.texts()) {
    if (text.starts_with("***")) lines.push_back(text.substr(text.find_first_not_of(" *")));
  }
  return lines;
}

TEST(ValueStacks, EachOperationTracesItsEntryWhatItHandledAndItsExit) {
  using ksl::ValueStacks;
  const MessageCapture capture;
  ksl::KSLDBG(5);
  ValueStacks cells = ValueStacks::STKINI();
  ksl::Stack stack = 0;
  // A stack is known by the handle of its top cell, and a push changes it: 0 is the empty stack, 7
  // goes into cell 1 and 8 into cell 2. That is why the trace names stack 2 for the reads and
  // stack 1 after the pop.
  cells.STKPSH(stack, 7);
  cells.STKPSH(stack, 8);
  EXPECT_EQ(cells.STKTOP(stack), 8);
  EXPECT_EQ(cells.STKSIZ(stack), 2U);
  // The scan gives the values in the order they were pushed. In the trace the entry and exit of
  // stkscn come before the first stknxt, so the values are fetched one by one after the scan has
  // been set up.
  EXPECT_THAT(cells.STKSCN(stack, ValueStacks::Scan::from_bottom), ElementsAre(7, 8));
  EXPECT_EQ(cells.STKPOP(stack), 8);
  // The negative code turns this trace off again, so the push and pop of 9 leave no lines.
  ksl::KSLDBG(-5);
  cells.STKPSH(stack, 9);
  EXPECT_EQ(cells.STKPOP(stack), 9);
  EXPECT_THAT(stack_trace(capture),
              ElementsAre("-> stkini", "<- stkini",                       //
                          "-> stkpsh - stack 0 value 7", "<- stkpsh",     //
                          "-> stkpsh - stack 1 value 8", "<- stkpsh",     //
                          "-> stktop - stack 2", "value 8", "<- stktop",  //
                          "-> stksiz - stack 2, size 2", "<- stksiz",     //
                          "-> stkscn", "<- stkscn",                       //
                          "-> stknxt", "stknxt 7", "<- stknxt",           //
                          "-> stknxt", "stknxt 8", "<- stknxt",           //
                          "-> stkpop", "stkpop stack 1 value 8", "<- stkpop"));
}

}  // namespace
}  // namespace zor::test
