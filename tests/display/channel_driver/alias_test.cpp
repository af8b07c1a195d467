/*
 * Checks how numbers and symbols are translated, first through AKA tables held behind channels,
 * then through the SMT, PMT, AMT and RMT files of a coverage. A table is filled by number and its
 * channel, negated, goes wherever a symbol option is taken. In a file the record number is the old
 * number and its words are the new ones; the tests write records directly through `alias_file` and
 * `VWRITR` and read them back with the family's own calls. Each test has its own workspace, so
 * relative names never meet those of another test.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channels/aliases/alias_files.h"
#include "display/channels/aliases/alias_tables.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/manager/work_directory.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// `values` as a record of big-endian words, as the alias files hold them.
std::string words(std::vector<std::int32_t> values) {
  std::string bytes;
  for (const auto value : values) {
    // The cast keeps the bit pattern, so a negative value is stored as its two's complement.
    const auto bits = static_cast<std::uint32_t>(value);
    // High byte first: 258 gives the bytes 0, 0, 1, 2. The counter has to be signed, as the loop
    // ends when it falls below 0.
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<char>(bits >> shift));
  }
  return bytes;
}

struct Aliases : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;

  // Earlier messages are cleared so that the text returned belongs to this call. Without a fatal
  // message the answer is empty and the caller's comparison fails.
  std::string fatal_of(auto&& call) {
    messages.clear();
    EXPECT_THROW(call(), CommandAborted);
    const auto texts = messages.texts(MessageKind::fatal);
    return texts.empty() ? "" : texts.back();
  }
};

TEST_F(Aliases, TablesAnswerZeroWhereNothingWasStored) {
  const auto table = AKACRE();
  ASSERT_EQ(table.status, 0);
  AKAADD(table.channel, 4, 9);
  AKAADD(table.channel, 2, 0);
  AKAADD(table.channel, 0, 5);
  // Number -1 comes first, so the 9 stored for number 4 is the sixth answer. The 5 added under
  // number 0 is not handed back.
  std::vector<std::int32_t> seen;
  for (std::int32_t n = -1; n <= 5; ++n)
    seen.push_back(AKAGET(table.channel, n));
  EXPECT_THAT(seen, ElementsAre(0, 0, 0, 0, 0, 9, 0));
  AKACLS(table.channel);
  // Closing keeps the contents: the negated channel number takes the table up again, and 4 still
  // gives 9.
  EXPECT_EQ(AKAOPN(-table.channel), 0);
  EXPECT_EQ(AKAGET(table.channel, 4), 9);
  EXPECT_EQ(fatal_of([] { static_cast<void>(AKAOPN(0)); }), "AKA channel not used");
  EXPECT_EQ(fatal_of([] { static_cast<void>(AKAGET(77, 1)); }), "AKA channel 77 not valid");
}

TEST_F(Aliases, ASymbolOptionIsTheSymbolOrNamesTheTableOfSymbols) {
  const auto table = AKACRE();
  ASSERT_EQ(table.status, 0);
  AKAADD(table.channel, 2, 7);
  // A positive option is the symbol itself, a negative one looks `number` up in the table, and
  // either result is raised to `lowest`. The table holds only 2 -> 7, so number 1 finds 0 and
  // becomes 1 or 3.
  const struct {
    std::int32_t option, number, lowest, symbol;
  } cases[] = {
      {5, 1, 1, 5},
      {0, 1, 1, 1},
      {2, 1, 3, 3},
      {0, 1, 3, 3},
      {-table.channel, 2, 1, 7},
      {-table.channel, 1, 1, 1},
      {-table.channel, 1, 3, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(option_symbol(c.option, c.number, c.lowest), c.symbol)
        << c.option << " " << c.number << " " << c.lowest;
}

TEST_F(Aliases, ALabelChannelTakesItsSymbolsFromATable) {
  test::write_file(
      "pts.moss",
      fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n", 12, "", "WELL", 1, 150.0, 120.0) +
          fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n", 13, "", "TANK", 1, 250.0, 200.0));
  ASSERT_EQ(test::zorexec({"moss", "import", "pts.moss", "pts", "--class", "point"}).status, 0);
  const auto table = AKACRE();
  // The key is the label's record number, not its id 12 or 13. Label 1 has no entry and falls back
  // to the lowest symbol, 1.
  AKAADD(table.channel, 2, 44);
  const auto labels = LCTCRE("pts", 1, -table.channel);
  ASSERT_EQ(labels.status, 0);
  EXPECT_EQ(LCTGTR(labels.channel, 1).symbol, 1);
  EXPECT_EQ(LCTGTR(labels.channel, 2).symbol, 44);
}

TEST_F(Aliases, FilesAreSharedByCoverageCountedAndTakenUpAgain) {
  const auto made = SMTCRE("roads");
  ASSERT_EQ(made.status, 0);
  ASSERT_EQ(VWRITR(alias_file(AliasFamily::smt, made.channel), 1, words({2, 3})), Status::ok);
  const auto again = SMTOPN("roads");
  EXPECT_EQ(again.channel, made.channel);
  EXPECT_EQ(again.status, 0);
  // Opening never creates a file, and the families are apart: the SMT file of "roads" does not
  // answer for PMT.
  EXPECT_EQ(SMTOPN("rivers").status, channel_status::no_channel);
  EXPECT_EQ(PMTOPN("roads").status, channel_status::no_channel);
  EXPECT_THAT(SMTGNW(made.channel, 1), ElementsAre(2, 3));
  EXPECT_THAT(SMTGNW(made.channel, 2), IsEmpty());

  const auto names = SMTOOP(made.channel);
  EXPECT_EQ(names.coverage, (std::filesystem::current_path() / "roads").string());
  EXPECT_EQ(std::filesystem::path(names.file).parent_path().string(), channel_work_directory());
  // Creating and opening counted two users, so the second close reaches 0. The file and its
  // channel number outlast that.
  SMTCLS(made.channel);
  SMTCLS(made.channel);
  SMTCLS(made.channel);  // already at 0: nothing more happens
  const auto reopened = SMTOPN("roads");
  EXPECT_EQ(reopened.channel, made.channel);
  EXPECT_THAT(SMTGNW(reopened.channel, 1), ElementsAre(2, 3));
  EXPECT_EQ(SMTOOP(reopened.channel).file, names.file);
}

TEST_F(Aliases, AnSmtChannelLooksArcsUpInTheTableItNames) {
  const auto made = SMTCRE("roads");
  ASSERT_EQ(made.status, 0);
  // Without a table a number stands for itself; with one, a number that has no entry gives 0.
  EXPECT_EQ(SMTGFL(made.channel, 3), 3);
  const auto table = AKACRE();
  AKAADD(table.channel, 3, 9);
  set_alias_list(made.channel, table.channel);
  EXPECT_EQ(SMTGFL(made.channel, 3), 9);
  EXPECT_EQ(SMTGFL(made.channel, 4), 0);
  EXPECT_EQ(SMTGFL(made.channel, 0), 0);
}

TEST_F(Aliases, RouteFilesAreFoundByCoverageAndSubclassInCapitals) {
  const auto bus = RMTCRE("city", "Bus");
  const auto rail = RMTCRE("city", "RAIL");
  ASSERT_EQ(bus.status, 0);
  EXPECT_NE(rail.channel, bus.channel);
  // The subclass is compared without regard to case, and each subclass of a coverage has a file of
  // its own.
  EXPECT_EQ(RMTOPN("city", "bus").channel, bus.channel);
  EXPECT_EQ(RMTOPN("city", "rail").channel, rail.channel);
  EXPECT_EQ(RMTOPN("city", "tram").status, channel_status::no_channel);
}

TEST_F(Aliases, ChainsEndAtTheLastNewNumber) {
  const auto arcs = AMTCRE("lines");
  const auto file = alias_file(AliasFamily::amt, arcs.channel);
  // 1 -> 2 -> 1 comes back; 3 -> 4 -> 5 ends at 0; 6 names itself; 7 has no record.
  for (const auto& [number, alias] :
       std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {3, 4}, {4, 5}, {5, 0}, {6, 6}}) {
    ASSERT_EQ(VWRITR(file, number, words({alias})), Status::ok);
  }
  // The answer is the last new number before the chain ends or returns to its start: 1 gives 2, 2
  // gives 1, and 3 and 4 give 5. A number without another one to go to, such as 5, 6 or 7, gives
  // 0.
  std::vector<std::int32_t> last;
  for (std::int32_t arc = 0; arc <= 7; ++arc)
    last.push_back(AMTGAL(arcs.channel, arc));
  EXPECT_THAT(last, ElementsAre(0, 2, 1, 5, 5, 0, 0, 0));

  const auto routes = RMTCRE("lines", "BUS");
  const auto renumbered = alias_file(AliasFamily::rmt, routes.channel);
  ASSERT_EQ(VWRITR(renumbered, 1, words({3})), Status::ok);
  ASSERT_EQ(VWRITR(renumbered, 3, words({1})), Status::ok);
  // `RMTGNW` takes a single step, so the loop 1 -> 3 -> 1 does no harm. Unlike `AMTGAL`, it
  // answers a number without a record with that number.
  EXPECT_EQ(RMTGNW(routes.channel, 1), 3);
  EXPECT_EQ(RMTGNW(routes.channel, 2), 2);
  EXPECT_EQ(RMTGNW(routes.channel, 0), 0);
}

TEST_F(Aliases, WorkFileNamesPassOverTakenOnes) {
  const auto directory = std::filesystem::current_path().string();
  test::write_file("r07", "");
  std::int32_t counter = 7;
  EXPECT_EQ(ZEGENAM(directory, "R", counter), directory + "/r08");
  EXPECT_EQ(counter, 8);
  // The name is not reserved by asking for it: r08 is still free on disk, so it comes again.
  EXPECT_EQ(ZEGENAM(directory, "R", counter), directory + "/r08");
  test::write_file("s99", "");
  // The counter does not wrap round to the free lower numbers after 99.
  counter = 99;
  EXPECT_EQ(fatal_of([&] { static_cast<void>(ZEGENAM(directory, "S", counter)); }),
            "No free filenames");
}

}  // namespace
}  // namespace zor::channels
