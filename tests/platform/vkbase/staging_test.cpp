// What the next run makes of the work of a run that was killed: its hidden entries beside their
// own names and its journal, laid out by hand as the kill left them.
#include "platform/vkbase/staging.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "harness/workspace.h"
#include "platform/vkbase/process.h"
#include "support/process_state.h"

namespace zor {
namespace {

namespace fs = std::filesystem;

/// The id of a process that has ended.
int gone_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

/// Begins a run in a child process, as the next program that the user starts would.
void begin_next_run() {
  const pid_t child = ::fork();
  if (child == 0) {
    begin_staged_run();
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
}

std::optional<std::string> contents(const fs::path& path) {
  if (!fs::exists(path)) return std::nullopt;
  return test::read_file(path);
}

struct KilledRun {
  std::string moment;
  std::string journal_ending;
  bool first_in_place;
  /// What "a", which was new, and "b", which it replaces, hold after the next run.
  std::optional<std::string> a;
  std::string b;
};

std::ostream& operator<<(std::ostream& stream, const KilledRun& run) {
  return stream << run.moment;
}

class AKilledRun : public testing::TestWithParam<KilledRun> {};

TEST_P(AKilledRun, IsUndoneOrFinishedByTheNextRun) {
  const test::TempWorkspace workspace;
  const int killed = gone_process();
  const fs::path a = fs::current_path() / "a";
  const fs::path b = fs::current_path() / "b";
  const auto hidden = [&](const fs::path& path) {
    return path.parent_path() / fmt::format(".{}.staging-{}", path.filename().string(), killed);
  };
  test::write_file(hidden(a), "new a");
  test::write_file(hidden(b), "new b");
  test::write_file(b, "old b");
  const std::string journal =
      fmt::format("{}/staging-{}{}", private_directory(), killed, GetParam().journal_ending);
  test::write_file(journal, fmt::format("E\t{}\nE\t{}\n", a.string(), b.string()));
  if (GetParam().first_in_place) fs::rename(hidden(a), a);

  begin_next_run();
  EXPECT_EQ(contents(a), GetParam().a);
  EXPECT_EQ(contents(b), GetParam().b);
  EXPECT_FALSE(fs::exists(hidden(a)));
  EXPECT_FALSE(fs::exists(hidden(b)));
  EXPECT_FALSE(fs::exists(journal));
}

INSTANTIATE_TEST_SUITE_P(
    Staging, AKilledRun,
    testing::Values(KilledRun{"AtWork", ".pending", false, std::nullopt, "old b"},
                    // Its retry must find everything as it was, since nobody could see otherwise.
                    KilledRun{"BeforeItsFirstRename", ".renaming", false, std::nullopt, "old b"},
                    KilledRun{"AfterItsFirstRename", ".renaming", true, "new a", "new b"}),
    [](const auto& info) { return info.param.moment; });

/// The settler of the run that is killed, as it were, the moment its list is in place; and that of
/// the next run, which notes what it is told in "settled".
void kill_this_run(const std::string&, const std::string&) { ::kill(::getpid(), SIGKILL); }
void note_settled(const std::string& list, const std::string& before) {
  test::write_file("settled", fmt::format("{}: {}", fs::path(list).filename().string(), before));
}

// The list's files are shared: those of the tables that it no longer names go only once it is in
// place, and a kill in between leaves them to the next run, which must know what the list named.
TEST(Staging, WhatAListInPlaceDroppedIsSettledByTheNextRunWhenTheRunIsKilledFirst) {
  const test::TempWorkspace workspace;
  const std::string list = (fs::current_path() / "list").string();
  test::write_file(list, "old entries");
  const pid_t child = ::fork();
  if (child == 0) {
    set_staged_list_settler({.committed = kill_this_run});
    begin_staged_run();
    const auto staged = stage_list(list);
    if (!staged) ::_exit(2);
    test::write_file(*staged, "new entries");
    static_cast<void>(finish_staged_run(true));
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_EQ(test::read_file(list), "new entries");

  set_staged_list_settler({.committed = note_settled});
  begin_next_run();
  set_staged_list_settler({});
  EXPECT_EQ(contents("settled"), "list: old entries");
  EXPECT_THAT(test::names_in(private_directory()), testing::IsEmpty());
}

TEST(Staging, AJournalOpensWithWhenItsRunStarted) {
  const test::TempWorkspace workspace;
  const pid_t child = ::fork();
  if (child == 0) {
    begin_staged_run();
    const bool staged = stage((fs::current_path() / "c").string()).has_value();
    const std::string journal =
        test::read_file(fmt::format("{}/staging-{}.pending", private_directory(), ::getpid()));
    const bool opens = journal.starts_with(fmt::format("S\t{}\nE\t", *start_time(::getpid())));
    ::_exit(staged && opens && finish_staged_run(false) == Status::ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
}

TEST(Staging, NothingIsPutInPlaceWhenSomethingElseHasTheNameOfOneEntry) {
  const test::TempWorkspace workspace;
  const pid_t child = ::fork();
  if (child == 0) {
    begin_staged_run();
    const auto cover = stage((fs::current_path() / "cov").string());
    const auto table = stage((fs::current_path() / "table").string());
    if (!cover || !table) ::_exit(2);
    fs::create_directory(*cover);
    test::write_file(*table, "rows");
    // Made by someone else while the run worked.
    test::write_file("cov", "");
    ::_exit(finish_staged_run(true) == Status::failed ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_regular_file("cov"));
  EXPECT_THAT(test::names_in(), testing::ElementsAre("cov"));
}

/// A journal left with a process id that is in use again: by the next run itself, as in a container
/// restarted after a kill, or by another process. What its first line says of the run's start
/// decides whether the run is gone.
struct ReusedId {
  std::string owner;
  bool by_next_run;
  /// The journal's first line: none (the older form), the owner's own start, or another.
  enum class Start { none, owners, other } start;
  bool tidied;
};

std::ostream& operator<<(std::ostream& stream, const ReusedId& id) { return stream << id.owner; }

class AReusedId : public testing::TestWithParam<ReusedId> {};

TEST_P(AReusedId, TellsAGoneRunFromOneAtWorkByItsStart) {
  const test::TempWorkspace workspace;
  const fs::path a = fs::current_path() / "a";
  const fs::path b = fs::current_path() / "b";
  test::write_file(b, "old b");
  const auto hidden = [](const fs::path& path, int owner) {
    return path.parent_path() / fmt::format(".{}.staging-{}", path.filename().string(), owner);
  };
  const auto lay_out = [&](int owner) {
    test::write_file(hidden(a, owner), "new a");
    test::write_file(hidden(b, owner), "new b");
    std::string first;
    if (GetParam().start == ReusedId::Start::owners)
      first = fmt::format("S\t{}\n", *start_time(owner));
    if (GetParam().start == ReusedId::Start::other) first = "S\t1\n";
    test::write_file(fmt::format("{}/staging-{}.pending", private_directory(), owner),
                     fmt::format("{}E\t{}\nE\t{}\n", first, a.string(), b.string()));
  };
  // The next run lays out the journal of its own id itself, begins, and succeeds at once.
  const int owner = GetParam().by_next_run ? 0 : ::getpid();
  if (owner != 0) lay_out(owner);
  const pid_t child = ::fork();
  if (child == 0) {
    if (owner == 0) lay_out(::getpid());
    begin_staged_run();
    ::_exit(finish_staged_run(true) == Status::ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(status, 0);
  const int id = owner != 0 ? owner : child;
  const std::string journal = fmt::format("{}/staging-{}.pending", private_directory(), id);

  EXPECT_FALSE(fs::exists(a)) << "a gone run's entries are never taken for the next run's";
  EXPECT_EQ(contents(b), "old b");
  EXPECT_EQ(fs::exists(hidden(a, id)), !GetParam().tidied);
  EXPECT_EQ(fs::exists(hidden(b, id)), !GetParam().tidied);
  EXPECT_EQ(fs::exists(journal), !GetParam().tidied);
  for (const fs::path& left : {hidden(a, id), hidden(b, id), fs::path(journal)})
    fs::remove(left);
}

INSTANTIATE_TEST_SUITE_P(
    Staging, AReusedId,
    testing::Values(ReusedId{"TheNextRunWithAnotherStart", true, ReusedId::Start::other, true},
                    ReusedId{"TheNextRunInTheOlderForm", true, ReusedId::Start::none, true},
                    ReusedId{"AnotherProcessWithAnotherStart", false, ReusedId::Start::other, true},
                    ReusedId{"ARunAtWork", false, ReusedId::Start::owners, false},
                    ReusedId{"ARunAtWorkInTheOlderForm", false, ReusedId::Start::none, false}),
    [](const auto& info) { return info.param.owner; });

}  // namespace
}  // namespace zor
