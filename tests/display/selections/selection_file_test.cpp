// Selection files written, read back, merged, and refused when damaged; the group rules with them.
#include "display/selections/selection_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/selections/expression_selection.h"
#include "display/selections/group_rules.h"
#include "display/selections/set_maintenance.h"
#include "harness/damaged_words.h"
#include "harness/program.h"
#include "selection_fixture.h"
#include "support/bytes.h"
#include "zorlib/selection/selection.h"

namespace zor::drawing::selections::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Before each test the 300 points of pts are imported. The helpers work on that point class alone,
// and select and selected_ids both finish with set number 0, so a test that needs another current
// number calls SELSTA after them.
class SelectionFiles : public SelectionTest {
 protected:
  void SetUp() override { import_points(); }

  /// Selects `expression` of the points under a set number.
  static void select(std::int32_t set_number, std::string_view expression) {
    SELSTA(set_number);
    // The set has to be emptied before the add, which only extends what is selected. Otherwise a
    // number used twice would keep its old ids: after a merge leaves 1 to 10 under 1, selecting 6
    // to 15 there must give just those ten.
    ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::reselect, "").status, ExpressionStatus::ok);
    ASSERT_EQ(SELSEL("pts", 1, "", SelectOperator::add, expression).status, ExpressionStatus::ok);
    SELSTA(0);
  }

  /// The selected ids of the points under a set number, as a reader left them.
  static std::vector<std::int32_t> selected_ids(std::int32_t set_number) {
    SELSTA(set_number);
    // SELMEM opens the set recorded under the current number for SELNXT, which then hands out its
    // ids one by one. An id of 0 marks the end, which works because the ids of pts start at 1.
    const auto counts = SELMEM("pts", 1, "");
    std::vector<std::int32_t> ids;
    for (auto id = SELNXT(); id != 0; id = SELNXT())
      ids.push_back(id);
    // The count that SELMEM announced must agree with the ids actually walked. ASSERT_EQ cannot be
    // used in a function that returns a value, so a mismatch is recorded and the ids are still
    // returned.
    EXPECT_EQ(counts.selected, static_cast<std::int32_t>(ids.size()));
    SELSTA(0);
    return ids;
  }

  // Both ends are included: range(291, 300) gives ten ids, and a last below first gives none.
  static std::vector<std::int32_t> range(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> ids;
    for (auto id = first; id <= last; ++id)
      ids.push_back(id);
    return ids;
  }

  /// A selection file of one set whose header says what the test wants.
  static void write_damaged(const std::string& name, std::int32_t selection_class,
                            SelectionCounts counts) {
    // With -1 the readers accept the file and go on to its header; the test of obsolete files
    // passes 0 instead and is turned away at once.
    auto file = VCREAT(name, -1);
    ASSERT_TRUE(file);
    const SelectionHeader header{.key = std::string(selection_key("pts", FeatureClass::point)),
                                 .feature_class = FeatureClass{selection_class},
                                 .counts = counts};
    auto bitmap = BITCRE();
    // The header is packed big-endian, as in saved files, and the bitmap follows it in record 2.
    // Nothing comes after them, neither an end of the sets nor a rule count, and the cases using
    // this file differ only in what the header claims.
    ASSERT_EQ(VWRITR(*file, 1, pack_selection_header(header, std::endian::big)), Status::ok);
    ASSERT_EQ(BITWTR(*file, 2, *bitmap), Status::ok);
    ASSERT_EQ(file.close(), Status::ok);
  }

  std::string key() const { return selection_key("pts", FeatureClass::point); }
};

