/*
 * Runs small macros through the interpreter's program and checks exit status, output and messages,
 * above all what stops a macro and what lets it go on. A test hands its text to the fixture, which
 * writes it as m.ksl and starts the program on it in a workspace holding one sample file. Where a
 * command should stop the macro, a marker such as &type no may follow it, and its absence from the
 * output is the proof. Later tests cover what a control file or child program shares with its
 * macro, and interrupts.
 */
#include <csignal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

using testing::HasSubstr;

class Run : public testing::Test {
 protected:
  // workspace_ is built before this body runs, so the copy is made with the workspace in place.
  // The blank in the name makes a macro quote it or pass it on whole.
  Run() { std::filesystem::copy_file(source_path("examples/moss/wells.moss"), "My wells.moss"); }

  static Outcome run(std::string_view macro, std::vector<std::string> arguments = {},
                     const RunOptions& options = {}) {
    write_file("m.ksl", macro);
    arguments.insert(arguments.begin(), {"run", "m"});
    return zorexec(std::move(arguments), options);
  }

 private:
  TempWorkspace workspace_;
};

TEST_F(Run, CommandsAreVerbsAndArgumentsArriveWhole) {
  const Outcome outcome =
      run("&args file option odd\n"
          "&do cover &list a b\n  moss import %file% %cover% %option% point\n&end\n"
          "&type %odd%\n",
          {"My wells.moss", "--class", "100% [it's]"});
  EXPECT_EQ(outcome.status, 0) << outcome;
  // The value holds a percent sign, brackets and a quote, all macro syntax, and comes out as it
  // was passed: it is not expanded a second time.
  EXPECT_EQ(outcome.out, "100% [it's]\n");
  EXPECT_TRUE(std::filesystem::is_directory("a") && std::filesystem::is_directory("b"));
}

TEST_F(Run, TheExitStatusTellsWhetherTheMacroWasStopped) {
  write_file("inner.ksl", "nonsense\n");
  const struct {
    std::string_view macro;
    int status;
    std::string_view out;
    std::string_view err;
  } cases[] = {
      {"topology none --class poly\n&type no", 1, "",
       "Stopping execution of KSL file due to ERROR condition"},
      {"moss import --what\n&type no", 1, "", "Stopping execution"},
      {"out %nope%", 1, "", "line 1 of file"},
      {"&return &error it broke", 1, "", "it broke"},
      {"&return &warning hm", 0, "", "hm"},
      {"&severity &error &ignore\ntopology none --class poly\n&type on", 0, "on\n",
       "none does not exist"},
      {"run inner\n&type on", 0, "on\n", "Unknown command: nonsense"},
      {"&test &on\ntopology none --class poly", 0, "", "(&TEST) ZOR: topology none"},
      {"&type a\nquit\n&type no", 0, "a\n", ""},
      {"&tty\n&type no", 0, "", ""},
  };
  for (const auto& [macro, status, out, err] : cases) {
    const Outcome outcome = run(macro);
    EXPECT_EQ(outcome.status, status) << macro << outcome;
    EXPECT_EQ(outcome.out, out) << macro;
    // An empty expected text is found in any string, so those cases ask nothing of the error
    // stream.
    EXPECT_THAT(outcome.err, HasSubstr(err)) << macro;
  }
  EXPECT_EQ(zorexec({"run", "none"}).status, 1);
}

// Counts without overlap, as the search goes on behind each match: aa occurs once in aaa. The part
// must not be empty, or the search would stay in one place for ever.
std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != text.npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

