/*
 * Checks what the feature classes have in common: the numbered queries their channels answer, and
 * the mapping between class codes, class names and editor codes. The query tests run the same
 * question through a table of functions, using a channel number that was not made, and require an
 * answer with neither an exception nor a fatal message. The name tests are plain table lookups,
 * including codes outside the known range.
 */
#include "display/channels/dispatch/feature_class.h"

#include <functional>

#include <gmock/gmock.h>

#include "display/channels/annotation/annotation_channels.h"
#include "display/channels/arcs/arc_channels.h"
#include "display/channels/dispatch/group_channels.h"
#include "display/channels/labels/label_channels.h"
#include "display/channels/links/link_channels.h"
#include "display/channels/manager/draw_flags.h"
#include "display/channels/polygons/polygon_channels.h"
#include "display/channels/regions/region_channels.h"
#include "display/channels/sections/section_channels.h"
#include "display/channels/tics/tic_channels.h"
#include "platform/vkbase/messages.h"

namespace zor::channels {
namespace {

using Query = std::function<std::int32_t(std::int32_t, std::int32_t)>;

TEST(ChannelQueries, EveryClassThatDrawsAnswersItsDrawFlagBeforeSelecting) {
  const MessageCapture messages;
  // LNT and GCT are missing here although the open query below covers them.
  const std::array<std::pair<const char*, Query>, 8> queries{{{"ACT", VALACT},
                                                              {"LCT", VALLCT},
                                                              {"TCT", VALTCT},
                                                              {"XCT", VALXCT},
                                                              {"SCT", VALSCT},
                                                              {"RCT", VALRCT},
                                                              {"PFT", VALPFT},
                                                              {"RGT", VALRGT}}};
  // The flag belongs to no channel: FCTGRF sets it once for all the classes asked. Trying 1 and
  // then 0 rules out a query that returns a constant, and the last pass leaves the flag at 0.
  for (const auto flag : {1, 0}) {
    FCTGRF(flag);
    for (const auto& [name, query] : queries) {
      // Starting at -1 means a query that throws before assigning cannot match either flag value.
      std::int32_t answer = -1;
      EXPECT_NO_THROW(answer = query(1004242, 39)) << name;
      EXPECT_EQ(answer, flag) << name;
    }
  }
  EXPECT_THAT(messages.texts(MessageKind::fatal), testing::IsEmpty());
}

// Query 75 must work for a channel number that is unknown, since callers can use it to find out
// whether the other queries make sense.
TEST(ChannelQueries, WhetherAChannelNeverMadeIsOpenIsAnsweredNo) {
  const MessageCapture messages;
  const std::array<std::pair<const char*, Query>, 10> queries{{{"ACT", VALACT},
                                                               {"LCT", VALLCT},
                                                               {"TCT", VALTCT},
                                                               {"XCT", VALXCT},
                                                               {"LNT", VALLNT},
                                                               {"SCT", VALSCT},
                                                               {"RCT", VALRCT},
                                                               {"PFT", VALPFT},
                                                               {"GCT", VALGCT},
                                                               {"RGT", VALRGT}}};
  for (const auto& [name, query] : queries) {
    std::int32_t answer = -1;
    EXPECT_NO_THROW(answer = query(1004242, 75)) << name;
    EXPECT_EQ(answer, 0) << name;
  }
  EXPECT_THAT(messages.texts(MessageKind::fatal), testing::IsEmpty());
}

TEST(FeatureClassNames, CodesNameTheirClassWithTheSubclass) {
  // The subclass is joined with a dot; a blank and an empty subclass both leave the bare class
  // name. Codes without a class, 0 and 15 here, give a single blank and not an empty string.
  EXPECT_EQ(COD2FC(FeatureClassCode::section, "BUS"), "SECTION.BUS");
  EXPECT_EQ(COD2FC(FeatureClassCode::arc, " "), "ARC");
  EXPECT_EQ(COD2FC(FeatureClassCode::vertex, ""), "VERTEX");
  EXPECT_EQ(COD2FC(static_cast<FeatureClassCode>(15), ""), " ");
  EXPECT_EQ(COD2FC(static_cast<FeatureClassCode>(0), ""), " ");
}

TEST(FeatureClassNames, EditorCodesTurnIntoFeatureClassCodes) {
  // Pairs of editor code and feature class code. The two numberings are unrelated, for instance 0
  // gives 10 and 2 gives 1, so neither can be cast to the other. An expected -1 means that there
  // is no class, as for 12, a gap between 11 and 13.
  const std::array<std::pair<int, int>, 16> table{{{0, 10},
                                                   {1, 3},
                                                   {2, 1},
                                                   {3, 9},
                                                   {4, 2},
                                                   {5, 4},
                                                   {6, 5},
                                                   {7, 7},
                                                   {8, 8},
                                                   {9, 6},
                                                   {10, 13},
                                                   {11, 12},
                                                   {13, 14},
                                                   {20, 11},
                                                   {12, -1},
                                                   {-1, -1}}};
  for (const auto& [editor, expected] : table) {
    const auto code = ZEDFEA(editor);
    EXPECT_EQ(code ? static_cast<int>(*code) : -1, expected) << "editor code " << editor;
  }
}

}  // namespace
}  // namespace zor::channels
