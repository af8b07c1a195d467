// Group channels: a group subclass of a coverage gathers features of up to ten member classes,
// of this or other coverages, into numbered groups. Each member names the item of its attribute
// table whose value is the number of the group a feature belongs to, and the symbol and text items
// that draw it. The channel keeps which features of which member make up each group.
//
//   const auto made = GCTCRE("parcels", "owners", 1);      // members from the definition file
//   GCTADM(made.channel, "/data/roads", FeatureClassCode::arc, "", "GRP", "NONE", "NONE");
//   const auto read = GCTGTR(made.channel, 3);             // state 1 when group 3 has members
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "display/channels/dispatch/feature_class.h"
#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_history.h"

namespace zor::channels {

inline constexpr std::int32_t group_member_limit = 10;

/// Makes a channel on a group subclass; its members come from the subclass's definition file
/// when there is one (a member that cannot be added is skipped with NONFTL). `symbol` is
/// accepted and not used. -1 with NONFTL when the definition file cannot be opened.
[[nodiscard]] ChannelAnswer GCTCRE(std::string_view cover, std::string_view subclass,
                                   std::int32_t symbol);
/// Opens the channel on the coverage and subclass again: 0, or -100 when there is none. A
/// suspended channel gives its members their symbol items again and takes their memberships again
/// where their features changed.
[[nodiscard]] ChannelAnswer GCTOPN(std::string_view cover, std::string_view subclass);
/// One closing; the last suspends the channel.
void GCTCLS(std::int32_t channel);
/// Takes again the memberships of the members whose features changed since they were taken.
void GCTCBM(std::int32_t channel);

/// Adds a member: the features of class `code` on `cover` (a full name) and `subclass`, their
/// groups from `element_item`, drawn by `symbol_item` and `text_item`. A member already there is
/// replaced in its own slot once the new items pass their checks. 0; -10 for a class that cannot
/// be a member, -11 for a missing coverage, -2 when all ten slots are taken, -1 for an item
/// refused (each with NONFTL), or the status of the member channel's creation.
[[nodiscard]] std::int32_t GCTADM(std::int32_t channel, std::string_view cover,
                                  FeatureClassCode code, std::string_view subclass,
                                  std::string_view element_item, std::string_view symbol_item,
                                  std::string_view text_item);

enum class MemberOperation : std::int32_t { add = 1, remove = 2, list = 3 };
/// Adds, removes or lists members, telling the user the outcome. Removing a member that is not
/// there is -2; removing and listing on a channel without its stores, or another operation, -1.
[[nodiscard]] std::int32_t GCTGMT(std::int32_t channel, MemberOperation operation,
                                  std::string_view cover, FeatureClassCode code,
                                  std::string_view subclass, std::string_view element_item,
                                  std::string_view symbol_item, std::string_view text_item);

/// The members one at a time: `slot` 1 starts the listing again and gives nothing; any other
/// gives the next occupied slot and its 640-character record (coverage, class name, element,
/// symbol and text items, 128 each), status -1 past the last.
struct MemberListing {
  std::int32_t slot = 0;
  std::string record;
  std::int32_t status = 0;
};
[[nodiscard]] MemberListing GCTNXM(std::int32_t channel, std::int32_t slot);

/// Takes the memberships of member `slot` (from 1) of the current group channel again from the
/// features of its open channel `member_channel`; a negative slot adds them without first removing
/// the old ones.
void GCTSBM(std::int32_t member_channel, std::int32_t slot);
/// Removes the memberships of member `slot` of the current group channel.
void GCTRBR(std::int32_t slot);

struct GroupRead {
  std::int32_t length = 0;  ///< 4 when the group has members
  std::int32_t state = 0;   ///< 1 when it has members, else -1
  std::int32_t status = 0;  ///< 0; 1 for a group without members
};
/// Reads group `number`: its attribute record is the number itself, as a 4-byte integer.
[[nodiscard]] GroupRead GCTGTR(std::int32_t channel, std::int32_t number, std::span<char> record);

/// Added in 1; removed in 0 while the group has members, else 2.
[[nodiscard]] FeatureHistory GCTHIS(std::int32_t channel, std::int32_t number);

/// 1 the groups with members, 3 the highest group number, 6 the group table, 8 its record length
/// (4).
[[nodiscard]] std::int32_t VALGCT(std::int32_t channel, std::int32_t item);

/// The manager of the group channels: carries out `op` on the channel's slot and answers the slot
/// that is current afterwards.
std::int32_t GCTMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
