/*
 * Checks the dialogue with a user: lines read from a pipe, a file, a macro or a scripted terminal,
 * the prompts before them, paged output and translated texts. Much of this state outlives a call,
 * so the tests undo paging and the registered macro call through Rollback objects.
 */
#include <unistd.h>

#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/line_input.h"
#include "platform/vkbase/macro_entries.h"
#include "platform/vkbase/paging.h"
#include "platform/vkbase/terminal.h"
#include "platform/vkbase/translation.h"
#include "support/rollback.h"

namespace zor {
namespace {

TEST(Terminal, ReadsAPipeToItsEndWithoutReadingAheadOrPaging) {
  std::array<int, 2> ends{};
  ASSERT_EQ(::pipe(ends.data()), 0);
  const std::string_view typed = "one\r\nX\xC3\xA9last";
  // The text is small enough for the pipe to hold, so it can be written whole before anyone reads.
  // Closing the writing end is what lets the last reads find an end.
  ASSERT_EQ(::write(ends[1], typed.data(), typed.size()), typed.size());
  ::close(ends[1]);
  ::dup2(ends[0], STDIN_FILENO);

  const MessageCapture output;
  ASSERT_EQ(P23MOD(PagingMode::on), Status::ok);
  const Rollback paging_off(P23QIT);
  const PagedListing listing;
  // Had paging stopped for an answer here, it would have eaten some of the typed text expected
  // below.
  for (int i = 0; i < 500; ++i)
    ASSERT_EQ(P23WRT("line"), Status::ok);

  EXPECT_EQ(RDLINE(), "one");
  char left_for_a_child = 0;
  // Reading the descriptor directly shows that RDLINE took nothing beyond its newline.
  EXPECT_EQ(::read(STDIN_FILENO, &left_for_a_child, 1), 1);
  EXPECT_EQ(left_for_a_child, 'X');
  EXPECT_EQ(TT1IN(), "\xC3\xA9");
  EXPECT_EQ(TTRSIL(), "last");
  EXPECT_FALSE(TTREAD() || TT1IN() || RDLINE2());
}

TEST(LineInput, TakesAFileBeforeTheInterpreter) {
  const test::TempWorkspace workspace;
  test::write_file("Lines", "1\n2");
  CALL_SetCall(read_line_slot, [] { return std::optional<std::string>("macro"); });
  const Rollback unregister([] { CALL_SetCall(read_line_slot, nullptr); });
  EXPECT_EQ(RDFILE("missing"), Status::failed);
  ASSERT_EQ(RDFILE("lines"), Status::ok);
  EXPECT_EQ(RDLINE(), "1");
  EXPECT_EQ(RDLINE2(), "2");
  // A file that has run out does not fall back to the macro; only RDKSL switches over.
  EXPECT_FALSE(RDLINE() || RDLINE());
  RDKSL();
  EXPECT_EQ(RDLINE(), "macro");
}

TEST(LineInput, PromptsWithoutTheInterpreter) {
  const ScriptedTerminal terminal("a\nb\nc\nd\n");
  KSLPRM("Project  ");
  EXPECT_EQ(RDLINE(), "a");
  PRMSTR("/&");
  EXPECT_EQ(RDLINE(), "b");
  KSLSPR("Sure? ");
  EXPECT_EQ(RDLINE(), "c");
  KSLRPR();
  EXPECT_EQ(RDLINE(), "d");
  // KSLSPR replaces the prompt for a while and KSLRPR brings back "Project: "; the "/&" prompt
  // gives just the newline.
  EXPECT_EQ(terminal.prompts(), "Project: \nSure? Project: ");
  EXPECT_EQ(KSLCHS(MacroText::prompt), "Project");
}

TEST(Paging, StopsForTheRestOfTheOutermostListing) {
  const ScriptedTerminal terminal("\nn\n");
  const MessageCapture output;
  ASSERT_EQ(P23MOD(PagingMode::on), Status::ok);
  const Rollback paging_off(P23QIT);
  {
    const PagedListing outer;
    {
      const PagedListing inner;
      while (P23WRT("line") == Status::ok) {
      }
    }
    EXPECT_EQ(P23WRT("line"), Status::failed);
  }
  // The empty answer lets a second page of 23 lines out, and "n" then ends the listing, even for
  // the outer one once the inner is gone.
  EXPECT_EQ(output.texts().size(), 2 * 23);
  EXPECT_EQ(
      DSPLST(std::array<std::string_view, 4>{"&Run", "&Stop", "&Return", "&Routine"}, "&r", 40),
      Status::ok);
  EXPECT_THAT(output.text(),
              testing::EndsWith("&Run" + std::string(36, ' ') + "&Return\n&Routine\n"));
}

TEST(Translation, UsesTheCurrentDomainWhileItIsOn) {
  const test::TempWorkspace workspace;
  test::write_file("texts/french", "Yes\tOui\n");
  I18NBIND(TextOwner::macros, "french", "texts");
  // Binding a domain does not switch it on; I18NSET does.
  EXPECT_EQ(I18NSUB(TextOwner::macros, "Yes"), "Yes");
  I18NSET(TextOwner::macros, "french");
  EXPECT_EQ(I18NSUB(TextOwner::macros, "Yes") + I18NSUB(TextOwner::macros, "No"), "OuiNo");
  I18NKSL(true);
  EXPECT_EQ(I18NSUB(TextOwner::macros, "Yes"), "Yes");
}

}  // namespace
}  // namespace zor
