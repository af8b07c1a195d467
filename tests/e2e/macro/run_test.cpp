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
      {"topology none\n&type no", 1, "", "Stopping execution of KSL file due to ERROR condition"},
      {"moss import --what\n&type no", 1, "", "Stopping execution"},
      {"out %nope%", 1, "", "line 1 of file"},
      {"&return &error it broke", 1, "", "it broke"},
      {"&return &warning hm", 0, "", "hm"},
      {"&severity &error &ignore\ntopology none\n&type on", 0, "on\n", "none does not exist"},
      {"run inner\n&type on", 0, "on\n", "Unknown command: nonsense"},
      {"&test &on\ntopology none", 0, "", "(&TEST) ZOR: topology none"},
      {"&type a\nquit\n&type no", 0, "a\n", ""},
      {"&tty\n&type no", 0, "", ""},
  };
  for (const auto& [macro, status, out, err] : cases) {
    const Outcome outcome = run(macro);
    EXPECT_EQ(outcome.status, status) << macro << outcome;
    EXPECT_EQ(outcome.out, out) << macro;
    EXPECT_THAT(outcome.err, HasSubstr(err)) << macro;
  }
  EXPECT_EQ(zorexec({"run", "none"}).status, 1);
}

TEST_F(Run, AnInterruptStopsAMacroThatIgnoresErrors) {
  const RunOptions interrupt{.meddle = [](int group) {
    return std::filesystem::exists("started") && kill(-group, SIGINT) == 0;
  }};
  for (const std::string body : {"&s x 1", "moss import 'My wells.moss' a --class point"}) {
    std::filesystem::remove("started");
    const Outcome outcome =
        run("&severity &error &ignore\n&sys touch started\n&do &while .TRUE.\n" + body + "\n&end\n",
            {}, interrupt);
    EXPECT_EQ(outcome.status, 1) << outcome;
  }
}

}  // namespace
}  // namespace zor::test
