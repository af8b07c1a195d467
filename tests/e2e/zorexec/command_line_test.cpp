#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "support/text.h"

namespace zor::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class CommandLine : public testing::Test {
 private:
  TempWorkspace workspace_;
};

TEST_F(CommandLine, EveryVerbIsSpeltAsDocumentedAndShowsAnExample) {
  const struct {
    const char* words;
    const char* usage;
    std::vector<const char*> options;
  } verbs[] = {
      {"moss import", "FILE COVER", {"--class poly|line|point REQUIRED"}},
      {"moss export",
       "COVER FILE",
       {"--class poly|line|point REQUIRED", "--item NAME", "--lookup TABLE", "--geographic"}},
      {"slf import", "FILE COVER", {}},
      {"slf export",
       "FILE",
       {"--header FILE REQUIRED", "--areas COVER", "--area-lines", "--lines COVER",
        "--points COVER", "--text TABLE"}},
      {"sdts export",
       "COVER TRANSFER",
       {"--points COVER", "--attributes COVER", "--master-dictionary PREFIX", "--control FILE",
        "--scale X Y", "--ignore-shift"}},
      {"sdts import",
       "TRANSFER COVER",
       {"--points COVER", "--layer NAME", "--no-master-dictionary"}},
      {"sdts list", "MODULE", {}},
      {"sdts describe", "TRANSFER", {}},
      {"sdts to-table", "MODULE TABLE", {"--control FILE"}},
      {"sdts from-table", "TABLE MODULE", {"--control FILE"}},
      {"vpf join", "LIBRARY", {"--digits N"}},
      {"topology", "COVER", {"--class poly|line|point|node REQUIRED"}},
      {"projection", "COVER DEFINITION-FILE", {}},
      {"describe", "DATASET", {}},
      {"run", "MACRO [ARG...]", {}},
  };
  for (const auto& verb : verbs) {
    SCOPED_TRACE(verb.words);
    std::vector<std::string> words;
    for (const std::string_view word : split(verb.words, ' '))
      words.emplace_back(word);
    words.emplace_back("--help");
    const Outcome help = zorexec(words);
    EXPECT_EQ(help.status, 0) << help;
    EXPECT_THAT(help.out,
                HasSubstr(fmt::format("Usage: zorexec {} [OPTIONS] {}\n", verb.words, verb.usage)));
    EXPECT_THAT(help.out, HasSubstr(fmt::format("Example:\n  zorexec {} ", verb.words)));
    for (const char* option : verb.options)
      EXPECT_THAT(help.out, HasSubstr(option));
    EXPECT_THAT(help.err, IsEmpty());
  }
}

TEST_F(CommandLine, TheExitStatusTellsSuccessFailureAndWrongUsage) {
  const struct {
    std::vector<std::string> words;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--version"}, 0, "zorexec 7.1.2\n", ""},
      {{}, 2, "", "zorexec needs one of the verbs moss, slf, sdts, vpf, topology"},
      {{"mos", "import", "x", "y"},
       2,
       "",
       "zorexec: \"mos\" is not understood; the verbs are moss, slf, sdts, vpf, topology"},
      {{"--bogus"}, 2, "", "zorexec: \"--bogus\" is not understood; the verbs are moss"},
      {{"moss", "imprt", "x", "y"},
       2,
       "",
       "zorexec moss: \"imprt\" is not understood; the verbs are import, export"},
      {{"moss", "import", "a.moss"}, 2, "", "COVER is required"},
      {{"moss", "import", "a.moss", "a", "--class", "area"}, 2, "", "area is not one of"},
      {{"topology", "a"}, 2, "", "--class is required"},
      {{"topology", "a", "--class", "bogus"},
       2,
       "",
       "bogus is not a feature class that topology builds (poly|line|point|node, anno.SUBCLASS)"},
      {{"topology", "a", "--class", "anno"}, 2, "", "anno is not a feature class"},
      {{"vpf", "join", "lib", "--digits", "four"}, 2, "", "four is not a whole number"},
      {{"moss", "import", "missing.moss", "roads", "--class", "line"}, 1, "", "missing.moss"},
      {{"topology", "nowhere", "--class", "poly"}, 1, "", "Coverage nowhere does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(c.words, " ")));
    const Outcome outcome = zorexec(c.words);
    EXPECT_EQ(outcome.status, c.status) << outcome;
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_THAT(outcome.err, HasSubstr(c.err));
    EXPECT_THAT(names_in(), IsEmpty()) << "a failed or refused command leaves nothing behind";
  }
}

TEST_F(CommandLine, NothingWaitsForAnAnswerWithoutATerminal) {
  write_file("ask.ksl",
             "&sv name [response 'Which coverage?' roads]\n&pause\n&type %name%\n"
             "moss import missing.moss x --class line\n");
  const Outcome outcome = zorexec({"run", "ask"}, {.input = ""});
  EXPECT_EQ(outcome.status, 1) << outcome;
  EXPECT_EQ(outcome.out, "roads\n") << "the default, for the input has ended";
  EXPECT_THAT(outcome.err, Not(HasSubstr("\a")));
  EXPECT_LT(outcome.seconds, 30);
}

}  // namespace
}  // namespace zor::test
