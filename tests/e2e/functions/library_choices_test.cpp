// Library and database choices as a macro run by zorexec meets them, in the installation of
// library_fixture.h.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "ksl/functions/library_fixture.h"

namespace zor::test {
namespace {

using testing::HasSubstr;

// Runs one macro that lists libraries, tiles, layers and databases and then makes choices that
// have to be refused, and checks both output streams of that single run. Errors are ignored from
// the macro's first line on, so a refusal leaves the next line to run.
TEST(LibraryChoicesRun, ListsAndRefusalsReachTheMacro) {
  const TempWorkspace workspace;
  make_library_installation();
  write_file("m.ksl",
             "&severity &error &ignore\n"
             "&type [LISTFILE * -LIBRARY] [LISTFILE plain -TILE]\n"
             "&type [LISTFILE plain -LAYER -POLYGON] [LISTFILE * -QLDATABASE]\n"
             "&type [GETLIBRARY -TILE nolib]\n"
             "&type [GETLIBRARY -LAYER plain -BOGUS 'x']\n"
             "&type [GETLIBRARY -TILE]\n"
             "&type [GETDATABASE -QLCONNECT a b]\n");
  const Outcome run = zorexec({"run", "m"});
  ::unsetenv("ZORHOME");
  // The match is exact: the four refused &type lines add nothing to standard output, not even an
  // empty line.
  EXPECT_EQ(run.out, "plain tile_1,tile_2,tile_4\nparcels db\n") << run;
  for (const char* text :
       {"Library does not exist", "Argument  >> -TILE <<  invalid, function GETLIBRARY",
        "Argument  >> -BOGUS <<  invalid, function GETLIBRARY",
        "Invalid number of arguments, function GETLIBRARY",
        "Argument  >> b <<  invalid, function GETDATABASE"}) {
    EXPECT_THAT(run.err, HasSubstr(text));
  }
}

}  // namespace
}  // namespace zor::test