TEST_F(SelectionFiles, ThreeSetsAndTwoRulesGoOutAndComeBack) {
  // Each of the three expressions picks ten points, so every header reads 10 of 300 and only the
  // ids read back at the end tell the sets apart. Sets 1 and 2 share ids 6 to 10.
  select(0, "PTS-ID GT 290");
  select(1, "PTS-ID LE 10");
  select(2, "PTS-ID GE 6 AND PTS-ID LE 15");
  ASSERT_EQ(GBYADD("pts", 1, "", "PTS-ID"), GroupStatus::ok);
  SELSTA(2);
  ASSERT_EQ(GBYADD("pts", 1, "", "PTS-ID"), GroupStatus::ok);
  SELSTA(0);
  ASSERT_EQ(SELRD2("pts", 2, "", 5), SelectStatus::ok);  // dropped before writing
  ASSERT_EQ(SELCL1("pts", 2, ""), DropStatus::ok);
  messages.clear();
  SELWTF("saved.sel");
  EXPECT_THAT(
      messages.texts(MessageKind::inform),
      ElementsAre("3 selected set(s) written to saved.sel", "2 Group-by rule(s) written to file"));
  const auto lines = records_of("saved.sel", ">");
  // Each set takes three records, which puts the headers at 1, 4 and 7. Record 10 ends the sets,
  // 11 counts the rules, and 12 and 13 hold them: 3 x 3 + 1 + 1 + 2 = 13 lines.
  ASSERT_EQ(lines.size(), 13U) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], fmt::format("1 header {} 1 10 300 - 0", key()));
  EXPECT_EQ(lines[3], fmt::format("4 header {} 1 10 300 - 1", key()));
  EXPECT_EQ(lines[6], fmt::format("7 header {} 1 10 300 - 2", key()));
  EXPECT_EQ(lines[9], "10 deleted");
  EXPECT_EQ(lines[10], "11 rules 2");
  EXPECT_EQ(lines[11], fmt::format("12 rule {} 1 - PTS-ID 0", key()));
  EXPECT_EQ(lines[12], fmt::format("13 rule {} 1 - PTS-ID 2", key()));

  // A fresh selection state makes the file the source of the three sets checked below.
  SELEND();
  SELINI();
  messages.clear();
  SELRDF("saved.sel", MergeMode::replace);
  // Reading reports the rules before the sets, while writing reports them after. ElementsAre pins
  // both orders.
  EXPECT_THAT(messages.texts(MessageKind::inform),
              ElementsAre("2 Group-by rule(s) read.", "3 selected set(s) read from saved.sel"));
  // Reading records sets under 0, 1 and 2, yet it must leave the current number at 0 and no set
  // open for walking.
  EXPECT_EQ(selcmn().set_number, 0);
  EXPECT_FALSE(selcmn().active);
  EXPECT_EQ(group_rule_count(), 2);
  EXPECT_EQ(selected_ids(0), range(291, 300));
  EXPECT_EQ(selected_ids(1), range(1, 10));
  EXPECT_EQ(selected_ids(2), range(6, 15));
}

TEST_F(SelectionFiles, MergingWithTheRecordedSets) {
  select(1, "PTS-ID LE 10");
  SELWTF("saved.sel");
  struct Case {
    MergeMode mode;
    std::vector<std::int32_t> ids;
  };
  std::vector<std::int32_t> one_of_them = range(1, 5);
  for (const auto id : range(11, 15))
    one_of_them.push_back(id);
  // The file holds 1 to 10 and the recorded set 6 to 15. They overlap in 6 to 10, which is what
  // both keeps; either gives 1 to 15, and one_of_them leaves the overlap out, giving 1 to 5 and 11
  // to 15.
  const Case cases[] = {
      {MergeMode::keep_file, range(1, 10)},  {MergeMode::keep_recorded, range(6, 15)},
      {MergeMode::both, range(6, 10)},       {MergeMode::either, range(1, 15)},
      {MergeMode::one_of_them, one_of_them},
  };
  for (const auto& [mode, ids] : cases) {
    // The read of the pass before has changed set 1, so it is made anew for each mode. Set 3 is
    // not in the file and must come through every mode with its one id.
    select(1, "PTS-ID GE 6 AND PTS-ID LE 15");
    select(3, "PTS-ID EQ 77");
    SELRDF("saved.sel", mode);
    EXPECT_EQ(selected_ids(1), ids) << static_cast<int>(mode);
    EXPECT_EQ(selected_ids(3), std::vector<std::int32_t>{77}) << static_cast<int>(mode);
  }
}

