/*
 * Tests group channels, which gather features of several coverages under the number found in an
 * item of their attribute tables. The fixture imports a line and a point coverage; a test makes a
 * group on the line coverage, adds members with GCTADM, and then reads the groups back by number,
 * through selections or by walking the members. Features with the same number fall into the same
 * group, and a group exists as long as some member fills it. Refusals are checked by both the
 * status and the message, so the message capture is cleared before such steps.
 */
#include "display/channels/dispatch/group_channels.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "display/channels/arcs/arc_channels.h"
#include "display/channels/dispatch/dispatch.h"
#include "display/channels/dispatch/reselection.h"
#include "display/channels/manager/editing_hooks.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/record_files.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::channels {
namespace {

using testing::ElementsAre;

// Writes one point in MOSS's fixed columns: the id in 5, 40 blanks, the point count 1 in 10, then
// x and y in 11 each. Id 12 at x 150 gives "   12" and "     150.00".
std::string moss_point(int id, double x, double y) {
  return fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n", id, "", "", 1, x, y);
}

/// "lines" (arc 1 with id 21, arc 2 with id 22) and "pts" (points 12, 1010 and 1011), both
/// imported from MOSS; a group subclass "owners" of "lines".
struct GroupChannels : testing::Test {
  test::TempWorkspace workspace;
  MessageCapture messages;

  // The ids 12, 1010 and 1011 of the points and 21 and 22 of the lines do not overlap, so a group
  // number tells which member it came from.
  void SetUp() override {
    test::write_file("pts.moss", moss_point(12, 150, 120) + moss_point(1010, 250, 200) +
                                     moss_point(1011, 120, 240));
    test::write_file("lines.moss",
                     fmt::format("{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n{:11.2f}{:11.2f}\n"
                                 "{:11.2f}{:11.2f}\n{:5}{:10}{:30}{:10}\n{:11.2f}{:11.2f}\n"
                                 "{:11.2f}{:11.2f}\n",
                                 21, "", "", 3, 100., 100., 300., 100., 300., 250., 22, "", "", 2,
                                 300., 250., 100., 250.));
    import("pts.moss", "pts", "point");
    import("lines.moss", "lines", "line");
  }
  // A failing ASSERT_EQ returns from this helper alone; the test is marked as failed, but SetUp
  // goes on with its next import.
  static void import(std::string_view file, std::string_view cover, std::string_view kind) {
    const auto run = test::zorexec(
        {"moss", "import", std::string(file), std::string(cover), "--class", std::string(kind)});
    ASSERT_EQ(run.status, 0) << run;
  }
  static std::string path(std::string_view cover) { return ANAME(cover, PathCode::file); }

