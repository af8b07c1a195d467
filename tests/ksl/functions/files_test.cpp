/*
 * Runs the file functions on real files and tables in the session's workspace. Ordinary failures
 * come back as status numbers within the line, while malformed arguments stop it with a message.
 * Calls run from left to right and rows from top to bottom, and both open units and changed files
 * carry over, so the rows cannot be reordered freely.
 */
#include "fixture.h"
#include "platform/vkbase/workspace.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/sample_tables.h"

namespace zor::test {
namespace {

using Files = FunctionTest;
using testing::ElementsAre;

TEST_F(Files, UnitsAnswerWithNumbers) {
  // The long lines test the limit of 1024 characters. The 1030 x's are read as 1024 with status
  // 104, then the remaining 6 with status 0. A line of exactly 1024 also gives 104, yet the next
  // read starts at the following line, with or without a carriage return.
  write_file("in", "\nplain\n" + std::string(1030, 'x') + "\n" + std::string(1024, 'y') + "\n" +
                       std::string(1024, 'z') + "\r\nend\n");
  // The file opened in the first row stays open as unit 1, which is why a later OPEN answers 2.
  // Writing to it gives 100, as it was opened for reading. Failed reads return a quoted blank, so
  // the result still fills its place.
  expect({
      {"[OPEN in st -r] [READ 1 st] [VALUE st] [READ 1 st]", "1 ' ' 0 plain"},
      {"[LENGTH [READ 1 st]] [VALUE st] [READ 1 st] [VALUE st]", "1024 104 xxxxxx 0"},
      {"[LENGTH [READ 1 st]] [VALUE st] [LENGTH [READ 1 st]] [VALUE st] [READ 1 st]",
       "1024 104 1024 104 end"},
      {"[WRITE 1 a] [READ 2 st] [VALUE st] [OPEN none st -READ] [VALUE st]", "100 ' ' 100 0 101"},
      {"[OPEN 'a b' st -APPEND] [WRITE 2 x,y] [CLOSE -all] [CLOSE 5] [CLOSE 25]", "2 0 0 102 101"},
      {"[READ 21 st]", "! Unknown [READ] error"},
      {"[WRITE 21 a]", invalid("21", "WRITE")},
      {"[OPEN in st -x]", invalid("-x", "OPEN")},
      {"[READ 1 $$$00007]", "! Invalid variable name: $$$00007"},
      {"[OPEN in $$$00007 -READ]", "! Invalid variable name:  $$$00007"},
  });
  EXPECT_EQ(read_file("a b"), "x,y\n");
}

TEST_F(Files, NothingThatExistsIsReplaced) {
  write_file("a.ksl", "a");
  write_file("b.ksl", "b");
  write_file("d/e", "e");
  write_file("d2/e", "e");
  // A directory is deleted only when the option says so; a plain name or -WORKSPACE gives 100.
  // Empty and blank names also give 100 and are not taken for the current directory.
  expect({
      {"[COPY a.ksl b.ksl] [RENAME a.ksl b.ksl] [COPY none c] [COPY a.ksl c -DRIVES]",
       "102 101 101 0"},
      {"[COPY a.ksl 'c c'] [RENAME 'c c' c] [COPY d d -DIR] [COPY d f -DIR] [RENAME f g -DIR]",
       "0 0 102 0 0"},
      {"[DELETE nosuch] [DELETE d] [DELETE d -WORKSPACE] [DELETE d -DIRECTORY]", "100 100 100 0"},
      {"[DELETE d2 -DIRECTORYWISE]", "0"},  // ten characters count
      {"[DELETE [VALUE unset_name] -DIRECTORY] [DELETE [UNQUOTE ''] -DIR] [DELETE ' ' -DIR]",
       "100 100 100"},
      {"[COPY a b -X]", invalid("-X", "COPY")},
      {"[ACCESS -R c] [ACCESS c -EXECUTE] [ACCESS -READ -WRITE]", ".TRUE. .FALSE. .FALSE."},
      {"[ACCESS f g]", miscounted("ACCESS")},
  });
  // Compares the entire tree, so anything left over from d, d2, f or 'c c' would show, as would a
  // changed b.ksl.
  EXPECT_EQ(snapshot(), (Snapshot{{"a.ksl", "a"}, {"b.ksl", "b"}, {"c", "a"}, {"g/e", "e"}}));
}

// A copy may cross workspaces, but a rename may not and gives 101. The tables hold different
// values, 1 and 2, so the rows read back show which one a name leads to.
TEST_F(Files, ATableIsRenamedOnlyWithinItsWorkspace) {
  std::filesystem::create_directory("other");
  make_table("t", {{"N", ItemType::integer, 2, 2}}, {{"1"}});
  make_table("other/t", {{"N", ItemType::integer, 2, 2}}, {{"2"}});
  // The rename takes xx00000, so the next scratch name is XX00001: the case of the letters makes
  // no difference.
  expect({{"[RENAME t other/u -DABL] [COPY t other/t -DABL] [COPY other/t u -DABL]", "101 102 0"},
          {"[RENAME t xx00000 -DABL] [SCRATCHNAME -DABL] [DELETE other/t -DABL]", "0 XX00001 0"}});
  EXPECT_EQ(rows_of("u"), Rows{{"2"}});
  EXPECT_EQ(rows_of("xx00000"), Rows{{"1"}});
  EXPECT_FALSE(table_exists(DABPTH("other/t")));
}

// A bare name has the current directory as its [DIR], and [PATHNAME] resolves ".." and lowers the
// case.
TEST_F(Files, Paths) {
  const std::string here = DGET();
  expect({
      {"[DIR a/b/c] [DIR c]", "a/b " + DGET()},
      {"[ENTRYNAME a/b.c] [ENTRYNAME a/b.c -FILE -NOEXT] [ENTRYNAME a/b.c -EXTONLY -FILE]",
       "b.c b .c"},
      {"<[ENTRYNAME b -EXTONLY]> [ENTRYNAME ''] [ENTRYNAME w/r.pat -DABL]", "< > ' ' R.PAT"},
      {"[ENTRYNAME a -EXT -NOEXT]", invalid("-NOEXT", "ENTRYNAME")},
      {"[JOINFILE a b] [JOINFILE a b -EXT] [JOINFILE a b -SUB]", "a/b a.b a/b"},
      {"[PATHNAME X/../A.ksl]", here + "/a.ksl"},
      {"[PATHNAME t -DABL]", here + "/dabl!zor!t"},
      {"[SCRATCHNAME] [SCRATCHNAME -PREFIX T -SUFFIX .A -FULL]", "xx00000 " + here + "/t00000.a"},
      {"[SCRATCHNAME -PREFIX]", miscounted("SCRATCHNAME")},
      {"[SCRATCHNAME -BOGUS]", invalid("-BOGUS", "SCRATCHNAME")},
  });
  // Scratch names are only proposed: the calls above left nothing behind.
  EXPECT_THAT(names_in(), ElementsAre());
  // A file and a directory, the latter in capitals, block the first two numbers, so the third is
  // proposed.
  write_file("xx00000", "");
  write_file("XX00001/f", "");
  EXPECT_EQ(value_of("[SCRATCHNAME]"), "xx00002");
}

}  // namespace
}  // namespace zor::test