TEST_F(SelectionFiles, ReadingOneSetNumberUnderAnother) {
  select(1, "PTS-ID LE 10");
  select(2, "PTS-ID LE 20");
  SELWTF("saved.sel");
  // The recorded sets are cleared first, so finding nothing under 1 and 2 afterwards shows that
  // the read did not bring them back under their own numbers.
  SELCLR();
  // The set saved under 2 is recorded under 5, and the file's set 1 is left out altogether.
  SELRDFMRG("saved.sel", MergeMode::replace, 2, 5);
  EXPECT_EQ(selected_ids(5), range(1, 20));
  EXPECT_FALSE(SELSEK("pts", FeatureClass::point, "", 1));
  EXPECT_FALSE(SELSEK("pts", FeatureClass::point, "", 2));
}

TEST_F(SelectionFiles, DamagedFilesChangeNothingRecorded) {
  select(1, "PTS-ID LE 10");
  {
    auto obsolete = VCREAT("old.sel", 0);
    ASSERT_EQ(obsolete.close(), Status::ok);
  }
  messages.clear();
  SELRDF("old.sel", MergeMode::replace);
  SELRDF("missing.sel", MergeMode::replace);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("Selection file old.sel is in an obsolete format.  Current selected "
                          "sets unchanged",
                          "Cannot open missing.sel.\nNo selected sets read. Current selected "
                          "sets unchanged"));
  EXPECT_EQ(selected_ids(1), range(1, 10));

  const auto mismatch = fmt::format("Feature count mismatch in POINT cover {}.", key());
  struct Case {
    std::int32_t selection_class;
    SelectionCounts counts;
    std::string warning;
  };
  // In turn: a total that is not the coverage's 300, a negative selected count, more selected than
  // there are points, a class with no name (hence the two spaces in its warning), and the line
  // class, for which 300 is not the right total. All of them keep the key of the points.
  const Case cases[] = {
      {1, {5, 2147483647}, mismatch},
      {1, {-3, 300}, mismatch},
      {1, {301, 300}, mismatch},
      {77, {1, 300}, fmt::format("Feature count mismatch in  cover {}.", key())},
      {2, {1, 300}, fmt::format("Feature count mismatch in LINE cover {}.", key())},
  };
  for (const auto& [selection_class, counts, warning] : cases) {
    write_damaged("bad.sel", selection_class, counts);
    messages.clear();
    SELRDF("bad.sel", MergeMode::keep_file);
    EXPECT_THAT(messages.texts(MessageKind::warn), ElementsAre(warning)) << selection_class;
    EXPECT_EQ(selected_ids(1), range(1, 10));
  }
  // Cut short, the file is no record file at all.
  SELWTF("saved.sel");
  const auto bytes = zor::test::read_file("saved.sel");
  // The first 200 bytes are refused when the file is opened, before a header is looked at, so the
  // message is of the nonftl kind and not the count warning of the cases above.
  zor::test::write_file("cut.sel", bytes.substr(0, 200));
  messages.clear();
  SELRDF("cut.sel", MergeMode::replace);
  EXPECT_THAT(messages.texts(MessageKind::nonftl), ElementsAre(StartsWith("Cannot open cut.sel")));
  EXPECT_EQ(selected_ids(1), range(1, 10));
}