  // Makes the group with mode 1, which starts without members; mode 0 takes them from the
  // definition file. The check is an EXPECT because ASSERT macros cannot be used in a function
  // that returns a value.
  std::int32_t group() {
    const auto made = GCTCRE("lines", "owners", 1);
    EXPECT_EQ(made.status, 0);
    return made.channel;
  }
  // Replaces the numbers of its own copy of the list by their states, 1 for an existing group and
  // -1 for none. With "pts" as the member, {12, 13} becomes {1, -1}.
  static std::vector<std::int32_t> states(std::int32_t channel, std::vector<std::int32_t> groups) {
    std::string record(4, ' ');
    for (auto& number : groups)
      number = GCTGTR(channel, number, record).state;
    return groups;
  }
};

TEST_F(GroupChannels, MembersGatherTheirFeaturesByTheirElementItem) {
  const auto channel = group();
  EXPECT_EQ(VALGCT(channel, 1), 0);
  EXPECT_EQ(GCTADM(channel, path("pts"), FeatureClassCode::point, "", "PTS-ID", "NONE", "NONE"), 0);
  EXPECT_EQ(GCTADM(channel, path("lines"), FeatureClassCode::arc, "", "lines-id", "", "'X"), 0);
  EXPECT_EQ(VALGCT(channel, 1), 5);  // 12, 21, 22, 1010, 1011
  EXPECT_EQ(VALGCT(channel, 3), 1011);
  EXPECT_EQ(VALGCT(channel, 8), 4);
  EXPECT_THAT(states(channel, {12, 21, 22, 1010, 1011, 13, 0}), ElementsAre(1, 1, 1, 1, 1, -1, -1));
  std::string record(4, ' ');
  EXPECT_EQ(GCTGTR(channel, 1010, record).length, 4);
  // Decoding the record through the group's own table shows that GCTGTR filled it with the number
  // asked for.
  const auto item = DABITM(TableHandle{VALGCT(channel, 6)}, "GROUP_ID");
  ASSERT_TRUE(item);
  EXPECT_EQ(DABDEC(record, *item).number, 1010);
  EXPECT_EQ(GCTHIS(channel, 21), (FeatureHistory{1, 1, 0, 0}));
  const Owned<Bitmap> chosen = BITCRE();
  EXPECT_EQ(
      FCTRES(FeatureClassCode::group, channel, SelectionMode::fresh, "GROUP_ID > 100", *chosen)
          .selected,
      2);  // 1010 and 1011 among 1 to 1011
  EXPECT_TRUE(BITGET(*chosen, 1011));
  EXPECT_FALSE(BITGET(*chosen, 500));
  // 23 lies within the range of numbers but no feature carries it; the third field is then 2,
  // where it is 0 for the existing group 21.
  EXPECT_EQ(GCTHIS(channel, 23), (FeatureHistory{1, 1, 2, 0}));

  // A second argument of 1 goes back to the start of the member list, and 0 steps to the next
  // member. The walk gives slot 1, then slot 2, then status -1.
  EXPECT_EQ(GCTNXM(channel, 1).status, 0);
  const auto first = GCTNXM(channel, 0);
  EXPECT_EQ(first.slot, 1);
  // A member record is five fields of 128 bytes, 640 in all, starting with path, class and element
  // item.
  ASSERT_EQ(first.record.size(), 640U);
  EXPECT_EQ(first.record.substr(0, path("pts").size()), path("pts"));
  EXPECT_EQ(first.record.substr(128, 6), "POINT ");
  EXPECT_EQ(first.record.substr(256, 7), "PTS-ID ");
  EXPECT_EQ(GCTNXM(channel, 0).slot, 2);
  EXPECT_EQ(GCTNXM(channel, 0).status, -1);

  messages.clear();
  EXPECT_EQ(
      GCTGMT(channel, MemberOperation::remove, "pts", FeatureClassCode::point, "", "", "", ""), 0);
  // Groups 12 and 1010 were filled by "pts" alone and vanish with it, while 21 comes from "lines".
  // Removing the same member again gives -2.
  EXPECT_THAT(states(channel, {12, 21, 1010}), ElementsAre(-1, 1, -1));
  EXPECT_EQ(
      GCTGMT(channel, MemberOperation::remove, "pts", FeatureClassCode::point, "", "", "", ""), -2);
  EXPECT_EQ(GCTGMT(channel, MemberOperation::list, "", FeatureClassCode::arc, "", "", "", ""), 0);
  // The listing numbers "lines" as 1 now that "pts" is gone, and shows its element item in upper
  // case although it was added in lower case.
  EXPECT_THAT(messages.texts(),
              ElementsAre(fmt::format("2 elements now within GROUP.OWNERS of {}", path("lines")),
                          fmt::format("POINT of {} not within GROUP.OWNERS or {}", path("pts"),
                                      path("lines")),
                          fmt::format("1) {},ARC LINES-ID  'X", path("lines"))));
}

TEST_F(GroupChannels, ReselectionKeepsTheBitsOfNumbersThatAreNoGroup) {
  const auto channel = group();
  ASSERT_EQ(GCTADM(channel, path("pts"), FeatureClassCode::point, "", "PTS-ID", "NONE", "NONE"), 0);
  const Owned<Bitmap> chosen = BITCRE();
  // One bit for each situation: 12 is a group that fails the condition, 1010 one that meets it,
  // 500 is a number without a group, and 2000 lies above the highest group, 1011.
  for (const auto bit : {12, 500, 1010, 2000})
    static_cast<void>(BITSET(*chosen, bit, true));
  const auto narrowed =
      FCTRES(FeatureClassCode::group, channel, SelectionMode::narrow, "GROUP_ID > 1000", *chosen);
  EXPECT_EQ(narrowed.status, 0);
  EXPECT_EQ(narrowed.feature_count, 1011);
  EXPECT_EQ(narrowed.selected, 2);  // 500 and 1010; 2000 lies beyond the highest group
  EXPECT_FALSE(BITGET(*chosen, 12));
  EXPECT_TRUE(BITGET(*chosen, 500));
  EXPECT_TRUE(BITGET(*chosen, 1010));
  const auto removed =
      FCTRES(FeatureClassCode::group, channel, SelectionMode::remove, "GROUP_ID > 0", *chosen);
  // Group 1010 meets the condition and is taken out. 500 has no record to test, so its bit stays
  // and is the one counted.
  EXPECT_EQ(removed.selected, 1);
  EXPECT_TRUE(BITGET(*chosen, 500));
  // No table-side selection: the "^" is the expression's own negation, and 500 is still no group.
  EXPECT_EQ(
      FCTRES(FeatureClassCode::group, channel, SelectionMode::narrow, "^GROUP_ID > 0", *chosen)
          .selected,
      1);
  EXPECT_TRUE(BITGET(*chosen, 500));
}

TEST_F(GroupChannels, RefusedMembersLeaveTheGroupAsItWas) {
  const auto channel = group();
  ASSERT_EQ(GCTADM(channel, path("lines"), FeatureClassCode::arc, "", "LINES-ID", "NONE", "NONE"),
            0);
  messages.clear();
  // The fields element, symbol and text are the last three arguments of GCTADM, in that order.
  struct Case {
    FeatureClassCode code;
    std::string cover, element, symbol, text;
    std::int32_t status;
    std::string message;
  };
  // A refused class gives -10, a missing coverage -11 and an unusable item -1. The last two rows
  // show that the element item must exist and also be of a whole-number type.
  const std::vector<Case> cases = {
      {FeatureClassCode::link, "lines", "LINES-ID", "", "", -10,
       "Links not allowed as group elements"},
      {FeatureClassCode::tic, "lines", "IDTIC", "", "", -10, "Tics not allowed as group elements"},
      {FeatureClassCode::arc, "nowhere", "X", "", "", -11, "nowhere does not exist"},
      {FeatureClassCode::arc, "lines", "LINES-ID", "", "NOSUCH", -1,
       "Textitem NOSUCH not found within lines"},
      {FeatureClassCode::arc, "lines", "LINES-ID", "2.5", "", -1,
       "Symbolitem constant must be an integer"},
      {FeatureClassCode::arc, "lines", "LINES-ID", "NOSUCH", "", -1,
       "Symbolitem NOSUCH not found within lines"},
      {FeatureClassCode::arc, "lines", "NOSUCH", "", "", -1, "NOSUCH not found within lines"},
      {FeatureClassCode::arc, "lines", "LENGTH", "", "", -1,
       "LENGTH must be an integer or binary item type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    messages.clear();
    EXPECT_EQ(GCTADM(channel, c.cover == "lines" ? path("lines") : c.cover, c.code, "", c.element,
                     c.symbol, c.text),
              c.status);
    auto message = c.message;
    // The table says "lines" where the real message has the full path. Adding 7 to the match skips
    // "within " and 5 is the length of "lines"; messages without that phrase are compared as they
    // are.
    if (const auto at = message.find("within lines"); at != std::string::npos) {
      message.replace(at + 7, 5, path("lines"));
    }
    EXPECT_THAT(messages.texts(), ElementsAre(message));
    // The member that was there before the refused re-add keeps its groups.
    EXPECT_THAT(states(channel, {21, 22}), ElementsAre(1, 1));
  }
  messages.clear();
  // This refusal concerns a member not yet in the group, unlike the cases above, and an item that
  // exists but holds text.
  EXPECT_EQ(GCTADM(channel, path("pts"), FeatureClassCode::point, "", "PTS-ID", "DATA", ""), -1);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Symbolitem DATA within " + path("pts") + " not numeric"));
  EXPECT_EQ(GCTNXM(channel, 1).status, 0);
  EXPECT_EQ(GCTNXM(channel, 0).slot, 1);
  EXPECT_EQ(GCTNXM(channel, 1).status, 0);
}

TEST_F(GroupChannels, TenMembersAtMost) {
  const auto channel = group();
  // The ten coverages come from the same file and so share the ids 12, 1010 and 1011. The import
  // names the id item after the coverage, hence P0-ID to P9-ID.
  for (int n = 0; n < 10; ++n) {
    const auto cover = fmt::format("p{}", n);
    import("pts.moss", cover, "point");
    ASSERT_EQ(
        GCTADM(channel, path(cover), FeatureClassCode::point, "", fmt::format("P{}-ID", n), "", ""),
        0);
  }
  // Each group holds a point of every member: nine of each go to overflow records.
  EXPECT_EQ(VALGCT(channel, 1), 3);
  messages.clear();
  EXPECT_EQ(GCTADM(channel, path("lines"), FeatureClassCode::arc, "", "LINES-ID", "", ""), -2);
  EXPECT_THAT(messages.texts(), ElementsAre("Exceeded limit(10) of subclasses"));
  // A member already there is replaced in its own slot.
  EXPECT_EQ(GCTADM(channel, path("p3"), FeatureClassCode::point, "", "P3-ID", "5", ""), 0);
  for (int n = 0; n < 10; ++n) {
    ASSERT_EQ(GCTGMT(channel, MemberOperation::remove, fmt::format("p{}", n),
                     FeatureClassCode::point, "", "", "", ""),
              0);
    // Since the members share their ids, the three groups last through n = 8 and disappear with
    // the last member.
    EXPECT_EQ(VALGCT(channel, 1), n == 9 ? 0 : 3);
  }
}

TEST_F(GroupChannels, MembershipsAreTakenAgainWhenTheMembersFeaturesChanged) {
  const auto channel = group();
  ASSERT_EQ(GCTADM(channel, path("lines"), FeatureClassCode::arc, "", "LINES-ID", "", ""), 0);
  {
    // An edit of the coverage's AAT: arc 1 now belongs to group 30.
    const auto table = DABOPN(DABPTH("LINES.AAT"), TableAccess::update);
    ASSERT_TRUE(table);
    Record row = DABIBF(*table);
    // DABPUT writes the whole record back, so it is read first to keep the other items as they
    // were.
    ASSERT_EQ(DABGET(*table, 1, row), ReadStatus::ok);
    ASSERT_EQ(row.set(*DABEXI(*table, "LINES-ID"), 30), EncodeStatus::ok);
    ASSERT_EQ(DABPUT(*table, 1, std::string_view(row.bytes().data(), row.bytes().size())),
              Status::ok);
  }
  GCTCBM(channel);  // the arcs' stamp is as it was: nothing is taken again
  EXPECT_THAT(states(channel, {21, 22, 30}), ElementsAre(1, 1, -1));
  const auto arcs = ACTOPN("lines");
  ASSERT_EQ(arcs.status, 0);
  // GCTCBM goes by this stamp and not by the table's contents. Once it changes, arc 1 is found
  // under 30, group 21 is empty and gone, and arc 2 stays in 22.
  set_arc_edit_stamp(arcs.channel, 2);
  ACTCLS(arcs.channel);
  GCTCBM(channel);
  EXPECT_THAT(states(channel, {21, 22, 30}), ElementsAre(-1, 1, 1));
}

TEST_F(GroupChannels, TheDefinitionFileNamesTheMembers) {
  {
    // The file must exist before GCTCRE is called, as mode 0 reads the members while making the
    // group.
    auto file = VCREAT(FNAME(path("lines"), "OWNERS", PathCode::group_definition));
    ASSERT_TRUE(file);
    // Pads a text with blanks to 128 characters, so five fields make one record. The width is a
    // minimum: a longer text would push the fields after it out of place.
    const auto field = [](std::string_view text) { return fmt::format("{:128}", text); };
    // A relative path lies beside the group's coverage; a class the editor does not know is
    // skipped.
    ASSERT_EQ(VWRITE(*file, field("pts") + field("point") + field("PTS-ID") + field("NONE") +
                                field("NONE")),
              Status::ok);
    ASSERT_EQ(VWRITE(*file, field("pts") + field("blob") + field("PTS-ID") + field("") + field("")),
              Status::ok);
    // Closing first makes sure the records are written out before GCTCRE reads them.
    ASSERT_EQ(file.close(), Status::ok);
  }
  const auto made = GCTCRE("lines", "owners", 0);
  ASSERT_EQ(made.status, 0);
  // The file names no member from "lines", so 21 is no group even though the group belongs to that
  // coverage.
  EXPECT_THAT(states(made.channel, {12, 1010, 1011, 21}), ElementsAre(1, 1, 1, -1));
  EXPECT_THAT(messages.texts(),
              ElementsAre(fmt::format("Cannot add blob of {} into GROUP.OWNERS", path("pts"))));
  // A closed group can be opened again by name: the same channel number comes back with its
  // memberships, without GCTCRE running anew.
  GCTCLS(made.channel);
  const auto again = FCTOPN(FeatureClassCode::group, "lines", "OWNERS");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->channel, made.channel);
  EXPECT_EQ(again->status, 0);
  EXPECT_THAT(states(made.channel, {12, 1010}), ElementsAre(1, 1));
  // A subclass for which no group was made still yields a result, with -100 as its status.
  EXPECT_EQ(FCTOPN(FeatureClassCode::group, "lines", "others")->status, -100);
}

}  // namespace
}  // namespace zor::channels
