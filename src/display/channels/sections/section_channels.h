// Section and route channels: the route system of one route subclass of a coverage. A section is a
// stretch of one arc, from one position to another (percentages of the arc's length) with the
// route measures at its two ends; a route is a named set of sections. A section channel holds the
// coverage's arc channel and, with a non-zero option, the route channel of the subclass, which
// holds it in turn. What is appended while a channel is open goes to an extra table of its own.
//
//   const auto made = SCTCRE("roads", "bus", 0, 1, 1, 0);
//   SCTENC({1, 0, 100, 0, 100}, row);                 // arc 1 from 0 to 100 %, measures 0 to 100
//   const auto number = SCTPUT(made.channel, row, 1, 1);
//   const auto read = SCTGTR(made.channel, number, row);  // carried over a split of its arc
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_history.h"
#include "display/channels/manager/feature_symbols.h"
#include "platform/vkfeat/features/geometry.h"

namespace zor::channels {

/// Makes a channel on a route subclass's sections. A `symbol` of 1 or more is every section's
/// symbol, 0 gives 1, a negative one names an alias table. With option 0 and no `route_channel`
/// it holds no route channel; with a non-zero option it opens or makes one, which holds this one.
/// A subclass without a section table gets an extra one of the standard section items.
[[nodiscard]] ChannelAnswer SCTCRE(std::string_view cover, std::string_view subclass,
                                   std::int32_t option, std::int32_t symbol, std::int32_t flag,
                                   std::int32_t route_channel);
[[nodiscard]] inline ChannelAnswer SCTCRD(std::string_view cover, std::string_view subclass,
                                          std::int32_t option, std::int32_t symbol,
                                          std::int32_t flag) {
  return SCTCRE(cover, subclass, option, symbol, flag, 0);
}
/// As `SCTCRE` for the routes; with a non-zero option it opens or makes the section channel.
[[nodiscard]] ChannelAnswer RCTCRE(std::string_view cover, std::string_view subclass,
                                   std::int32_t option, std::int32_t symbol, std::int32_t flag,
                                   std::int32_t section_channel);
[[nodiscard]] inline ChannelAnswer RCTCRD(std::string_view cover, std::string_view subclass,
                                          std::int32_t option, std::int32_t symbol,
                                          std::int32_t flag) {
  return RCTCRE(cover, subclass, option, symbol, flag, 0);
}

/// Opens the channel on the coverage and subclass again: 0, or -100 when there is none. A file
/// that cannot be opened again ends the program. A suspended section channel takes
/// `route_channel` as its route channel when that is not 0, and the other way round.
[[nodiscard]] ChannelAnswer SCTOPN(std::string_view cover, std::string_view subclass,
                                   std::int32_t route_channel);
[[nodiscard]] inline ChannelAnswer SCTOPD(std::string_view cover, std::string_view subclass) {
  return SCTOPN(cover, subclass, 0);
}
[[nodiscard]] ChannelAnswer RCTOPN(std::string_view cover, std::string_view subclass,
                                   std::int32_t section_channel);
[[nodiscard]] inline ChannelAnswer RCTOPD(std::string_view cover, std::string_view subclass) {
  return RCTOPN(cover, subclass, 0);
}
/// One closing; the last suspends the channel and closes what it holds, the route channel once
/// unless that route channel (`closing_route`) is what closes this one.
void SCTCLS(std::int32_t channel, std::int32_t closing_route);
inline void SCTCLD(std::int32_t channel) { SCTCLS(channel, 0); }
/// As `SCTCLS` for routes and their section channel.
void RCTCLS(std::int32_t channel, std::int32_t closing_section);
inline void RCTCLD(std::int32_t channel) { RCTCLS(channel, 0); }

/// The section words of an attribute record (words 2 to 6).
struct SectionPlace {
  std::int32_t arc = 0;
  double from_position = 0;  ///< percent of the arc's length from its start
  double to_position = 0;
  double from_measure = 0;
  double to_measure = 0;
};
void SCTENC(const SectionPlace& place, std::span<char> record);
[[nodiscard]] SectionPlace SCTDEC(std::span<const char> record);

struct SectionRead {
  std::int32_t length = 0;
  std::int32_t symbol = 0;
  std::int32_t state = 0;   ///< negative: the stamp the section was deleted or replaced with
  std::int32_t status = 0;  ///< 0; 1 for a deleted section; -10 unreadable
  std::int32_t route_id = 0;
};
/// Reads section `number`'s attribute record into `row`. A live section whose arc was split or
/// replaced is first carried over to the arcs that replaced it.
[[nodiscard]] SectionRead SCTGTR(std::int32_t channel, std::int32_t number, std::span<char> row);
/// Reads route `number`'s attribute record into `row`.
[[nodiscard]] SectionRead RCTGTR(std::int32_t channel, std::int32_t number, std::span<char> row);

/// Appends a section with `row` as its attributes (measures put in ascending order, its number
/// into word 7); answers its number, 0 when there is no table to extend.
[[nodiscard]] std::int32_t SCTPUT(std::int32_t channel, std::span<char> row, std::int32_t carried,
                                  std::int32_t stamp);
/// Marks a live section deleted under `stamp`.
void SCTDEL(std::int32_t channel, std::int32_t number, std::int32_t stamp);

struct SectionUpdate {
  std::int32_t stamp = 0;
  std::int32_t count = 0;  ///< the sections written in its place
};
/// Carries section `number` (attributes `row`) over to the arcs that replaced its arc, deleting
/// it; nothing when its arc is current.
SectionUpdate SCTSPT(std::int32_t channel, std::int32_t number, std::span<const char> row,
                     std::int32_t carried);

/// Compute the symbol and text of a section or a route from its attribute record while the
/// class draws and its suppression flag is clear, unless they are cached.
void SCTPSL(std::int32_t channel, std::int32_t number, std::string_view row);
void RCTPSL(std::int32_t channel, std::int32_t number, std::string_view row);
/// Sets the items from which sections (routes) take their symbols and texts; see
/// `select_symbols`. -2, and nothing changed, when `subclass` is not the channel's.
[[nodiscard]] std::int32_t SCTSSL(std::int32_t channel, std::string_view subclass,
                                  std::string_view symbol, std::string_view text);
[[nodiscard]] std::int32_t RCTSSL(std::int32_t channel, std::string_view subclass,
                                  std::string_view symbol, std::string_view text);

/// The symbol and label text of section `number`: the symbol item's value (-1 outside 0..1010) and
/// the label item as text, computed from its attribute record unless it was the last one asked.
[[nodiscard]] FeatureSymbol SCTGSL(std::int32_t channel, std::int32_t number);

struct SectionPoints {
  std::vector<Point> points;
  std::int32_t status = 0;  ///< 0; -100 an arc split in several; -1 no arc; or the arc's read
};
/// The part of the section's arc between its from- and to-positions; `row` is its attribute
/// record.
[[nodiscard]] SectionPoints SCTGCO(std::int32_t channel, std::span<const char> row);

[[nodiscard]] FeatureHistory SCTHIS(std::int32_t channel, std::int32_t number);
[[nodiscard]] FeatureHistory RCTHIS(std::int32_t channel, std::int32_t number);

/// 1, 3, 7, 9 the sections; 2 the main count; 6, 30 the section table, 16, 31 its extra table; 8
/// the record length; 10 the live sections; 11, 12 the words of SUBCLASS# and SUBCLASS-ID; 25 the
/// flag; 26 the arc channel; 27 the route channel (-1 when none); 70 the edit stamp.
[[nodiscard]] std::int32_t VALSCT(std::int32_t channel, std::int32_t item);
/// As `VALSCT` for routes; 26 the section channel (-1 when none).
[[nodiscard]] std::int32_t VALRCT(std::int32_t channel, std::int32_t item);

/// The manager of the section channels: carries out `op` on the channel's slot and answers the slot
/// that is current afterwards.
std::int32_t SCTMGR(std::int32_t channel, ManagerOp op);

/// The manager of the route channels: carries out `op` on the channel's slot and answers the slot
/// that is current afterwards.
std::int32_t RCTMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