// Every record number and length of a file of two sets and a rule, and the class, counts and set
// number of each set, its bitmap's first words and the rule count, made huge, zero or negative in
// turn: each file is refused at its open, or read within 256 MB into sets that stay within the
// coverage's 300 points. A record numbered below 1 and a length that runs past the file's end or
// below -1 are always refused.
TEST_F(SelectionFiles, DamagedNumbersAndCountsStayWithinTheFile) {
  select(0, "PTS-ID GT 290");
  select(1, "PTS-ID LE 10");
  ASSERT_EQ(GBYADD("pts", 1, "", "PTS-ID"), GroupStatus::ok);
  SELWTF("saved.sel");
  const std::string bytes = zor::test::read_file("saved.sel");

  std::vector<zor::test::DamagedWord> words;
  const auto entries = zor::test::record_entries(bytes);
  for (const auto& entry : entries) {
    const auto numbered = zor::test::entry_words(entry);
    words.insert(words.end(), numbered.begin(), numbered.end());
    // These are byte offsets from the start of a record's body. The lists are named variables
    // because fields below is a reference to one of them, and their elements must last until the
    // loop over it is done.
    const std::initializer_list<std::size_t> set_header = {128, 132, 136, 156};
    const std::initializer_list<std::size_t> bitmap = {0, 4, 8};
    const std::initializer_list<std::size_t> none = {};
    const std::initializer_list<std::size_t> rule_count = {0};
    const std::initializer_list<std::size_t> rule = {128, 388};
    const std::int32_t record = entry.number;
    // Headers are in records 1 and 4, bitmaps in 2 and 5, the rule count in 8 and the rule in 9.
    // Records 3, 6 and 7 have only their number and length damaged.
    const auto& fields = record == 1 || record == 4   ? set_header
                         : record == 2 || record == 5 ? bitmap
                         : record == 8                ? rule_count
                         : record == 9                ? rule
                                                      : none;
    for (const std::size_t field : fields)
      words.push_back({entry.body() + field});
  }
  // Two sets, the end of the sets (written, then deleted), the rule count and one rule.
  ASSERT_EQ(entries.size(), 10U);
  // Nine records make ten entries because record 7, the end of the sets, has one entry for its
  // writing and another for its deletion.
  ASSERT_EQ(entries.back().number, 9);

  zor::test::expect_damage_held(
      "bad.sel", bytes, words,
      [this] {
        // Each damaged file is read twice, once to be combined with what is recorded and once to
        // replace it, so both ways of using its bitmap meet the damage.
        SELRDF("bad.sel", MergeMode::both);
        SELRDF("bad.sel", MergeMode::replace);
        for (const std::int32_t set_number : {0, 1}) {
          SELSTA(set_number);
          static_cast<void>(SELMEM("pts", 1, ""));
          // The active flag is tested first, so a number whose set was refused is not walked. A
          // walk that passes 300 ids returns 3, which also stops one that would never reach 0.
          for (int walked = 0; selcmn().active && SELNXT() != 0;) {
            if (++walked > 300) return 3;
          }
        }
        const auto refusals = messages.texts(MessageKind::nonftl);
        // The result is 1 when a message says the file could not be opened and 0 when it was read.
        return std::ranges::any_of(
                   refusals,
                   [](const std::string& text) { return text.starts_with("Cannot open bad.sel."); })
                   ? 1
                   : 0;
      },
      1);
}

TEST_F(SelectionFiles, ACoverageChangedSinceIsNotMatched) {
  select(1, "PTS-ID LE 10");
  SELWTF("saved.sel");
  std::string moss;
  // Only the number of points matters here: 301 against the 300 recorded in the saved header.
  // Their positions play no part in the check.
  for (int id = 1; id <= 301; ++id)
    moss += moss_feature(id, {{id % 7, id % 11}});
  zor::test::write_file("pts301.moss", moss);
  // The old directories go first so that the import builds a new coverage under the same name, and
  // thus the same key.
  std::filesystem::remove_all("pts");
  std::filesystem::remove_all("dabl");
  ASSERT_EQ(zor::test::zorexec({"moss", "import", "pts301.moss", "pts", "--class", "point"}).status,
            0);
  messages.clear();
  SELRDF("saved.sel", MergeMode::replace);
  EXPECT_THAT(messages.texts(MessageKind::warn),
              ElementsAre(fmt::format("Feature count mismatch in POINT cover {}.", key())));
  // Set 1 was also recorded before this read, and after replace it is gone as well. The keep_file
  // reads of mismatched files earlier leave their recorded set in place.
  EXPECT_FALSE(SELSEK("pts", FeatureClass::point, "", 1));
}

TEST_F(SelectionFiles, WritingWithNothingRecorded) {
  SELWTF("empty.sel");
  EXPECT_THAT(messages.texts(MessageKind::inform),
              Contains("0 selected set(s) written to empty.sel"));
  // Even without sets the file has its end of the sets, in record 1, and a rule count of 0 in
  // record 2, so it can be read back like any other.
  EXPECT_THAT(records_of("empty.sel", ">"), ElementsAre("1 deleted", "2 rules 0"));
  SELRDF("empty.sel", MergeMode::replace);
  EXPECT_EQ(selcmn().slot_count, 0);
}

