/*
 * Checks the state file in which channels record themselves: one file per last part of a coverage
 * name, with a fixed-layout record per kind and, for some kinds, per subclass. The first tests
 * write records directly through write_channel_state and the OOP calls, the later ones make real
 * channels on imported coverages and look at what these left behind. Reading goes through helpers
 * that decode the raw bytes at their offsets, independently of the code that wrote them, so a
 * shifted field shows up as a failure.
 */
#include "display/channels/manager/channel_states.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "display/channels/aliases/alias_files.h"
#include "display/channels/annotation/annotation_channels.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/links/link_channels.h"
#include "display/channels/polygons/polygon_channels.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/features/feature_files.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;
using Words = std::array<std::int32_t, 14>;

/// A record as a plain reader of the layout sees it: kind at byte 128, subclass at 900, word n
/// at 1156 + 4 (n - 1), all numbers big-endian.
struct Seen {
  std::int32_t kind = 0;
  std::string coverage;
  std::string slot_a;
  std::string subclass;
  std::int32_t word3 = 0;
  std::int32_t word9 = 0;
  bool operator==(const Seen&) const = default;
};

// The cast to unsigned char keeps bytes above 127 from being sign-extended into the higher ones.
// Bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258, and four bytes of 255 give -1. The caller must make
// sure that four bytes exist from `at` on.
std::int32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<std::int32_t>(value);
}

