/*
 * Checks the way from a name as typed to a file on disk, and the file, log and shell calls built
 * on it. Names are split and joined as text, then looked up part by part, exactly first and then
 * ignoring case, and ANAME and FNAME turn them into full paths. The tests use relative names
 * inside a temporary workspace, so they depend on the current directory, and they need a file
 * system that tells upper from lower case.
 */
#include "platform/vkbase/names.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/log.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkbase/scratch.h"
#include "platform/vkbase/shell.h"
#include "platform/vkbase/workspace.h"
#include "support/text.h"

namespace zor {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::read_file;
using test::write_file;
using testing::ElementsAre;

// Trailing blanks and a trailing slash do not count as part of the name. A lone final dot is an
// extension, while a leading dot belongs to the name.
TEST(Paths, SplitIntoDirectoryNameAndExtension) {
  const struct {
    const char *path, *directory, *file, *name, *extension;
  } cases[] = {
      {"a/b.c/map.gra  ", "a/b.c", "map.gra", "map", ".gra"},
      {"a.b/map/", "a.b", "map", "map", ""},
      {"map", "", "map", "map", ""},
      {"/edg.", "/", "edg.", "edg", "."},
      {"/", "", "", "", ""},
      {"a//.hidden", "a", ".hidden", ".hidden", ""},
  };
  for (const auto& c : cases) {
    EXPECT_THAT((std::vector{EDIR(c.path), EFILE(c.path), ENAME(c.path), EEXTSN(c.path)}),
                ElementsAre(c.directory, c.file, c.name, c.extension))
        << c.path;
  }
}

TEST(Paths, JoinExpandAndRefuseWhatDoesNotFit) {
  EXPECT_EQ(EJOIN("lib/  ", "TILE   "), "lib/TILE");
  EXPECT_EQ(EJOIN("lib", "/abs"), "/abs");
  // Two joins in one check: a blank directory adds no slash, giving "a", and the root gets no
  // second one, giving "/b".
  EXPECT_EQ(EJOIN(" ", "a") + EJOIN("/", "b"), "a/b");
  EXPECT_EQ(EEXTND("roads ", "hdr") + EEXTND("", ".x"), "roads.hdr.x");
  ::setenv("MAPS", "/m$X", 1);
  // The value contains "$X", which must not be expanded in its turn. Unset variables and
  // unfinished braces stay as written.
  EXPECT_EQ(sub_env("$MAPS/${MAPS}a/$NOT_SET/${/$"), "/m$X//m$Xa/$NOT_SET/${/$");

  const MessageCapture messages;
  // 128 characters are the most that fit, and the blanks behind them are not counted. Only the
  // refusal of 129 gives a message.
  EXPECT_TRUE(check_path_fits(std::string(128, 'a') + "  "));
  EXPECT_FALSE(check_path_fits(std::string(129, 'a')));
  EXPECT_EQ(messages.texts(MessageKind::nonftl).size(), 1);
}

TEST(Names, AreFoundExactlyThenIgnoringCase) {
  const test::TempWorkspace workspace;
  for (const char* file : {"Lib/EDG.", "Lib/fac", "Lib/fac.", "twin/ab", "twin/AB"}) {
    write_file(file, "");
  }
  // A name also matches a file that has one more dot at its end. Where both exist, as with "fac"
  // and "fac.", the one without the dot wins.
  EXPECT_EQ(resolve_path("LIB/edg "), "Lib/EDG.");
  EXPECT_EQ(resolve_path("lib/FAC"), "Lib/fac");
  // The part that exists takes its spelling from the disk, and the rest is kept as typed, so that
  // new files can be named.
  EXPECT_EQ(resolve_path("lib/New/File"), "Lib/New/File");
  EXPECT_EQ(resolve_path("TWIN/AB"), "twin/AB");
  // Both "ab" and "AB" match and neither does exactly, so no choice is made. Opening for writing
  // fails too, rather than adding a third spelling.
  EXPECT_EQ(resolve_path("twin/Ab"), std::nullopt);
  EXPECT_FALSE(open_file("twin/Ab", File::Mode::truncate));
  // The length is given because the literal has a zero byte inside, which no file name can hold.
  EXPECT_EQ(resolve_path(std::string_view("Lib\0x", 5)), std::nullopt);
  EXPECT_TRUE(aexistC(upper(workspace.path().string() + "/lib/fac")));
}

TEST(Names, AreLookedUpInTheFolderAsItIsAtEachCall) {
  const test::TempWorkspace workspace;
  for (int file = 0; file < 100; ++file)
    write_file("many/f" + std::to_string(file), "");
  // While nothing matches, the answer is the name as typed, so "many/abc" below means that no such
  // file was found.
  const auto wanted = [] { return resolve_path("many/abc"); };
  // Each change below falls well within one tick of the file system's clock.
  EXPECT_EQ(wanted(), "many/abc");
  write_file("many/ABC", "");
  EXPECT_EQ(wanted(), "many/ABC");
  write_file("many/Abc", "");
  // With "ABC" and "Abc" both there, the name is ambiguous until one is removed.
  EXPECT_EQ(wanted(), std::nullopt);
  fs::remove("many/ABC");
  EXPECT_EQ(wanted(), "many/Abc");
  fs::rename("many/Abc", "many/ABC.");
  EXPECT_EQ(wanted(), "many/ABC.");
  // Another process changes the folder, and a child of this one sees its own changes.
  ASSERT_EQ(std::system("mv many/ABC. many/aBc"), 0);
  EXPECT_EQ(wanted(), "many/aBc");
  if (const pid_t child = ::fork(); child == 0) {
    // The child leaves through _exit, so it neither destroys the workspace that the parent still
    // uses nor goes on with the tests. Its exit status carries the result back.
    fs::remove("many/aBc");
    ::_exit(wanted() == "many/abc" ? 0 : 1);
  } else {
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(wanted(), "many/abc");
  // A folder put where the one looked at was is a folder of its own.
  fs::rename("many", "old");
  write_file("many/aBC", "");
  // Answers remembered under the folder's path alone would still describe the folder that is now
  // called "old".
  EXPECT_EQ(wanted(), "many/aBC");
  EXPECT_EQ(ANAME("OLD/F7", PathCode::file), DGET() + "/old/f7");
  fs::remove_all("many");
  fs::rename("old", "many");
  EXPECT_EQ(ANAME("many//./F7", PathCode::file), DGET() + "/many/f7");
  EXPECT_EQ(ANAME("many/f7/", PathCode::file), DGET() + "/many/f7");
  EXPECT_EQ(ANAME("/", PathCode::file), "/");
}

TEST(Names, AWildcardsDirectoryIsResolvedAndItsPatternKept) {
  const test::TempWorkspace workspace;
  write_file("Deep/Roads/a.txt", "");
  const struct {
    const char *wildcard, *directory, *pattern;
  } cases[] = {
      {"deep/roads/*.TXT ", "/Deep/Roads", "*.TXT"},
      {"DEEP/../deep/ROADS/?.txt", "/Deep/Roads", "?.txt"},
      {"*", "", "*"},
      {"deep/roads/A.TXT", "/Deep/Roads", "a.txt"},  // a name without a pattern is looked up
  };
  for (const auto& c : cases) {
    const FileWildcard split = split_wildcard(c.wildcard);
    // The directory gets its spelling from the disk and is made absolute; a bare "*" stands for
    // the current directory.
    EXPECT_EQ(split.directory, DGET() + c.directory) << c.wildcard;
    EXPECT_EQ(split.pattern, c.pattern) << c.wildcard;
  }
}

TEST(Names, HaveOneCanonicalSpelling) {
  const test::TempWorkspace workspace;
  fs::create_directories("Deep/Roads");
  fs::create_directory_symlink("Deep/Roads", "link");
  const auto roads = DGET() + "/Deep/Roads";
  for (const auto code : {PathCode::directory, PathCode::dataset, PathCode::file}) {
    EXPECT_EQ(ANAME("./DEEP/../deep//roads/ ", code), roads);
  }
  // The dots are applied after following the link: "link" leads to Deep/Roads, its parent is Deep,
  // and "roads" is found there. Dropping "link/.." as text would have looked in the workspace
  // itself.
  EXPECT_EQ(ANAME("link/../roads", PathCode::file), roads);
  EXPECT_EQ(ANAME(" ", PathCode::optional_file), "");
  EXPECT_EQ(ANAME("", PathCode::workspace), DGET());
  EXPECT_EQ(ANAME("DEEP/ROADS", PathCode::aat), roads + "/aat.adf");
  EXPECT_EQ(FNAME(roads, "Parks ", PathCode::region_cross_reference), roads + "/parks.rxp");
  // The name must stay inside the given directory, so one that climbs out gives an empty path.
  EXPECT_EQ(FNAME(roads, "../x", PathCode::region_polygons), "");
  // The history of a file follows its name.
  EXPECT_EQ(FNAME(roads, "Parks", PathCode::region_polygons_history), roads + "/parks.pal.hst");
  EXPECT_EQ(FNAME(roads, "../x", PathCode::region_polygons_history), "");

  ::unsetenv("ZORHOME");
  EXPECT_TRUE(dexistC(ANAME("", PathCode::shared)));
  ::setenv("ZORHOME", "/opt/z", 1);
  EXPECT_EQ(ANAME("nodefix", PathCode::program), "/opt/z/bin/nodefix");
  EXPECT_EQ(ANAME("", PathCode::fonts), "/opt/z/share/zor/fonts/codeset");
  EXPECT_EQ(ANAME("fontindex", PathCode::fonts), "/opt/z/share/zor/fonts/fontindex");
  ::unsetenv("ZORHOME");
}

TEST(Files, NeverOverwriteByRenamingOrDeleteTheWrongThing) {
  const test::TempWorkspace workspace;
  write_file("One", "1");
  write_file("two", "2");
  write_file("kept/data", "3");
  fs::create_directories("doomed/empty");
  fs::create_directory_symlink("../kept", "doomed/link");
  fs::create_directory_symlink("kept", "alias");

  // "TWO" means the existing "two", so the check for an existing target has to ignore case as
  // well.
  EXPECT_EQ(ARENAM("one", "TWO"), Status::failed);
  // A plain rename may silently replace an empty directory, so this has to be refused beforehand.
  EXPECT_EQ(DRENAM("kept", "doomed/EMPTY"), Status::failed);
  EXPECT_EQ(ADELET("doomed/empty"), Status::failed);
  for (const char* name : {"", ".", "kept/..", "two"})
    EXPECT_EQ(DDELET(name), Status::failed);
  // The link inside "doomed" goes, but what it leads to stays, as "kept/data" in the snapshot
  // shows. The same holds for "alias/" despite its slash.
  EXPECT_EQ(DDELET("DOOMED"), Status::ok);
  EXPECT_EQ(DDELET("alias/"), Status::ok);
  EXPECT_EQ(ACOPY("missing", "two"), Status::failed);
  EXPECT_EQ(ACOPY("two", "two"), Status::ok);
  EXPECT_EQ(ARENAM("ONE", "Three"), Status::ok);
  // A copy into itself would keep finding its own new files.
  EXPECT_EQ(DDCOPY("kept", "kept/inner"), Status::failed);
  EXPECT_EQ(DDCOPY("KEPT", "Copy"), Status::ok);
  EXPECT_EQ(test::snapshot(),
            (test::Snapshot{{"Three", "1"}, {"two", "2"}, {"kept/data", "3"}, {"Copy/data", "3"}}));

  fs::create_directory_symlink("kept", "up");
  std::vector<std::string> listed;
  const auto entries = DOPEN(" ").value();
  for (const auto& [name, kind, is_link] : entries)
    listed.push_back(name + std::to_string(int(kind)) + (is_link ? "@" : ""));
  // The order ignores case, since otherwise "Three" would come before "kept". A link to a
  // directory has the kind of a directory and is marked as a link.
  EXPECT_THAT(listed, ElementsAre("Copy2", "kept2", "Three1", "two1", "up2@"));
}

TEST(Files, ScratchFilesAndVisitsEndWithTheirOwners) {
  const test::TempWorkspace workspace;
  fs::create_directory("Sub");
  {
    const DirectoryVisit visit("sub");
    const DirectoryVisit refused("missing");
    EXPECT_TRUE(visit && !refused);
    const auto first = ScratchFile::create("", "ZXC");
    const auto second = ScratchFile::create("", "ZXC");
    // The names are listed from inside "Sub", which shows that the failed visit did not move the
    // process away.
    EXPECT_THAT(names_in(), ElementsAre(testing::StartsWith("zxc"), testing::StartsWith("zxc")));
  }
  // The relative name works only because the visit has returned to the workspace, and the folder
  // is empty because each scratch file went with its owner.
  EXPECT_TRUE(names_in("Sub").empty());
  EXPECT_FALSE(ScratchFile::create("missing", ""));
}

TEST(Log, GrowsByOneLineForEachCommand) {
  const test::TempWorkspace workspace;
  fs::create_directory("roads");
  STALOG("NODEFIX");
  ENDLOG("ROADS", "NODEFIX");
  ENDLOG("roads", "TOPOMAKE");
  ENDLOG(workspace_log, "DABL");
  // The start and end of NODEFIX make one line together, and a command that was never started is
  // logged too.
  EXPECT_THAT(test::lines_of(read_file("roads/log")),
              ElementsAre(testing::EndsWith(" NODEFIX"), testing::EndsWith(" TOPOMAKE")));
  EXPECT_THAT(names_in(), ElementsAre("roads"));
}

TEST(Shell, RunsCommandsAndTasks) {
  const test::TempWorkspace workspace;
  EXPECT_EQ(OPRSYS("echo " + shell_quoted("it's; $HOME") + " > In"), Status::ok);
  // "in" finds the file "In", which the shell has just written.
  EXPECT_EQ(TSKEXE("/bin/cat", "in", "out"), Status::ok);
  EXPECT_EQ(read_file("out"), "it's; $HOME\n");
  EXPECT_EQ(OPRSYS("exit 3"), Status::failed);
  EXPECT_EQ(SCSTAT(), 1);
}

}  // namespace
}  // namespace zor