// A recorded set whose header cannot be read ends the sets written, with a word naming it: the
// sets before it, the end of the sets and the group rules still make a whole file.
TEST_F(SelectionFiles, AnUnreadableRecordedSetEndsTheSetsOfAFinishedFile) {
  select(0, "PTS-ID GT 290");
  // Selecting under 0 again reuses its slot, so the slots are the points under 0, the class 2 set,
  // and the points under 1: three, as asserted below.
  select(0, "PTS-ID LE 10");
  ASSERT_EQ(SELRD2("pts", 2, "", 5), SelectStatus::ok);
  select(1, "PTS-ID LE 20");
  ASSERT_EQ(GBYADD("pts", 1, "", "PTS-ID"), GroupStatus::ok);
  ASSERT_EQ(selcmn().slot_count, 3);
  // Slot 2 now holds a header too short to unpack. Slot 3 is intact but lies behind it, so only
  // slot 1 is written.
  ASSERT_EQ(VWRITR(*selcmn().scratch, header_record(2), "damaged"), Status::ok);
  struct Case {
    const char* writer;
    void (*write)(std::string_view);
  };
  // Both writers must give the same messages and the same file. The second one writes over the
  // file of the first.
  for (const auto& [writer, write] : {Case{"SELWTF", SELWTF}, Case{"SELWTS", SELWTS}}) {
    messages.clear();
    EXPECT_NO_THROW(write("saved.sel")) << writer;
    EXPECT_THAT(messages.texts(MessageKind::nonftl),
                ElementsAre("Recorded set 2 cannot be read; it and the sets after it are not "
                            "saved."))
        << writer;
    EXPECT_THAT(
        messages.texts(MessageKind::inform),
        ElementsAre("1 selected set(s) written to saved.sel", "1 Group-by rule(s) written to file"))
        << writer;
    const auto lines = records_of("saved.sel", ">");
    // One set of three records, then the end of the sets in 4, the rule count in 5 and the rule in
    // 6.
    ASSERT_EQ(lines.size(), 6U) << writer << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], fmt::format("1 header {} 1 10 300 - 0", key())) << writer;
    EXPECT_THAT(std::vector(lines.begin() + 3, lines.end()),
                ElementsAre("4 deleted", "5 rules 1", fmt::format("6 rule {} 1 - PTS-ID 0", key())))
        << writer;
  }
  SELEND();
  SELINI();
  SELRDF("saved.sel", MergeMode::replace);
  EXPECT_EQ(selected_ids(0), range(1, 10));
  EXPECT_EQ(group_rule_count(), 1);
}

/// The process may open no more files than it has open now, and `extra` more.
class OpenFileLimit {
 public:
  explicit OpenFileLimit(int extra) {
    getrlimit(RLIMIT_NOFILE, &before_);
    // open returns the lowest free descriptor, so every number below it is in use.
    const int lowest_free = ::open("/dev/null", O_RDONLY);
    ::close(lowest_free);
    rlimit tight = before_;
    // The limit is one more than the highest descriptor allowed. If 5 is the lowest free, extra 0
    // gives a limit of 5 and nothing more opens; extra 1 gives 6, so 5 can be opened but not 6.
    // Only the soft limit is changed, which lets the destructor raise it again without privileges.
    tight.rlim_cur = static_cast<rlim_t>(lowest_free + extra);
    setrlimit(RLIMIT_NOFILE, &tight);
  }
  OpenFileLimit(const OpenFileLimit&) = delete;
  OpenFileLimit& operator=(const OpenFileLimit&) = delete;
  ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &before_); }

 private:
  rlimit before_{};
};

// A reader that cannot make its new scratch file says so only while messages are on; a selection
// that cannot make one says so always. The recorded sets stay either way.
TEST_F(SelectionFiles, AScratchFileThatCannotBeMadeIsReportedAsTheMessagesSay) {
  select(1, "PTS-ID LE 10");
  SELWTF("saved.sel");
  struct Case {
    bool reading;
    bool messages_on;
    bool reported;
  };
  const Case cases[] = {
      {true, true, true}, {true, false, false}, {false, true, true}, {false, false, true}};
  for (const auto& [reading, messages_on, reported] : cases) {
    SELEND();
    SELINI();
    // The set is made before the limit is set, since selecting needs files of its own. When not
    // reading, nothing is recorded, so SELRD2 has to make the scratch file itself.
    if (reading) select(1, "PTS-ID LE 10");
    SELGAG(messages_on ? 0 : 1);
    messages.clear();
    {
      // The selection file takes the one file left to open.
      const OpenFileLimit limit(reading ? 1 : 0);
      if (reading) {
        SELRDF("saved.sel", MergeMode::replace);
      } else {
        EXPECT_EQ(SELRD2("pts", 1, "", 300), SelectStatus::failed);
      }
    }
    SELGAG(0);
    const std::vector<std::string> expected =
        reported ? std::vector<std::string>{"Cannot create temporary selection file."}
                 : std::vector<std::string>{};
    EXPECT_EQ(messages.texts(MessageKind::nonftl), expected) << reading << messages_on;
    if (reading) {
      EXPECT_EQ(selected_ids(1), range(1, 10)) << messages_on;
    }
  }
}

