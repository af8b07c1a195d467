// Key menus read from a pipe or a file, and the refusals of &MENU, through the interpreter's program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Drives the interpreter with menu files and typed keys, and compares the commands' output on one
// stream with the key listings, refusals and trace lines on the other. The fixture writes menu and
// macro, then feeds the keys as standard input; tests about input left unread go through a shell
// instead, since there several programs read one open file. The menu below has type code 4, no
// help lines, then a key and its command on each line.
constexpr std::string_view key_menu = "4\n0\na &type alpha\nb &type beta\nq &return\n";

class KeyMenu : public testing::Test {
 protected:
  // Both files are written anew before the program starts, so a test may call this repeatedly. The
  // default macro ends in &type after, which tells a menu that returned from a run that ended
  // inside it.
  static Outcome run(std::string_view menu, std::string_view keys,
                     std::string_view macro = "&menu k.menu &key\n&type after\n") {
    write_file("k.menu", menu);
    write_file("m.ksl", macro);
    return zorexec({"run", "m"}, {.input = std::string(keys)});
  }

 private:
  TempWorkspace workspace_;
};

TEST_F(KeyMenu, EachKeyRunsItsTextAndTheEndOfInputEndsTheRun) {
  // The capital B finds the entry written as b. The x has no entry and brings neither an empty
  // line nor another listing, so four keys give three of each.
  const Outcome outcome = run(key_menu, "aBxq");
  EXPECT_EQ(outcome.status, 0) << outcome;
  EXPECT_EQ(outcome.out, " \nalpha\n \nbeta\n \nafter\n");
  // The help comes before each of the three reads; the lower-case twins are not listed.
  const std::string help = "A - &type alpha\nB - &type beta\nQ - &return\n";
  EXPECT_EQ(outcome.err, help + help + help);

  const Outcome cut = run(key_menu, "a");
  EXPECT_EQ(cut.status, 0) << cut;
  EXPECT_EQ(cut.out, " \nalpha\n");
}

TEST_F(KeyMenu, KeysFromAFileLeaveTheRestToAChildAndToWhatRunsAfter) {
  write_file("k.menu", "4\n0\na &type alpha\nc &system head -c 3\nq &return\n");
  write_file("m.ksl", "&menu k.menu &key\n&type after\n");
  write_file("typed", "acXYZaqREST\n");
  const std::string zorexec = (program_directory() / "zorexec").string();
  // The shell opens typed once, so the macro, its child and cat share one read position; a program
  // that read ahead without setting it back would take XYZ or REST from the next reader.
  const Outcome outcome =
      run_program({"sh", "-c", "{ \"$0\" run m 2>/dev/null; echo '|'; cat; } < typed", zorexec});
  EXPECT_EQ(outcome.status, 0) << outcome;
  // The child takes the three bytes after its key, the shell's cat all after the last key.
  EXPECT_EQ(outcome.out, " \nalpha\n \nXYZ \nalpha\n \nafter\n|\nREST\n");
}

// Read ahead from the file, the keys' listings and blank lines still stand where they stood among
// the lines of their commands, a usage error and the end by &ERROR, with both streams on one file.
TEST_F(KeyMenu, KeysFromAFileKeepTheirListingsInPlaceAndTheRestForTheNextReader) {
  write_file("k.menu", "4\n0\na &type alpha\nw &severity &warning &report\nq &return &error\n");
  write_file("m.ksl", "&menu k.menu &key\n&type after\n");
  write_file("typed", "aawqREST\n");
  const std::string zorexec = (program_directory() / "zorexec").string();
  const Outcome outcome =
      run_program({"sh", "-c", "{ \"$0\" run m 2>&1; echo \"|$?\"; cat; } < typed", zorexec});
  // This is the status of cat, the shell's last command; the macro's own, 1 from &return &error,
  // is printed after the bar.
  EXPECT_EQ(outcome.status, 0) << outcome;
  // Listed by key, not in the order of the file, where w stands before q.
  const std::string help = "A - &type alpha\nQ - &return &error\nW - &severity &warning &report\n";
  EXPECT_EQ(outcome.out,
            help + " \nalpha\n" + help + " \nalpha\n" + help + " \n" +
                "Usage: &SEVERITY <&WARNING | &ERROR> <&IGNORE | &ROUTINE <routine> | &FAIL>\n" +
                help + " \nKSL MESSAGE - Stopping execution of KSL file due to ERROR condition\n" +
                "|1\nREST\n");
}