TEST_F(Run, AFailingHandlerAndEndlessRecursionStopTheMacroWithOneMessage) {
  // The leading &return ends the main text, which would otherwise run on into the routine appended
  // to it.
  const std::string_view handler = "&return\n&routine h\n&type handled\n&return\n";
  const std::string recursion = "&call r\n&return\n&routine r\n&call r\n&return\n";
  const struct {
    std::string macro;
    int status;
    std::string out;
    std::string_view once;
  } cases[] = {
      {"&severity &error &routine h\n&type %nosuch%\n&return\n"
       "&routine h\n&type in handler %alsonot%\n&return\n",
       1, "", "Undefined variable: alsonot"},
      {"&severity &error &routine h\n&type %nosuch%\n&type after\n&return\n"
       "&routine h\n&call deeper\n&return\n&routine deeper\n&type %alsonot%\n&return\n",
       1, "", "Undefined variable: alsonot"},
      {"&severity &error &routine h\n&type %nosuch%\n&type after\n" + std::string(handler), 0,
       "handled\nafter\n", "Undefined variable: nosuch"},
      {recursion, 1, "", "Directive stack full: at most 100000 blocks and routines may be open"},
      {"&severity &error &routine h\n" + recursion + std::string(handler), 1, "",
       "Directive stack full"},
      {"&severity &error &ignore\n" + recursion, 1, "", "Directive stack full"},
      // A macro that runs itself, the last one stopped whatever it does about errors; and a
      // handler that runs the macro whose handler it is, which fails in it again.
      {"&run m\n&return\n", 0, "", "Macro files nested too deep: at most 200 may be open at once"},
      {"&severity &error &ignore\n&run m\n&type back\n&return\n", 0,
       [] {
         // Of the 200 levels that may be open, the innermost is stopped when it asks for one more.
         // The other 199 go on to their &type, giving 995 characters, which stays under the cut at
         // 2000 below.
         std::string backs;
         for (int level = 1; level < 200; ++level)
           backs += "back\n";
         return backs;
       }(),
       "nested too deep"},
      {"&severity &error &routine h\n&type %nosuch%\n&return\n&routine h\n&run m\n&return\n", 0, "",
       "Stopping execution of KSL file due to ERROR condition"},
  };
  for (const auto& [macro, status, out, once] : cases) {
    const Outcome outcome =
        run(macro, {}, {.file_size_limit = 1 << 20, .memory_limit = 512ULL << 20});
    // A run that goes wrong here says the same thing a million times.
    const std::string said = outcome.err.substr(0, 2000);
    EXPECT_EQ(outcome.status, status) << macro << said;
    EXPECT_EQ(outcome.out.substr(0, 2000), out.substr(0, 2000)) << macro;
    // Counted in the whole error output, not in the shortened text, so a repeat beyond the first
    // 2000 characters is still found.
    EXPECT_EQ(occurrences(outcome.err, once), 1U) << macro << said;
    EXPECT_LT(outcome.seconds, 20) << macro;
  }
}

TEST_F(Run, AControlFileSharesTheVariablesAndFilesOfTheMacro) {
  write_file("lines", "1\n2\n3\n4\n5\n");
  write_file("control", "&s .n = %.n% + 1\n&type read [read %.unit% status]\nEXPORT\nEND\nrest\n");
  const Outcome outcome = run(R"(moss import 'My wells.moss' wells --class point
&do i = 1 &to 2500
  &s v%i% %i%
&end
&s .n 10; &s .unit [open lines status -read]; &s first [read %.unit% status]
&do i = 1 &to 3
  sdts from-table wells.pat TESTAP0%i%.DDF --control control
&end
&type %.n% %i% %v2500% [read %.unit% status])");
  EXPECT_EQ(outcome.status, 0) << outcome;
  EXPECT_EQ(outcome.out, "read 2\nread 3\nread 4\n13 4 2500 5\n");
}

TEST_F(Run, AChildProgramTakesTheLineTerminalOfItsMacro) {
  write_file("control", "&type child [show &terminal] [show screensize]\nEXPORT\nEND\n");
  const Outcome outcome = run(R"(moss import 'My wells.moss' wells --class point
&type parent [show &terminal] [show screensize]
sdts from-table wells.pat TESTAP01.DDF --control control
&type back [show screensize])");
  EXPECT_EQ(outcome.status, 0) << outcome;
  EXPECT_EQ(outcome.out, "parent  ,  0,0\nchild  ,  0,0\nback 0,0\n");
}

TEST_F(Run, TheMenuBoxIsUnsetUntilADeviceMenuIsRead) {
  write_file("d.menu", "6\n");
  // The &menu is refused for want of a digitizer type; as errors are ignored, the second &type
  // still runs and shows the box unchanged.
  const Outcome outcome =
      run("&severity &error &ignore\n&type [show &menu]\n&menu d.menu &digitizer 0 0 40 20\n"
          "&type [show &m]\n");
  EXPECT_EQ(outcome.out, "-1.000,-1.000,-1.000,-1.000\n-1.000,-1.000,-1.000,-1.000\n") << outcome;
}

TEST_F(Run, AnInterruptStopsAMacroThatIgnoresErrors) {
  // The signal waits for the file that the macro makes after its &severity, so it cannot come
  // before errors are ignored. The minus sends it to the whole process group.
  const RunOptions interrupt{.meddle = [](int group) {
    return std::filesystem::exists("started") && kill(-group, SIGINT) == 0;
  }};
  for (const std::string body : {"&s x 1", "moss import 'My wells.moss' a --class point"}) {
    // Left over from the first round, the file would let the second interrupt go out too early.
    std::filesystem::remove("started");
    const Outcome outcome =
        run("&severity &error &ignore\n&sys touch started\n&do &while .TRUE.\n" + body + "\n&end\n",
            {}, interrupt);
    EXPECT_EQ(outcome.status, 1) << outcome;
  }
  // An interrupt that comes during an &SYS command stops the macro before its next verb.
  const Outcome between =
      run("&severity &error &ignore\n&sys kill -INT $PPID\n"
          "moss import 'My wells.moss' a --class point\n&type reached\n");
  EXPECT_EQ(between.status, 1) << between;
  EXPECT_THAT(between.out, ::testing::Not(::testing::HasSubstr("reached"))) << between;
}

}  // namespace
}  // namespace zor::test