// Takes a 128-character name field without its trailing blanks. For an all-blank field
// find_last_not_of returns npos, which plus 1 wraps to 0, so the whole text is erased and the
// result is empty.
std::string trimmed(const std::string& bytes, std::size_t at) {
  auto text = bytes.substr(at, 128);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

/// The live records of the state file of `coverage`, in record order.
std::vector<Seen> records_of(std::string_view coverage) {
  std::vector<Seen> seen;
  auto file = VOPEN(channel_state_file(coverage), FileAccess::read);
  // A coverage without a state file counts as having no records.
  if (!file) return seen;
  std::string bytes;
  for (std::int32_t n = 1; n <= VNREC(*file); ++n) {
    // Record numbers start at 1, and a number that cannot be read is skipped, so the list may be
    // shorter than VNREC.
    if (VREADR(*file, n, bytes) != RecordStatus::ok) continue;
    EXPECT_EQ(bytes.size(), 1468U);
    // Byte 1164 is word 3 (1156 + 4 * 2) and byte 1188 is word 9 (1156 + 4 * 8).
    seen.push_back({big_endian(bytes, 128), trimmed(bytes, 0), trimmed(bytes, 260),
                    trimmed(bytes, 900), big_endian(bytes, 1164), big_endian(bytes, 1188)});
  }
  return seen;
}

/// Words 1 to 14 and name slots a to h of the first live record of `kind` in the file of
/// `coverage`; all 0 and blank when there is none.
struct WholeRecord {
  Words words{};
  std::array<std::string, 8> names;
};

WholeRecord record_of_kind(std::string_view coverage, std::int32_t kind) {
  WholeRecord whole;
  auto file = VOPEN(channel_state_file(coverage), FileAccess::read);
  if (!file) return whole;
  std::string bytes;
  // The slots are not evenly spaced. Slot e ends at 900, where the subclass takes 128 bytes; f
  // fills 1028 to 1155; the 14 words fill 1156 to 1211; g and h follow, and h ends at 1468, the
  // record size.
  constexpr std::array<std::size_t, 8> names{260, 388, 516, 644, 772, 1028, 1212, 1340};
  for (std::int32_t n = 1; n <= VNREC(*file); ++n) {
    if (VREADR(*file, n, bytes) != RecordStatus::ok || big_endian(bytes, 128) != kind) continue;
    for (std::size_t w = 0; w < whole.words.size(); ++w)
      whole.words[w] = big_endian(bytes, 1156 + 4 * w);
    for (std::size_t slot = 0; slot < names.size(); ++slot)
      whole.names[slot] = trimmed(bytes, names[slot]);
    break;
  }
  return whole;
}

// Fills just name slot a and word 3, the two values by which the tests tell records apart; the
// remaining names and words keep their defaults.
ChannelState state_of(std::string coverage, StateKind kind, std::string extra, std::int32_t count,
                      std::string subclass = "") {
  ChannelState state{
      .coverage = std::move(coverage), .kind = kind, .subclass = std::move(subclass)};
  state.names[name_slot(NameSlot::a)] = std::move(extra);
  state.word(3) = count;
  return state;
}

TEST(ChannelStates, ARecordOfAKindIsReplacedAndOthersStay) {
  const std::string cover = "/data/one/roads";
  write_channel_state(state_of(cover, StateKind::arc, "arc.first", 2));
  write_channel_state(state_of(cover, StateKind::polygon, "pal.extra", 4));
  write_channel_state(state_of(cover, StateKind::arc, "arc.second", 5));
  EXPECT_THAT(records_of(cover), ElementsAre(Seen{1, cover, "arc.second", "", 5, 0},
                                             Seen{8, cover, "pal.extra", "", 4, 0}));
  // Another coverage of the same last name shares the file.
  write_channel_state(state_of("/data/two/roads", StateKind::arc, "arc.other", 7));
  // The file name is built from the last part of the path, so both coverages use the same file.
  // The arc record is replaced although its coverage differs, while the polygon record of the
  // first coverage stays, which makes two.
  EXPECT_EQ(records_of(cover).front().coverage, "/data/two/roads");
  EXPECT_EQ(records_of(cover).size(), 2U);
}

TEST(ChannelStates, SubclassesKeepTheirOwnRecordsWhereTheKindHasThem) {
  const std::string cover = "/data/annotated";
  write_channel_state(state_of(cover, StateKind::annotation, "txt.streets", 1, "STREETS"));
  write_channel_state(state_of(cover, StateKind::annotation, "txt.rivers", 2, "RIVERS"));
  write_channel_state(state_of(cover, StateKind::annotation, "txt.streets2", 3, "STREETS"));
  // A kind without subclasses writes none, and has one record whatever the caller passes.
  write_channel_state(state_of(cover, StateKind::link, "lnk.one", 4, "IGNORED"));
  write_channel_state(state_of(cover, StateKind::link, "lnk.two", 5, "OTHER"));
  // The second STREETS record took the place of the first, ahead of RIVERS. The two link records
  // fell together in spite of their different subclasses.
  EXPECT_THAT(records_of(cover), ElementsAre(Seen{4, cover, "txt.streets2", "STREETS", 3, 0},
                                             Seen{4, cover, "txt.rivers", "RIVERS", 2, 0},
                                             Seen{5, cover, "lnk.two", "", 5, 0}));
}

TEST(ChannelStates, EndingRemovesOnlyTheRecordOfItsKindAndBlankSubclass) {
  const std::string cover = "/data/ticked";
  ASSERT_EQ(OOPTCT(cover, "tic.extra", 4, 16), Status::ok);
  ASSERT_EQ(OOPICT(cover, "ict.extra", 5, 5, 6, 4), Status::ok);
  EXPECT_THAT(records_of(cover), ElementsAre(Seen{3, cover, "tic.extra", "", 4, -1},
                                             Seen{0, cover, "ict.extra", "", 5, -1}));
  // Ending a kind that has no record is no error, and neither is a subclass that does not match:
  // the tic record is kept under a blank subclass, so BUS leaves it alone.
  EXPECT_EQ(OOPEND(cover, " ", StateKind::route), Status::ok);
  EXPECT_EQ(OOPEND(cover, "BUS", StateKind::tic), Status::ok);
  EXPECT_EQ(records_of(cover).size(), 2U);
  EXPECT_EQ(OOPEND(cover, " ", StateKind::tic), Status::ok);
  EXPECT_THAT(records_of(cover), ElementsAre(Seen{0, cover, "ict.extra", "", 5, -1}));
  EXPECT_EQ(OOPEND("/data/never", " ", StateKind::tic), Status::ok);
}

TEST(ChannelStates, LongCoverageNamesCutTheFileNameTo32Characters) {
  const std::string name = "a_coverage_name_of_30_letters_";
  const auto path = channel_state_file("/data/" + name);
  const auto file = path.substr(path.rfind('/') + 1);
  // "xx" and the 30 letters already make 32 characters, so the ".tmp" ending is cut off entirely.
  EXPECT_EQ(file, ("xx" + name).substr(0, 32));
  EXPECT_EQ(channel_state_file("/data/roads").substr(channel_state_file("/data/roads").rfind('/')),
            "/xxroads.tmp");
}

TEST(ChannelStates, ArcAndLabelChannelsRecordThemselvesWhenMade) {
  test::TempWorkspace workspace;
  // The first number of a MOSS header is the feature's id, the last the count of coordinate lines
  // that follow it.
  test::write_file("streets.moss",
                   "   21                                                 2\n"
                   "     100.00     100.00\n     300.00     100.00\n");
  ASSERT_EQ(test::zorexec({"moss", "import", "streets.moss", "streets", "--class", "line"}).status,
            0);
  test::write_file("wells.moss",
                   "   12                                                 1\n"
                   "     150.00     120.00\n");
  ASSERT_EQ(test::zorexec({"moss", "import", "wells.moss", "wells", "--class", "point"}).status, 0);
  ASSERT_EQ(ACTCRE("streets", 1, 5).status, 0);
  ASSERT_EQ(LCTCRE("wells", 1, 1).status, 0);
  // The channels were made with short names, but the records carry the full path, so the
  // comparison needs ANAME.
  const auto streets = ANAME("streets", PathCode::file);
  const auto wells = ANAME("wells", PathCode::file);
  EXPECT_THAT(records_of(streets), ElementsAre(Seen{1, streets, "", "", 1, -1}));
  EXPECT_THAT(records_of(wells), ElementsAre(Seen{2, wells, "", "", 1, -1}));
}

/// "square" (one closed line from (0, 0) around (10, 10), with polygon topology: the universe and
/// the square), one link and one annotation of subclass NAMES: the arc, polygon, link and
/// annotation channels made on it each copy their counts into the words their kind uses.
TEST(ChannelStates, EachKindCopiesItsCountsIntoTheWordsOfItsLayout) {
  test::TempWorkspace workspace;
  test::write_file("square.moss",
                   "    1                                                 5\n"
                   "       0.00       0.00\n      10.00       0.00\n"
                   "      10.00      10.00\n       0.00      10.00\n"
                   "       0.00       0.00\n");
  ASSERT_EQ(test::zorexec({"moss", "import", "square.moss", "square", "--class", "line"}).status,
            0);
  ASSERT_EQ(test::zorexec({"topology", "square", "--class", "poly"}).status, 0);
  {
    // The link and annotation writers live in their own block, so both are gone before LNTCRE and
    // XCTCRE make channels on the same data.
    auto links = LNKCRE("square");
    ASSERT_TRUE(links);
    ASSERT_TRUE(LNKWT(*links, {{0, 0}, {10, 5}}));
    auto notes = ANNCRE("square", "NAMES");
    ASSERT_TRUE(notes);
    Annotation note;
    note.text = "Ames";
    note.symbol = 1;
    note.points = {{5, 7}, {5, 7}};
    note.height = 1;
    ASSERT_TRUE(ANNWT(*notes, note));
  }
  const auto polygons = PFTCRE("square", false, 1);
  ASSERT_EQ(polygons.status, 0);
  const auto links = LNTCRE("square", 0, {});
  ASSERT_EQ(links.status, 0);
  const auto notes = XCTCRE("square", "NAMES", 0);
  ASSERT_EQ(notes.status, 0);
  const auto cover = ANAME("square", PathCode::file);

  // The test makes no arc channel itself: it comes with the polygon channel, and query 26 gives
  // its number.
  const auto arcs = VALPFT(polygons.channel, 26);
  const auto arc = record_of_kind(cover, 1);
  const auto arc_query = [&](std::int32_t n) { return VALACT(arcs, n); };
  // The arc words are compared with the channel's own answers, which tests where a value is placed
  // rather than the value. Query 8 appears in words 7 and 12, query 21 in words 13 and 14.
  EXPECT_EQ(arc.words,
            (Words{arc_query(11), arc_query(23), 1, 1, 1, 0, arc_query(8), arc_query(7), -1,
                   arc_query(24), arc_query(12), arc_query(8), arc_query(21), arc_query(21)}));
  EXPECT_EQ(arc.names[5], SMTOOP(VALACT(arcs, 32)).file);
  // Without this check two empty names would also count as equal.
  EXPECT_FALSE(arc.names[5].empty());

  // The square's PAT holds AREA and PERIMETER of two words each, then SQUARE# and SQUARE-ID.
  EXPECT_EQ(record_of_kind(cover, 8).words, (Words{5, 0, 2, 2, 2, 0, 0, 0, 0, 1, 6, 0, 0, 0}));
  // One link and one annotation give 1 in words 3 to 5; word 9 is -1 here but 0 for polygons.
  EXPECT_EQ(record_of_kind(cover, 5).words, (Words{0, 0, 1, 1, 1, 0, 0, 0, -1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(record_of_kind(cover, 4).words, (Words{0, 0, 1, 1, 1, 0, 0, 0, -1, 0, 0, 0, 0, 0}));
  XCTCLS(notes.channel);
  LNTCLS(links.channel);
  PFTCLS(polygons.channel);
}

TEST(ChannelStates, AnAttributeRecordAddedToALabelChannelIsRecorded) {
  test::TempWorkspace workspace;
  test::write_file("wells.moss",
                   "   12                                                 1\n"
                   "     150.00     120.00\n");
  ASSERT_EQ(test::zorexec({"moss", "import", "wells.moss", "wells", "--class", "point"}).status, 0);
  const auto channel = LCTCRE("wells", 1, 1).channel;
  // The buffer must have the length of an attribute record, which query 8 gives, before LCTAGE
  // fills it.
  std::string row(static_cast<std::size_t>(VALLCT(channel, 8)), ' ');
  ASSERT_EQ(LCTAGE(channel, 1, row).status, 0);
  // The imported record is kept aside because the buffer is reset from it before the second append
  // and compared with it afterwards.
  const std::string first = row;
  ASSERT_EQ(LCTAPU(channel, row, 0), 2);
  // Mode 1 takes the record as it is: not counted as added, its internal number kept.
  row = first;
  ASSERT_EQ(LCTAPU(channel, row, 1), 3);
  // A negative number reads an attribute record by its own number. Record 2, appended with mode 0,
  // differs from the original; record 3, appended with mode 1, equals it.
  for (const auto& [number, same] : {std::pair{-2, false}, {-3, true}}) {
    ASSERT_EQ(LCTAGE(channel, number, row).status, 0);
    EXPECT_EQ(row == first, same) << number;
  }
  auto file = VOPEN(channel_state_file(ANAME("wells", PathCode::file)), FileAccess::read);
  ASSERT_TRUE(file);
  std::string bytes;
  ASSERT_EQ(VREADR(*file, 1, bytes), RecordStatus::ok);
  ASSERT_EQ(bytes.size(), 1468U);
  EXPECT_NE(trimmed(bytes, 388), "") << "the extra attribute table is named";
  // Word 2 counts the imported record and both appended ones; word 6, below, counts just the one
  // appended with mode 0.
  EXPECT_EQ(big_endian(bytes, 1160), 3) << "all attribute records";
  EXPECT_EQ(big_endian(bytes, 1176), 1) << "attribute records added";
}

}  // namespace
}  // namespace zor::channels
