// The alias files that accompany the feature channels of a coverage, each a record file in the
// channels' work directory known by a plain channel number:
//
//   AMT  arc a -> the arc it was merged into (one word)         one per coverage
//   SMT  arc a -> the arcs that replaced it (any number)        shared by arcs, sections, regions
//   PMT  polygon p -> the polygons that replaced it             shared by polygons and regions
//   RMT  route r -> the number it became (one word)             one per coverage and route subclass
//
//   auto found = SMTOPN(cover);
//   if (found.status == channel_status::no_channel) found = SMTCRE(cover);
//   const auto successors = SMTGNW(found.channel, arc);
//   SMTCLS(found.channel);
//
// Every opening counts: the file is closed when the last user closes it, and the slot keeps its
// names so that the next opening of the coverage takes the same file up again. A record that
// cannot be read gives no alias, so a file made empty maps every number to itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/channels/manager/channel_class.h"
#include "platform/vkbase/record_files.h"

namespace zor::channels {

enum class AliasFamily { amt, smt, pmt, rmt };

/// Makes the family's file for `cover` (and route `subclass`, RMT only) in a new slot, open once.
/// NONFTL "Cannot create the AMT alias file" (and kin) and status -1 when it cannot be made.
[[nodiscard]] ChannelAnswer create_alias_file(AliasFamily family, std::string_view cover,
                                              std::string_view subclass = "");
/// Finds the family's file of `cover` (and `subclass`, compared in capitals), counting one more
/// opening and taking a closed one up again (FATAL "Cannot re-open the AMT alias file" and kin
/// when that fails). Status -100 when the coverage has none.
[[nodiscard]] ChannelAnswer open_alias_file(AliasFamily family, std::string_view cover,
                                            std::string_view subclass = "");
/// One opening less; the last closes the file. A count already 0 stays 0.
void close_alias_file(AliasFamily family, std::int32_t channel);

/// The open file of the channel, for its readers and writers. FATAL "AMT channel %1% not valid"
/// (and kin) for a slot never used.
[[nodiscard]] VFile alias_file(AliasFamily family, std::int32_t channel);

/// The two names of a channel: the coverage's full path and the file's.
struct AliasFileNames {
  std::string coverage;
  std::string file;
};
[[nodiscard]] AliasFileNames alias_file_names(AliasFamily family, std::int32_t channel);

inline ChannelAnswer AMTCRE(std::string_view cover) {
  return create_alias_file(AliasFamily::amt, cover);
}
inline ChannelAnswer SMTCRE(std::string_view cover) {
  return create_alias_file(AliasFamily::smt, cover);
}
inline ChannelAnswer PMTCRE(std::string_view cover) {
  return create_alias_file(AliasFamily::pmt, cover);
}
inline ChannelAnswer RMTCRE(std::string_view cover, std::string_view subclass) {
  return create_alias_file(AliasFamily::rmt, cover, subclass);
}
inline ChannelAnswer AMTOPN(std::string_view cover) {
  return open_alias_file(AliasFamily::amt, cover);
}
inline ChannelAnswer SMTOPN(std::string_view cover) {
  return open_alias_file(AliasFamily::smt, cover);
}
inline ChannelAnswer PMTOPN(std::string_view cover) {
  return open_alias_file(AliasFamily::pmt, cover);
}
inline ChannelAnswer RMTOPN(std::string_view cover, std::string_view subclass) {
  return open_alias_file(AliasFamily::rmt, cover, subclass);
}
inline void AMTCLS(std::int32_t channel) { close_alias_file(AliasFamily::amt, channel); }
inline void SMTCLS(std::int32_t channel) { close_alias_file(AliasFamily::smt, channel); }
inline void PMTCLS(std::int32_t channel) { close_alias_file(AliasFamily::pmt, channel); }
inline void RMTCLS(std::int32_t channel) { close_alias_file(AliasFamily::rmt, channel); }
inline AliasFileNames AMTOOP(std::int32_t channel) {
  return alias_file_names(AliasFamily::amt, channel);
}
inline AliasFileNames SMTOOP(std::int32_t channel) {
  return alias_file_names(AliasFamily::smt, channel);
}
inline AliasFileNames RMTOOP(std::int32_t channel) {
  return alias_file_names(AliasFamily::rmt, channel);
}

/// The last arc of `arc`'s merge chain in the AMT file; 0 when the arc is below 1 or has no
/// alias. A chain that comes back to a number already met ends at the last new one.
[[nodiscard]] std::int32_t AMTGAL(std::int32_t channel, std::int32_t arc);

/// The number that route `route` became through the RMT file's renumbering chain (0 for 0), with
/// the same end on a chain that comes back.
[[nodiscard]] std::int32_t RMTGNW(std::int32_t channel, std::int32_t route);

/// Names the alias table through which the SMT channel's `SMTGFL` looks arcs up, as the editor
/// does; 0 names none.
void set_alias_list(std::int32_t channel, std::int32_t list);
/// The alias of `arc` in the table that the SMT channel names (0 where it holds none); `arc`
/// itself for arc 0 or when the channel names no table.
[[nodiscard]] std::int32_t SMTGFL(std::int32_t channel, std::int32_t arc);

/// The numbers that replaced `number` in the SMT (arcs) or PMT (polygons) file; none when its
/// record cannot be read.
[[nodiscard]] std::vector<std::int32_t> successors(AliasFamily family, std::int32_t channel,
                                                   std::int32_t number);
inline std::vector<std::int32_t> SMTGNW(std::int32_t channel, std::int32_t arc) {
  return successors(AliasFamily::smt, channel, arc);
}
inline std::vector<std::int32_t> PMTGNW(std::int32_t channel, std::int32_t polygon) {
  return successors(AliasFamily::pmt, channel, polygon);
}

/// The managers of the four families: carry out `op` on the channel's slot and answer the slot
/// that is current afterwards.
std::int32_t AMTMGR(std::int32_t channel, ManagerOp op);
std::int32_t SMTMGR(std::int32_t channel, ManagerOp op);
std::int32_t PMTMGR(std::int32_t channel, ManagerOp op);
std::int32_t RMTMGR(std::int32_t channel, ManagerOp op);

}  // namespace zor::channels