TEST_F(SelectionFiles, GroupRules) {
  ASSERT_EQ(GBYADD("pts", 1, "", "PTS-ID"), GroupStatus::ok);
  // A second rule for the same class and set number takes the place of the first, so the count
  // stays at 1 and the item becomes PTS#.
  ASSERT_EQ(GBYADD("pts", 1, "", "PTS#"), GroupStatus::ok);
  EXPECT_EQ(group_rule_count(), 1);
  EXPECT_EQ(GBYGET("pts", 1, ""), "PTS#");
  SELSTA(2);
  ASSERT_EQ(GBYADD("pts", 1, "", "PTS-ID"), GroupStatus::ok);
  EXPECT_EQ(GBYGET("pts", 1, ""), "PTS-ID");
  SELSTA(3);
  ASSERT_EQ(GBYADD("pts", 1, "", "PTS-ID"), GroupStatus::ok);
  EXPECT_EQ(group_rule_count(), 3);
  SELSTA(2);
  EXPECT_EQ(GBYDRP("pts", 1, ""), GroupStatus::ok);
  ASSERT_EQ(group_rule_count(), 2);
  // GBYGET with a number goes by position, counted from 1. With the rule of set 2 dropped the
  // later one moves up, so positions 1 and 2 hold the rules of sets 0 and 3.
  EXPECT_EQ(GBYGET(1)->set_number, 0);
  EXPECT_EQ(GBYGET(2)->set_number, 3);
  EXPECT_FALSE(GBYGET(3));
  EXPECT_FALSE(GBYGET("pts", 1, ""));
  EXPECT_EQ(GBYDRP("pts", 1, ""), GroupStatus::no_rule);
  EXPECT_EQ(GBYADD("pts", 1, "", "NO-SUCH"), GroupStatus::no_item);
  EXPECT_EQ(GBYADD("nowhere", 1, "", "PTS-ID"), GroupStatus::no_rule);
  EXPECT_THAT(messages.texts(MessageKind::nonftl),
              ElementsAre("No such grouping rule for pts.", "Item NO-SUCH not found.",
                          "Unable to open FAT for nowhere"));

  EXPECT_THAT(GBYLST("pts", 6, "sub", "ITEM", 40),
              ElementsAre("Coverage/Layer: pts", "Feature Class:  ANNOTATION.sub      ",
                          "Group-by Item:  ITEM"));
  EXPECT_EQ(GBYLST("pts", 2, "", "ITEM", 20)[1], "Feature Class:  ARCS");

  // A block that promises nine rules and holds two leaves the rules alone.
  SELWTF("rules.sel");
  auto file = VOPEN("rules.sel", FileAccess::update);
  ASSERT_TRUE(file);
  std::string count;
  ByteWriter(count, std::endian::native).write<std::int32_t>(9);
  // No sets are recorded, so record 1 is the end of the sets and record 2 the rule count.
  ASSERT_EQ(VWRITR(*file, 2, count), Status::ok);
  ASSERT_EQ(file.close(), Status::ok);
  ASSERT_EQ(GBYDRP("pts", 1, ""), GroupStatus::no_rule);
  SELSTA(0);
  // This leaves only the rule of set 3, while the file still holds those of 0 and 3. Taking in
  // even part of the block would bring the rule of set 0 back and make the count 2.
  ASSERT_EQ(GBYDRP("pts", 1, ""), GroupStatus::ok);
  SELRDF("rules.sel", MergeMode::replace);
  EXPECT_EQ(group_rule_count(), 1);
}

}  // namespace
}  // namespace zor::drawing::selections::test