TEST_F(KeyMenu, AKeyMenuWithHelpShowsItAndQuestionMarkShowsItAgain) {
  const Outcome outcome = run("4\n2\nPress a for alpha\n\na &type alpha\nQ &return\n", "?aq");
  EXPECT_EQ(outcome.status, 0) << outcome;
  // Unlike a key without an entry, the question mark gives an empty line of its own; the other two
  // belong to a and q.
  EXPECT_EQ(outcome.out, " \n \nalpha\n \nafter\n");
  EXPECT_THAT(outcome.err, HasSubstr("Press a for alpha"));
  EXPECT_THAT(outcome.err, Not(HasSubstr("A - ")));
}

TEST_F(KeyMenu, BrokenFilesAreRefusedByName) {
  const struct {
    std::string_view menu;
    std::string_view message;
  } cases[] = {
      {"4\nx\na &type x\n", "Error reading menu file at line 3"},
      {"4\n0\nab &type x\n", "First token on line contains too many characters on line 3"},
      {"4\n0\na\n", "No key return value on line 3"},
      {"4\n2\none line\n", "Fewer lines of help than the declared number"},
      {"4\n", "End of file while reading second line"},
      {"", "k.menu is empty"},
      {"7x\n", "Invalid menu header in file"},
      {"12\n", "Menu header type code 12 is not a valid menu type"},
      {"1\nFile\n", "Internal menu type is inconsistent with &KEY keyword"},
  };
  for (const auto& [menu, message] : cases) {
    const Outcome outcome = run(menu, "aq");
    EXPECT_EQ(outcome.status, 1) << menu << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(message)) << menu;
    EXPECT_EQ(outcome.out, "") << menu;
  }
  const Outcome body = run("4\nx\n", "");
  EXPECT_THAT(body.err, HasSubstr("Cannot initialize alpha menu"));
  const Outcome header = run("", "");
  EXPECT_THAT(header.err, HasSubstr("does not contain a valid menu"));
  const Outcome header_1 = run("1\nFile\n", "");
  EXPECT_THAT(
      header_1.err,
      HasSubstr("contains a pulldown      menu.\nIt does not contain a key           menu."));
}

TEST_F(KeyMenu, OtherKindsNeedATerminalOrADigitizer) {
  write_file("t.menu", "5\n");
  write_file("d.menu", "6\n");
  const struct {
    std::string_view macro;
    std::string_view message;
  } cases[] = {
      {"&menu t.menu &tablet", "Terminal type has not been set with the &TERMINAL directive"},
      {"&menu d.menu &digitizer 0 0 40 20", "Digitizer type must be specified"},
      {"&menu none.menu &key", "Menu file none.menu does not exist"},
      {"&menu k.menu &key 3", "Usage: &MENU"},
  };
  // The last case alone uses k.menu, and is refused for its extra 3; none.menu is never written.
  for (const auto& [macro, message] : cases) {
    const Outcome outcome = run(key_menu, "", macro);
    EXPECT_EQ(outcome.status, 1) << macro << outcome;
    EXPECT_THAT(outcome.err, HasSubstr(message)) << macro;
  }
  const Outcome digitizer = run(key_menu, "", "&menu d.menu &digitizer 0 0 40 20");
  EXPECT_THAT(digitizer.err, HasSubstr("Digitizer type has not been specified\n"));
}

TEST_F(KeyMenu, ASecondStartFindsTheStoredMenuUntilItsFileChanges) {
  // One q leaves each of the three starts. touch alters the file's time and not its text, so the
  // third start shows that a changed time alone makes the stored menu stale.
  const Outcome outcome = run(key_menu, "qqq",
                              "&trace& thr on\n&menu k.menu &key\n&menu k.menu &key\n"
                              "&system touch -d 2000-01-01 k.menu\n&menu k.menu &key\n");
  EXPECT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr("mnqloa - found in memsys, record 1"));
  const auto changed = outcome.err.rfind("mnqloa - not in common");
  ASSERT_NE(changed, std::string::npos) << outcome;
  EXPECT_THAT(outcome.err.substr(changed), HasSubstr("menuid 1"));
}

TEST_F(KeyMenu, TheStoredMenusComeBackFromAChildProgram) {
  // The first start takes d and q, the second the other q. Tracing begins between them, so the
  // line about memsys can only come from the start after the child program.
  const Outcome outcome =
      run("4\n0\nd sdts describe none\nq &return\n", "dqq",
          "&severity &error &ignore\n&menu k.menu &key\n&trace& thr on\n&menu k.menu &key\n");
  EXPECT_EQ(outcome.status, 0) << outcome;
  EXPECT_THAT(outcome.err, HasSubstr("SDTS description failed"));
  EXPECT_THAT(outcome.err, HasSubstr("mnqloa - found in memsys, record 1"));
}

}  // namespace
}  // namespace zor::test
